// The whole command line over any argument vector: the first byte's low four bits say how many
// arguments follow, each ending in a zero byte; what comes after them is standard input.
// Nothing may touch a file: an input that names one with -i, -o, --settings or --glyphs
// (anything but '-', standard input or output, for the first two) or gives a build's files
// (--header-output and its kin) is refused. The help must name no other option that takes a
// FILE, so a new one cannot slip past.
#include "FuzzCheck.h"
#include "cli/Program.h"
#include "text/Unicode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace displaycodes;

namespace {

// Whether the arguments before "--" name no file: -i and -o only as '-', no --settings,
// --glyphs or build files, and no cluster of short options that could hold -i or -o.
bool NamesNoFile(const std::vector<std::string>& args) {
    for (std::size_t a = 0; a < args.size() && args[a] != "--"; ++a) {
        const std::string& arg = args[a];
        const bool takesFile = arg == "-i" || arg == "-o" || arg == "--input" || arg == "--output";
        if (takesFile) {
            if (a + 1 == args.size() || args[a + 1] != "-") {
                return false;
            }
            ++a;
            continue;
        }
        if (arg.starts_with("--")) {
            const std::string_view name = std::string_view(arg).substr(0, arg.find('='));
            if (name == "--settings" || name == "--glyphs" || name == "--header-output" ||
                name == "--source-output" || name == "--preview-output" ||
                ((name == "--input" || name == "--output") && arg != std::string(name) + "=-")) {
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-' &&
                   arg.find_first_of("io") != std::string::npos) {
            return false;
        }
    }
    return true;
}

// The options the help shows with a FILE: exactly those the check above knows.
bool HelpNamesNoOtherFileOption() {
    const ProgramResult help = RunProgram(std::vector<std::string>{"--help"}, {});
    std::vector<std::string> named;
    for (std::size_t at = help.out.find("=FILE"); at != std::string::npos;
         at = help.out.find("=FILE", at + 1)) {
        const std::size_t start = help.out.rfind(' ', at) + 1;
        named.push_back(help.out.substr(start, at - start));
    }
    return named == std::vector<std::string>{
                        "--input",          "--output", "--header-output", "--source-output",
                        "--preview-output", "--glyphs", "--settings",      "--output"};
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        FUZZ_CHECK(end != std::string_view::npos); // every line ends
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t count = data[0] & 0x0FU;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> args;
    while (args.size() < count && !rest.empty()) {
        const std::size_t end = rest.find('\0');
        args.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    if (!NamesNoFile(args)) {
        return -1;
    }
    static const bool known = HelpNamesNoOtherFileOption();
    FUZZ_CHECK(known);
    const std::string input(rest);

    const ProgramResult run =
        RunProgram(args, [&input](std::string&) { return std::optional<std::string>(input); });

    FUZZ_CHECK(run.status == 0 || run.status == kExitWarnings || run.status == kExitUsage);
    // Standard error is UTF-8 with no control but its line ends, nor any character that is not
    // graphic: values and file names reach it shown by their code points.
    std::u32string shown;
    FUZZ_CHECK(!DecodeUtf8(run.err, shown));
    FUZZ_CHECK(std::all_of(shown.begin(), shown.end(),
                           [](char32_t c) { return c == U'\n' || !IsUnquotable(c); }));
    const std::vector<std::string_view> lines = Lines(run.err);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool hint = run.status == kExitUsage && i + 1 == lines.size();
        FUZZ_CHECK(hint ? lines[i] == "Try 'displaycodes --help'."
                        : lines[i].starts_with("displaycodes: "));
    }
    switch (run.status) {
    case kExitUsage:
        // One error, after any warnings, and no output.
        FUZZ_CHECK(run.out.empty());
        FUZZ_CHECK(lines.size() >= 2 && lines.back() == "Try 'displaycodes --help'.");
        break;
    case kExitWarnings:
        // With no file to write, only --strict fails this way.
        FUZZ_CHECK(run.out.empty());
        FUZZ_CHECK(!lines.empty() && lines.back().ends_with(" with --strict; nothing written"));
        break;
    default:
        for (const std::string_view line : lines) {
            FUZZ_CHECK(line.find(": warning: ") != std::string_view::npos ||
                       line.find(": note: ") != std::string_view::npos);
        }
        FUZZ_CHECK(run.out.empty() || run.out.back() == '\n');
        break;
    }
    return 0;
}

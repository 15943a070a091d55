// The lcd command over any messages file, without the command line around it: the first
// byte picks the ROM and the options, the second the output form and the line width, the
// rest is the file read from standard input (-i -). Its result has to agree with the
// reader's on the same bytes.
#include "FuzzCheck.h"
#include "cli/Commands.h"
#include "cli/LcdCommand.h"
#include "messages/MessagesFile.h"

#include <CLI/CLI.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace displaycodes;

namespace {

// The command's options as the program's parser leaves them for "lcd -i -": -i given once.
// Parsed once; each input then sets the rest of them itself.
const LcdCommandOptions& StandardInputOptions() {
    static CLI::App app;
    static LcdCommandOptions options;
    static const bool parsed = [] {
        DeclareLcdCommand(*app.add_subcommand(std::string(kLcdName)), options);
        app.parse(std::vector<std::string>{"-", "-i", "lcd"}); // CLI11 takes them reversed
        return true;
    }();
    (void)parsed;
    return options;
}

// Whether two messages share a name, which every form refuses.
bool HasTwinNames(const std::vector<Message>& messages) {
    std::set<std::string_view> names;
    for (const Message& message : messages) {
        if (!names.insert(message.name).second) {
            return true;
        }
    }
    return false;
}

std::size_t CountLines(const std::string& text) {
    std::size_t lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// Every form but JSON: writing and indenting a JSON document costs some ten times a whole run
// of any other form, so it would take most of this target's time; the command-line target
// reaches it through --format=json.
constexpr std::array<LcdFormat, 6> kFormats{LcdFormat::Hex,          LcdFormat::CString,
                                            LcdFormat::CArray,       LcdFormat::Header,
                                            LcdFormat::ExternHeader, LcdFormat::Source};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::uint8_t pick = data[0];
    LcdCommandOptions options = StandardInputOptions();
    FUZZ_CHECK(options.input.given != nullptr && options.input.given->count() == 1);
    options.conversion.rom = kRomNames[pick % kRomNames.size()];
    options.conversion.noLookalikes = (pick & 0x04U) != 0;
    options.conversion.noCgram = (pick & 0x08U) != 0;
    options.input.encoding = (pick & 0x10U) != 0 ? InputEncoding::Windows1251 : InputEncoding::Utf8;
    options.conversion.noFallbacks = (pick & 0x20U) != 0;
    options.conversion.screenPerMessage = (pick & 0x40U) != 0;
    options.prefix = (pick & 0x80U) != 0 ? "lcd_" : "";
    options.format = kFormats[data[1] % kFormats.size()];
    options.width = (data[1] / kFormats.size()) % (kMaxWidth + 1); // 0: no width
    if (options.format == LcdFormat::Source) {
        options.include = "lcd.h";
    }
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    const CommandOutput output = RunLcdCommand(
        options, [&bytes](std::string&) { return std::optional<std::string>(bytes); });
    const MessagesResult file = ParseMessagesFile(bytes, "<stdin>", options.input.encoding);
    if (file.error) {
        // The reader's own error, word for word, and nothing else.
        FUZZ_CHECK(output.error == DiagnosticText(*file.error, ""));
        FUZZ_CHECK(output.Text().empty() && output.warnings.empty());
        return 0;
    }
    const bool cForm = RowOf(options.format).form.has_value();
    const std::string content = output.Text();
    const bool twins = HasTwinNames(file.messages);
    FUZZ_CHECK(!twins || output.error);
    if (output.error) {
        // Beyond the reader, only a name given twice, and C: names it cannot take, an empty
        // array.
        FUZZ_CHECK(twins || cForm || options.format == LcdFormat::CArray);
        FUZZ_CHECK(content.empty());
        return 0;
    }
    for (const Diagnostic& warning : output.warnings) {
        FUZZ_CHECK(warning.place.source == "<stdin>");
        FUZZ_CHECK(warning.place.line >= 1);
    }
    switch (options.format) {
    case LcdFormat::Hex:
    case LcdFormat::CString:
    case LcdFormat::CArray:
        // A line a message, and no more: a text cannot end a line early.
        FUZZ_CHECK(CountLines(content) == file.messages.size());
        break;
    case LcdFormat::Header:
    case LcdFormat::ExternHeader:
    case LcdFormat::Source:
        if (options.format == LcdFormat::Source) {
            FUZZ_CHECK(content.find("\n#include \"lcd.h\"\n") != std::string::npos);
        } else {
            FUZZ_CHECK(content.find("\n#ifndef DISPLAYCODES_") != std::string::npos);
            FUZZ_CHECK(content.rfind("\n#endif /* DISPLAYCODES_") != std::string::npos);
            FUZZ_CHECK(content.ends_with(" */\n"));
        }
        // Every message is a table of its own name.
        for (const Message& message : file.messages) {
            FUZZ_CHECK(content.find(" " + options.prefix + message.name + "[") !=
                       std::string::npos);
        }
        break;
    case LcdFormat::Json:
        break;
    }
    return 0;
}

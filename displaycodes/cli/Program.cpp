#include "cli/Program.h"

#include "cli/Command.h"
#include "cli/LcdCommand.h"
#include "cli/PreviewCommand.h"
#include "cli/RomCommand.h"
#include "cli/SegmentsCommand.h"
#include "io/Files.h"

#include "fileio/AtomicFile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace displaycodes {

namespace {

constexpr std::string_view kVersionText =
    "displaycodes (displaytools) " DISPLAYCODES_VERSION "\n"
    "Copyright (C) 2026 Display tools developers. All rights reserved.\n"
    "The dots of ROMs A00 and A02 that preview draws: Copyright (c) 2020 Uri Shaked,\n"
    "under the MIT licence.\n";

constexpr std::string_view kHelpText = R"(Usage: displaycodes lcd [OPTION]... [TEXT]...
  or:  displaycodes segments [OPTION]... [TEXT]...
  or:  displaycodes rom [--rom=NAME] [--format=table|c-array] [-o FILE]
  or:  displaycodes preview [OPTION]... [TEXT]...
Turn texts into the codes that a character LCD or a seven-segment display shows them by,
for a firmware build. Each TEXT is one message; more come from a file with -i.

Commands:
  lcd        codes of texts for an HD44780-compatible character LCD
  segments   port bytes of texts on seven-segment digits
  rom        the characters of a character ROM, or a test screen that tells ROMs apart
  preview    the screens that lcd's codes show, drawn dot for dot, or with --segments
               the digits that segments' bytes light, to check them by eye

Options of lcd, segments and preview:
  -i, --input=FILE           read messages from FILE ('-' for standard input), of
                               at most 256 MiB: one 'NAME = TEXT' a line, '[NAME]'
                               starts a screen; blank lines and lines starting
                               with '#' are skipped
  -o, --output=FILE          write to FILE ('-' for standard output), replaced
                               atomically; a file that already holds the same
                               bytes is left untouched
      --format=FORMAT        lcd: c-string (default), c-array, hex, header,
                               extern-header, source or json; segments: c-array
                               (default), hex, header, extern-header or source;
                               preview: text, svg or png (default: from the
                               name of -o FILE, .svg or .png; else text)
      --header=NAME          lcd and segments: the header that --format=source
                               includes, written by --format=extern-header with
                               the same options
      --prefix=PREFIX        lcd and segments: put PREFIX before every name in a
                               header
      --input-encoding=ENC   utf-8 (default) or windows-1251
      --strict               fail with status 1, writing nothing, on any warning

Options of lcd and preview:
      --rom=NAME             the character ROM: cyrillic (default), a00 (Japanese)
                               or a02 (European)
      --no-lookalikes        never write a character as another of the same shape
      --no-cgram             never define custom characters
      --no-fallbacks         never write a letter as its other case or without
                               its marks
      --screen-per-message   make every message a screen of its own
      --width=N              lcd: warn of a message longer than N cells (1-40);
                               preview warns of one longer than its --size

Options of segments and preview --segments:
      --wiring=LIST          the port bit of each segment, as a=0,b=1,c=2,d=3,e=4,
                               f=5,g=6,dp=7 (the default); a segment left out is not
                               driven, and segments may share a bit
      --settings=FILE        take the wiring and polarity from a segpick settings file
      --anode                common anode: every byte complemented
      --cathode              common cathode, whatever the settings file says
      --positions=LIST       the order in which the positions are sent, as 2,1,0
      --digits               segments: print the table of the digits 0-F instead
                               of texts

Options of preview:
      --size=COLSxROWS       the display: 8x1, 8x2, 16x1, 16x2 (default), 16x4,
                               20x2, 20x4, 24x2, 40x2 or 40x4
      --segments             draw the seven-segment digits of the texts instead
      --colors=COLORS        green (default: dark dots on yellow-green) or blue
                               (white dots on blue)
      --dots=SHAPE           square (default) or round dots

Options of rom:
      --rom=NAME             cyrillic (default), a00 or a02
  -o, --output=FILE          write to FILE, as for lcd
      --format=FORMAT        table (default): each code, its character, code points
                               and status: settled, reading, blank or doubtful (lcd
                               writes a doubtful code only as a listed look-alike);
                               c-array: a C header with the codes 0x10-0xFF as one
                               array

  -h, --help       display this help and exit
      --version    output version information and exit

Each character of an LCD text becomes the ROM's own code; else a look-alike that the ROM
shows; else one of its screen's 8 custom characters (codes 0x08-0x0F) from the program's
own font; else, with a warning, the letter in the other case or without its marks where
the ROM shows that, or '?' (0x3F). Warnings and errors name the file, line and column.

A header defines every table static, one copy in each file that uses it; extern-header
declares them and source defines them once for the program. Every table is declared
through DISPLAYCODES_CONST (default const) and DISPLAYCODES_PLACE (default empty), which
a firmware may define, as -DDISPLAYCODES_CONST='const __flash' for flash on AVR.
An LCD header always has a custom-character table and its count: <PREFIX>cgram and
<PREFIX>CGRAM_COUNT, or with screens <PREFIX>S_cgram and <PREFIX>S_CGRAM_COUNT for each S.

Exit status: 0 if all went well, 1 if --strict met a warning or the output could not be
written, 2 for a usage error or bad input.
)";

std::string ParseErrorText(const CLI::ParseError& error) {
    std::string text = error.what();
    const std::size_t colon = text.find(": ");
    // "--rom: 1 required TEXT missing"
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr &&
        colon != std::string::npos && text.find("required") != std::string::npos) {
        return "option '" + text.substr(0, colon) + "' requires an argument";
    }
    // "--rom: invalid ROM 'a01' (choose ...)": the option's own message says it all.
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr &&
        colon != std::string::npos) {
        return text.substr(colon + 2);
    }
    // "--wiring excludes --settings"
    if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
        const std::size_t word = text.find(" excludes ");
        if (word != std::string::npos) {
            return text.substr(0, word) + " and " + text.substr(word + 10) + " exclude each other";
        }
    }
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

// "--prefix=" is an empty value, as GNU tools read it; CLI11 would take the next argument
// instead, so such an argument reaches it as the option and an empty one. A flag given a
// value ("--strict=") is an error, as getopt makes it. `findOption` gives a command's option
// of a name, or null.
std::vector<std::string>
SplitEmptyValues(std::span<const std::string> args,
                 const std::function<const CLI::Option*(const std::string&)>& findOption,
                 std::string& error) {
    std::vector<std::string> split;
    split.reserve(args.size());
    for (const std::string& arg : args) {
        const std::size_t equals = arg.find('=');
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0 || equals == std::string::npos) {
            split.push_back(arg);
            continue;
        }
        const std::string name = arg.substr(0, equals);
        const CLI::Option* option = findOption(name);
        if (option != nullptr && option->get_items_expected_max() == 0) {
            error = "option '" + name + "' doesn't allow an argument";
            return {};
        }
        if (option != nullptr && equals + 1 == arg.size()) {
            split.push_back(name);
            split.emplace_back();
        } else {
            split.push_back(arg);
        }
    }
    return split;
}

// Writes the command's output where its -o says, or to standard output: through
// `standardOutput` in pieces where given, else into the result.
void Deliver(CommandOutput& command, const OutputOptions& output,
             const StandardOutput* standardOutput, ProgramResult& result) {
    if (!output.ToFile()) {
        if (!command.write) {
            if (standardOutput != nullptr) {
                result.outputFailed = !(*standardOutput)(command.content);
            } else {
                result.out = std::move(command.content);
            }
            return;
        }
        TextOut out;
        out.write = standardOutput;
        command.write(out);
        if (standardOutput != nullptr) {
            out.Flush();
            result.outputFailed = out.failed;
        } else {
            result.out = std::move(out.buffer);
        }
        return;
    }
    std::string error;
    WriteOutcome outcome = WriteOutcome::Failed;
    if (command.write) {
        // Made again for each time the writer reads it: to compare, to write, to write again.
        const displaytools::ByteSource source = [&command](const displaytools::ByteSink& sink) {
            TextOut out;
            out.write = &sink;
            command.write(out);
            out.Flush();
            return !out.failed;
        };
        outcome = WriteFileIfChanged(output.path, source, error);
    } else {
        outcome = WriteFileIfChanged(output.path, command.content, error);
    }
    if (outcome == WriteOutcome::Failed) {
        result.err +=
            std::string(kProgramName) + ": cannot write '" + output.path + "': " + error + "\n";
        result.status = kExitWarnings;
    }
}

// The commands, in the order the parser declares them and a run asks them.
constexpr std::size_t kLcd = 0;
constexpr std::size_t kSegments = 1;
constexpr std::size_t kRom = 2;
constexpr std::array<std::string_view, 4> kCommandNames{"lcd", "segments", "rom", "preview"};

// The parser of the commands' options. Declaring options costs far more than a parse, so each
// thread keeps its parser and starts every run from the options as declared; a process that
// runs many command lines (the tests, the fuzzers) would spend most of its time there.
// A command is declared once an argument names it, and a start of the program declares one:
// CLI11 takes an argument for a command only where it is that command's name, so a parser
// without the commands that no argument names parses like one with all four.
struct CommandLine {
    CLI::App app;
    bool help = false;
    bool version = false;
    LcdCommandOptions lcd;
    SegmentsCommandOptions segments;
    RomCommandOptions rom;
    PreviewCommandOptions preview;
    std::array<CLI::App*, 4> commands{}; // null while undeclared
    LcdCommandOptions lcdDeclared;
    SegmentsCommandOptions segmentsDeclared;
    RomCommandOptions romDeclared;
    PreviewCommandOptions previewDeclared;

    CommandLine() {
        app.set_help_flag();
        app.allow_extras();
        app.require_subcommand(0, 1);
        app.add_flag("-h,--help", help);
        app.add_flag("--version", version);
    }
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;
    ~CommandLine() = default;

    void Declare(std::size_t index) {
        if (commands[index] != nullptr) {
            return;
        }
        CLI::App* command = nullptr;
        switch (index) {
        case kLcd:
            command = AddLcdCommand(app, lcd);
            lcdDeclared = lcd;
            break;
        case kSegments:
            command = AddSegmentsCommand(app, segments);
            segmentsDeclared = segments;
            break;
        case kRom:
            command = AddRomCommand(app, rom);
            romDeclared = rom;
            break;
        default:
            command = AddPreviewCommand(app, preview);
            previewDeclared = preview;
            break;
        }
        command->set_help_flag();
        command->allow_extras();
        command->add_flag("-h,--help", help);
        command->add_flag("--version", version);
        // The last of a repeated option counts, as with other GNU tools.
        for (CLI::Option* option : command->get_options()) {
            if (option->get_name() != "TEXT") {
                option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
            }
        }
        commands[index] = command;
    }

    // The commands that `args` name, wherever a name stands (as a value or a TEXT too).
    void DeclareNamed(std::span<const std::string> args) {
        for (const std::string& arg : args) {
            const auto* name = std::find(kCommandNames.begin(), kCommandNames.end(), arg);
            if (name != kCommandNames.end()) {
                Declare(static_cast<std::size_t>(name - kCommandNames.begin()));
            }
        }
    }

    // The option `name` of the first declared command that has it; if none has it, of the
    // first of all four. A name is a flag in every command that has it or in none, so which
    // command answers makes no difference.
    const CLI::Option* FindCommandOption(const std::string& name) {
        for (bool all = false;; all = true) {
            for (CLI::App* command : commands) {
                const CLI::Option* option =
                    command != nullptr ? command->get_option_no_throw(name) : nullptr;
                if (option != nullptr) {
                    return option;
                }
            }
            if (all) {
                return nullptr;
            }
            for (std::size_t index = 0; index < commands.size(); ++index) {
                Declare(index);
            }
        }
    }

    // Every option as declared and none given: the parser forgets the last run's arguments
    // and the options their values.
    void Reset() {
        app.clear();
        help = false;
        version = false;
        lcd = lcdDeclared;
        segments = segmentsDeclared;
        rom = romDeclared;
        preview = previewDeclared;
    }
};

// A command given in this run; undeclared ones are not.
bool WasGiven(const CLI::App* command) {
    return command != nullptr && command->parsed();
}

CommandLine& ThisThreadsCommandLine() {
#ifdef _WIN32
    // mingw-w64's GCC 12 frees a thread's thread_local storage before it runs the destructors
    // of the objects in it, when a thread other than the first ends: a parser destroyed there
    // would corrupt the heap. A thread's parser is left to the end of the process instead.
    thread_local CommandLine* line = nullptr;
    if (line == nullptr) {
        line = new CommandLine;
    }
    return *line;
#else
    thread_local CommandLine line;
    return line;
#endif
}

} // namespace

ProgramResult RunProgram(std::span<const std::string> args, const InputReader& readInput,
                         const ProgramStreams* streams) {
    ProgramResult result;
    const std::string program(kProgramName);
    auto usageError = [&](const std::string& text) {
        result.err += program + ": " + text + "\nTry '" + program + " --help'.\n";
        result.status = kExitUsage;
        return result;
    };

    CommandLine& line = ThisThreadsCommandLine();
    line.Reset();
    CLI::App& app = line.app;
    const bool& help = line.help;
    const bool& version = line.version;
    LcdCommandOptions& lcdOptions = line.lcd;
    SegmentsCommandOptions& segmentsOptions = line.segments;
    RomCommandOptions& romOptions = line.rom;
    PreviewCommandOptions& previewOptions = line.preview;
    const std::array<CLI::App*, 4>& commands = line.commands;

    // After "--" every argument is a TEXT, even one that starts with "-".
    const auto marker = std::find(args.begin(), args.end(), "--");
    line.DeclareNamed(std::span<const std::string>(args.begin(), marker));
    std::string splitError;
    std::vector<std::string> options = SplitEmptyValues(
        std::span<const std::string>(args.begin(), marker),
        [&line](const std::string& name) { return line.FindCommandOption(name); }, splitError);
    if (!splitError.empty()) {
        return usageError(splitError);
    }
    std::vector<std::string> texts(marker == args.end() ? marker : marker + 1, args.end());
    try {
        app.parse(std::vector<std::string>(options.rbegin(), options.rend()));
    } catch (const CLI::ParseError& error) {
        return usageError(ParseErrorText(error));
    }
    if (help) {
        result.out = kHelpText;
        return result;
    }
    if (version) {
        result.out = kVersionText;
        return result;
    }
    // Whatever no option took: an unknown option, or an argument a command takes none of.
    for (CLI::App* command : {&app, commands[0], commands[1], commands[2], commands[3]}) {
        if (command == nullptr) {
            continue;
        }
        const std::vector<std::string> extras = command->remaining();
        if (!extras.empty()) {
            const std::string& first = extras.front();
            return usageError(first.size() > 1 && first[0] == '-'
                                  ? "unrecognized option '" + first + "'"
                                  : "unexpected argument '" + first + "'");
        }
    }

    CommandOutput output;
    const OutputOptions* outputOptions = nullptr;
    if (WasGiven(commands[0])) {
        lcdOptions.input.texts.insert(lcdOptions.input.texts.end(), texts.begin(), texts.end());
        output = RunLcdCommand(lcdOptions, readInput);
        outputOptions = &lcdOptions.output;
    } else if (WasGiven(commands[1])) {
        segmentsOptions.input.texts.insert(segmentsOptions.input.texts.end(), texts.begin(),
                                           texts.end());
        output = RunSegmentsCommand(segmentsOptions, readInput);
        outputOptions = &segmentsOptions.output;
    } else if (WasGiven(commands[2])) {
        if (!texts.empty()) {
            return usageError("unexpected argument '" + texts.front() + "'");
        }
        output = RunRomCommand(romOptions);
        outputOptions = &romOptions.output;
    } else if (WasGiven(commands[3])) {
        previewOptions.input.texts.insert(previewOptions.input.texts.end(), texts.begin(),
                                          texts.end());
        output = RunPreviewCommand(previewOptions, readInput);
        outputOptions = &previewOptions.output;
    } else {
        return usageError("missing command: lcd, segments, rom or preview");
    }

    for (const Diagnostic& warning : output.warnings) {
        result.err += program + ": " + DiagnosticText(warning, "warning") + "\n";
    }
    if (output.error) {
        return usageError(*output.error);
    }
    if (outputOptions->strict && !output.warnings.empty()) {
        result.err += program + ": " + std::to_string(output.warnings.size()) +
                      (output.warnings.size() == 1 ? " warning" : " warnings") +
                      " with --strict; nothing written\n";
        result.status = kExitWarnings;
        return result;
    }
    for (const std::string& note : output.notes) {
        result.err += program;
        result.err += ": note: ";
        result.err += note;
        result.err += '\n';
    }
    const StandardOutput* standardOutput = nullptr;
    if (streams != nullptr && !outputOptions->ToFile()) {
        (void)streams->err(result.err);
        result.err.clear();
        standardOutput = &streams->out;
    }
    Deliver(output, *outputOptions, standardOutput, result);
    return result;
}

} // namespace displaycodes

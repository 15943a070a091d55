/*
 * Carries a command line through to output, error text and exit status. CLI11 fills one
 * CommandOptions object that all commands share, the parsed command turns it into a CommandOutput,
 * and the end of the run decides what is printed or written. Help and version are answered before
 * leftover arguments are checked, and those before any command runs. Everything goes into a
 * ProgramResult, so nothing here prints directly to the standard streams.
 */
#include "core/Program.h"

#include "core/Commands.h"
#include "core/Files.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <vector>

namespace displaycodes {

namespace {

// DISPLAYCODES_VERSION must expand to a string literal, since it is joined to its neighbours by
// the compiler.
constexpr std::string_view kVersionText =
    "displaycodes (displaytools) " DISPLAYCODES_VERSION "\n"
    "Copyright (C) 2026 Display tools developers. All rights reserved.\n";

// A raw string, printed with its line breaks and spaces as they stand. The options, defaults and
// formats it names are set elsewhere, in CommandOptions, RunProgram and the commands, and have to
// be changed together with it.
constexpr std::string_view kHelpText = R"(Usage: displaycodes lcd [OPTION]... [TEXT]...
  or:  displaycodes segments [OPTION]... [TEXT]...
  or:  displaycodes rom [--rom=NAME] [--format=table|c-array] [-o FILE]
Turn texts into the codes that a character LCD or a seven-segment display shows them by,
for a firmware build. Each TEXT is one message; more come from a file with -i.

Commands:
  lcd        codes of texts for an HD44780-compatible character LCD
  segments   port bytes of texts on seven-segment digits
  rom        the characters of a character ROM, or a test screen that tells ROMs apart

Options of lcd and segments:
  -i, --input=FILE           read messages from FILE ('-' for standard input): one
                               'NAME = TEXT' a line; blank lines and lines starting
                               with '#' are skipped
  -o, --output=FILE          write to FILE, replaced atomically; a file that already
                               holds the same bytes is left untouched
      --format=FORMAT        lcd: c-string (default), c-array, hex or header;
                               segments: c-array (default), hex or header
      --prefix=PREFIX        put PREFIX before every name in a header
      --input-encoding=ENC   utf-8 (default) or windows-1251
      --strict               fail with status 1, writing nothing, on any warning

Options of lcd:
      --rom=NAME             the character ROM: cyrillic (default), a00 (Japanese)
                               or a02 (European)
      --no-lookalikes        never write a character as another of the same shape
      --no-cgram             never define custom characters

Options of segments:
      --wiring=LIST          the port bit of each segment, as a=0,b=1,c=2,d=3,e=4,
                               f=5,g=6,dp=7 (the default); a segment left out is not
                               driven, and segments may share a bit
      --settings=FILE        take the wiring and polarity from a segpick settings file
      --anode                common anode: every byte complemented
      --cathode              common cathode, whatever the settings file says
      --digits               print the table of the digits 0-F instead of texts
      --positions=LIST       the order in which the positions are sent, as 2,1,0

Options of rom:
      --rom=NAME             cyrillic (default), a00 or a02
  -o, --output=FILE          write to FILE, as for lcd
      --format=FORMAT        table (default): each code, its character and code
                               points; c-array: the codes 0x10-0xFF as a C array

  -h, --help       display this help and exit
      --version    output version information and exit

Each character of an LCD text becomes the ROM's own code; else a look-alike that the ROM
shows; else one of 8 custom characters (codes 0x08-0x0F) from the program's own font;
else '?' (0x3F) and a warning. Warnings and errors name the file, line and column.

Exit status: 0 if all went well, 1 if --strict met a warning or the output could not be
written, 2 for a usage error or bad input.
)";

std::string ParseErrorText(const CLI::ParseError& error) {
    std::string text = error.what();
    // "--rom: 1 required TEXT missing"
    const std::size_t colon = text.find(": ");
    // All three signs are needed to tell a missing argument from other mismatches. The message
    // above then becomes "option '--rom' requires an argument", with the name cut off at the
    // colon.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr &&
        colon != std::string::npos && text.find("required") != std::string::npos) {
        return "option '" + text.substr(0, colon) + "' requires an argument";
    }
    // The text follows "displaycodes: ", so a leading capital is lowered; the range test limits
    // this to ASCII letters.
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

// Binds the options to the fields by reference, so the options object must outlive the parse. The
// lcd and segments commands bind the same fields, which works because only one command can be
// chosen in a run.
void AddInputOptions(CLI::App& command, CommandOptions& options) {
    command.add_option("-i,--input", options.input)->type_name("FILE");
    command.add_option("-o,--output", options.output)->type_name("FILE");
    command.add_option("--format", options.format);
    command.add_option("--prefix", options.prefix);
    command.add_option("--input-encoding", options.inputEncoding);
    command.add_flag("--strict", options.strict);
    command.add_option("TEXT", options.texts);
}

} // namespace

ProgramResult RunProgram(std::span<const std::string> args, const InputReader& readInput) {
    ProgramResult result;
    const std::string program(kProgramName);
    // Appends to what the error text already holds, so warnings reported earlier stay in front. It
    // returns a copy of the shared result, and each caller returns that at once.
    auto usageError = [&](const std::string& text) {
        result.err += program + ": " + text + "\nTry '" + program + " --help'.\n";
        result.status = kExitUsage;
        return result;
    };

    CLI::App app;
    // With no arguments this removes CLI11's own help flag, which would end the parse with an
    // exception. The plain flag below sets a bool instead, and the program's own help text is
    // printed.
    app.set_help_flag();
    // Unknown arguments are kept for the check further down instead of failing the parse, so
    // --help still works beside them and the error wording is the program's own.
    app.allow_extras();
    // Zero commands must be allowed for "displaycodes --help" to parse; a command that is really
    // missing is reported after the help and version checks.
    app.require_subcommand(0, 1);
    bool help = false;
    bool version = false;
    app.add_flag("-h,--help", help);
    app.add_flag("--version", version);

    CommandOptions options;
    CLI::App* lcd = app.add_subcommand("lcd");
    CLI::App* segments = app.add_subcommand("segments");
    CLI::App* rom = app.add_subcommand("rom");
    // The flags are added to each command as well and set the same two variables, so "displaycodes
    // lcd --help" does what "displaycodes --help" does.
    for (CLI::App* command : {lcd, segments, rom}) {
        command->set_help_flag();
        command->allow_extras();
        command->add_flag("-h,--help", help);
        command->add_flag("--version", version);
    }
    AddInputOptions(*lcd, options);
    lcd->add_option("--rom", options.rom);
    lcd->add_flag("--no-lookalikes", options.noLookalikes);
    lcd->add_flag("--no-cgram", options.noCgram);
    AddInputOptions(*segments, options);
    segments->add_option("--wiring", options.wiring);
    segments->add_option("--settings", options.settings);
    segments->add_flag("--anode", options.anode);
    segments->add_flag("--cathode", options.cathode);
    segments->add_flag("--digits", options.digits);
    segments->add_option("--positions", options.positions);
    rom->add_option("--rom", options.rom);
    rom->add_option("--format", options.format);
    rom->add_option("-o,--output", options.output)->type_name("FILE");
    // The last of a repeated option counts, as with other GNU tools.
    for (CLI::App* command : {lcd, segments, rom}) {
        for (CLI::Option* option : command->get_options()) {
            // TEXT is left out, as it collects a list: taking the last would drop every message
            // but one.
            if (option->get_name() != "TEXT") {
                option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
            }
        }
    }

    // After "--" every argument is a TEXT, even one that starts with "-".
    const auto marker = std::find(args.begin(), args.end(), "--");
    // CLI11 takes a vector of arguments in reverse order, last one first. For "lcd A -- -5" the
    // parser gets "A", "lcd" and never sees "-5". Without a marker the whole command line is
    // reversed.
    std::vector<std::string> reversed(std::make_reverse_iterator(marker), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        // This comes before the help check, so a failed parse is reported even when --help was
        // given too.
        return usageError(ParseErrorText(error));
    }
    // Added behind the parsed texts, so messages keep the order of the command line. The marker
    // itself is skipped, but only if there is one: stepping past the end would be invalid.
    options.texts.insert(options.texts.end(), marker == args.end() ? marker : marker + 1,
                         args.end());
    if (help) {
        result.out = kHelpText;
        return result;
    }
    if (version) {
        result.out = kVersionText;
        return result;
    }
    // Whatever no option took: an unknown option, or an argument a command takes none of.
    for (CLI::App* command : {&app, lcd, segments, rom}) {
        // The program's own leftovers are looked at before those of the commands, and only the
        // first one found is reported. A lone "-" counts as an argument, not as an option, hence
        // the size test.
        const std::vector<std::string> extras = command->remaining();
        if (!extras.empty()) {
            const std::string& first = extras.front();
            return usageError(first.size() > 1 && first[0] == '-'
                                  ? "unrecognized option '" + first + "'"
                                  : "unexpected argument '" + first + "'");
        }
    }

    CommandOutput output;
    if (lcd->parsed()) {
        output = RunLcdCommand(options, readInput);
    } else if (segments->parsed()) {
        output = RunSegmentsCommand(options, readInput);
    } else if (rom->parsed()) {
        output = RunRomCommand(options);
    } else {
        return usageError("missing command: lcd, segments or rom");
    }

    // Warnings are printed before the error is looked at, so a command that warned and then failed
    // shows both.
    for (const Diagnostic& warning : output.warnings) {
        result.err += program + ": " + DiagnosticText(warning, "warning") + "\n";
    }
    if (output.error) {
        return usageError(*output.error);
    }
    // Returns before the notes and before any output, so neither standard output nor the file gets
    // content that had a warning.
    if (options.strict && !output.warnings.empty()) {
        result.err += program + ": " + std::to_string(output.warnings.size()) +
                      (output.warnings.size() == 1 ? " warning" : " warnings") +
                      " with --strict; nothing written\n";
        result.status = kExitWarnings;
        return result;
    }
    // Notes go to the error text, which keeps standard output fit to be used as the codes alone.
    for (const std::string& note : output.notes) {
        result.err += program;
        result.err += ": note: ";
        result.err += note;
        result.err += '\n';
    }
    if (options.output.empty()) {
        result.out = std::move(output.content);
        return result;
    }
    std::string error;
    // Only a failure changes the status; a file left untouched because it already holds the same
    // bytes counts as success.
    if (WriteFileIfChanged(options.output, output.content, error) == WriteOutcome::Failed) {
        result.err += program + ": cannot write '" + options.output + "': " + error + "\n";
        result.status = kExitWarnings;
    }
    return result;
}

} // namespace displaycodes

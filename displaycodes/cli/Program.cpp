#include "cli/Program.h"

#include "cli/ChoiceList.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/Help.h"
#include "io/Files.h"
#include "text/Unicode.h"

#include "fileio/AtomicFile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace displaycodes {

namespace {

std::string VersionText() {
    return "displaycodes (displaytools) " DISPLAYCODES_VERSION "\n"
           "Copyright (C) 2026 Display tools developers. All rights reserved.\n"
           "The dots of ROMs A00 and A02 that " +
           std::string(kPreviewName) +
           " draws: Copyright (c) 2020 Uri Shaked,\n"
           "under the MIT licence.\n";
}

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
        constexpr std::string_view kExcludes = " excludes ";
        const std::size_t word = text.find(kExcludes);
        if (word != std::string::npos) {
            return text.substr(0, word) + " and " + text.substr(word + kExcludes.size()) +
                   " exclude each other";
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

// Writes an output to the file at `path`, replaced only where its bytes change; false, with the
// error in `result`, where it could not be written.
bool WriteOutputFile(const std::string& path, const OutputWriter& write, ProgramResult& result) {
    // Made again for each time the writer reads it: to compare, to write, to write again.
    const displaytools::ByteSource source = [&write](const displaytools::ByteSink& sink) {
        TextOut out;
        out.write = &sink;
        write(out);
        out.Flush();
        return !out.failed;
    };
    std::string error;
    if (WriteFileIfChanged(path, source, error) == WriteOutcome::Failed) {
        result.err += std::string(kProgramName) + ": " +
                      QuotedBytes("cannot write '" + path + "': " + error) + "\n";
        result.status = kExitWarnings;
        return false;
    }
    return true;
}

// Writes the command's output where its -o says, or to standard output: through
// `standardOutput` in pieces where given, else into the result.
void Deliver(CommandOutput& command, const OutputOptions& output,
             const StandardOutput* standardOutput, ProgramResult& result) {
    if (!command.write) {
        command.write = [](TextOut& /*out*/) {};
    }
    if (!output.ToFile()) {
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
    (void)WriteOutputFile(output.path, command.write, result);
}

// Writes each of a run's files in turn, between its steps before and after them; the first
// that fails stops the rest.
void DeliverFiles(const CommandOutput& output, ProgramResult& result) {
    const auto failed = [&result](const std::function<std::optional<std::string>()>& step) {
        const std::optional<std::string> error = step ? step() : std::nullopt;
        if (error) {
            result.err += std::string(kProgramName) + ": " + *error + "\n";
            result.status = kExitWarnings;
        }
        return error.has_value();
    };
    if (failed(output.beforeFiles)) {
        return;
    }
    for (const FileOutput& file : output.files) {
        if (!WriteOutputFile(file.path, file.write, result)) {
            return;
        }
    }
    (void)failed(output.afterFiles);
}

// The parser of the commands' options. Declaring options costs far more than a parse, so each
// thread keeps its parser and starts every run from the options as declared; a process that
// runs many command lines (the tests, the fuzzers) would spend most of its time there.
// A command is declared once an argument names it, and a start of the program declares one:
// CLI11 takes an argument for a command only where it is that command's name, so a parser
// without the commands that no argument names parses like one with all of them.
struct CommandLine {
    CLI::App app;
    bool help = false;
    bool version = false;
    // By the table of commands; null while undeclared.
    std::vector<CLI::App*> parsers;
    std::vector<std::unique_ptr<DeclaredCommand>> commands;

    CommandLine() : parsers(CommandTable().size()), commands(CommandTable().size()) {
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
        if (parsers[index] != nullptr) {
            return;
        }
        const CommandRow& row = CommandTable()[index];
        CLI::App* command = app.add_subcommand(std::string(row.name));
        commands[index] = row.declare(*command);
        command->set_help_flag();
        command->allow_extras();
        command->add_flag("-h,--help", help);
        command->add_flag("--version", version);
        // The last of a repeated option counts, as with other GNU tools; a command's groups of
        // options (nameless parsers of their own) are the command's too.
        std::vector<CLI::App*> parts{command};
        for (CLI::App* group :
             command->get_subcommands([](CLI::App* sub) { return sub->get_name().empty(); })) {
            parts.push_back(group);
        }
        for (CLI::App* part : parts) {
            for (CLI::Option* option : part->get_options()) {
                if (option->get_name() != "TEXT") {
                    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
                }
            }
        }
        parsers[index] = command;
    }

    // The commands that `args` name, wherever a name stands (as a value or a TEXT too).
    void DeclareNamed(std::span<const std::string> args) {
        const std::span<const CommandRow> table = CommandTable();
        for (const std::string& arg : args) {
            for (std::size_t index = 0; index < table.size(); ++index) {
                if (table[index].name == arg) {
                    Declare(index);
                }
            }
        }
    }

    // The option `name` of the first declared command that has it; if none has it, of the
    // first of all. A name is a flag in every command that has it or in none, so which
    // command answers makes no difference.
    const CLI::Option* FindCommandOption(const std::string& name) {
        for (bool all = false;; all = true) {
            for (CLI::App* command : parsers) {
                const CLI::Option* option =
                    command != nullptr ? command->get_option_no_throw(name) : nullptr;
                if (option != nullptr) {
                    return option;
                }
            }
            if (all) {
                return nullptr;
            }
            for (std::size_t index = 0; index < parsers.size(); ++index) {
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
        for (const std::unique_ptr<DeclaredCommand>& command : commands) {
            if (command) {
                command->Reset();
            }
        }
    }

    // The command this run gives, or null.
    DeclaredCommand* Given() {
        for (std::size_t index = 0; index < parsers.size(); ++index) {
            if (parsers[index] != nullptr && parsers[index]->parsed()) {
                return commands[index].get();
            }
        }
        return nullptr;
    }

    // The first argument that no option took: an unknown option, or an argument a command
    // takes none of.
    [[nodiscard]] std::optional<std::string> Leftover() const {
        std::vector<const CLI::App*> all{&app};
        all.insert(all.end(), parsers.begin(), parsers.end());
        for (const CLI::App* command : all) {
            const std::vector<std::string> extras =
                command != nullptr ? command->remaining() : std::vector<std::string>{};
            if (!extras.empty()) {
                const std::string& first = extras.front();
                return first.size() > 1 && first[0] == '-' ? "unrecognized option '" + first + "'"
                                                           : "unexpected argument '" + first + "'";
            }
        }
        return std::nullopt;
    }
};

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

// A usage error: its line and the pointer to --help, status 2. Every line of standard error
// goes through QuotedBytes: file names and option values reach it as given.
ProgramResult UsageError(ProgramResult result, const std::string& text) {
    const std::string program(kProgramName);
    result.err += program + ": " + QuotedBytes(text) + "\nTry '" + program + " --help'.\n";
    result.status = kExitUsage;
    return result;
}

// Parses `args` into the parser, the TEXTs after "--" into `texts`; the usage error where they
// do not parse.
std::optional<std::string> Parse(CommandLine& line, std::span<const std::string> args,
                                 std::vector<std::string>& texts) {
    // After "--" every argument is a TEXT, even one that starts with "-".
    const auto marker = std::find(args.begin(), args.end(), "--");
    const std::span<const std::string> before(args.begin(), marker);
    line.DeclareNamed(before);
    std::string splitError;
    std::vector<std::string> options = SplitEmptyValues(
        before, [&line](const std::string& name) { return line.FindCommandOption(name); },
        splitError);
    if (!splitError.empty()) {
        return splitError;
    }
    texts.assign(marker == args.end() ? marker : marker + 1, args.end());
    try {
        line.app.parse(std::vector<std::string>(options.rbegin(), options.rend()));
    } catch (const CLI::ParseError& error) {
        return ParseErrorText(error);
    }
    return line.Leftover();
}

// "missing command: lcd, segments, rom or preview".
std::string MissingCommandText() {
    std::vector<std::string> names;
    for (const CommandRow& row : CommandTable()) {
        names.emplace_back(row.name);
    }
    return "missing command: " + ListText(names);
}

// What a command's run gives the user: its warnings, then under --strict a failure, else its
// notes and the output where -o says.
void Report(CommandOutput& output, const OutputOptions& outputOptions,
            const ProgramStreams* streams, ProgramResult& result) {
    const std::string program(kProgramName);
    // --strict fails at its first warning, which is all it shows.
    const bool strict = outputOptions.strict && !output.warnings.empty();
    const std::size_t shown = strict ? 1 : output.warnings.size();
    for (std::size_t w = 0; w < shown; ++w) {
        result.err +=
            program + ": " + QuotedBytes(DiagnosticText(output.warnings[w], "warning")) + "\n";
    }
    if (!strict && output.warningsNotKept != 0) {
        result.err += program + ": " + std::to_string(output.warningsNotKept) + " more " +
                      (output.warningsNotKept == 1 ? "warning" : "warnings") + " not shown\n";
    }
    if (output.error) {
        result = UsageError(std::move(result), *output.error);
        return;
    }
    if (strict) {
        result.err += program + ": 1 warning with --strict; nothing written\n";
        result.status = kExitWarnings;
        return;
    }
    for (const std::string& note : output.notes) {
        result.err += program;
        result.err += ": note: ";
        result.err += QuotedBytes(note);
        result.err += '\n';
    }
    if (!output.files.empty()) {
        DeliverFiles(output, result);
        return;
    }
    const StandardOutput* standardOutput = nullptr;
    if (streams != nullptr && !outputOptions.ToFile()) {
        (void)streams->err(result.err);
        result.err.clear();
        standardOutput = &streams->out;
    }
    Deliver(output, outputOptions, standardOutput, result);
}

} // namespace

ProgramResult RunProgram(std::span<const std::string> args, const InputReader& readInput,
                         const ProgramStreams* streams) {
    ProgramResult result;
    CommandLine& line = ThisThreadsCommandLine();
    line.Reset();
    std::vector<std::string> texts;
    if (std::optional<std::string> error = Parse(line, args, texts)) {
        return UsageError(std::move(result), *error);
    }
    if (line.help || line.version) {
        result.out = line.help ? HelpText() : VersionText();
        return result;
    }
    DeclaredCommand* command = line.Given();
    if (command == nullptr) {
        return UsageError(std::move(result), MissingCommandText());
    }
    CommandOutput output = command->Run(std::move(texts), readInput);
    Report(output, command->Output(), streams, result);
    return result;
}

} // namespace displaycodes

/*
 * Joins each command's declare and run functions, which work on an options struct of their own
 * type, to the one interface that the table hands out. A row's declare registers the options with
 * the parser and returns the object that owns the struct they fill; Run then adds the arguments
 * after "--" and passes the struct to the command. As parsing and Run both leave values in that
 * struct, Reset has to come before the next parse.
 */
#include "cli/Commands.h"

#include "cli/LcdCommand.h"
#include "cli/PreviewCommand.h"
#include "cli/RomCommand.h"
#include "cli/SegmentsCommand.h"

#include <CLI/CLI.hpp>

#include <array>
#include <utility>

namespace displaycodes {

namespace {

// The arguments after "--" are TEXTs of a command that takes them; a command that takes none
// refuses them as CLI11 refuses any other argument it does not take.
template <typename Options> void TakeTexts(Options& options, std::vector<std::string>& texts) {
    if constexpr (requires { options.input.texts; }) {
        options.input.texts.insert(options.input.texts.end(),
                                   std::make_move_iterator(texts.begin()),
                                   std::make_move_iterator(texts.end()));
        // The moved-from strings still count as elements, and Run takes a non-empty list as an
        // error.
        texts.clear();
    }
}

template <typename Options> class CommandOf final : public DeclaredCommand {
public:
    using RunFunction = CommandOutput (*)(const Options&, const InputReader&);

    CommandOf(CLI::App& command, void (*declare)(CLI::App&, Options&), RunFunction run)
        : m_run(run) {
        declare(command, m_options);
        // Copied after declare, so that the values and CLI::Option pointers it set, as in
        // OutputOptions::given, outlast a Reset.
        m_declared = m_options;
    }

    // Assigns in place, as the parser's options stay bound to m_options itself.
    void Reset() override { m_options = m_declared; }

    CommandOutput Run(std::vector<std::string> texts, const InputReader& readInput) override {
        TakeTexts(m_options, texts);
        // Whatever TakeTexts left belongs to a command without TEXTs; the error names the first.
        if (!texts.empty()) {
            CommandOutput output;
            output.error = "unexpected argument '" + texts.front() + "'";
            return output;
        }
        return m_run(m_options, readInput);
    }

    const OutputOptions& Output() const override { return m_options.output; }

private:
    Options m_options;
    Options m_declared;
    RunFunction m_run;
};

template <typename Options, void (*kDeclare)(CLI::App&, Options&),
          CommandOutput (*kRun)(const Options&, const InputReader&)>
std::unique_ptr<DeclaredCommand> Declare(CLI::App& command) {
    return std::make_unique<CommandOf<Options>>(command, kDeclare, kRun);
}

// Gives the rom command, which reads no messages, the signature that RunFunction asks for.
CommandOutput RunRom(const RomCommandOptions& options, const InputReader& /*readInput*/) {
    return RunRomCommand(options);
}

constexpr std::array<CommandRow, 4> kCommands{{
    {kLcdName, "[OPTION]... [TEXT]...", "codes of texts for an HD44780-compatible character LCD",
     Declare<LcdCommandOptions, DeclareLcdCommand, RunLcdCommand>},
    {kSegmentsName, "[OPTION]... [TEXT]...", "port bytes of texts on seven-segment digits",
     Declare<SegmentsCommandOptions, DeclareSegmentsCommand, RunSegmentsCommand>},
    {kRomName, "[--rom=NAME] [--format=FORMAT] [-o FILE]",
     "the characters of a character ROM, or a test screen that tells ROMs apart",
     Declare<RomCommandOptions, DeclareRomCommand, RunRom>},
    {kPreviewName, "[OPTION]... [TEXT]...",
     "the screens of texts on an LCD, drawn dot for dot, or with --segments the digits that "
     "their bytes light, to check them by eye",
     Declare<PreviewCommandOptions, DeclarePreviewCommand, RunPreviewCommand>},
}};

} // namespace

std::span<const CommandRow> CommandTable() {
    return kCommands;
}

} // namespace displaycodes

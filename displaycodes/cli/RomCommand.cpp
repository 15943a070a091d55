#include "cli/RomCommand.h"

#include "cli/Choices.h"
#include "output/RomOutput.h"

#include <CLI/CLI.hpp>

namespace displaycodes {

CLI::App* AddRomCommand(CLI::App& app, RomCommandOptions& options) {
    CLI::App* command = app.add_subcommand("rom");
    AddRomOption(*command, options.rom);
    command->add_option("--format", options.format)
        ->transform(Choices<RomFormat>(
            "format", {{"table", RomFormat::Table}, {"c-array", RomFormat::CArray}},
            " for rom (choose table or c-array)"));
    AddOutputOptions(*command, options.output);
    return command;
}

CommandOutput RunRomCommand(const RomCommandOptions& options) {
    CommandOutput output;
    if (options.format == RomFormat::Table) {
        output.content = RomTable(options.rom);
        return output;
    }
    HeaderInfo header;
    header.guardStem = OutputGuardStem(options.output, "", "ROM_TEST_SCREEN_H");
    header.command = CommandLineText(
        "rom", {"--rom=" + std::string(RomNameText(options.rom)), "--format=c-array"});
    output.content = RomTestScreen(options.rom, header);
    return output;
}

} // namespace displaycodes

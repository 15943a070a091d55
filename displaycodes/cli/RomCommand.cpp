#include "cli/RomCommand.h"

#include "cli/Choices.h"
#include "cli/Commands.h"
#include "output/RomOutput.h"

#include <CLI/CLI.hpp>

namespace displaycodes {

void DeclareRomCommand(CLI::App& command, RomCommandOptions& options) {
    AddRomOption(command, options.rom);
    command.add_option("--format", options.format)
        ->transform(Choices<RomFormat>("format", kRomFormatChoices, kRomName));
    AddOutputOptions(command, options.output);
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
        kRomName, {"--rom=" + std::string(RomNameText(options.rom)), "--format=c-array"});
    output.content = RomTestScreen(options.rom, header);
    return output;
}

} // namespace displaycodes

/*
 * Declares the options of the ROM command and turns the parsed values into a deferred writer,
 * either of the ROM's table or of a test screen; no output text is made here.
 */
#include "cli/RomCommand.h"

#include "cli/Choices.h"
#include "cli/Commands.h"
#include "output/RomOutput.h"

#include <CLI/CLI.hpp>

namespace displaycodes {

void DeclareRomCommand(CLI::App& command, RomCommandOptions& options) {
    AddRomOption(command, options.rom);
    command.add_option("--format", options.format)
        ->transform(Choices<RomFormat>("format", FormatChoices<RomFormat>(), kRomName));
    AddOutputOptions(command, options.output);
}

CommandOutput RunRomCommand(const RomCommandOptions& options) {
    CommandOutput output;
    const RomName rom = options.rom;
    const FormatRow& format = RowOf(options.format);
    // A listing returns before any header information is built.
    if (format.kind == FormatKind::Listing) {
        output.write = [rom](TextOut& out) { WriteRomTable(rom, out); };
        return output;
    }
    // Both options are passed even when left at their defaults.
    const HeaderInfo header = CommandHeaderInfo(
        kRomName, options.output, "", "", "ROM_TEST_SCREEN_H",
        {"--rom=" + std::string(RomNameText(rom)), "--format=" + std::string(format.name)});
    // Captures copies, because the writer outlives this call and its local `header`.
    output.write = [rom, header](TextOut& out) { WriteRomTestScreen(rom, header, out); };
    return output;
}

} // namespace displaycodes

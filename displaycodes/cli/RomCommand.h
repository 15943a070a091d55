#pragma once

#include "cli/Command.h"
#include "output/Formats.h"
#include "roms/Rom.h"

namespace displaycodes {

struct RomCommandOptions {
    OutputOptions output;
    RomName rom = kRoms.front().rom;
    RomFormat format = DefaultFormat<RomFormat>();
};

// `displaycodes rom`: a ROM's table, or a test screen that tells ROMs apart.
void DeclareRomCommand(CLI::App& command, RomCommandOptions& options);
[[nodiscard]] CommandOutput RunRomCommand(const RomCommandOptions& options);

} // namespace displaycodes

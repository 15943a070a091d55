#pragma once

#include "cli/Command.h"
#include "roms/Rom.h"

namespace displaycodes {

enum class RomFormat { Table, CArray };

struct RomCommandOptions {
    OutputOptions output;
    RomName rom = RomName::Cyrillic;
    RomFormat format = RomFormat::Table;
};

// `displaycodes rom`: a ROM's table, or a test screen that tells ROMs apart.
CLI::App* AddRomCommand(CLI::App& app, RomCommandOptions& options);
[[nodiscard]] CommandOutput RunRomCommand(const RomCommandOptions& options);

} // namespace displaycodes

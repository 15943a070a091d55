#pragma once

#include "cli/Command.h"
#include "roms/Rom.h"

namespace displaycodes {

enum class RomFormat { Table, CArray };

// The names --format takes, the default first.
inline constexpr Choice<RomFormat> kRomFormatChoices[] = {
    {"table", RomFormat::Table},
    {"c-array", RomFormat::CArray},
};

struct RomCommandOptions {
    OutputOptions output;
    RomName rom = RomName::Cyrillic;
    RomFormat format = RomFormat::Table;
};

// `displaycodes rom`: a ROM's table, or a test screen that tells ROMs apart.
void DeclareRomCommand(CLI::App& command, RomCommandOptions& options);
[[nodiscard]] CommandOutput RunRomCommand(const RomCommandOptions& options);

} // namespace displaycodes

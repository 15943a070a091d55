#pragma once

#include "output/CHeader.h"
#include "output/TextOut.h"
#include "roms/Rom.h"

#include <string>

namespace displaycodes {

// Every code 0x00-0xFF a line: "0xHH", the character shown, its code points and how sure the
// sources are of it (the tables' status: lcd writes only settled and reading codes), tab
// between.
void WriteRomTable(RomName rom, TextOut& out);
[[nodiscard]] std::string RomTable(RomName rom);

// A C header with the codes 0x10-0xFF as one array, 16 a row, each row under a comment of
// what the ROM shows there, so a module tells which ROM it has; `info` gives its guard's stem
// and the command line its first comment names.
void WriteRomTestScreen(RomName rom, const HeaderInfo& info, TextOut& out);
[[nodiscard]] std::string RomTestScreen(RomName rom, const HeaderInfo& info);

} // namespace displaycodes

#pragma once

#include "convert/Rom.h"

#include <string>

namespace displaycodes {

// Every code 0x00-0xFF a line: "0xHH", a tab, the character shown, a tab, its code points.
[[nodiscard]] std::string RomTable(RomName rom);

// The codes 0x10-0xFF as one C array, 16 a row, each row under a comment of what the ROM
// shows there, so a module tells which ROM it has.
[[nodiscard]] std::string RomTestScreen(RomName rom);

} // namespace displaycodes

#pragma once

#include <string>

namespace displaycodes {

// The text of --help, made from the tables of commands, formats, ROMs and sizes, so that no
// name in it is typed twice.
[[nodiscard]] std::string HelpText();

} // namespace displaycodes

#pragma once

#include <string>
#include <string_view>

// What the program takes from the name of its own file: the title of the help box and the
// settings file beside it. Paths are the file system's bytes (UTF-8 on Windows).
namespace segpick {

// The program file's name without its folder, cut at the first ".", everything after the first
// character in lower case.
[[nodiscard]] std::string ApplicationTitle(std::string_view programPath);

// The program file's path with its extension (from the last "." of the file name) replaced by
// ".sav", or ".sav" appended when the name has none. On Windows a backslash separates folders
// too.
[[nodiscard]] std::string SettingsPathFor(std::string_view programPath);

} // namespace segpick

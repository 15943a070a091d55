#pragma once

#include "ByteSource.h"
#include "SegmentCode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace segpick {

// What the settings file keeps: the segment masks and the "Invert" box.
struct Settings {
    Masks masks{};
    bool invert = false;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// The program file's path with its extension (from the last "." of the file
// name) replaced by ".sav", or ".sav" appended when the name has none. On
// Windows a backslash separates folders too.
[[nodiscard]] std::string settingsPathFor(std::string_view programPath);

// The file's exact text: eight masks "%4u" on line 1, "TRUE"/"FALSE" on
// line 2, each line ended by CR LF.
[[nodiscard]] std::string formatSettings(const Settings& settings);

// Reads the settings the lenient way the program always has: missing or
// malformed numbers give 0, only the flag line's first character counts.
[[nodiscard]] Settings parseSettings(ByteSource& source);
[[nodiscard]] Settings parseSettings(std::string_view text);

// A file's first MiB is all of its data: the real file is 41 bytes, and a huge one must not
// hold up the start.
inline constexpr std::size_t kSettingsDataLimit = 1 << 20;

// std::nullopt when the path cannot be opened for reading as a file.
[[nodiscard]] std::optional<Settings> loadSettingsFile(const std::string& path);

// False when the file was not replaced (the earlier one is then untouched).
[[nodiscard]] bool saveSettingsFile(const std::string& path, const Settings& settings);

} // namespace segpick

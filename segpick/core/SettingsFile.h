#pragma once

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
// name) replaced by ".sav", or ".sav" appended when the name has none.
[[nodiscard]] std::string settingsPathFor(std::string_view programPath);

// The file's exact text: eight masks "%4u" on line 1, "TRUE"/"FALSE" on
// line 2, each line ended by CR LF.
[[nodiscard]] std::string formatSettings(const Settings& settings);

// A pull source of bytes, so the parser never needs the whole file at once.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Fills up to `capacity` bytes; 0 means the end of the data.
    [[nodiscard]] virtual std::size_t read(std::uint8_t* buffer, std::size_t capacity) = 0;
};

// Reads the settings the lenient way the program always has: missing or
// malformed numbers give 0, only the flag line's first character counts.
[[nodiscard]] Settings parseSettings(ByteSource& source);
[[nodiscard]] Settings parseSettings(std::string_view text);

// std::nullopt when the path cannot be opened for reading as a file.
[[nodiscard]] std::optional<Settings> loadSettingsFile(const std::string& path);

// False when the file was not replaced (the earlier one is then untouched).
[[nodiscard]] bool saveSettingsFile(const std::string& path, const Settings& settings);

} // namespace segpick

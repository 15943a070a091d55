#pragma once

#include "core/ByteSource.h"
#include "core/SegmentCode.h"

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

// The file's exact text: eight masks "%4u" on line 1, "TRUE"/"FALSE" on
// line 2, each line ended by CR LF.
[[nodiscard]] std::string FormatSettings(const Settings& settings);

// Reads the settings leniently: missing or malformed numbers give 0, only the flag line's
// first character counts.
[[nodiscard]] Settings ParseSettings(ByteSource& source);
[[nodiscard]] Settings ParseSettings(std::string_view text);

// A file's first MiB is all of its data: the real file is 41 bytes, and a huge one must not
// hold up the start.
inline constexpr std::size_t kSettingsDataLimit = 1 << 20;

// std::nullopt when the path cannot be opened for reading as a file.
[[nodiscard]] std::optional<Settings> LoadSettingsFile(const std::string& path);

// False when the file was not replaced (the earlier one is then untouched).
[[nodiscard]] bool SaveSettingsFile(const std::string& path, const Settings& settings);

} // namespace segpick

#pragma once

#include "codes/SegmentMasks.h"

#include <cstddef>
#include <string>
#include <string_view>

// The picker's settings file as bytes: how it is written and how it is read back, the same
// for the picker and for displaycodes' --settings. Getting the bytes to and from the disk is
// each program's own part.
namespace displaytools {

// What the settings file keeps: the segment masks and the "Invert" box.
struct Settings {
    Masks masks{};
    bool invert = false;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// A file's first MiB is all of its data: the real file is 41 bytes, and a huge one must not
// hold up a start or a build.
inline constexpr std::size_t kSettingsDataLimit = 1 << 20;

// The file's exact text: eight masks "%4u" on line 1, "TRUE"/"FALSE" on
// line 2, each line ended by CR LF.
[[nodiscard]] std::string FormatSettings(const Settings& settings);

// Reads the settings from the file's bytes leniently: byte 26 ends the data, bytes 0 to 32 are
// blanks, missing or malformed numbers give 0, only the flag line's first character counts.
[[nodiscard]] Settings ParseSettings(std::string_view bytes);

} // namespace displaytools

#pragma once

#include "core/SegmentCode.h"

#include <string>
#include <string_view>

// The settings file's text, as bytes: how it is written and how it is read back. Getting the
// bytes to and from the disk is the file system's part (FileSystem.h).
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

// Reads the settings from the file's bytes leniently: byte 26 ends the data, bytes 0 to 32 are
// blanks, missing or malformed numbers give 0, only the flag line's first character counts.
[[nodiscard]] Settings ParseSettings(std::string_view bytes);

} // namespace segpick

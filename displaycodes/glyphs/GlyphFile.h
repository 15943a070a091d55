#pragma once

#include "lcd/LcdConvert.h"
#include "messages/Message.h"
#include "roms/RomGlyphs.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace displaycodes {

// The user's own glyphs, from files of this form (UTF-8, a BOM at the start skipped, lines
// ending in LF or CRLF), as `preview --format=text` draws a cell:
//
//   # a comment: "#" and a space, which no row has
//   U+1F514:
//   ..#..
//   .###.
//   ...          (8 rows of 5 cells, '#' lit and '.' unlit)
//
// A glyph is its character alone, or U+ and 4 to 6 hex digits, then ':', then its 8 rows;
// blank lines and comments stand between glyphs.

// A glyph of a user's file: its character, its dots, and the place of its character's line.
struct UserGlyph {
    char32_t character;
    GlyphRows rows;
    SourcePlace place;
};

// The glyphs of the files of a run, read one file after another, and the set they make with
// the font for the converter (LcdOptions::glyphs).
class GlyphFiles {
public:
    // Reads the glyphs of one file's `bytes`, named `source` (a name kept for the run, as
    // KeepSourceName keeps it), after those of the files before. Its first error, in the order
    // of the lines: a line of the wrong form, a glyph of too few or too many rows, a character
    // that has a glyph already (here or in a file before), the glyph that makes the set more
    // than kMostGlyphs.
    [[nodiscard]] std::optional<Diagnostic> Read(std::string_view bytes, std::string_view source);

    // All the files' glyphs in the order they were read.
    [[nodiscard]] std::span<const UserGlyph> Glyphs() const { return m_glyphs; }

    // The font's glyphs and the files', sorted by character, a file's glyph in place of the
    // font's of its character.
    [[nodiscard]] GlyphSet MakeSet() const;

private:
    std::vector<UserGlyph> m_glyphs;
    std::size_t m_setSize = CgramFont().size(); // the font's and the files' other characters
};

} // namespace displaycodes

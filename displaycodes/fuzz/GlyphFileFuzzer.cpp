// The glyph-file reader over any bytes, as one file or split into two at the first byte's
// place. What it reads it must read again from the glyphs written out in the file's own form,
// and the set it makes with the font holds each character once, in order, the files' dots in
// place of the font's.
#include "FuzzCheck.h"
#include "glyphs/GlyphFile.h"
#include "text/Unicode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

using namespace displaycodes;

namespace {

// The glyphs in the file's form, each under its code point.
std::string Written(std::span<const UserGlyph> glyphs) {
    std::string text;
    for (const UserGlyph& glyph : glyphs) {
        text += "U+" + CodePointName(glyph.character).substr(2) + ":\n";
        for (const std::uint8_t row : glyph.rows) {
            for (unsigned bit = 5; bit-- > 0;) {
                text += ((row >> bit) & 1U) != 0 ? '#' : '.';
            }
            text += '\n';
        }
        text += '\n';
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = data[0] < bytes.size() ? data[0] : bytes.size();
    GlyphFiles files;
    std::optional<Diagnostic> error = files.Read(bytes.substr(0, split), "f");
    if (!error) {
        error = files.Read(bytes.substr(split), "g");
    }
    if (error) {
        FUZZ_CHECK(error->place.line >= 1 && error->place.column >= 1);
        FUZZ_CHECK(error->place.source == "f" || error->place.source == "g");
        FUZZ_CHECK(!error->text.empty());
        return 0;
    }
    for (const UserGlyph& glyph : files.Glyphs()) {
        FUZZ_CHECK(glyph.place.column == 1 && glyph.place.line >= 1);
        for (const std::uint8_t row : glyph.rows) {
            FUZZ_CHECK(row < 0x20);
        }
    }

    GlyphFiles again;
    FUZZ_CHECK(!again.Read(Written(files.Glyphs()), "w"));
    FUZZ_CHECK(again.Glyphs().size() == files.Glyphs().size());
    for (std::size_t g = 0; g < files.Glyphs().size(); ++g) {
        FUZZ_CHECK(again.Glyphs()[g].character == files.Glyphs()[g].character);
        FUZZ_CHECK(again.Glyphs()[g].rows == files.Glyphs()[g].rows);
    }

    const GlyphSet set = files.MakeSet();
    FUZZ_CHECK(set.places.size() == set.glyphs.size());
    FUZZ_CHECK(set.glyphs.size() >= CgramFont().size());
    for (std::size_t g = 1; g < set.glyphs.size(); ++g) {
        FUZZ_CHECK(set.glyphs[g - 1].character < set.glyphs[g].character);
    }
    for (const UserGlyph& glyph : files.Glyphs()) {
        const auto it = std::lower_bound(
            set.glyphs.begin(), set.glyphs.end(), glyph.character,
            [](const FontGlyph& entry, char32_t c) { return entry.character < c; });
        FUZZ_CHECK(it != set.glyphs.end() && it->character == glyph.character);
        FUZZ_CHECK(it->rows == glyph.rows);
        const SourcePlace& place = set.places[static_cast<std::size_t>(it - set.glyphs.begin())];
        FUZZ_CHECK(place.source == glyph.place.source && place.line == glyph.place.line);
    }
    for (const FontGlyph& glyph : CgramFont()) {
        const auto it = std::lower_bound(
            set.glyphs.begin(), set.glyphs.end(), glyph.character,
            [](const FontGlyph& entry, char32_t c) { return entry.character < c; });
        FUZZ_CHECK(it != set.glyphs.end() && it->character == glyph.character);
    }
    return 0;
}

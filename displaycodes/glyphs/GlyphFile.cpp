#include "glyphs/GlyphFile.h"

#include "text/Unicode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>

namespace displaycodes {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::size_t kRows = std::tuple_size_v<GlyphRows>;
constexpr std::size_t kCells = 5;
constexpr char kLit = '#';
constexpr char kUnlit = '.';
// The hex digits of a U+XXXX character, as Unicode writes code points.
constexpr std::size_t kFewestHexDigits = 4;
constexpr std::size_t kMostHexDigits = 6;
constexpr char32_t kLastCodePoint = 0x10FFFF;

constexpr std::string_view kRowForm = "a row is 5 cells, '#' lit or '.' unlit";

// "glyph U+1F514 '🔔'", as the errors name a glyph.
[[nodiscard]] std::string GlyphName(char32_t c) {
    return "glyph " + CharacterName(c);
}

[[nodiscard]] std::string TooManyText() {
    return "too many glyphs: the font and the glyph files hold at most " +
           std::to_string(kMostGlyphs) + " together";
}

// The marks that only combine with the character before them: the blocks of combining
// diacritical marks, and the kana voicing marks.
[[nodiscard]] bool IsMarkAlone(char32_t c) {
    return IsCombiningMark(c) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Why `c` can have no glyph, or nothing where it can.
[[nodiscard]] std::optional<std::string> RefusedCharacter(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
        return CodePointName(c) + " is a control character, which shows no glyph";
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
        return CodePointName(c) + " is a surrogate, which is no character";
    }
    if (IsMarkAlone(c)) {
        return CodePointName(c) + " is a combining mark, which has no glyph of its own";
    }
    return std::nullopt;
}

// The value of a hex digit, or nothing.
[[nodiscard]] std::optional<unsigned> HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) {
        return static_cast<unsigned>((c | 0x20) - 'a' + 10);
    }
    return std::nullopt;
}

// The code point of the hex digits after "U+", or nothing where they are not 4 to 6 of them.
[[nodiscard]] std::optional<char32_t> CodePointOf(std::string_view digits) {
    if (digits.size() < kFewestHexDigits || digits.size() > kMostHexDigits) {
        return std::nullopt;
    }
    char32_t value = 0;
    for (const char digit : digits) {
        const std::optional<unsigned> hex = HexValue(digit);
        if (!hex) {
            return std::nullopt;
        }
        value = value * 16 + *hex;
    }
    return value;
}

// A line without its end and the spaces after it, which a copy from a terminal may leave.
[[nodiscard]] std::string_view Trimmed(std::string_view line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r')) {
        --end;
    }
    return line.substr(0, end);
}

// "# " starts a comment: a row has no space, so a row of '#' alone stays a row.
[[nodiscard]] bool IsComment(std::string_view line) {
    return line.starts_with("# ");
}

// Reads one file's lines into glyphs.
class GlyphFileReader {
public:
    GlyphFileReader(std::string_view source, std::vector<UserGlyph>& glyphs, std::size_t& setSize)
        : m_source(source), m_glyphs(glyphs), m_setSize(setSize) {}

    [[nodiscard]] std::optional<Diagnostic> Read(std::string_view bytes) {
        if (bytes.starts_with(kBom)) {
            bytes.remove_prefix(kBom.size());
        }
        // Checked whole, in one pass: the lines up to the first bad byte's are read first.
        const std::optional<DecodeError> bad = CheckUtf8(bytes);
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
            ++m_line;
            if (bad && bad->offset < end) {
                return Error(m_line, bad->offset - start + 1, "invalid UTF-8");
            }
            if (auto error = Line(bytes.substr(start, end - start))) {
                return error;
            }
            start = end + 1;
        }
        if (m_rows < kRows) {
            return Error(m_line + 1, 1, RowCountText());
        }
        return std::nullopt;
    }

private:
    // One line: a glyph's character, one of its rows, or a blank line or comment between.
    std::optional<Diagnostic> Line(std::string_view whole) {
        if (IsComment(whole)) {
            return std::nullopt;
        }
        const std::string_view line = Trimmed(whole);
        const bool head = line.ends_with(':');
        if (m_rows < kRows) {
            if (line.empty() || head) {
                return Error(m_line, 1, RowCountText());
            }
            return Row(line);
        }
        if (line.empty()) {
            m_inGlyph = false;
            return std::nullopt;
        }
        if (head) {
            return Head(line.substr(0, line.size() - 1));
        }
        if (m_inGlyph) {
            return Error(m_line, 1,
                         GlyphName(m_glyphs.back().character) + " has more than " +
                             std::to_string(kRows) + " rows");
        }
        return Error(m_line, 1, "a glyph starts with its character and ':'");
    }

    // The character before the ':' of a glyph's first line.
    std::optional<Diagnostic> Head(std::string_view text) {
        m_inGlyph = false;
        if (text.empty()) {
            return Error(m_line, 1, "no character before ':'");
        }
        char32_t c = 0;
        if (text.size() > 2 && text.starts_with("U+")) {
            const std::optional<char32_t> value = CodePointOf(text.substr(2));
            if (!value) {
                return Error(m_line, 3,
                             "'" + std::string(text) +
                                 "' is no code point: give U+ and 4 to 6 hex digits");
            }
            if (*value > kLastCodePoint) {
                return Error(m_line, 1,
                             std::string(text) + " is past U+10FFFF, the last code point");
            }
            c = *value;
        } else {
            std::u32string characters;
            (void)DecodeUtf8(text, characters); // checked with the file
            if (characters.size() > 1) {
                return Error(m_line, 2,
                             "more than one character before ':' ('" + QuotedText(characters) +
                                 "'); a glyph is one character's, which U+XXXX may name");
            }
            c = characters.front();
        }
        if (auto refused = RefusedCharacter(c)) {
            return Error(m_line, 1, std::move(*refused));
        }
        // One in place of the font's takes no more room.
        if (FindFontGlyph(c) == nullptr && ++m_setSize > kMostGlyphs) {
            return Error(m_line, 1, TooManyText());
        }
        m_glyphs.push_back(UserGlyph{c, GlyphRows{}, SourcePlace{m_source, m_line, 1}});
        m_rows = 0;
        m_inGlyph = true;
        return std::nullopt;
    }

    // A row of the glyph last begun: its dots from bit 4, the leftmost.
    std::optional<Diagnostic> Row(std::string_view line) {
        std::uint8_t dots = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i == kCells) {
                return Error(m_line, i + 1, "row of more than 5 cells; " + std::string(kRowForm));
            }
            if (line[i] != kLit && line[i] != kUnlit) {
                std::u32string cell;
                (void)DecodeUtf8(line.substr(i, Utf8Length(line[i])), cell);
                return Error(m_line, i + 1,
                             "'" + QuotedText(cell) + "' is no cell; " + std::string(kRowForm));
            }
            dots = static_cast<std::uint8_t>((dots * 2U) | (line[i] == kLit ? 1U : 0U));
        }
        if (line.size() < kCells) {
            return Error(m_line, line.size() + 1,
                         "row of " + std::to_string(line.size()) +
                             (line.size() == 1 ? " cell; " : " cells; ") + std::string(kRowForm));
        }
        m_glyphs.back().rows[m_rows++] = dots;
        return std::nullopt;
    }

    // The bytes of the UTF-8 character that starts with `lead`, in a line already checked.
    [[nodiscard]] static std::size_t Utf8Length(char lead) {
        const auto byte = static_cast<unsigned char>(lead);
        return byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    }

    // "glyph U+1F514 '🔔' has 7 rows; a glyph has 8".
    [[nodiscard]] std::string RowCountText() const {
        return GlyphName(m_glyphs.back().character) + " has " + std::to_string(m_rows) +
               (m_rows == 1 ? " row" : " rows") + "; a glyph has " + std::to_string(kRows);
    }

    [[nodiscard]] Diagnostic Error(std::size_t line, std::size_t column, std::string text) const {
        return Diagnostic{SourcePlace{m_source, line, column}, std::move(text)};
    }

    std::string_view m_source;
    std::vector<UserGlyph>& m_glyphs;
    std::size_t& m_setSize;
    std::size_t m_line = 0;
    std::size_t m_rows = kRows; // of the glyph last begun; all of them before the first
    bool m_inGlyph = false;     // whether the line before was its last row
};

// The first glyph, in the order read, of a character that an earlier one has: the second
// glyph's error, which names the first's place.
[[nodiscard]] std::optional<Diagnostic> FirstRepeated(std::span<const UserGlyph> glyphs) {
    std::vector<std::size_t> order(glyphs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return glyphs[a].character < glyphs[b].character;
    });
    std::optional<std::size_t> second;
    std::size_t first = 0;
    for (std::size_t k = 1; k < order.size(); ++k) {
        // The sort kept each character's glyphs in the order read: k - 1 is the one before.
        if (glyphs[order[k]].character == glyphs[order[k - 1]].character &&
            (!second || order[k] < *second) &&
            (k == 1 || glyphs[order[k - 2]].character != glyphs[order[k]].character)) {
            second = order[k];
            first = order[k - 1];
        }
    }
    if (!second) {
        return std::nullopt;
    }
    const UserGlyph& again = glyphs[*second];
    return Diagnostic{again.place, "second " + GlyphName(again.character) + "; the first is at " +
                                       PlaceText(glyphs[first].place)};
}

} // namespace

std::optional<Diagnostic> GlyphFiles::Read(std::string_view bytes, std::string_view source) {
    std::optional<Diagnostic> error = GlyphFileReader(source, m_glyphs, m_setSize).Read(bytes);
    // A second glyph of a character stands before the error, if any: its line has been read.
    if (auto repeated = FirstRepeated(m_glyphs)) {
        return repeated;
    }
    return error;
}

GlyphSet GlyphFiles::MakeSet() const {
    const std::span<const FontGlyph> font = CgramFont();
    std::vector<const UserGlyph*> sorted;
    sorted.reserve(m_glyphs.size());
    for (const UserGlyph& glyph : m_glyphs) {
        sorted.push_back(&glyph);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const UserGlyph* a, const UserGlyph* b) { return a->character < b->character; });
    GlyphSet set;
    set.glyphs.reserve(m_setSize);
    set.places.reserve(m_setSize);
    auto next = sorted.begin();
    // The files' glyphs up to `last`, each before the font's of its character, which it then
    // stands for.
    const auto takeFilesUpTo = [&](char32_t last) {
        for (; next != sorted.end() && (*next)->character <= last; ++next) {
            set.glyphs.push_back(FontGlyph{(*next)->character, (*next)->rows});
            set.places.push_back((*next)->place);
        }
    };
    for (const FontGlyph& glyph : font) {
        takeFilesUpTo(glyph.character);
        if (set.glyphs.empty() || set.glyphs.back().character != glyph.character) {
            set.glyphs.push_back(glyph);
            set.places.emplace_back();
        }
    }
    takeFilesUpTo(kLastCodePoint);
    return set;
}

} // namespace displaycodes

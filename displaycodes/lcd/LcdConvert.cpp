#include "lcd/LcdConvert.h"

#include "lcd/Fallbacks.h"
#include "lcd/Lookalikes.h"
#include "text/Unicode.h"

#include "codes/HexText.h"
#include "codes/Windows1251.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace displaycodes {

namespace {

// Where a warning of the walk stands, which orders it: message, then column.
struct WarningPlace {
    std::size_t message;
    std::size_t column;
};

// A last resort: a letter the ROM shows as one code.
struct Fallback {
    char32_t letter;
    std::uint8_t code;
};

// A letter that the font has no glyph of.
constexpr std::size_t kNoGlyph = std::numeric_limits<std::size_t>::max();

// A font glyph's letter without marks (or that letter in the other case), and its glyph.
struct BaseGlyph {
    char32_t letter = 0;
    std::size_t glyph = kNoGlyph;
};

// A font glyph's last resorts where its screen does not keep it: the first of `bases` that
// the screen keeps, where those come before the ROM's letter in FindFallback's order, else
// `rom`, the letter the ROM shows, else "?".
struct GlyphResorts {
    std::array<BaseGlyph, 2> bases{};
    std::optional<Fallback> rom;
};

// А..я, Ё and ё: the letters that codeconv's table writes on the Cyrillic ROM.
[[nodiscard]] bool IsRussianLetter(char32_t c) {
    return (c >= U'\u0410' && c <= U'\u044F') || c == U'\u0401' || c == U'\u0451';
}

// Messages that no screen holds; a glyph not yet counted, or not lost, in any screen.
constexpr std::size_t kNoScreen = std::numeric_limits<std::size_t>::max();
// A glyph that has no slot yet.
constexpr std::size_t kNoSlot = std::numeric_limits<std::size_t>::max();
// A slot that no glyph of a screen holds.
constexpr std::size_t kFreeSlot = std::numeric_limits<std::size_t>::max();
// A slot mask with every slot held.
constexpr unsigned kAllSlots = (1U << kCgramSlots) - 1U;

// The ROM's own code of each common character (ASCII, Latin, Cyrillic) that needs no look at
// the next one, or kSlow: looked up once per ROM and run.
constexpr std::int16_t kSlow = -1;
// Code points below U+0800 (all that UTF-8 writes in one or two bytes: ASCII, Latin, Greek,
// Cyrillic, where most texts lie) take step one from a table made once per ROM.
constexpr std::size_t kFastCodePoints = 0x800;
using FastTable = std::array<std::int16_t, kFastCodePoints>;
// Those looked up when the table is made, which a start of the program pays for: up to U+045F
// (to џ); the others of two bytes are in no ROM and take the full way.
constexpr char32_t kLookedUpCodePoints = 0x460;
// The most characters one step of the converter looks at: a key of two code points, or a
// letter and the mark it composes with, and the one after, which may be another mark.
constexpr std::size_t kStepWindow = 3;
// Characters of two bytes that the fast way takes at once, from one 64-bit word.
constexpr std::size_t kPairsAtOnce = 4;

// The bytes of the UTF-8 character that starts with `lead`, in a text already checked.
[[nodiscard]] std::size_t Utf8Length(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The code point of a UTF-8 character of two bytes.
[[nodiscard]] constexpr unsigned TwoBytePoint(unsigned lead, unsigned continuation) {
    return ((lead & 0x1FU) << 6U) | (continuation & 0x3FU);
}

// The most characters a look-alike stands for: the compatibility form of U+FDFA has 18.
constexpr std::size_t kLongestForm = 18;

[[nodiscard]] std::optional<RomMatch> DirectMatch(RomName rom, std::u32string_view text) {
    if (rom == RomName::Cyrillic && IsRussianLetter(text[0])) {
        return RomMatch{displaytools::ToLcdCode(displaytools::ToWindows1251(text[0])), 1};
    }
    return MatchRom(rom, text, false);
}

const FastTable& FastTableOf(RomName rom) {
    static std::array<std::once_flag, kRomNames.size()> once;
    static std::array<FastTable, kRomNames.size()> tables{};
    const auto index = static_cast<std::size_t>(rom);
    std::call_once(once[index], [rom, &table = tables[index]] {
        // DirectMatch of each code point alone, read from the ROM's own direct table: a lookup
        // a code point would cost a start several times over.
        table.fill(kSlow);
        const std::span<const std::int16_t> direct = DirectRomCodes(rom);
        for (char32_t c = 0; c < kLookedUpCodePoints; ++c) {
            const std::int16_t code = rom == RomName::Cyrillic && IsRussianLetter(c)
                                          ? displaytools::ToLcdCode(displaytools::ToWindows1251(c))
                                          : direct[c];
            // A combining mark may compose with the letter before: never on the fast path.
            if (code >= 0 && !IsCombiningMark(c)) {
                table[c] = code;
            }
        }
        for (const char32_t c : PairKeyStarts(rom)) {
            if (c < kLookedUpCodePoints) {
                table[c] = kSlow;
            }
        }
    });
    return tables[index];
}

[[nodiscard]] std::string CodesText(std::span<const std::uint8_t> codes) {
    std::string text;
    for (const std::uint8_t code : codes) {
        text += (text.empty() ? "0x" : " 0x") + displaytools::HexDigits(code);
    }
    return text;
}

// Turns characters into codes, a message at a time: the common ones straight from a table,
// the others one at a time the full way (the ROM, a look-alike, a glyph, a last resort, "?").
class Converter {
public:
    explicit Converter(const LcdOptions& options)
        : m_options(options), m_fast(FastTableOf(options.rom)), m_font(GlyphsOf(options)),
          m_glyphFallbacks() {}

    // The glyphs of a run: the font's, or the set that the user's files made with it.
    [[nodiscard]] static std::span<const FontGlyph> GlyphsOf(const LcdOptions& options) {
        return options.glyphs == nullptr ? CgramFont()
                                         : std::span<const FontGlyph>(options.glyphs->glyphs);
    }

    // Where a message's walk puts what it makes: its codes; the warnings of the characters it
    // could not show and of the line it went past, in the order of the text, each with its
    // place in `warningPlaces`; and for each character that takes a glyph of the font, whose
    // cell holds kCgramMirror until the plan knows its code, the glyph and how many code
    // points after its message's first it stands. Without `glyphs` such a character takes its
    // last resort.
    // Past options.keptWarnings, a warning is only counted in `notKept`.
    struct Output {
        CodeBytes& cells;
        std::vector<Diagnostic>& warnings;
        std::size_t& notKept;
        std::vector<WarningPlace>& warningPlaces;
        std::vector<std::uint16_t>* glyphs;
        std::vector<std::uint32_t>* glyphOffsets;
    };

    // Appends the codes of message number `index`. Where a text of Message::utf8 does not
    // decode, stops there and returns the offset of its first bad byte.
    [[nodiscard]] std::optional<std::size_t> Convert(const Message& message, std::size_t index,
                                                     const Output& out) {
        m_message = &message;
        m_index = index;
        m_out = &out;
        const std::size_t begin = out.cells.size();
        m_begin = begin;
        const std::size_t room = std::numeric_limits<std::size_t>::max() - begin;
        m_lineEnd =
            m_options.width == 0 || m_options.width > room ? kNoLineEnd : begin + m_options.width;
        m_tooLong.reset();
        std::optional<std::size_t> invalid;
        if (message.utf8.empty()) {
            ConvertText(message.text);
        } else {
            invalid = ConvertUtf8(message.utf8);
        }
        if (m_tooLong && !invalid) {
            DescribeTooLong(out.warnings[*m_tooLong], out.cells.size() - begin);
        }
        return invalid;
    }

    // The last resorts of the character of a font glyph, looked up once a run.
    [[nodiscard]] const GlyphResorts& GlyphFallback(std::size_t glyph) {
        if (m_glyphFallbacks.empty()) {
            m_glyphFallbacks.resize(m_font.size());
        }
        GlyphFallbackCache& cache = m_glyphFallbacks[glyph];
        if (!cache.known) {
            cache.resorts = FindGlyphResorts(m_font[glyph].character);
            cache.known = true;
        }
        return cache.resorts;
    }

    // "U+00D6 'Ö' is not in ROM a00; written as 'ö' (0xEF)", or "...; written as 0x3F" where
    // there is no last resort; `why` goes after the ROM.
    [[nodiscard]] Diagnostic Warning(const SourcePlace& place, char32_t c,
                                     const std::optional<Fallback>& fallback,
                                     const std::string& why) const {
        if (fallback) {
            Diagnostic warning = WrittenAsWarning(place, c, fallback->letter, why);
            WithCode(warning, fallback->code);
            return warning;
        }
        Diagnostic warning = WarningOf(place, c, why);
        warning.kind = DiagnosticKind::Unknown;
        warning.writtenText = U"?";
        warning.writtenCodes.assign(1, kUnknownCode);
        warning.text += CodesText(warning.writtenCodes);
        return warning;
    }

    // "U+0439 'й' is not in ROM a00...; written as 'и'", the warning of a last resort whose
    // code WithCode adds: a custom character's is known only once the plan is made.
    [[nodiscard]] Diagnostic WrittenAsWarning(const SourcePlace& place, char32_t c, char32_t letter,
                                              const std::string& why) const {
        Diagnostic warning = WarningOf(place, c, why);
        warning.kind = DiagnosticKind::Fallback;
        warning.writtenText.assign(1, letter);
        warning.text += "'" + ToUtf8(warning.writtenText) + "'";
        return warning;
    }

    // "... (0xEF)": the code a last resort's warning says was written.
    static void WithCode(Diagnostic& warning, std::uint8_t code) {
        warning.writtenCodes.assign(1, code);
        warning.text += " (" + CodesText(warning.writtenCodes) + ")";
    }

    // How steps one and two show `c`, before any glyph is looked for.
    [[nodiscard]] WithoutGlyph ShownWithoutGlyph(char32_t c) const {
        if (Direct(std::u32string_view(&c, 1))) {
            return WithoutGlyph::RomCode;
        }
        CodeBytes cells;
        return m_options.lookalikes && Lookalike(c, cells) ? WithoutGlyph::Lookalike
                                                           : WithoutGlyph::None;
    }

private:
    struct GlyphFallbackCache {
        bool known = false;
        GlyphResorts resorts;
    };

    // "U+00D6 'Ö' is not in ROM a00; written as ", `why` after the ROM.
    [[nodiscard]] Diagnostic WarningOf(const SourcePlace& place, char32_t c,
                                       const std::string& why) const {
        Diagnostic warning{place, CharacterName(c) + " is not in ROM " +
                                      std::string(RomNameText(m_options.rom)) + why +
                                      "; written as "};
        warning.character = c;
        return warning;
    }

    // A message that no line width limits.
    static constexpr std::size_t kNoLineEnd = std::numeric_limits<std::size_t>::max();

    [[nodiscard]] bool IsFastAt(std::u32string_view text, std::size_t i) const {
        // A character that the table gives, not followed by a mark that may compose with it.
        return text[i] < kFastCodePoints && m_fast[text[i]] != kSlow &&
               (i + 1 == text.size() || !IsCombiningMark(text[i + 1]));
    }

    // A decoded text: runs of characters of the table in a tight loop, each other character
    // the full way.
    void ConvertText(std::u32string_view text) {
        CodeBytes& cells = m_out->cells;
        std::size_t i = 0;
        while (i < text.size()) {
            const std::size_t run = i;
            const std::size_t before = cells.size();
            for (; i < text.size() && IsFastAt(text, i); ++i) {
                cells.push_back(static_cast<std::uint8_t>(m_fast[text[i]]));
            }
            NoteLineEnd(before, run, true);
            if (i < text.size()) {
                const std::size_t stepBefore = cells.size();
                const std::size_t taken = Step(text.substr(i), i);
                NoteLineEnd(stepBefore, i, false);
                i += taken;
            }
        }
    }

    // A text of Message::utf8: the characters of the table straight from their bytes, and each
    // other one the full way, decoded with the two after it, the most that a step looks at.
    // Returns where it stopped decoding, if it did.
    [[nodiscard]] std::optional<std::size_t> ConvertUtf8(std::string_view bytes) {
        CodeBytes& cells = m_out->cells;
        std::size_t done = 0;
        std::size_t characters = 0;
        while (true) {
            const std::size_t before = cells.size();
            std::size_t fast = 0;
            done += ConvertFast(bytes.substr(done), cells, fast);
            NoteLineEnd(before, characters, true);
            characters += fast;
            if (done == bytes.size()) {
                return std::nullopt;
            }
            std::array<std::size_t, kStepWindow + 1> ends{};
            const std::size_t window = DecodeWindow(bytes, done, ends);
            if (window == 0) {
                return done; // a text that the reader left unchecked
            }
            const std::size_t stepBefore = cells.size();
            const std::size_t step = Step(m_window, characters);
            NoteLineEnd(stepBefore, characters, false);
            done += ends[step];
            characters += step;
        }
    }

    // Decodes up to kStepWindow characters of `bytes` from `at` into m_window, up to the first
    // that does not decode; ends[k] is where the first k of them end, counted from `at`.
    std::size_t DecodeWindow(std::string_view bytes, std::size_t at,
                             std::array<std::size_t, kStepWindow + 1>& ends) {
        m_window.clear();
        std::size_t window = 0;
        std::size_t next = at;
        while (window < kStepWindow && next < bytes.size()) {
            const std::size_t length = Utf8Length(static_cast<unsigned char>(bytes[next]));
            if (DecodeUtf8(bytes.substr(next, length), m_window)) {
                break; // the step before it is taken first
            }
            next += length;
            ends[++window] = next - at;
        }
        return window;
    }

    // One character the full way, `offset` code points into its message, with the characters
    // after it that a step may look at: appends its codes and returns how many characters it
    // took (two where a key of two code points or a composed mark matched).
    std::size_t Step(std::u32string_view text, std::size_t offset) {
        CodeBytes& cells = m_out->cells;
        char32_t c = text[0];
        std::size_t length = 1;
        if (text.size() > 1 && IsCombiningMark(text[1])) {
            if (const auto composed = Compose(c, text[1])) {
                c = *composed;
                length = 2;
            }
        }
        if (const auto match = Direct(length == 1 ? text : std::u32string_view(&c, 1))) {
            cells.push_back(match->code);
            return length == 1 ? match->length : length;
        }
        if (m_options.lookalikes && Lookalike(c, cells)) {
            return length;
        }
        if (m_out->glyphs != nullptr) {
            if (const FontGlyph* glyph = FindGlyph(c)) {
                const auto font = static_cast<std::uint16_t>(glyph - m_font.data());
                m_out->glyphs->push_back(font);
                m_out->glyphOffsets->push_back(static_cast<std::uint32_t>(offset));
                cells.push_back(kCgramMirror);
                return length;
            }
        }
        const std::optional<Fallback> fallback = FindFallback(c);
        const CellPlace cell{m_index, cells.size() - m_begin};
        cells.push_back(fallback ? fallback->code : kUnknownCode);
        const std::size_t column = m_message->place.column + offset;
        if (!KeepsWarning()) {
            return length;
        }
        const SourcePlace place{m_message->place.source, m_message->place.line, column};
        Diagnostic warning = Warning(place, c, fallback, "");
        warning.writtenCell = cell;
        Warn(column, std::move(warning));
        return length;
    }

    // The glyph of `c`: the font's as it is built in (a run without glyph files does no other
    // work), else the run's set's, which is sorted the same way.
    [[nodiscard]] const FontGlyph* FindGlyph(char32_t c) const {
        if (m_options.glyphs == nullptr) {
            return FindFontGlyph(c);
        }
        const auto it = std::lower_bound(
            m_font.begin(), m_font.end(), c,
            [](const FontGlyph& glyph, char32_t character) { return glyph.character < character; });
        return it != m_font.end() && it->character == c ? &*it : nullptr;
    }

    // Where the cells appended since `before` take the message past its line, the warning's
    // place: the character, `offset` code points into the message, whose cells went past, or
    // where each took one cell (`oneEach`), the one that many after it.
    void NoteLineEnd(std::size_t before, std::size_t offset, bool oneEach) {
        if (m_out->cells.size() > m_lineEnd && before <= m_lineEnd) {
            WarnPastLine(m_message->place.column + offset + (oneEach ? m_lineEnd - before : 0));
        }
    }

    // The message's warning of its line, whose text waits for the message's end.
    void WarnPastLine(std::size_t column) {
        if (!KeepsWarning()) {
            return;
        }
        Diagnostic warning{SourcePlace{m_message->place.source, m_message->place.line, column}, ""};
        warning.kind = DiagnosticKind::TooLong;
        m_tooLong = m_out->warnings.size();
        Warn(column, std::move(warning));
    }

    // Whether the result keeps one more warning; if not, it is counted.
    [[nodiscard]] bool KeepsWarning() {
        if (m_out->warnings.size() < m_options.keptWarnings) {
            return true;
        }
        ++m_out->notKept;
        return false;
    }

    // A warning of the message at `column`.
    void Warn(std::size_t column, Diagnostic warning) {
        m_out->warnings.push_back(std::move(warning));
        m_out->warningPlaces.push_back(WarningPlace{m_index, column});
    }

    // "message 'title' is 17 characters; the line holds 16".
    void DescribeTooLong(Diagnostic& warning, std::size_t cells) const {
        warning.text = "message '" + m_message->name + "' is " + std::to_string(cells) +
                       (cells == 1 ? " character" : " characters") + "; the line holds " +
                       std::to_string(m_options.width);
    }

    // Whether the UTF-8 character at `p` is a combining mark: U+0300-U+036F start with CC or
    // CD, the kana voicing marks with E3.
    [[nodiscard]] static bool MarkAt(const unsigned char* p, const unsigned char* end) {
        if ((*p == 0xCC || *p == 0xCD) && p + 1 < end) {
            return IsCombiningMark(TwoBytePoint(p[0], p[1]));
        }
        if (*p == 0xE3 && p + 2 < end) {
            return IsCombiningMark(0x3000U | ((p[1] & 0x3FU) << 6) | (p[2] & 0x3FU));
        }
        return false;
    }

    // Four characters of two bytes at once, as a Russian word has them: eight bytes of leads
    // C0-DF and continuations in turn, decoded without waiting on each other. Writes their
    // codes to `out` where the table gives all four.
    [[nodiscard]] static bool TakeFourPairs(const unsigned char* p, const std::int16_t* fast,
                                            std::uint8_t* out) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, sizeof word);
        // ...and no C0 or C1, which would be an overlong form: bits 1-4 of each lead are not
        // all clear.
        const std::uint64_t leadBits = (word & 0x001E001E001E001EULL) + 0x007F007F007F007FULL;
        if ((word & 0xC0E0C0E0C0E0C0E0ULL) != 0x80C080C080C080C0ULL ||
            (leadBits & 0x0080008000800080ULL) != 0x0080008000800080ULL) {
            return false;
        }
        const auto pair = [&](std::size_t k) { return fast[TwoBytePoint(p[2 * k], p[2 * k + 1])]; };
        const std::int16_t c0 = pair(0);
        const std::int16_t c1 = pair(1);
        const std::int16_t c2 = pair(2);
        const std::int16_t c3 = pair(3);
        // Codes are 0-255 and kSlow is negative.
        if ((c0 | c1 | c2 | c3) < 0) {
            return false;
        }
        out[0] = static_cast<std::uint8_t>(c0);
        out[1] = static_cast<std::uint8_t>(c1);
        out[2] = static_cast<std::uint8_t>(c2);
        out[3] = static_cast<std::uint8_t>(c3);
        return true;
    }

    // Appends the codes of the characters at the start of UTF-8 `bytes` that the table gives
    // and that no combining mark follows; returns how many bytes they took, and counts them in
    // `characters`.
    std::size_t ConvertFast(std::string_view bytes, CodeBytes& cells, std::size_t& characters) {
        const std::size_t start = cells.size();
        cells.resize(start + bytes.size()); // no more codes than bytes
        std::uint8_t* const first = cells.data() + start;
        std::uint8_t* out = first;
        const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto* p = begin;
        const unsigned char* const end = p + bytes.size();
        const std::int16_t* const fast = m_fast.data();
        const unsigned char* last = p; // where the character before started
        constexpr std::size_t kBlock = 2 * kPairsAtOnce;
        while (p < end) {
            if (static_cast<std::size_t>(end - p) >= kBlock && TakeFourPairs(p, fast, out)) {
                out += kPairsAtOnce;
                last = p + kBlock - 2; // the fourth character
                p += kBlock;
                continue;
            }
            const unsigned lead = p[0];
            // A lead of three or four bytes takes the full decoder, and so does anything that
            // does not decode, which it reports. p[1] is there: a text in the file's bytes is
            // followed by a byte of them, never a continuation, or by the string's zero.
            if (lead >= 0xE0 || (lead >= 0x80 && (lead < 0xC2 || (p[1] & 0xC0U) != 0x80))) {
                break;
            }
            // Without a branch between ASCII and two bytes, which alternate at every space.
            const unsigned two = lead >> 7U;
            const unsigned point = two != 0 ? TwoBytePoint(lead, p[1]) : lead;
            // Combining marks are not in the table.
            const std::int16_t code = fast[point];
            if (code == kSlow) {
                break;
            }
            *out++ = static_cast<std::uint8_t>(code);
            last = p;
            p += 1 + two;
        }
        // A mark may compose with the character before it, which then takes the full way too.
        if (p < end && out != first && MarkAt(p, end)) {
            --out;
            p = last;
        }
        characters = static_cast<std::size_t>(out - first);
        cells.resize(start + characters);
        return static_cast<std::size_t>(p - begin);
    }

    // Step one: the ROM shows the character itself.
    [[nodiscard]] std::optional<RomMatch> Direct(std::u32string_view text) const {
        return DirectMatch(m_options.rom, text);
    }

    // All of `text` as codes of the ROM's own characters, keyed by themselves or by their
    // compatibility forms; nothing is appended unless every character has one.
    [[nodiscard]] bool AppendRomCodes(std::u32string_view text, CodeBytes& cells) const {
        if (text.empty()) {
            return false;
        }
        std::array<std::uint8_t, kLongestForm> codes{};
        std::size_t n = 0;
        std::size_t i = 0;
        while (i < text.size()) {
            std::optional<RomMatch> match = Direct(text.substr(i));
            if (!match) {
                match = MatchRom(m_options.rom, text.substr(i), true);
            }
            if (!match || n == codes.size()) {
                return false;
            }
            codes[n++] = match->code;
            i += match->length;
        }
        cells.insert(cells.end(), codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(n));
        return true;
    }

    // Step two: a character of the same shape.
    [[nodiscard]] bool Lookalike(char32_t c, CodeBytes& cells) const {
        const std::u32string_view form = CompatibilityForm(c);
        if (AppendRomCodes(form.empty() ? std::u32string_view(&c, 1) : form, cells)) {
            return true;
        }
        if (AppendRomCodes(CompatibilityDecomposition(c), cells)) {
            return true;
        }
        for (const TextLookalike& twin : CyrillicLatinLookalikes()) {
            if (twin.character == c && AppendRomCodes(twin.text, cells)) {
                return true;
            }
        }
        if (const auto code = FindCodeLookalike(m_options.rom, c)) {
            cells.push_back(*code);
            return true;
        }
        const TextLookalike* const extra = FindExtraTextLookalike(c);
        return extra != nullptr && AppendRomCodes(extra->text, cells);
    }

    // The one code that writes `letter`: the ROM's own, or (where allowed) a look-alike's.
    [[nodiscard]] std::optional<std::uint8_t> SingleCodeOf(char32_t letter) const {
        if (const auto match = Direct(std::u32string_view(&letter, 1));
            match && match->length == 1) {
            return match->code;
        }
        CodeBytes codes;
        if (m_options.lookalikes && Lookalike(letter, codes) && codes.size() == 1) {
            return codes.front();
        }
        return std::nullopt;
    }

    // The letters of the steps before "?", in their order: the other case (Ö as ö), the
    // letter without its marks (ą as a), and that letter in the other case (ї as І).
    [[nodiscard]] std::array<std::optional<char32_t>, 3> FallbackLetters(char32_t c) const {
        if (!m_options.fallbacks) {
            return {};
        }
        const std::optional<char32_t> base = BaseLetter(c);
        return {OtherCase(c), base, base ? OtherCase(*base) : std::nullopt};
    }

    // The first of those letters that the ROM shows as one code.
    [[nodiscard]] std::optional<Fallback> FindFallback(char32_t c) const {
        for (const std::optional<char32_t>& letter : FallbackLetters(c)) {
            if (letter) {
                if (const auto code = SingleCodeOf(*letter)) {
                    return Fallback{*letter, *code};
                }
            }
        }
        return std::nullopt;
    }

    // A glyph's last resorts: as FindFallback, but the letter without its marks, or it in the
    // other case, may also be a custom character that the screen keeps (й as и's).
    [[nodiscard]] GlyphResorts FindGlyphResorts(char32_t c) const {
        GlyphResorts resorts;
        const std::array<std::optional<char32_t>, 3> letters = FallbackLetters(c);
        for (std::size_t k = 0; k < letters.size(); ++k) {
            if (!letters[k]) {
                continue;
            }
            if (const auto code = SingleCodeOf(*letters[k])) {
                resorts.rom = Fallback{*letters[k], *code};
                break;
            }
            if (k > 0) {
                resorts.bases[k - 1] = BaseGlyph{*letters[k], GlyphOf(*letters[k])};
            }
        }
        return resorts;
    }

    // The run's glyph of `letter`, or kNoGlyph: the glyph a custom character has in the plan.
    [[nodiscard]] std::size_t GlyphOf(char32_t letter) const {
        const FontGlyph* glyph = FindGlyph(letter);
        return glyph == nullptr ? kNoGlyph : static_cast<std::size_t>(glyph - m_font.data());
    }

    const LcdOptions& m_options;
    const FastTable& m_fast;
    std::span<const FontGlyph> m_font;
    std::vector<GlyphFallbackCache> m_glyphFallbacks;
    std::u32string m_window; // the characters of one step, decoded from Message::utf8
    // The message being converted, and where its codes go past its line.
    const Message* m_message = nullptr;
    std::size_t m_index = 0;
    const Output* m_out = nullptr;
    std::size_t m_begin = 0; // where its codes start in m_out->cells
    std::size_t m_lineEnd = kNoLineEnd;
    std::optional<std::size_t> m_tooLong; // the index of its warning in m_out->warnings
};

// A run of messages that share custom characters: a screen, or messages that no screen
// holds, which have none.
struct MessageRun {
    std::size_t screen; // kNoScreen for messages in no screen
    std::size_t firstMessage;
    std::size_t messageCount;
};

// A message of the open screen with characters that take a glyph: its place, and where its
// uses end among the screen's. In 32 bits, as LcdResult::ends: a file within the input limit
// has fewer lines, columns and messages.
struct MessageWithGlyphs {
    std::string_view source;
    std::uint32_t line;
    std::uint32_t column;
    std::uint32_t message;
    std::uint32_t usesEnd;
};

// Converts the messages a run at a time, in one walk, and plans every screen's custom
// characters: which glyphs keep a slot (at most 8 a screen, chosen when the screen ends) and
// which slot (one for all screens, chosen at the end). A glyph's cell holds kCgramMirror until
// the end, and is then written once: kCgramMirror plus its slot, or its last resort where its
// screen did not keep it. The ROM shows nothing at 0x00-0x0F, so no other cell is ever in that
// range. The walk's warnings go to the result as they come, and where a screen did not keep
// a glyph, the warnings of its uses join them at the screen's end in the order of the text.
class LcdConversion {
public:
    LcdConversion(const MessageList& messages, const ScreenList& screens, const LcdOptions& options)
        : m_messages(messages), m_screens(screens), m_options(options), m_converter(options),
          m_font(Converter::GlyphsOf(options)) {}

    LcdResult Run() {
        LcdResult result;
        result.ends.reserve(m_messages.size());
        // A code a character, mostly: pages reserved but never written cost no memory.
        result.bytes.reserve(m_messages.TextSizeHint());
        m_keptBegin.reserve(m_screens.size() + 1);
        m_keptBegin.push_back(0);
        m_usesBegin.reserve(m_screens.size() + 1);
        m_usesBegin.push_back(0);
        std::size_t next = 0;
        for (std::size_t s = 0; s < m_screens.size() && Going(result); ++s) {
            const std::size_t first = m_screens.FirstMessage(s);
            const std::size_t count = m_screens.MessageCount(s);
            if (first > next) {
                ConvertRun(MessageRun{kNoScreen, next, first - next}, result);
            }
            if (Going(result)) {
                ConvertRun(MessageRun{s, first, count}, result);
            }
            next = first + count;
        }
        if (next < m_messages.size() && Going(result)) {
            ConvertRun(MessageRun{kNoScreen, next, m_messages.size() - next}, result);
        }
        if (!Going(result)) {
            return result;
        }
        ChooseSlots();
        WriteScreens(result);
        return result;
    }

private:
    // Whether the walk goes on: no text that does not decode, and under stopAtWarning no
    // warning yet, which then stops it.
    [[nodiscard]] bool Going(LcdResult& result) const {
        if (m_options.stopAtWarning && (!result.warnings.empty() || result.warningsNotKept != 0)) {
            result.stopped = true;
        }
        return !result.error && !result.stopped;
    }

    void ConvertRun(const MessageRun& run, LcdResult& result) {
        const bool glyphs = m_options.cgram && run.screen != kNoScreen;
        const std::size_t warnings = result.warnings.size();
        const Converter::Output out{result.bytes,
                                    result.warnings,
                                    result.warningsNotKept,
                                    m_places,
                                    glyphs ? &m_glyphs : nullptr,
                                    glyphs ? &m_offsets : nullptr};
        m_messages.ForEach(
            run.firstMessage, run.messageCount,
            [&](const Message& message, std::size_t m) {
                if (!Going(result)) {
                    return;
                }
                const std::size_t uses = m_offsets.size();
                if (const auto bad = m_converter.Convert(message, m, out)) {
                    // As the reader gives it: byte offsets are columns there.
                    result.error = Diagnostic{SourcePlace{message.place.source, message.place.line,
                                                          message.place.column + *bad},
                                              "invalid UTF-8"};
                    return;
                }
                result.ends.push_back(static_cast<std::uint32_t>(result.bytes.size()));
                if (m_offsets.size() != uses) {
                    m_withGlyphs.push_back(WithGlyphs(message, m));
                }
            },
            MessageList::Text::Utf8);
        if (!Going(result)) {
            return;
        }
        if (run.screen != kNoScreen) {
            EndScreen(run.screen, warnings, result);
        }
        m_places.clear();
    }

    [[nodiscard]] MessageWithGlyphs WithGlyphs(const Message& message, std::size_t m) const {
        return MessageWithGlyphs{
            message.place.source, static_cast<std::uint32_t>(message.place.line),
            static_cast<std::uint32_t>(message.place.column), static_cast<std::uint32_t>(m),
            static_cast<std::uint32_t>(m_offsets.size())};
    }

    // The screen's kept glyphs, and the warnings of those it lost among its warnings from
    // `warnings` on; its uses' glyphs stay for the cells' one write at the end.
    void EndScreen(std::size_t screen, std::size_t warnings, LcdResult& result) {
        if (ChooseKept(screen)) {
            WarnOfLostGlyphs(screen, warnings, result);
        }
        m_keptBegin.push_back(static_cast<std::uint32_t>(m_kept.size()));
        m_usesBegin.push_back(static_cast<std::uint32_t>(m_glyphs.size()));
        m_offsets.clear();
        m_withGlyphs.clear();
    }

    // The glyph of each use of the open screen.
    [[nodiscard]] std::span<const std::uint16_t> OpenScreenGlyphs() const {
        return std::span<const std::uint16_t>(m_glyphs).subspan(m_usesBegin.back());
    }

    // The screen's glyphs that keep a slot, in the order of first use, up to 8 of them: those
    // without a last resort first, then the most used, then the first used. Whether any glyph
    // lost its slot.
    bool ChooseKept(std::size_t screen) {
        const std::span<const std::uint16_t> uses = OpenScreenGlyphs();
        if (uses.empty()) {
            return false;
        }
        if (m_seenIn.empty()) {
            // Made at the first glyph: most runs need none.
            m_count.assign(m_font.size(), 0);
            m_seenIn.assign(m_font.size(), kNoScreen);
            m_lostIn.assign(m_font.size(), kNoScreen);
        }
        std::vector<std::size_t>& kept = m_distinct;
        kept.clear();
        for (const std::size_t glyph : uses) {
            if (m_seenIn[glyph] != screen) {
                m_seenIn[glyph] = screen;
                m_count[glyph] = 0;
                kept.push_back(glyph);
            }
            ++m_count[glyph];
        }
        const bool lost = kept.size() > kCgramSlots;
        if (lost) {
            m_ranked = kept;
            std::stable_sort(m_ranked.begin(), m_ranked.end(), [&](std::size_t a, std::size_t b) {
                const bool aSpare = HasLastResort(a, screen);
                const bool bSpare = HasLastResort(b, screen);
                return aSpare != bSpare ? bSpare : m_count[a] > m_count[b];
            });
            for (std::size_t k = kCgramSlots; k < m_ranked.size(); ++k) {
                m_lostIn[m_ranked[k]] = screen;
            }
            std::erase_if(kept, [&](std::size_t glyph) { return m_lostIn[glyph] == screen; });
        }
        for (const std::size_t glyph : kept) {
            m_kept.push_back(static_cast<std::uint16_t>(glyph));
        }
        return lost;
    }

    // Whether a glyph of the open screen has a last resort there: a letter the ROM shows, or
    // a glyph of its letter without marks that the screen uses too. That one may yet lose its
    // slot as well (ranked before this one where it has no last resort of its own), and leave
    // this one the ROM's letter or "?".
    [[nodiscard]] bool HasLastResort(std::size_t glyph, std::size_t screen) {
        const GlyphResorts& resorts = m_converter.GlyphFallback(glyph);
        return resorts.rom.has_value() ||
               std::any_of(resorts.bases.begin(), resorts.bases.end(), [&](const BaseGlyph& base) {
                   return base.glyph != kNoGlyph && m_seenIn[base.glyph] == screen;
               });
    }

    // Of a glyph's last resorts, the base letter's glyph that writes it where `kept` says
    // which glyphs the screen keeps, or nullptr where none does and its ROM letter or "?" is
    // written.
    template <typename Kept>
    [[nodiscard]] static const BaseGlyph* KeptBase(const GlyphResorts& resorts, Kept kept) {
        for (const BaseGlyph& base : resorts.bases) {
            if (base.glyph != kNoGlyph && kept(base.glyph)) {
                return &base;
            }
        }
        return nullptr;
    }

    // What a glyph that lost its slot says after the ROM.
    [[nodiscard]] static std::string TakenText(std::string_view screen) {
        return " and all " + std::to_string(kCgramSlots) + " custom characters" +
               (screen.empty() ? std::string() : " of screen '" + std::string(screen) + "'") +
               " are taken";
    }

    // Where the screen lost a glyph, one warning at each use of it among those of the walk
    // from `begin` on, in the order of the text, as a compiler gives them. A character's own
    // warning and a lost glyph's never share a place; the line's may, and comes after.
    void WarnOfLostGlyphs(std::size_t screen, std::size_t begin, LcdResult& result) {
        std::vector<Diagnostic>& warnings = result.warnings;
        std::vector<Diagnostic> merged;
        // Past the kept warnings a lost glyph's is only counted: the walk's own warnings past
        // them were only counted too, and all come later in the text.
        const std::size_t room = m_options.keptWarnings - std::min(m_options.keptWarnings, begin);
        std::size_t next = begin;
        const std::string taken = TakenText(m_screens.Name(screen));
        const std::span<const std::uint16_t> glyphs = OpenScreenGlyphs();
        std::size_t use = 0;
        for (const MessageWithGlyphs& holder : m_withGlyphs) {
            for (; use < holder.usesEnd; ++use) {
                const std::size_t glyph = glyphs[use];
                if (m_lostIn[glyph] != screen) {
                    continue;
                }
                const std::size_t column = std::size_t{holder.column} + m_offsets[use];
                for (; next < warnings.size() &&
                       Before(m_places[next - begin], holder.message, column);
                     ++next) {
                    merged.push_back(std::move(warnings[next]));
                }
                if (merged.size() >= room) {
                    ++result.warningsNotKept;
                    continue;
                }
                const SourcePlace place{holder.source, holder.line, column};
                merged.push_back(
                    LostGlyphWarning(place, screen, glyph, taken, begin + merged.size()));
            }
        }
        merged.insert(merged.end(),
                      std::make_move_iterator(warnings.begin() + static_cast<std::ptrdiff_t>(next)),
                      std::make_move_iterator(warnings.end()));
        if (merged.size() > room) {
            result.warningsNotKept += merged.size() - room;
            merged.resize(room);
        }
        warnings.erase(warnings.begin() + static_cast<std::ptrdiff_t>(begin), warnings.end());
        warnings.insert(warnings.end(), std::make_move_iterator(merged.begin()),
                        std::make_move_iterator(merged.end()));
    }

    // The warning of a use of a glyph that lost its slot in `screen`, to stand at `index` of
    // the result's. Where a glyph of its base letter that the screen keeps writes it, the code
    // is that glyph's slot, which the plan gives only at the end: WriteGlyphCells adds it.
    [[nodiscard]] Diagnostic LostGlyphWarning(const SourcePlace& place, std::size_t screen,
                                              std::size_t glyph, const std::string& taken,
                                              std::size_t index) {
        const GlyphResorts& resorts = m_converter.GlyphFallback(glyph);
        const char32_t c = m_font[glyph].character;
        const BaseGlyph* base = KeptBase(
            resorts, [&](std::size_t g) { return m_seenIn[g] == screen && m_lostIn[g] != screen; });
        if (base == nullptr) {
            return m_converter.Warning(place, c, resorts.rom, taken);
        }
        m_pendingCodes.push_back(PendingCode{index, screen, base->glyph});
        return m_converter.WrittenAsWarning(place, c, base->letter, taken);
    }

    [[nodiscard]] static bool Before(const WarningPlace& place, std::size_t message,
                                     std::size_t column) {
        return place.message < message || (place.message == message && place.column < column);
    }

    [[nodiscard]] std::span<const std::uint16_t> KeptOf(std::size_t s) const {
        return std::span<const std::uint16_t>(m_kept).subspan(m_keptBegin[s],
                                                              m_keptBegin[s + 1] - m_keptBegin[s]);
    }

    // One slot per glyph for all screens, as a greedy colouring: in the order of first use,
    // each glyph takes the lowest slot that no glyph beside it in any of its screens holds
    // yet, or, where all are held, the one held in the fewest of its screens.
    void ChooseSlots() {
        if (m_kept.empty()) {
            return;
        }
        // The screens that keep each glyph, grouped by glyph.
        std::vector<std::size_t> begin(m_font.size() + 1, 0);
        for (const std::size_t glyph : m_kept) {
            ++begin[glyph + 1];
        }
        for (std::size_t g = 0; g < m_font.size(); ++g) {
            begin[g + 1] += begin[g];
        }
        std::vector<std::uint32_t> screensOf(m_kept.size());
        std::vector<std::size_t> next(begin.begin(), begin.end() - 1);
        for (std::size_t s = 0; s < m_screens.size(); ++s) {
            for (const std::size_t glyph : KeptOf(s)) {
                screensOf[next[glyph]++] = static_cast<std::uint32_t>(s);
            }
        }
        std::vector<std::uint8_t> held(m_screens.size(), 0);
        m_slotOf.assign(m_font.size(), kNoSlot);
        m_order.assign(m_font.size(), 0);
        std::size_t order = 0;
        for (const std::size_t glyph : m_kept) {
            if (m_slotOf[glyph] != kNoSlot) {
                continue;
            }
            const std::span<const std::uint32_t> its(screensOf.data() + begin[glyph],
                                                     begin[glyph + 1] - begin[glyph]);
            const std::size_t slot = LeastHeldSlot(its, held);
            m_slotOf[glyph] = slot;
            m_order[glyph] = order++;
            for (const std::size_t s : its) {
                held[s] = static_cast<std::uint8_t>(held[s] | (1U << slot));
            }
        }
    }

    // The lowest slot that none of `screens` holds, or where they hold all, the one that the
    // fewest of them hold.
    [[nodiscard]] static std::size_t LeastHeldSlot(std::span<const std::uint32_t> screens,
                                                   const std::vector<std::uint8_t>& held) {
        unsigned blocked = 0;
        for (const std::size_t s : screens) {
            blocked |= held[s];
        }
        std::size_t slot = 0;
        if (blocked != kAllSlots) {
            while (((blocked >> slot) & 1U) != 0) {
                ++slot;
            }
            return slot;
        }
        std::array<std::size_t, kCgramSlots> clashes{};
        for (const std::size_t s : screens) {
            for (std::size_t k = 0; k < kCgramSlots; ++k) {
                clashes[k] += (held[s] >> k) & 1U;
            }
        }
        return static_cast<std::size_t>(std::min_element(clashes.begin(), clashes.end()) -
                                        clashes.begin());
    }

    // Each screen's plan, and the one write of each of its glyph cells.
    void WriteScreens(LcdResult& result) {
        if (!m_glyphs.empty()) {
            m_keptCode.assign(m_font.size(), 0);
        }
        result.screens = ScreenPlans(m_screens);
        for (std::size_t s = 0; s < m_screens.size(); ++s) {
            const std::span<const std::uint16_t> kept = KeptOf(s);
            const std::array<std::uint8_t, kCgramSlots> slots = SlotsOfKept(kept);
            std::vector<CustomCharacter> cgram;
            std::uint8_t slotMask = 0;
            for (std::size_t k = 0; k < kept.size(); ++k) {
                const FontGlyph& glyph = m_font[kept[k]];
                const std::size_t slot = slots[k];
                slotMask = static_cast<std::uint8_t>(slotMask | (1U << slot));
                if (cgram.size() <= slot) {
                    cgram.resize(slot + 1, CustomCharacter{0, GlyphRows{}});
                }
                cgram[slot] = CustomCharacter{glyph.character, glyph.rows, SourceOf(kept[k])};
            }
            if (!kept.empty()) {
                result.screens.SetCgram(s, std::move(cgram), slotMask);
            }
            WriteGlyphCells(s, kept, slots, result);
        }
    }

    // The glyph file that glyph `g` came from, empty for the font's.
    [[nodiscard]] std::string_view SourceOf(std::size_t g) const {
        return m_options.glyphs == nullptr ? std::string_view()
                                           : m_options.glyphs->places[g].source;
    }

    // The slot of each of a screen's kept glyphs: the one chosen for it, but where two have
    // the same, the one that had it first keeps it and the other takes the lowest free one.
    [[nodiscard]] std::array<std::uint8_t, kCgramSlots>
    SlotsOfKept(std::span<const std::uint16_t> kept) const {
        std::array<std::size_t, kCgramSlots> owner{}; // a place in `kept`
        owner.fill(kFreeSlot);
        std::array<std::uint8_t, kCgramSlots> slots{};
        std::array<std::size_t, kCgramSlots> moved{};
        std::size_t movedCount = 0;
        for (std::size_t k = 0; k < kept.size(); ++k) {
            const std::size_t glyph = kept[k];
            std::size_t& holder = owner[m_slotOf[glyph]];
            if (holder != kFreeSlot && m_order[kept[holder]] < m_order[glyph]) {
                moved[movedCount++] = k;
                continue;
            }
            if (holder != kFreeSlot) {
                moved[movedCount++] = holder;
            }
            holder = k;
            slots[k] = static_cast<std::uint8_t>(m_slotOf[glyph]);
        }
        for (std::size_t i = 0; i < movedCount; ++i) {
            const auto free = static_cast<std::size_t>(
                std::find(owner.begin(), owner.end(), kFreeSlot) - owner.begin());
            owner[free] = moved[i];
            slots[moved[i]] = static_cast<std::uint8_t>(free);
        }
        return slots;
    }

    // Each glyph cell of screen `s`, in the order of its uses: kCgramMirror plus its slot
    // where the screen keeps it, else its last resort; and the codes of the screen's warnings
    // of glyphs written as a base letter's glyph.
    void WriteGlyphCells(std::size_t s, std::span<const std::uint16_t> kept,
                         const std::array<std::uint8_t, kCgramSlots>& slots, LcdResult& result) {
        const std::span<const std::uint16_t> uses =
            std::span<const std::uint16_t>(m_glyphs).subspan(m_usesBegin[s],
                                                             m_usesBegin[s + 1] - m_usesBegin[s]);
        if (uses.empty()) {
            return;
        }
        for (std::size_t k = 0; k < kept.size(); ++k) {
            m_keptCode[kept[k]] = static_cast<std::uint8_t>(kCgramMirror + slots[k]);
        }
        std::size_t message = m_screens.FirstMessage(s);
        std::uint8_t* cell = result.bytes.data() + (message == 0 ? 0 : result.ends[message - 1]);
        std::uint8_t* const end =
            result.bytes.data() + result.ends[message + m_screens.MessageCount(s) - 1];
        for (const std::size_t glyph : uses) {
            cell = static_cast<std::uint8_t*>(
                std::memchr(cell, kCgramMirror, static_cast<std::size_t>(end - cell)));
            if (m_keptCode[glyph] != 0) {
                *cell++ = m_keptCode[glyph];
                continue;
            }
            PlaceLostGlyph(cell, message, result);
            const GlyphResorts& resorts = m_converter.GlyphFallback(glyph);
            const BaseGlyph* base =
                KeptBase(resorts, [&](std::size_t g) { return m_keptCode[g] != 0; });
            *cell++ = base != nullptr ? m_keptCode[base->glyph]
                      : resorts.rom   ? resorts.rom->code
                                      : kUnknownCode;
        }
        for (; m_nextPending < m_pendingCodes.size() && m_pendingCodes[m_nextPending].screen == s;
             ++m_nextPending) {
            const PendingCode& pending = m_pendingCodes[m_nextPending];
            Converter::WithCode(result.warnings[pending.warning], m_keptCode[pending.glyph]);
        }
        for (const std::size_t glyph : kept) {
            m_keptCode[glyph] = 0;
        }
    }

    // A lost glyph's warning awaits its cell until its screen's cells are written.
    [[nodiscard]] static bool AwaitsCell(const Diagnostic& warning) {
        return (warning.kind == DiagnosticKind::Fallback ||
                warning.kind == DiagnosticKind::Unknown) &&
               !warning.writtenCell;
    }

    // The cell of a lost glyph's use to its warning: the next that awaits one, since the uses
    // and their warnings are in the same order. `message` is the first that may hold `cell`.
    void PlaceLostGlyph(const std::uint8_t* cell, std::size_t& message, LcdResult& result) {
        const auto at = static_cast<std::size_t>(cell - result.bytes.data());
        while (result.ends[message] <= at) {
            ++message;
        }
        std::vector<Diagnostic>& warnings = result.warnings;
        while (m_nextLost < warnings.size() && !AwaitsCell(warnings[m_nextLost])) {
            ++m_nextLost;
        }
        if (m_nextLost < warnings.size()) {
            const std::size_t begin = message == 0 ? 0 : result.ends[message - 1];
            warnings[m_nextLost++].writtenCell = CellPlace{message, at - begin};
        }
    }

    const MessageList& m_messages;
    const ScreenList& m_screens;
    const LcdOptions& m_options;
    Converter m_converter;
    std::span<const FontGlyph> m_font;
    // The open run: where its warnings stand; where its glyph uses stand, the messages they are
    // in.
    std::vector<WarningPlace> m_places;
    std::vector<std::uint32_t> m_offsets;
    std::vector<MessageWithGlyphs> m_withGlyphs;
    // Each glyph's count in the screen last seen in, the distinct ones in first-use order.
    std::vector<std::size_t> m_count;
    std::vector<std::size_t> m_seenIn;
    std::vector<std::size_t> m_distinct;
    std::vector<std::size_t> m_ranked;
    std::vector<std::size_t> m_lostIn; // the screen in which a glyph last lost its slot
    std::vector<std::uint16_t> m_kept; // each screen's kept glyphs, in first-use order
    // In 32 bits, as LcdResult::ends: fewer kept glyphs and uses than the codes.
    std::vector<std::uint32_t> m_keptBegin;
    std::vector<std::uint16_t> m_glyphs;    // the glyph of each use, screen by screen
    std::vector<std::uint32_t> m_usesBegin; // where each screen's begin, the open one's last
    std::vector<std::size_t> m_slotOf;      // the slot each glyph prefers in every screen
    std::vector<std::size_t> m_order;       // when it was given that slot
    std::vector<std::uint8_t> m_keptCode;   // a glyph's code in the screen being written, or 0
    // The warnings of lost glyphs that a base letter's glyph writes, in the order of their
    // screens: where each stands, and the glyph whose code it lacks until its screen's write.
    struct PendingCode {
        std::size_t warning;
        std::size_t screen;
        std::size_t glyph;
    };
    std::vector<PendingCode> m_pendingCodes;
    std::size_t m_nextPending = 0;
    std::size_t m_nextLost = 0; // where PlaceLostGlyph looks on in the result's warnings
};

} // namespace

ScreenPlan ScreenPlans::operator[](std::size_t s) const {
    if (s >= m_screens.size()) {
        return m_made[s - m_screens.size()];
    }
    ScreenPlan plan{std::string(m_screens.Name(s)),
                    m_screens.FirstMessage(s),
                    m_screens.MessageCount(s),
                    {},
                    0};
    const auto found =
        std::lower_bound(m_cgrams.begin(), m_cgrams.end(), s,
                         [](const Cgram& c, std::size_t screen) { return c.screen < screen; });
    if (found != m_cgrams.end() && found->screen == s) {
        plan.cgram = found->cgram;
        plan.slotMask = found->slotMask;
    }
    return plan;
}

void ScreenPlans::SetCgram(std::size_t s, std::vector<CustomCharacter> cgram,
                           std::uint8_t slotMask) {
    m_cgrams.push_back(Cgram{static_cast<std::uint32_t>(s), slotMask, std::move(cgram)});
}

LcdResult ConvertLcd(const MessageList& messages, const ScreenList& screens,
                     const LcdOptions& options) {
    if (screens.empty()) {
        const ScreenList all(std::vector<Screen>{Screen{{}, {}, 0, messages.size()}});
        return LcdConversion(messages, all, options).Run();
    }
    return LcdConversion(messages, screens, options).Run();
}

LcdResult ConvertLcd(std::span<const Message> messages, const LcdOptions& options) {
    return ConvertLcd(MessageList(std::vector<Message>(messages.begin(), messages.end())), {},
                      options);
}

std::vector<WithoutGlyph> ShownWithoutGlyph(std::span<const char32_t> characters,
                                            const LcdOptions& options) {
    const Converter converter(options);
    std::vector<WithoutGlyph> shown;
    shown.reserve(characters.size());
    for (const char32_t c : characters) {
        shown.push_back(converter.ShownWithoutGlyph(c));
    }
    return shown;
}

} // namespace displaycodes

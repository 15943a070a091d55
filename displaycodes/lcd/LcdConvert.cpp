#include "lcd/LcdConvert.h"

#include "lcd/Fallbacks.h"
#include "lcd/Lookalikes.h"
#include "text/Unicode.h"

#include "codes/HexText.h"
#include "codes/Windows1251.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace displaycodes {

namespace {

// A warning with what orders it: message, then column.
struct PendingWarning {
    std::size_t message;
    std::size_t column;
    Diagnostic diagnostic;
};

// A last resort: a letter the ROM shows as one code.
struct Fallback {
    char32_t letter;
    std::uint8_t code;
};

[[nodiscard]] bool IsRussianLetter(char32_t c) {
    return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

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

// The bytes of the UTF-8 character that starts with `lead`, in a text already checked.
[[nodiscard]] std::size_t Utf8Length(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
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
        table.fill(kSlow);
        for (char32_t c = 0; c < kLookedUpCodePoints; ++c) {
            const auto alone = DirectMatch(rom, std::u32string_view(&c, 1));
            // A combining mark may compose with the letter before: never on the fast path.
            if (alone && !StartsPairKey(rom, c) && !IsCombiningMark(c)) {
                table[c] = alone->code;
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

class Converter {
public:
    explicit Converter(const LcdOptions& options)
        : m_options(options), m_fast(FastTableOf(options.rom)), m_glyphFallbacks() {}

    // What Convert does with a character that takes a glyph of the font: appends its cell
    // and says what became of it. `warnings` is null on a walk that only counts them.
    struct GlyphHook {
        virtual ~GlyphHook() = default;
        virtual void Glyph(std::size_t glyph, std::size_t message, std::size_t column,
                           const SourcePlace& place, CodeBytes& cells,
                           std::vector<PendingWarning>* warnings) = 0;
    };

    // Appends the cells of one message. Stops once it holds more than `limit` cells and
    // returns the column of the character that went past; else kNone. Without `warnings` it
    // only counts them in m_warned.
    std::size_t Convert(const Message& message, std::size_t index, CodeBytes& cells,
                        std::vector<PendingWarning>* warnings, GlyphHook* hook,
                        std::size_t limit = kNone, std::size_t* stepped = nullptr) {
        if (!message.utf8.empty() && limit == kNone) {
            ConvertUtf8(message, index, cells, warnings, hook);
            return kNone;
        }
        if (!message.utf8.empty()) {
            m_decoded.place = message.place;
            m_decoded.text.clear();
            (void)DecodeUtf8(message.utf8, m_decoded.text);
            return Convert(m_decoded, index, cells, warnings, hook, limit);
        }
        const std::u32string_view text = message.text;
        const std::size_t stop = limit == kNone ? kNone : cells.size() + limit;
        std::size_t last = kNone; // the column of the character before
        std::size_t i = 0;
        const std::size_t size = text.size();
        const char32_t* const data = text.data();
        const std::int16_t* const fast = m_fast.data();
        while (i < size) {
            if (stepped != nullptr && i != 0) {
                *stepped = i;
                return kNone;
            }
            if (stop != kNone) {
                if (cells.size() > stop) {
                    return last;
                }
                last = message.place.column + i;
            }
            char32_t c = data[i];
            // The common case in a tight loop: a character that the table gives, not followed
            // by a mark that may compose with it.
            if (c < kFastCodePoints && fast[c] != kSlow &&
                (i + 1 == size || !IsCombiningMark(data[i + 1]))) {
                cells.push_back(static_cast<std::uint8_t>(fast[c]));
                ++i;
                continue;
            }
            std::size_t length = 1;
            if (i + 1 < size && IsCombiningMark(data[i + 1])) {
                if (const auto composed = Compose(c, data[i + 1])) {
                    c = *composed;
                    length = 2;
                }
            }
            const std::size_t column = message.place.column + i;
            if (length == 1) {
                if (const auto match = Direct(text.substr(i))) {
                    cells.push_back(match->code);
                    i += match->length;
                    continue;
                }
            } else if (const auto match = Direct(std::u32string_view(&c, 1))) {
                cells.push_back(match->code);
                i += length;
                continue;
            }
            i += length;
            if (m_options.lookalikes && Lookalike(c, cells)) {
                continue;
            }
            const SourcePlace place{message.place.source, message.place.line, column};
            if (m_options.cgram && hook != nullptr) {
                if (const FontGlyph* glyph = FindFontGlyph(c)) {
                    const auto font = static_cast<std::size_t>(glyph - CgramFont().data());
                    hook->Glyph(font, index, column, place, cells, warnings);
                    continue;
                }
            }
            const std::optional<Fallback> fallback = FindFallback(c);
            cells.push_back(fallback ? fallback->code : kUnknownCode);
            m_warned = true;
            if (warnings != nullptr) {
                warnings->push_back(PendingWarning{index, column, Warning(place, c, fallback, "")});
            }
        }
        if (stepped != nullptr) {
            *stepped = i;
        }
        return stop != kNone && cells.size() > stop ? last : kNone;
    }

    // A text of Message::utf8: the characters of the table straight from their bytes, and each
    // other one the full way, decoded with the two after it, the most that a step looks at.
    void ConvertUtf8(const Message& message, std::size_t index, CodeBytes& cells,
                     std::vector<PendingWarning>* warnings, GlyphHook* hook) {
        const std::string_view bytes = message.utf8;
        std::size_t done = 0;
        std::size_t characters = 0;
        std::array<std::size_t, kStepWindow + 1> ends{};
        while (true) {
            std::size_t fast = 0;
            done += ConvertFast(bytes.substr(done), cells, fast);
            characters += fast;
            if (done == bytes.size()) {
                return;
            }
            m_decoded.text.clear();
            std::size_t window = 0;
            std::size_t at = done;
            while (window < kStepWindow && at < bytes.size()) {
                const std::size_t length = Utf8Length(static_cast<unsigned char>(bytes[at]));
                if (DecodeUtf8(bytes.substr(at, length), m_decoded.text)) {
                    if (window == 0) {
                        m_invalidAt = at; // a text that the reader left unchecked
                        return;
                    }
                    break; // the step before it is taken first
                }
                at += length;
                ends[++window] = at - done;
            }
            m_decoded.place = message.place;
            m_decoded.place.column += characters;
            std::size_t step = 0;
            (void)Convert(m_decoded, index, cells, warnings, hook, kNone, &step);
            done += ends[step];
            characters += step;
        }
    }

    // Whether the UTF-8 character at `p` is a combining mark.
    [[nodiscard]] static bool MarkAt(const unsigned char* p, const unsigned char* end) {
        if ((*p == 0xCC || *p == 0xCD) && p + 1 < end) {
            return IsCombiningMark(((*p & 0x1FU) << 6) | (p[1] & 0x3FU));
        }
        if (*p == 0xE3 && p + 2 < end) {
            return IsCombiningMark(0x3000U | ((p[1] & 0x3FU) << 6) | (p[2] & 0x3FU));
        }
        return false;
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
        while (p < end) {
            // Four characters of two bytes at once, as a Russian word has them: eight bytes of
            // leads C0-DF and continuations in turn, decoded without waiting on each other.
            if (end - p >= 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, p, sizeof word);
                // ...and no C0 or C1, which would be an overlong form: bits 1-4 of each lead
                // are not all clear.
                const std::uint64_t leadBits =
                    (word & 0x001E001E001E001EULL) + 0x007F007F007F007FULL;
                if ((word & 0xC0E0C0E0C0E0C0E0ULL) == 0x80C080C080C080C0ULL &&
                    (leadBits & 0x0080008000800080ULL) == 0x0080008000800080ULL) {
                    const auto pair = [&](std::size_t k) {
                        return fast[((p[2 * k] & 0x1FU) << 6U) | (p[2 * k + 1] & 0x3FU)];
                    };
                    const std::int16_t c0 = pair(0);
                    const std::int16_t c1 = pair(1);
                    const std::int16_t c2 = pair(2);
                    const std::int16_t c3 = pair(3);
                    // Codes are 0-255 and kSlow is negative.
                    if ((c0 | c1 | c2 | c3) >= 0) {
                        out[0] = static_cast<std::uint8_t>(c0);
                        out[1] = static_cast<std::uint8_t>(c1);
                        out[2] = static_cast<std::uint8_t>(c2);
                        out[3] = static_cast<std::uint8_t>(c3);
                        out += 4;
                        last = p + 6;
                        p += 8;
                        continue;
                    }
                }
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
            const unsigned point = two != 0 ? ((lead & 0x1FU) << 6U) | (p[1] & 0x3FU) : lead;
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

    // Where a text of Message::utf8 stopped decoding, in its bytes; it is converted no further.
    std::optional<std::size_t> m_invalidAt;

    // Whether a walk without warnings met a character that warns, since the last reset.
    bool m_warned = false;

    // The last resort of the character of a font glyph, looked up once a run.
    [[nodiscard]] const std::optional<Fallback>& GlyphFallback(std::size_t glyph) {
        if (m_glyphFallbacks.empty()) {
            m_glyphFallbacks.resize(CgramFont().size());
        }
        GlyphFallbackCache& cache = m_glyphFallbacks[glyph];
        if (!cache.known) {
            cache.fallback = FindFallback(CgramFont()[glyph].character);
            cache.known = true;
        }
        return cache.fallback;
    }

    // "U+00D6 'Ö' is not in ROM a00; written as 'ö' (0xEF)", or "...; written as 0x3F" where
    // there is no last resort; `why` goes after the ROM.
    [[nodiscard]] Diagnostic Warning(const SourcePlace& place, char32_t c,
                                     const std::optional<Fallback>& fallback,
                                     const std::string& why) const {
        Diagnostic warning{place, CharacterName(c) + " is not in ROM " +
                                      std::string(RomNameText(m_options.rom)) + why +
                                      "; written as "};
        warning.character = c;
        if (fallback) {
            warning.kind = DiagnosticKind::Fallback;
            warning.writtenText.assign(1, fallback->letter);
            warning.writtenCodes.assign(1, fallback->code);
            warning.text +=
                "'" + ToUtf8(warning.writtenText) + "' (" + CodesText(warning.writtenCodes) + ")";
        } else {
            warning.kind = DiagnosticKind::Unknown;
            warning.writtenText = U"?";
            warning.writtenCodes.assign(1, kUnknownCode);
            warning.text += "0x3F";
        }
        return warning;
    }

private:
    struct GlyphFallbackCache {
        bool known = false;
        std::optional<Fallback> fallback;
    };

    // Step one: the ROM shows the character itself.
    [[nodiscard]] std::optional<RomMatch> Direct(std::u32string_view text) const {
        return DirectMatch(m_options.rom, text);
    }

    // All of `text` as codes the ROM shows, keyed by its own characters or their
    // compatibility forms; nothing is appended unless every character matches.
    [[nodiscard]] bool AppendShown(std::u32string_view text, CodeBytes& cells) const {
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
        if (AppendShown(form.empty() ? std::u32string_view(&c, 1) : form, cells)) {
            return true;
        }
        if (AppendShown(CompatibilityDecomposition(c), cells)) {
            return true;
        }
        for (const TextLookalike& twin : CyrillicLatinLookalikes()) {
            if (twin.character == c && AppendShown(twin.text, cells)) {
                return true;
            }
        }
        if (const auto code = FindCodeLookalike(m_options.rom, c)) {
            cells.push_back(*code);
            return true;
        }
        for (const TextLookalike& entry : ExtraTextLookalikes()) {
            if (entry.character == c && AppendShown(entry.text, cells)) {
                return true;
            }
        }
        return false;
    }

    // The one code by which the ROM shows `letter` itself or (where allowed) a look-alike.
    [[nodiscard]] std::optional<std::uint8_t> ShownAsOneCode(char32_t letter) const {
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

    // Steps before "?": the other case (Ö as ö), the letter without its marks (ą as a), or
    // that letter in the other case (ї as І).
    [[nodiscard]] std::optional<Fallback> FindFallback(char32_t c) const {
        if (!m_options.fallbacks) {
            return std::nullopt;
        }
        const std::optional<char32_t> base = BaseLetter(c);
        const std::array<std::optional<char32_t>, 3> candidates{
            OtherCase(c), base, base ? OtherCase(*base) : std::nullopt};
        for (const std::optional<char32_t>& letter : candidates) {
            if (letter) {
                if (const auto code = ShownAsOneCode(*letter)) {
                    return Fallback{*letter, *code};
                }
            }
        }
        return std::nullopt;
    }

    const LcdOptions& m_options;
    const FastTable& m_fast;
    std::vector<GlyphFallbackCache> m_glyphFallbacks;
    Message m_decoded; // a text of Message::utf8 that takes the full way
};

// A run of messages that share custom characters: a screen, or messages that no screen
// holds, which have none.
struct Span {
    std::size_t screen; // kNone for messages in no screen
    std::size_t firstMessage;
    std::size_t messageCount;
};

// Converts the messages a span at a time and plans every screen's custom characters: which
// glyphs keep a slot (at most 8 a screen, chosen when the screen ends) and which slot (one for
// all screens, chosen at the end). A glyph's cell holds kCgramMirror while its screen is open,
// then kCgramMirror plus its place among the screen's kept glyphs, and at the end its slot;
// the ROM shows nothing at 0x00-0x0F, so no other cell is ever in that range. Warnings are
// made on a second walk of a span, only where the first met one, so that a file without them
// is converted once and no warning waits in memory for its span to end.
class LcdConversion : private Converter::GlyphHook {
public:
    LcdConversion(const MessageList& messages, std::span<const Screen> screens,
                  const LcdOptions& options)
        : m_messages(messages), m_screens(screens), m_options(options), m_converter(options),
          m_font(CgramFont()) {}

    LcdResult Run() {
        LcdResult result;
        result.ends.reserve(m_messages.size());
        // A code a character, mostly: pages reserved but never written cost no memory.
        result.bytes.reserve(m_messages.TextSizeHint());
        m_keptBegin.reserve(m_screens.size() + 1);
        m_keptBegin.push_back(0);
        std::size_t next = 0;
        for (std::size_t s = 0; s < m_screens.size(); ++s) {
            const Screen& screen = m_screens[s];
            if (screen.firstMessage > next) {
                ConvertSpan(Span{kNone, next, screen.firstMessage - next}, result);
            }
            ConvertSpan(Span{s, screen.firstMessage, screen.messageCount}, result);
            next = screen.firstMessage + screen.messageCount;
            if (result.error) {
                return result;
            }
        }
        if (next < m_messages.size()) {
            ConvertSpan(Span{kNone, next, m_messages.size() - next}, result);
        }
        if (result.error) {
            return result;
        }
        ChooseSlots();
        WriteScreens(result);
        return result;
    }

private:
    void ConvertSpan(const Span& span, LcdResult& result) {
        CodeBytes& cells = result.bytes;
        const std::size_t cellsBegin = cells.size();
        m_distinct.clear();
        m_glyphs.clear();
        m_converter.m_warned = false;
        bool tooLong = false;
        m_messages.ForEach(
            span.firstMessage, span.messageCount,
            [&](const Message& message, std::size_t m) {
                if (result.error) {
                    return;
                }
                const std::size_t before = cells.size();
                (void)m_converter.Convert(message, m, cells, nullptr, this);
                if (const auto bad = m_converter.m_invalidAt) {
                    // As the reader gives it: byte offsets are columns there.
                    result.error = Diagnostic{SourcePlace{message.place.source, message.place.line,
                                                          message.place.column + *bad},
                                              "invalid UTF-8"};
                    return;
                }
                result.ends.push_back(static_cast<std::uint32_t>(cells.size()));
                tooLong =
                    tooLong || (m_options.width != 0 && cells.size() - before > m_options.width);
            },
            MessageList::Text::Utf8);
        if (result.error) {
            return;
        }
        const bool lost = ChooseKept(span);
        if (span.screen != kNone) {
            m_keptBegin.push_back(m_kept.size());
        }
        // Each glyph's cell: its place among the kept, or its last resort.
        std::uint8_t* cell = cells.data() + cellsBegin;
        std::uint8_t* const cellsEnd = cells.data() + cells.size();
        for (const std::size_t glyph : m_glyphs) {
            cell = static_cast<std::uint8_t*>(
                std::memchr(cell, kCgramMirror, static_cast<std::size_t>(cellsEnd - cell)));
            std::uint8_t* const c = cell++;
            if (m_lostIn[glyph] == m_spanNumber) {
                const std::optional<Fallback>& fallback = m_converter.GlyphFallback(glyph);
                *c = fallback ? fallback->code : kUnknownCode;
            } else {
                *c = static_cast<std::uint8_t>(kCgramMirror + m_keptIndex[glyph]);
            }
        }
        if (m_converter.m_warned || lost || tooLong) {
            WarnSpan(span, result);
        }
        ++m_spanNumber;
    }

    // The first walk: the glyph's cell waits for its screen's end.
    void Glyph(std::size_t glyph, std::size_t /*message*/, std::size_t /*column*/,
               const SourcePlace& place, CodeBytes& cells,
               std::vector<PendingWarning>* warnings) override {
        if (warnings != nullptr) {
            // The second walk: only a glyph that lost its slot says so.
            cells.push_back(kUnknownCode);
            if (m_lostIn[glyph] == m_spanNumber) {
                warnings->push_back(
                    PendingWarning{m_warnMessage, place.column,
                                   m_converter.Warning(place, m_font[glyph].character,
                                                       m_converter.GlyphFallback(glyph), m_why)});
            }
            return;
        }
        if (m_seenIn.empty()) {
            // Made at the first glyph: most runs need none.
            m_count.assign(m_font.size(), 0);
            m_seenIn.assign(m_font.size(), kNone);
            m_lostIn.assign(m_font.size(), kNone);
            m_keptIndex.assign(m_font.size(), 0);
        }
        if (m_seenIn[glyph] != m_spanNumber) {
            m_seenIn[glyph] = m_spanNumber;
            m_count[glyph] = 0;
            m_distinct.push_back(glyph);
        }
        ++m_count[glyph];
        m_glyphs.push_back(static_cast<std::uint16_t>(glyph));
        cells.push_back(kCgramMirror);
    }

    // The span's glyphs that keep a slot, in the order of first use, up to 8 of them: those
    // without a last resort first, then the most used, then the first used. Messages in no
    // screen keep none. Whether any glyph lost its slot.
    bool ChooseKept(const Span& span) {
        std::vector<std::size_t>& kept = m_distinct;
        if (span.screen == kNone) {
            for (const std::size_t glyph : kept) {
                m_lostIn[glyph] = m_spanNumber;
            }
            return !kept.empty();
        }
        bool lost = false;
        if (kept.size() > kCgramSlots) {
            m_ranked = kept;
            std::stable_sort(m_ranked.begin(), m_ranked.end(), [&](std::size_t a, std::size_t b) {
                const bool aSpare = m_converter.GlyphFallback(a).has_value();
                const bool bSpare = m_converter.GlyphFallback(b).has_value();
                return aSpare != bSpare ? bSpare : m_count[a] > m_count[b];
            });
            for (std::size_t k = kCgramSlots; k < m_ranked.size(); ++k) {
                m_lostIn[m_ranked[k]] = m_spanNumber;
            }
            std::erase_if(kept, [&](std::size_t glyph) { return m_lostIn[glyph] == m_spanNumber; });
            lost = true;
        }
        for (std::size_t k = 0; k < kept.size(); ++k) {
            m_keptIndex[kept[k]] = k;
            m_kept.push_back(static_cast<std::uint16_t>(kept[k]));
        }
        return lost;
    }

    // The second walk of a span that warns: its warnings in the order of the text, as a
    // compiler gives them.
    void WarnSpan(const Span& span, LcdResult& result) {
        m_why.clear();
        if (span.screen != kNone) {
            const std::string& name = m_screens[span.screen].name;
            m_why = " and all 8 custom characters" +
                    (name.empty() ? std::string() : " of screen '" + name + "'") + " are taken";
        }
        CodeBytes scratch;
        std::vector<PendingWarning> warnings;
        m_messages.ForEach(
            span.firstMessage, span.messageCount, [&](const Message& message, std::size_t m) {
                scratch.clear();
                warnings.clear();
                m_warnMessage = m;
                (void)m_converter.Convert(message, m, scratch, &warnings, this);
                if (m_options.width != 0) {
                    if (auto warning = CheckMessageWidth(message, scratch.size(), m_options.width,
                                                         m_options)) {
                        const std::size_t column = warning->place.column;
                        warnings.push_back(PendingWarning{m, column, std::move(*warning)});
                    }
                }
                std::stable_sort(warnings.begin(), warnings.end(),
                                 [](const PendingWarning& a, const PendingWarning& b) {
                                     return a.column < b.column;
                                 });
                for (PendingWarning& warning : warnings) {
                    result.warnings.push_back(std::move(warning.diagnostic));
                }
            });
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
        m_slotOf.assign(m_font.size(), kNone);
        m_order.assign(m_font.size(), kNone);
        std::size_t order = 0;
        for (const std::size_t glyph : m_kept) {
            if (m_slotOf[glyph] != kNone) {
                continue;
            }
            const std::span<const std::uint32_t> its(screensOf.data() + begin[glyph],
                                                     begin[glyph + 1] - begin[glyph]);
            unsigned blocked = 0;
            for (const std::size_t s : its) {
                blocked |= held[s];
            }
            std::size_t slot = 0;
            if (blocked != 0xFFU) {
                while (((blocked >> slot) & 1U) != 0) {
                    ++slot;
                }
            } else {
                std::array<std::size_t, kCgramSlots> clashes{};
                for (const std::size_t s : its) {
                    for (std::size_t k = 0; k < kCgramSlots; ++k) {
                        clashes[k] += (held[s] >> k) & 1U;
                    }
                }
                slot = static_cast<std::size_t>(std::min_element(clashes.begin(), clashes.end()) -
                                                clashes.begin());
            }
            m_slotOf[glyph] = slot;
            m_order[glyph] = order++;
            for (const std::size_t s : its) {
                held[s] = static_cast<std::uint8_t>(held[s] | (1U << slot));
            }
        }
    }

    // Each screen's plan and the codes of its glyphs. Where two of a screen's glyphs have the
    // same slot, the one that had it first keeps it and the other takes the lowest free one.
    void WriteScreens(LcdResult& result) {
        std::vector<std::size_t> moved;
        result.screens.reserve(m_screens.size());
        for (std::size_t s = 0; s < m_screens.size(); ++s) {
            const Screen& screen = m_screens[s];
            ScreenPlan& plan = result.screens.emplace_back();
            plan.name = screen.name;
            plan.firstMessage = screen.firstMessage;
            plan.messageCount = screen.messageCount;
            const std::span<const std::uint16_t> kept = KeptOf(s);
            std::array<std::size_t, kCgramSlots> owner{}; // a place in `kept`
            owner.fill(kNone);
            std::array<std::uint8_t, kCgramSlots> slotOfKept{};
            moved.clear();
            for (std::size_t k = 0; k < kept.size(); ++k) {
                const std::size_t glyph = kept[k];
                std::size_t& holder = owner[m_slotOf[glyph]];
                if (holder != kNone && m_order[kept[holder]] < m_order[glyph]) {
                    moved.push_back(k);
                    continue;
                }
                if (holder != kNone) {
                    moved.push_back(holder);
                }
                holder = k;
                slotOfKept[k] = static_cast<std::uint8_t>(m_slotOf[glyph]);
            }
            for (const std::size_t k : moved) {
                const auto free = static_cast<std::size_t>(
                    std::find(owner.begin(), owner.end(), kNone) - owner.begin());
                owner[free] = k;
                slotOfKept[k] = static_cast<std::uint8_t>(free);
            }
            for (std::size_t slot = 0; slot < kCgramSlots; ++slot) {
                if (owner[slot] == kNone) {
                    continue;
                }
                const FontGlyph& glyph = m_font[kept[owner[slot]]];
                plan.slotMask = static_cast<std::uint8_t>(plan.slotMask | (1U << slot));
                plan.cgram.resize(slot + 1, CustomCharacter{0, GlyphRows{}});
                plan.cgram[slot] = CustomCharacter{glyph.character, glyph.rows};
            }
            // A glyph's cell holds its place among the kept: most often its slot already.
            bool same = true;
            for (std::size_t k = 0; k < kept.size(); ++k) {
                same = same && slotOfKept[k] == k;
            }
            if (same || screen.messageCount == 0) {
                continue;
            }
            const std::size_t first = screen.firstMessage;
            const std::size_t begin = first == 0 ? 0 : result.ends[first - 1];
            const std::size_t end = result.ends[first + screen.messageCount - 1];
            for (std::size_t c = begin; c < end; ++c) {
                const std::uint8_t cell = result.bytes[c];
                if (cell >= kCgramMirror && cell < kCgramMirror + kCgramSlots) {
                    result.bytes[c] =
                        static_cast<std::uint8_t>(kCgramMirror + slotOfKept[cell - kCgramMirror]);
                }
            }
        }
    }

    const MessageList& m_messages;
    std::span<const Screen> m_screens;
    const LcdOptions& m_options;
    Converter m_converter;
    std::span<const FontGlyph> m_font;
    std::size_t m_spanNumber = 0;
    // The open span's glyphs: how often each is used, the distinct ones in first-use order,
    // and the glyph of each use in order.
    std::vector<std::size_t> m_count;
    std::vector<std::size_t> m_seenIn;
    std::vector<std::size_t> m_distinct;
    std::vector<std::size_t> m_ranked;
    std::vector<std::uint16_t> m_glyphs;
    std::vector<std::size_t> m_lostIn; // the span in which a glyph lost its slot
    std::vector<std::size_t> m_keptIndex;
    std::vector<std::uint16_t> m_kept; // each screen's kept glyphs, in first-use order
    std::vector<std::size_t> m_keptBegin;
    std::vector<std::size_t> m_slotOf; // the slot each glyph prefers in every screen
    std::vector<std::size_t> m_order;  // when it was given that slot
    std::string m_why;
    std::size_t m_warnMessage = 0;
};

} // namespace

LcdResult ConvertLcd(const MessageList& messages, std::span<const Screen> screens,
                     const LcdOptions& options) {
    if (screens.empty()) {
        const Screen all{{}, {}, 0, messages.size()};
        return LcdConversion(messages, std::span<const Screen>(&all, 1), options).Run();
    }
    return LcdConversion(messages, screens, options).Run();
}

LcdResult ConvertLcd(std::span<const Message> messages, const LcdOptions& options) {
    return ConvertLcd(MessageList(std::vector<Message>(messages.begin(), messages.end())), {},
                      options);
}

std::optional<Diagnostic> CheckMessageWidth(const Message& message, std::size_t cells,
                                            std::size_t width, const LcdOptions& options) {
    if (cells <= width) {
        return std::nullopt;
    }
    // A glyph takes one cell whether it keeps a slot or not, so the message alone gives the
    // same cells as in its screen.
    Converter converter(options);
    CodeBytes scratch;
    std::vector<PendingWarning> ignored;
    std::size_t column = converter.Convert(message, 0, scratch, &ignored, nullptr, width);
    if (column == kNone) {
        column = message.place.column + width;
    }
    Diagnostic warning{SourcePlace{message.place.source, message.place.line, column},
                       "message '" + message.name + "' is " + std::to_string(cells) +
                           (cells == 1 ? " character" : " characters") + "; the line holds " +
                           std::to_string(width)};
    warning.kind = DiagnosticKind::TooLong;
    return warning;
}

} // namespace displaycodes

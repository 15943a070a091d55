#include "convert/LcdConvert.h"

#include "codeconv/core/HexText.h"
#include "codeconv/core/LcdText.h"
#include "convert/Fallbacks.h"
#include "convert/Lookalikes.h"
#include "convert/Unicode.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace displaycodes {

namespace {

// A character that takes a glyph of the font: its slot is known only when its screen's
// glyphs are all counted.
struct GlyphUse {
    std::size_t message;
    std::size_t cell; // in the codes of all messages
    std::size_t column;
    std::size_t glyph; // in the font
};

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
// Code points below U+0460 (ASCII, Latin, Greek and the Cyrillic letters up to џ, where most
// texts lie) take step one from a table made once per ROM.
constexpr std::size_t kFastCodePoints = 0x460;
using FastTable = std::array<std::int16_t, kFastCodePoints>;
// The most characters a look-alike stands for: the compatibility form of U+FDFA has 18.
constexpr std::size_t kLongestForm = 18;

[[nodiscard]] std::optional<RomMatch> DirectMatch(RomName rom, std::u32string_view text) {
    if (rom == RomName::Cyrillic && IsRussianLetter(text[0])) {
        return RomMatch{codeconv::ToLcdCode(codeconv::ToWindows1251(text[0])), 1};
    }
    return MatchRom(rom, text, false);
}

const FastTable& FastTableOf(RomName rom) {
    static std::array<std::once_flag, kRomNames.size()> once;
    static std::array<FastTable, kRomNames.size()> tables{};
    const auto index = static_cast<std::size_t>(rom);
    std::call_once(once[index], [rom, &table = tables[index]] {
        table.fill(kSlow);
        for (char32_t c = 0; c < table.size(); ++c) {
            const auto alone = DirectMatch(rom, std::u32string_view(&c, 1));
            if (alone && !StartsPairKey(rom, c)) {
                table[c] = alone->code;
            }
        }
    });
    return tables[index];
}

[[nodiscard]] std::string CodesText(std::span<const std::uint8_t> codes) {
    std::string text;
    for (const std::uint8_t code : codes) {
        text += (text.empty() ? "0x" : " 0x") + codeconv::HexDigits(code);
    }
    return text;
}

class Converter {
public:
    explicit Converter(const LcdOptions& options)
        : m_options(options), m_fast(FastTableOf(options.rom)),
          m_glyphFallbacks(CgramFont().size()) {}

    // Appends the cells of one message. Stops once it holds more than `limit` cells and
    // returns the column of the character that went past; else kNone.
    std::size_t Convert(const Message& message, std::size_t index, std::vector<std::uint8_t>& cells,
                        std::vector<PendingWarning>& warnings, std::size_t limit = kNone) {
        const std::u32string_view text = message.text;
        const std::size_t stop = limit == kNone ? kNone : cells.size() + limit;
        std::size_t last = kNone; // the column of the character before
        std::size_t i = 0;
        while (i < text.size()) {
            if (cells.size() > stop) {
                return last;
            }
            last = message.place.column + i;
            char32_t c = text[i];
            if (c < m_fast.size() && m_fast[c] != kSlow &&
                (i + 1 == text.size() || !IsCombiningMark(text[i + 1]))) {
                cells.push_back(static_cast<std::uint8_t>(m_fast[c]));
                ++i;
                continue;
            }
            std::size_t length = 1;
            if (i + 1 < text.size() && IsCombiningMark(text[i + 1])) {
                if (const auto composed = Compose(c, text[i + 1])) {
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
            if (m_options.cgram) {
                if (const FontGlyph* glyph = FindFontGlyph(c)) {
                    const auto font = static_cast<std::size_t>(glyph - CgramFont().data());
                    m_uses.push_back(GlyphUse{index, cells.size(), column, font});
                    cells.push_back(kUnknownCode);
                    continue;
                }
            }
            const SourcePlace place{message.place.source, message.place.line, column};
            const std::optional<Fallback> fallback = FindFallback(c);
            cells.push_back(fallback ? fallback->code : kUnknownCode);
            warnings.push_back(PendingWarning{index, column, Warning(place, c, fallback, "")});
        }
        return cells.size() > stop ? last : kNone;
    }

    [[nodiscard]] const std::vector<GlyphUse>& Uses() const { return m_uses; }

    // The last resort of the character of a font glyph, looked up once a run.
    [[nodiscard]] const std::optional<Fallback>& GlyphFallback(std::size_t glyph) {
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
    [[nodiscard]] bool AppendShown(std::u32string_view text,
                                   std::vector<std::uint8_t>& cells) const {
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
    [[nodiscard]] bool Lookalike(char32_t c, std::vector<std::uint8_t>& cells) const {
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
        std::vector<std::uint8_t> codes;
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
    std::vector<GlyphUse> m_uses;
    std::vector<GlyphFallbackCache> m_glyphFallbacks;
};

// The custom characters of every screen: which glyphs keep a slot, and which slot.
class SlotPlanner {
public:
    SlotPlanner(std::span<const Message> messages, std::span<const Screen> screens,
                Converter& converter)
        : m_messages(messages), m_screens(screens), m_converter(converter),
          m_uses(converter.Uses()), m_font(CgramFont()) {}

    void Plan(LcdResult& result, std::vector<PendingWarning>& warnings) {
        ChooseKept();
        ChooseSlots();
        WriteScreens(result, warnings);
    }

private:
    // The glyph uses of screen s: uses are in message order, screens contiguous runs.
    [[nodiscard]] std::span<const GlyphUse> UsesOf(std::size_t s) const {
        const Screen& screen = m_screens[s];
        auto byMessage = [](const GlyphUse& use, std::size_t m) { return use.message < m; };
        const auto first =
            std::lower_bound(m_uses.begin(), m_uses.end(), screen.firstMessage, byMessage);
        const auto last = std::lower_bound(first, m_uses.end(),
                                           screen.firstMessage + screen.messageCount, byMessage);
        return {first, last};
    }

    // Per screen, its glyphs in the order of first use, up to 8 of them: those without a
    // last resort first, then the most used, then the first used.
    void ChooseKept() {
        std::vector<std::size_t> count(m_font.size(), 0);
        std::vector<std::size_t> seenIn(m_font.size(), kNone);
        std::vector<std::size_t> distinct;
        std::vector<std::size_t> ranked;
        m_keptBegin.reserve(m_screens.size() + 1);
        m_keptBegin.push_back(0);
        for (std::size_t s = 0; s < m_screens.size(); ++s) {
            distinct.clear();
            for (const GlyphUse& use : UsesOf(s)) {
                if (seenIn[use.glyph] != s) {
                    seenIn[use.glyph] = s;
                    count[use.glyph] = 0;
                    distinct.push_back(use.glyph);
                }
                ++count[use.glyph];
            }
            if (distinct.size() > kCgramSlots) {
                ranked = distinct;
                std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
                    const bool aSpare = m_converter.GlyphFallback(a).has_value();
                    const bool bSpare = m_converter.GlyphFallback(b).has_value();
                    return aSpare != bSpare ? bSpare : count[a] > count[b];
                });
                // The losers are marked by a count of zero; the winners keep first-use order.
                for (std::size_t k = kCgramSlots; k < ranked.size(); ++k) {
                    count[ranked[k]] = 0;
                }
                std::erase_if(distinct, [&](std::size_t glyph) { return count[glyph] == 0; });
            }
            m_kept.insert(m_kept.end(), distinct.begin(), distinct.end());
            m_keptBegin.push_back(m_kept.size());
        }
    }

    [[nodiscard]] std::span<const std::size_t> KeptOf(std::size_t s) const {
        return std::span<const std::size_t>(m_kept).subspan(m_keptBegin[s],
                                                            m_keptBegin[s + 1] - m_keptBegin[s]);
    }

    // One slot per glyph for all screens, as a greedy colouring: in the order of first use,
    // each glyph takes the lowest slot that no glyph beside it in any of its screens holds
    // yet, or, where all are held, the one held in the fewest of its screens.
    void ChooseSlots() {
        // The screens that keep each glyph, grouped by glyph.
        std::vector<std::size_t> begin(m_font.size() + 1, 0);
        for (const std::size_t glyph : m_kept) {
            ++begin[glyph + 1];
        }
        for (std::size_t g = 0; g < m_font.size(); ++g) {
            begin[g + 1] += begin[g];
        }
        std::vector<std::size_t> screensOf(m_kept.size());
        std::vector<std::size_t> next(begin.begin(), begin.end() - 1);
        for (std::size_t s = 0; s < m_screens.size(); ++s) {
            for (const std::size_t glyph : KeptOf(s)) {
                screensOf[next[glyph]++] = s;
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
            const std::span<const std::size_t> its(screensOf.data() + begin[glyph],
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
    void WriteScreens(LcdResult& result, std::vector<PendingWarning>& warnings) {
        std::vector<std::size_t> localSlot(m_font.size(), kNone);
        std::vector<std::size_t> stamp(m_font.size(), kNone);
        std::vector<bool> written(m_uses.size(), false);
        std::vector<std::size_t> moved;
        result.screens.reserve(m_screens.size());
        for (std::size_t s = 0; s < m_screens.size(); ++s) {
            const Screen& screen = m_screens[s];
            ScreenPlan& plan = result.screens.emplace_back();
            plan.name = screen.name;
            plan.firstMessage = screen.firstMessage;
            plan.messageCount = screen.messageCount;
            std::array<std::size_t, kCgramSlots> owner{};
            owner.fill(kNone);
            moved.clear();
            for (const std::size_t glyph : KeptOf(s)) {
                stamp[glyph] = s;
                std::size_t& holder = owner[m_slotOf[glyph]];
                if (holder != kNone && m_order[holder] < m_order[glyph]) {
                    moved.push_back(glyph);
                    continue;
                }
                if (holder != kNone) {
                    moved.push_back(holder);
                }
                holder = glyph;
                localSlot[glyph] = m_slotOf[glyph];
            }
            for (const std::size_t glyph : moved) {
                const auto free = static_cast<std::size_t>(
                    std::find(owner.begin(), owner.end(), kNone) - owner.begin());
                owner[free] = glyph;
                localSlot[glyph] = free;
            }
            for (std::size_t slot = 0; slot < kCgramSlots; ++slot) {
                if (owner[slot] == kNone) {
                    continue;
                }
                plan.slotMask = static_cast<std::uint8_t>(plan.slotMask | (1U << slot));
                plan.cgram.resize(slot + 1, CustomCharacter{0, GlyphRows{}});
                plan.cgram[slot] =
                    CustomCharacter{m_font[owner[slot]].character, m_font[owner[slot]].rows};
            }
            std::string why; // made for the first glyph that finds no slot
            for (const GlyphUse& use : UsesOf(s)) {
                written[static_cast<std::size_t>(&use - m_uses.data())] = true;
                if (stamp[use.glyph] == s) {
                    result.bytes[use.cell] =
                        static_cast<std::uint8_t>(kCgramMirror + localSlot[use.glyph]);
                    continue;
                }
                if (why.empty()) {
                    why =
                        " and all 8 custom characters" +
                        (screen.name.empty() ? std::string() : " of screen '" + screen.name + "'") +
                        " are taken";
                }
                LoseSlot(use, why, result, warnings);
            }
        }
        // Messages in no screen have no custom characters.
        for (std::size_t u = 0; u < m_uses.size(); ++u) {
            if (!written[u]) {
                LoseSlot(m_uses[u], "", result, warnings);
            }
        }
    }

    void LoseSlot(const GlyphUse& use, const std::string& why, LcdResult& result,
                  std::vector<PendingWarning>& warnings) {
        const std::optional<Fallback>& fallback = m_converter.GlyphFallback(use.glyph);
        result.bytes[use.cell] = fallback ? fallback->code : kUnknownCode;
        const Message& message = m_messages[use.message];
        warnings.push_back(PendingWarning{
            use.message, use.column,
            m_converter.Warning(SourcePlace{message.place.source, message.place.line, use.column},
                                m_font[use.glyph].character, fallback, why)});
    }

    std::span<const Message> m_messages;
    std::span<const Screen> m_screens;
    Converter& m_converter;
    const std::vector<GlyphUse>& m_uses;
    std::span<const FontGlyph> m_font;
    std::vector<std::size_t> m_kept; // each screen's kept glyphs, in first-use order
    std::vector<std::size_t> m_keptBegin;
    std::vector<std::size_t> m_slotOf; // the slot each glyph prefers in every screen
    std::vector<std::size_t> m_order;  // when it was given that slot
};

} // namespace

LcdResult ConvertLcd(std::span<const Message> messages, const LcdOptions& options) {
    const Screen all{{}, {}, 0, messages.size()};
    return ConvertLcd(messages, std::span<const Screen>(&all, 1), options);
}

LcdResult ConvertLcd(std::span<const Message> messages, std::span<const Screen> screens,
                     const LcdOptions& options) {
    if (screens.empty()) {
        return ConvertLcd(messages, options);
    }
    LcdResult result;
    Converter converter(options);
    std::vector<std::uint8_t>& cells = result.bytes;
    std::vector<PendingWarning> warnings;
    std::size_t characters = 0;
    for (const Message& message : messages) {
        characters += message.text.size();
    }
    cells.reserve(characters);
    result.ends.reserve(messages.size());
    for (std::size_t m = 0; m < messages.size(); ++m) {
        (void)converter.Convert(messages[m], m, cells, warnings);
        result.ends.push_back(cells.size());
    }
    SlotPlanner(messages, screens, converter).Plan(result, warnings);

    if (options.width != 0) {
        for (std::size_t m = 0; m < messages.size(); ++m) {
            if (auto warning = CheckMessageWidth(messages[m], result.Codes(m).size(), options.width,
                                                 options)) {
                const std::size_t column = warning->place.column;
                warnings.push_back(PendingWarning{m, column, std::move(*warning)});
            }
        }
    }
    // Warnings in the order of the text, as a compiler gives them.
    std::stable_sort(
        warnings.begin(), warnings.end(), [](const PendingWarning& a, const PendingWarning& b) {
            return a.message != b.message ? a.message < b.message : a.column < b.column;
        });
    result.warnings.reserve(warnings.size());
    for (PendingWarning& warning : warnings) {
        result.warnings.push_back(std::move(warning.diagnostic));
    }
    return result;
}

std::optional<Diagnostic> CheckMessageWidth(const Message& message, std::size_t cells,
                                            std::size_t width, const LcdOptions& options) {
    if (cells <= width) {
        return std::nullopt;
    }
    // A glyph takes one cell whether it keeps a slot or not, so the message alone gives the
    // same cells as in its screen.
    Converter converter(options);
    std::vector<std::uint8_t> scratch;
    std::vector<PendingWarning> ignored;
    std::size_t column = converter.Convert(message, 0, scratch, ignored, width);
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

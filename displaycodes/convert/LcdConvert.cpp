#include "convert/LcdConvert.h"

#include "codeconv/core/LcdText.h"
#include "convert/Lookalikes.h"
#include "convert/Unicode.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace displaycodes {

namespace {

// A character that takes a glyph of the font: its slot is known only when all are counted.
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

[[nodiscard]] bool IsRussianLetter(char32_t c) {
    return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

class Converter {
public:
    explicit Converter(const LcdOptions& options) : m_options(options) {
        // Most texts are ASCII, Latin and Cyrillic: their step one, looked up once.
        m_fast.fill(kSlow);
        for (char32_t c = 0; c < m_fast.size(); ++c) {
            const auto alone = Direct(std::u32string_view(&c, 1));
            if (alone && !StartsPairKey(m_options.rom, c)) {
                m_fast[c] = alone->code;
            }
        }
    }

    // Appends the cells of one message.
    void Convert(const Message& message, std::size_t index, std::vector<std::uint8_t>& cells,
                 std::vector<PendingWarning>& warnings) {
        const std::u32string_view text = message.text;
        std::size_t i = 0;
        while (i < text.size()) {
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
            cells.push_back(kUnknownCode);
            warnings.push_back(PendingWarning{
                index, column,
                Diagnostic{SourcePlace{message.place.source, message.place.line, column},
                           CharacterName(c) + " is not in ROM " +
                               std::string(RomNameText(m_options.rom)) + "; written as 0x3F"}});
        }
    }

    [[nodiscard]] const std::vector<GlyphUse>& Uses() const { return m_uses; }

private:
    // Step one: the ROM shows the character itself.
    [[nodiscard]] std::optional<RomMatch> Direct(std::u32string_view text) const {
        if (m_options.rom == RomName::Cyrillic && IsRussianLetter(text[0])) {
            return RomMatch{codeconv::ToLcdCode(codeconv::ToWindows1251(text[0])), 1};
        }
        return MatchRom(m_options.rom, text, false);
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

    static constexpr std::int16_t kSlow = -1;
    // The most characters a look-alike stands for: the compatibility form of U+FDFA has 18.
    static constexpr std::size_t kLongestForm = 18;
    // Code points below U+0460 (ASCII, Latin, Greek and the Cyrillic letters up to џ, where
    // most texts lie) take step one from a table made once.
    static constexpr std::size_t kFastCodePoints = 0x460;

    const LcdOptions& m_options;
    std::array<std::int16_t, kFastCodePoints> m_fast{};
    std::vector<GlyphUse> m_uses;
};

} // namespace

LcdResult ConvertLcd(std::span<const Message> messages, const LcdOptions& options) {
    const Screen all{{}, {}, 0, messages.size()};
    return ConvertLcd(messages, std::span<const Screen>(&all, 1), options);
}

LcdResult ConvertLcd(std::span<const Message> messages, std::span<const Screen> screens,
                     const LcdOptions& options) {
    // One plan for all messages until screens have their own.
    (void)screens;
    LcdResult result;
    ScreenPlan& plan = result.screens.emplace_back();
    plan.messageCount = messages.size();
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
        converter.Convert(messages[m], m, cells, warnings);
        result.ends.push_back(cells.size());
    }

    // The eight glyphs used most often keep slots (ties: first use), numbered by first use.
    const std::span<const FontGlyph> font = CgramFont();
    std::vector<std::size_t> count(font.size(), 0);
    std::vector<std::size_t> firstUse;
    for (const GlyphUse& use : converter.Uses()) {
        if (count[use.glyph]++ == 0) {
            firstUse.push_back(use.glyph);
        }
    }
    std::vector<std::size_t> kept = firstUse;
    std::stable_sort(kept.begin(), kept.end(),
                     [&](std::size_t a, std::size_t b) { return count[a] > count[b]; });
    if (kept.size() > kCgramSlots) {
        kept.resize(kCgramSlots);
    }
    std::vector<int> slotOf(font.size(), -1);
    for (const std::size_t glyph : firstUse) {
        if (std::find(kept.begin(), kept.end(), glyph) != kept.end()) {
            plan.slotMask = static_cast<std::uint8_t>(plan.slotMask | (1U << plan.cgram.size()));
            slotOf[glyph] = static_cast<int>(plan.cgram.size());
            plan.cgram.push_back(CustomCharacter{font[glyph].character, font[glyph].rows});
        }
    }
    for (const GlyphUse& use : converter.Uses()) {
        if (slotOf[use.glyph] >= 0) {
            cells[use.cell] = static_cast<std::uint8_t>(kCgramMirror + slotOf[use.glyph]);
        }
    }

    for (const GlyphUse& use : converter.Uses()) {
        const std::size_t glyph = use.glyph;
        if (slotOf[glyph] < 0) {
            const Message& message = messages[use.message];
            warnings.push_back(PendingWarning{
                use.message, use.column,
                Diagnostic{SourcePlace{message.place.source, message.place.line, use.column},
                           CharacterName(font[glyph].character) + " is not in ROM " +
                               std::string(RomNameText(options.rom)) +
                               " and all 8 custom characters are taken; written as 0x3F"}});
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

} // namespace displaycodes

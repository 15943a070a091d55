#pragma once

#include "lcd/CgramFont.h"
#include "messages/IndexIterator.h"
#include "messages/Message.h"
#include "messages/MessagesFile.h"
#include "roms/Rom.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace displaycodes {

// The glyphs that custom characters are drawn from where the user's glyph files add to the
// font: sorted by character, each once, a user's glyph in place of the font's of its
// character. places[i] is where glyph i stands in its file; its source is empty for the
// font's own.
struct GlyphSet {
    std::vector<FontGlyph> glyphs;
    std::vector<SourcePlace> places;
};
// A glyph is named by 16 bits in each use the converter keeps.
inline constexpr std::size_t kMostGlyphs = std::size_t{1} << 16U;

struct LcdOptions {
    RomName rom = RomName::Cyrillic;
    bool lookalikes = true;
    bool cgram = true;
    bool fallbacks = true;            // the other case, the letter without its marks
    std::size_t width = 0;            // a message of more cells warns; 0 checks nothing
    const GlyphSet* glyphs = nullptr; // nullptr: the font alone
    // The result keeps this many warnings, the first in the order of the text, and counts the
    // rest; under stopAtWarning the walk stops once it has one (--strict), its result
    // incomplete.
    std::size_t keptWarnings = kKeptWarnings;
    bool stopAtWarning = false;
};

// The controller has eight custom characters; a message writes slot s as 0x08 + s, the ROM's
// mirror of 0x00-0x07, so no message holds a zero byte.
inline constexpr std::size_t kCgramSlots = 8;
inline constexpr std::uint8_t kCgramMirror = 0x08;
inline constexpr std::uint8_t kUnknownCode = 0x3F; // "?"

struct CustomCharacter {
    char32_t character;
    GlyphRows rows;
    std::string_view source{}; // the glyph file it came from; empty for the font's
};

// One screen's custom characters: cgram[s] is slot s, up to the last slot the screen uses; a
// slot it leaves free (character 0) holds no dots. A glyph that several screens keep has the
// same slot in each wherever their other glyphs allow, so that firmware which rewrites only
// the slots that differ between two screens rewrites few.
struct ScreenPlan {
    std::string name;
    std::size_t firstMessage = 0;
    std::size_t messageCount = 0;
    std::vector<CustomCharacter> cgram;
    std::uint8_t slotMask = 0; // bit s set where the screen's codes use slot s
};

// The screens' plans, each made when asked for from its screen and its custom characters:
// the converter keeps those only for the screens that have some, sorted by screen and found
// by halves, beside the screens as the reader keeps them, so that a screen without custom
// characters costs nothing here. Plans made whole (a tool's, a test's) come after.
class ScreenPlans {
public:
    ScreenPlans() = default;
    explicit ScreenPlans(ScreenList screens) : m_screens(std::move(screens)) {}
    // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions): plans made whole
    ScreenPlans(std::vector<ScreenPlan> plans) : m_made(std::move(plans)) {}
    ScreenPlans(std::initializer_list<ScreenPlan> plans) : m_made(plans) {}

    [[nodiscard]] std::size_t size() const { return m_screens.size() + m_made.size(); }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] ScreenPlan operator[](std::size_t s) const;
    [[nodiscard]] ScreenPlan front() const { return (*this)[0]; }
    [[nodiscard]] ScreenPlan back() const { return (*this)[size() - 1]; }
    // Plan `s`'s name (valid as long as the plans) and messages, without the rest of it.
    [[nodiscard]] std::string_view Name(std::size_t s) const {
        return s < m_screens.size() ? m_screens.Name(s)
                                    : std::string_view(m_made[s - m_screens.size()].name);
    }
    [[nodiscard]] std::size_t FirstMessage(std::size_t s) const {
        return s < m_screens.size() ? m_screens.FirstMessage(s)
                                    : m_made[s - m_screens.size()].firstMessage;
    }
    [[nodiscard]] std::size_t MessageCount(std::size_t s) const {
        return s < m_screens.size() ? m_screens.MessageCount(s)
                                    : m_made[s - m_screens.size()].messageCount;
    }

    // Screen `s`'s custom characters, after those of the screens before it.
    void SetCgram(std::size_t s, std::vector<CustomCharacter> cgram, std::uint8_t slotMask);
    ScreenPlan& emplace_back() { return m_made.emplace_back(); }
    void push_back(ScreenPlan plan) { m_made.push_back(std::move(plan)); }

    // The plans in order, each made as operator[] makes it.
    using Iterator = IndexIterator<ScreenPlans, ScreenPlan>;
    [[nodiscard]] Iterator begin() const { return {this, 0}; }
    [[nodiscard]] Iterator end() const { return {this, size()}; }

private:
    struct Cgram {
        std::uint32_t screen;
        std::uint8_t slotMask;
        std::vector<CustomCharacter> cgram;
    };
    ScreenList m_screens;
    std::vector<Cgram> m_cgrams;
    std::vector<ScreenPlan> m_made;
};

// An allocator that leaves new elements as they are: the converter writes every code it makes
// room for, and zeroing the room first would cost a pass over all of it.
template <typename T> struct UninitializedAllocator : std::allocator<T> {
    UninitializedAllocator() = default;
    template <typename U>
    explicit UninitializedAllocator(const UninitializedAllocator<U>& /*other*/) noexcept {}
    template <typename U> struct rebind { using other = UninitializedAllocator<U>; };
    template <typename U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
    template <typename U, typename... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};
using CodeBytes = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

struct LcdResult {
    // The codes of all messages one after another, and where each message's codes end.
    CodeBytes bytes;
    // 32 bits hold any count: the input limit of 256 MiB makes at most 6 codes a byte.
    std::vector<std::uint32_t> ends;
    ScreenPlans screens;
    // In the order of the text. Each of kind Fallback or Unknown, a character written as a
    // last resort or as "?", names in writtenCell the message and the cell of its codes that
    // show it, whichever step wrote it: a tool can mark that cell without converting again.
    std::vector<Diagnostic> warnings;
    std::size_t warningsNotKept = 0; // past LcdOptions::keptWarnings
    // The walk stopped at a warning (LcdOptions::stopAtWarning): the codes are incomplete.
    bool stopped = false;
    // A text that does not decode, where the reader left the texts to the converter
    // (TextCheck::Later): nothing else of the result counts.
    std::optional<Diagnostic> error;

    [[nodiscard]] std::size_t MessageCount() const { return ends.size(); }
    [[nodiscard]] std::span<const std::uint8_t> Codes(std::size_t message) const {
        const std::size_t begin = message == 0 ? 0 : ends[message - 1];
        return std::span<const std::uint8_t>(bytes).subspan(begin, ends[message] - begin);
    }
};

// Converts all messages for one display: each character is the ROM's own code, else a
// look-alike that the ROM shows, else a custom character, else (with a warning) its other
// case or its letter without marks where the ROM shows that, else "?" and a warning.
// Each screen has up to 8 custom characters of its own; where it needs more, the characters
// without such a last resort keep slots first, then the most used, then the first used. A
// character that loses its slot may also be written, with a warning, as the custom character
// of its letter without marks that its screen keeps (й as и's), and counts as having a last
// resort where that letter is a custom character of the screen. The screens are contiguous
// runs of the messages in order; none at all is one screen of all.
// A message of more than options.width cells warns at the character that goes past the line:
// "message 'title' is 17 characters; the line holds 16".
[[nodiscard]] LcdResult ConvertLcd(const MessageList& messages, const ScreenList& screens,
                                   const LcdOptions& options);

[[nodiscard]] LcdResult ConvertLcd(std::span<const Message> messages, const LcdOptions& options);

// How the conversion shows each of `characters` before it looks for a glyph, which then is
// never used: None where it takes the glyph.
enum class WithoutGlyph : std::uint8_t { None, RomCode, Lookalike };
[[nodiscard]] std::vector<WithoutGlyph> ShownWithoutGlyph(std::span<const char32_t> characters,
                                                          const LcdOptions& options);

} // namespace displaycodes

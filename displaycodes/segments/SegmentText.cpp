#include "segments/SegmentText.h"

#include "text/Unicode.h"

#include "codeconv/core/DigitTable.h"
#include "segpick/core/DigitTable.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <system_error>

namespace displaycodes {

namespace {

constexpr std::uint8_t A = 1U << 0;
constexpr std::uint8_t B = 1U << 1;
constexpr std::uint8_t C = 1U << 2;
constexpr std::uint8_t D = 1U << 3;
constexpr std::uint8_t E = 1U << 4;
constexpr std::uint8_t F = 1U << 5;
constexpr std::uint8_t G = 1U << 6;

constexpr char32_t kFirstPrintable = U' ';
constexpr char32_t kLastPrintable = U'~';

// The shapes of Linux's seven-segment map, so a display reads the same under both; upper and
// lower case letters keep their own shapes where the segments allow.
constexpr std::array<std::uint8_t, kLastPrintable - kFirstPrintable + 1> kAsciiGlyphs{
    0,                         // space
    E | F,                     // !
    B | F,                     // "
    B | C | E | F,             // #
    A | C | D | F | G,         // $
    C | F,                     // %
    A | C | D | E | F | G,     // &
    F,                         // '
    A | D | E | F,             // (
    A | B | C | D,             // )
    B | C | E | F | G,         // *
    B | C | G,                 // +
    E,                         // ,
    G,                         // -
    E,                         // . (text lights the dot instead)
    B | E | G,                 // /
    A | B | C | D | E | F,     // 0
    B | C,                     // 1
    A | B | D | E | G,         // 2
    A | B | C | D | G,         // 3
    B | C | F | G,             // 4
    A | C | D | F | G,         // 5
    A | C | D | E | F | G,     // 6
    A | B | C,                 // 7
    A | B | C | D | E | F | G, // 8
    A | B | C | D | F | G,     // 9
    D | G,                     // :
    D | G,                     // ;
    A | F | G,                 // <
    D | G,                     // =
    A | B | G,                 // >
    A | B | C | F,             // ?
    A | B | D | E | F | G,     // @
    A | B | C | E | F | G,     // A
    A | B | C | D | E | F | G, // B
    A | D | E | F,             // C
    A | B | C | D | E | F,     // D
    A | D | E | F | G,         // E
    A | E | F | G,             // F
    A | B | C | D | F | G,     // G
    B | C | E | F | G,         // H
    B | C,                     // I
    B | C | D,                 // J
    B | C | E | F | G,         // K
    D | E | F,                 // L
    A | B | C | E | F,         // M
    A | B | C | E | F,         // N
    A | B | C | D | E | F,     // O
    A | B | E | F | G,         // P
    A | B | C | D | E | F,     // Q
    A | B | C | E | F | G,     // R
    A | C | D | F | G,         // S
    D | E | F | G,             // T
    B | C | D | E | F,         // U
    B | C | D | E | F,         // V
    B | C | D | E | F | G,     // W
    B | C | E | F | G,         // X
    B | C | F | G,             // Y
    A | B | D | E | G,         // Z
    A | D | E | F,             // [
    C | F | G,                 // backslash
    A | B | C | D,             // ]
    A | B | F,                 // ^
    D,                         // _
    B,                         // `
    A | B | C | E | F | G,     // a
    C | D | E | F | G,         // b
    D | E | G,                 // c
    B | C | D | E | G,         // d
    A | D | E | F | G,         // e
    A | E | F | G,             // f
    A | B | C | D | F | G,     // g
    C | E | F | G,             // h
    C,                         // i
    C | D,                     // j
    C | E | F | G,             // k
    D | E | F,                 // l
    A | B | C | E | F,         // m
    C | E | G,                 // n
    C | D | E | G,             // o
    A | B | E | F | G,         // p
    A | B | C | F | G,         // q
    E | G,                     // r
    A | C | D | F | G,         // s
    D | E | F | G,             // t
    C | D | E,                 // u
    C | D | E,                 // v
    B | C | D | E | F | G,     // w
    B | C | E | F | G,         // x
    B | C | D | F | G,         // y
    A | B | D | E | G,         // z
    A | D | E | F,             // {
    E | F,                     // |
    A | B | C | D,             // }
    A,                         // ~
};

// Segments a..dp here are the converter's letters a..g and its dot, in the same order.
static_assert(codeconv::kLetterFlags.size() == kSegmentCount);

std::string WiringError(std::string_view item, std::string_view problem) {
    return "invalid wiring '" + std::string(item) + "': " + std::string(problem);
}

std::string PositionsError(std::string_view text, std::string_view problem) {
    return "invalid positions '" + std::string(text) + "': " + std::string(problem);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The items between commas; an empty text is one empty item.
std::vector<std::string_view> SplitItems(std::string_view text) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            items.push_back(text.substr(start));
            return items;
        }
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

} // namespace

Parsed<SegmentWiring> ParseWiring(std::string_view text) {
    if (text.empty()) {
        return {std::nullopt, "invalid wiring: empty, expected segment=bit items such as a=0"};
    }
    SegmentWiring wiring{};
    std::array<bool, kSegmentCount> named{};
    for (const std::string_view item : SplitItems(text)) {
        if (item.empty()) {
            return {std::nullopt, WiringError(text, "empty item")};
        }
        if (std::any_of(item.begin(), item.end(), IsSpace)) {
            return {std::nullopt, WiringError(item, "spaces are not allowed")};
        }
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            return {std::nullopt, WiringError(item, "expected segment=bit")};
        }
        const std::string_view name = item.substr(0, equals);
        const std::string_view bit = item.substr(equals + 1);
        if (name.empty()) {
            return {std::nullopt, WiringError(item, "missing segment name")};
        }
        const auto* found = std::find(kSegmentNames.begin(), kSegmentNames.end(), name);
        if (found == kSegmentNames.end()) {
            return {std::nullopt, WiringError(item, "unknown segment '" + std::string(name) +
                                                        "', expected a, b, c, d, e, f, g or dp")};
        }
        if (bit.size() != 1 || bit[0] < '0' || bit[0] > '7') {
            return {std::nullopt, WiringError(item, "bit must be 0 to 7")};
        }
        const auto segment = static_cast<std::size_t>(found - kSegmentNames.begin());
        if (named[segment]) {
            return {std::nullopt,
                    WiringError(item, "segment " + std::string(name) + " is named twice")};
        }
        named[segment] = true;
        wiring.masks[segment] = static_cast<std::uint8_t>(1U << (bit[0] - '0'));
    }
    return {wiring, {}};
}

SegmentWiring WiringFromSettings(const segpick::Settings& settings) {
    SegmentWiring wiring{};
    static_assert(segpick::kSegmentCount == kSegmentCount);
    std::copy(settings.masks.begin(), settings.masks.end(), wiring.masks.begin());
    wiring.anode = settings.invert;
    return wiring;
}

bool HasOneBitPerSegment(const SegmentWiring& wiring) {
    return std::all_of(wiring.masks.begin(), wiring.masks.end(),
                       [](std::uint8_t mask) { return std::popcount(mask) <= 1; });
}

std::optional<codeconv::BoxSelection> ToBoxSelection(const SegmentWiring& wiring) {
    if (!HasOneBitPerSegment(wiring)) {
        return std::nullopt;
    }
    codeconv::BoxSelection boxes{};
    for (std::size_t segment = 0; segment < kSegmentCount; ++segment) {
        const std::uint8_t mask = wiring.masks[segment];
        boxes[static_cast<std::size_t>(codeconv::kLetterFlags[segment])] =
            mask == 0 ? -1 : std::countr_zero(mask);
    }
    return boxes;
}

std::string DigitsLine(const SegmentWiring& wiring, bool fromSettings) {
    const std::optional<codeconv::BoxSelection> boxes = ToBoxSelection(wiring);
    if (fromSettings || !boxes) {
        const segpick::Masks masks = wiring.masks;
        return segpick::CArrayText(segpick::DigitTable(masks, wiring.anode));
    }
    return codeconv::CArrayText(wiring.anode ? codeconv::AnodeDigitTable(*boxes)
                                             : codeconv::CathodeDigitTable(*boxes));
}

std::uint8_t AsciiGlyph(char32_t character) {
    if (character < kFirstPrintable || character > kLastPrintable) {
        return 0;
    }
    return kAsciiGlyphs[character - kFirstPrintable];
}

TextPositions SplitPositions(std::u32string_view text) {
    TextPositions positions;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char32_t character = text[index];
        if (character == U'.') {
            if (!positions.lit.empty() && (positions.lit.back() & kDotSegment) == 0) {
                positions.lit.back() |= kDotSegment;
            } else {
                positions.lit.push_back(kDotSegment);
            }
            continue;
        }
        if (character < kFirstPrintable || character > kLastPrintable) {
            positions.blanks.push_back({index, character});
        }
        positions.lit.push_back(AsciiGlyph(character));
    }
    return positions;
}

std::uint8_t PortByte(std::uint8_t lit, const SegmentWiring& wiring) {
    unsigned code = 0;
    for (std::size_t segment = 0; segment < kSegmentCount; ++segment) {
        if ((lit >> segment) & 1U) {
            code |= wiring.masks[segment];
        }
    }
    return static_cast<std::uint8_t>(wiring.anode ? ~code : code);
}

std::vector<std::uint8_t> PortBytes(std::span<const std::uint8_t> lit,
                                    const SegmentWiring& wiring) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(lit.size());
    for (const std::uint8_t segments : lit) {
        bytes.push_back(PortByte(segments, wiring));
    }
    return bytes;
}

Parsed<PositionOrder> ParsePositions(std::string_view text) {
    PositionOrder order;
    for (const std::string_view item : SplitItems(text)) {
        if (item.empty()) {
            return {std::nullopt, PositionsError(text, "expected numbers separated by commas")};
        }
        std::size_t position = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), position);
        if (error == std::errc::result_out_of_range) {
            return {std::nullopt, PositionsError(text, std::string(item) + " is too large")};
        }
        if (error != std::errc{} || end != item.data() + item.size()) {
            return {std::nullopt,
                    PositionsError(text, "'" + std::string(item) + "' is not a position number")};
        }
        if (std::find(order.begin(), order.end(), position) != order.end()) {
            return {std::nullopt,
                    PositionsError(text, "position " + std::to_string(position) + " is repeated")};
        }
        order.push_back(position);
    }
    return {order, {}};
}

std::string CheckPositions(const PositionOrder& order, std::size_t positionCount) {
    if (order.size() != positionCount) {
        return "positions list has " + std::to_string(order.size()) +
               (order.size() == 1 ? " number" : " numbers") + " but the text takes " +
               std::to_string(positionCount) + (positionCount == 1 ? " position" : " positions");
    }
    std::vector<bool> seen(positionCount, false);
    for (const std::size_t position : order) {
        if (position >= positionCount) {
            return "position " + std::to_string(position) + " is past the text's " +
                   std::to_string(positionCount) + " positions (0 to " +
                   std::to_string(positionCount - 1) + ")";
        }
        if (seen[position]) {
            return "position " + std::to_string(position) + " is repeated";
        }
        seen[position] = true;
    }
    return {};
}

SegmentResult ConvertSegments(std::span<const Message> messages, const SegmentWiring& wiring,
                              const std::optional<PositionOrder>& order) {
    SegmentResult result;
    for (const Message& message : messages) {
        const TextPositions positions = SplitPositions(message.text);
        for (const BlankCharacter& blank : positions.blanks) {
            result.warnings.push_back(
                Diagnostic{SourcePlace{message.place.source, message.place.line,
                                       message.place.column + blank.index},
                           CharacterName(blank.character) +
                               " has no seven-segment glyph; written as a blank position"});
        }
        std::vector<std::uint8_t> bytes = PortBytes(positions.lit, wiring);
        if (order) {
            const std::string problem = CheckPositions(*order, bytes.size());
            if (!problem.empty()) {
                result.error = Diagnostic{message.place, problem};
                return result;
            }
            bytes = InSendingOrder(bytes, *order);
        }
        result.bytes.insert(result.bytes.end(), bytes.begin(), bytes.end());
        result.ends.push_back(result.bytes.size());
    }
    return result;
}

std::vector<std::uint8_t> InSendingOrder(std::span<const std::uint8_t> bytes,
                                         const PositionOrder& order) {
    std::vector<std::uint8_t> sent;
    sent.reserve(order.size());
    for (const std::size_t position : order) {
        sent.push_back(bytes[position]);
    }
    return sent;
}

} // namespace displaycodes

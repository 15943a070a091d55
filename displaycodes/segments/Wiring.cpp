/*
 * Turns wiring and position-order texts into checked values, then applies them to lit-segment
 * bytes. A wiring, from text or from settings, is one mask per segment plus the anode flag;
 * PortByte combines the masks of the lit segments, and DigitTable hands the same wiring to the
 * converter's routines. An order is checked in two steps: ParsePositions sees only the list
 * itself, and CheckPositions, once the byte count is known, must accept the order before
 * InSendingOrder indexes with it. The parsers stop at the first problem and return its message
 * with no value.
 */
#include "segments/Wiring.h"

#include "codes/HexText.h"
#include "codes/SegmentMasks.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <system_error>

namespace displaycodes {

namespace {

// Segments a..dp here are the converter's letters a..g and its dot, in the same order.
static_assert(displaytools::kLetterFlags.size() == kSegmentCount);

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
        // What follows the last comma is an item even when empty, so "a=0," gives "a=0" and "",
        // and both parsers refuse the trailing comma.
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
        // The item has nothing to quote, so the message shows the whole text.
        if (item.empty()) {
            return {std::nullopt, WiringError(text, "empty item")};
        }
        // Tested before the split at '=', so " a=0" is told of its space rather than of an unknown
        // segment.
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
        // Only a repeated segment is refused; two segments may take the same bit, as in "a=0,b=0".
        if (named[segment]) {
            return {std::nullopt,
                    WiringError(item, "segment " + std::string(name) + " is named twice")};
        }
        named[segment] = true;
        // For "c=6" the shift is by 6 and the mask is 64. Segments not named keep mask 0.
        wiring.masks[segment] = static_cast<std::uint8_t>(1U << (bit[0] - '0'));
    }
    return {wiring, {}};
}

SegmentWiring WiringFromSettings(const displaytools::Settings& settings) {
    SegmentWiring wiring{};
    // The copy below does not check the room in its destination, so the two segment counts must
    // agree.
    static_assert(displaytools::kSegmentCount == kSegmentCount);
    std::copy(settings.masks.begin(), settings.masks.end(), wiring.masks.begin());
    wiring.anode = settings.invert;
    return wiring;
}

bool HasOneBitPerSegment(const SegmentWiring& wiring) {
    return std::all_of(wiring.masks.begin(), wiring.masks.end(),
                       [](std::uint8_t mask) { return std::popcount(mask) <= 1; });
}

std::optional<displaytools::BoxSelection> ToBoxSelection(const SegmentWiring& wiring) {
    if (!HasOneBitPerSegment(wiring)) {
        return std::nullopt;
    }
    displaytools::BoxSelection boxes{};
    for (std::size_t segment = 0; segment < kSegmentCount; ++segment) {
        const std::uint8_t mask = wiring.masks[segment];
        // countr_zero turns the single bit back into its number, 64 into 6. For mask 0 it would
        // return 8, the width of the byte, so an unconnected segment gets its -1 separately.
        boxes[static_cast<std::size_t>(displaytools::kLetterFlags[segment])] =
            mask == 0 ? -1 : std::countr_zero(mask);
    }
    return boxes;
}

displaytools::DigitCodes DigitTable(const SegmentWiring& wiring, bool fromSettings) {
    const std::optional<displaytools::BoxSelection> boxes = ToBoxSelection(wiring);
    // Taking the mask route whenever the boxes are absent is what allows them to be dereferenced
    // below.
    if (fromSettings || !boxes) {
        return displaytools::MaskDigitTable(wiring.masks, wiring.anode);
    }
    return wiring.anode ? displaytools::AnodeDigitTable(*boxes)
                        : displaytools::CathodeDigitTable(*boxes);
}

std::string DigitsLine(const SegmentWiring& wiring, bool fromSettings) {
    return displaytools::CArrayText(DigitTable(wiring, fromSettings));
}

std::uint8_t PortByte(std::uint8_t lit, const SegmentWiring& wiring) {
    unsigned code = 0;
    for (std::size_t segment = 0; segment < kSegmentCount; ++segment) {
        if ((lit >> segment) & 1U) {
            code |= wiring.masks[segment];
        }
    }
    // With the default masks, lit 0x06 gives 0x06, or 0xF9 for an anode. The complement also
    // raises bits that no segment drives; the cast drops the upper bits it sets in the wider
    // unsigned.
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
        // from_chars takes no leading space or sign here and stops at the first character that is
        // not a digit, so "1x" parses as 1 and is caught by the end pointer.
        if (error != std::errc{} || end != item.data() + item.size()) {
            return {std::nullopt,
                    PositionsError(text, "'" + std::string(item) + "' is not a position number")};
        }
        // Values are compared, not spellings, so "1,01" is a repeat.
        if (std::find(order.begin(), order.end(), position) != order.end()) {
            return {std::nullopt,
                    PositionsError(text, "position " + std::to_string(position) + " is repeated")};
        }
        order.push_back(position);
    }
    return {order, {}};
}

std::string CheckPositions(const PositionOrder& order, std::size_t positionCount) {
    // With equal sizes, every number in range and none repeated, the order must name each position
    // exactly once.
    if (order.size() != positionCount) {
        return "positions list has " + std::to_string(order.size()) +
               (order.size() == 1 ? " number" : " numbers") + " but the text takes " +
               std::to_string(positionCount) + (positionCount == 1 ? " position" : " positions");
    }
    std::vector<bool> seen(positionCount, false);
    for (const std::size_t position : order) {
        if (position >= positionCount) {
            // The subtraction cannot wrap: the loop runs only for a non-empty order, whose size
            // equals positionCount.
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

std::vector<std::uint8_t> InSendingOrder(std::span<const std::uint8_t> bytes,
                                         const PositionOrder& order) {
    std::vector<std::uint8_t> sent;
    sent.reserve(order.size());
    for (const std::size_t position : order) {
        // The index is not checked here. Order 2,0,1 sends bytes 0x06, 0x5B, 0x4F as 0x4F, 0x06,
        // 0x5B.
        sent.push_back(bytes[position]);
    }
    return sent;
}

} // namespace displaycodes

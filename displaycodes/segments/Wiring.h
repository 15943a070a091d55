#pragma once

#include "segments/SegmentGlyphs.h"

#include "codes/PortBits.h"
#include "codes/SettingsFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the segments and preview commands are told of the display: which port bits each segment
// drives (--wiring, or a segpick settings file) and the order the positions are sent in
// (--positions).
namespace displaycodes {

// The port bits each segment drives. A mask may hold several bits, and two segments may share
// one; a segment with mask 0 is not connected.
struct SegmentWiring {
    std::array<std::uint8_t, kSegmentCount> masks{};
    bool anode = false;

    friend bool operator==(const SegmentWiring&, const SegmentWiring&) = default;
};

// a on bit 0 up to dp on bit 7, common cathode.
inline constexpr SegmentWiring kDefaultWiring{{1, 2, 4, 8, 16, 32, 64, 128}, false};

// A parsed value, or the one-line reason there is none.
template <typename T> struct Parsed {
    std::optional<T> value;
    std::string error;
};

// "a=3,b=0,c=6,d=5,e=4,f=2,g=1,dp=7": each named segment on one port bit, the others not
// connected; always common cathode.
[[nodiscard]] Parsed<SegmentWiring> ParseWiring(std::string_view text);

// segpick's masks A..G are a..g, H is the dot; its "Invert" is a common anode.
[[nodiscard]] SegmentWiring WiringFromSettings(const displaytools::Settings& settings);

// True when no segment drives more than one bit, which the converter's boxes require.
[[nodiscard]] bool HasOneBitPerSegment(const SegmentWiring& wiring);

// The converter's port-bit boxes for the wiring (-1 where a segment is not connected);
// std::nullopt when a segment drives several bits.
[[nodiscard]] std::optional<displaytools::BoxSelection> ToBoxSelection(const SegmentWiring& wiring);

// The port bytes of the digits 0..F. A settings wiring gives what segpick shows for it; any
// other gives what the converter shows for the same boxes, so a bit shared by two segments
// follows the segment with the higher flag. A wiring the boxes cannot hold is formed as segpick
// forms it.
[[nodiscard]] displaytools::DigitCodes DigitTable(const SegmentWiring& wiring, bool fromSettings);
// The same as a C initializer "{0x3F, 0x06, ...}".
[[nodiscard]] std::string DigitsLine(const SegmentWiring& wiring, bool fromSettings);

// The OR of the masks of the lit segments, complemented for a common anode.
[[nodiscard]] std::uint8_t PortByte(std::uint8_t lit, const SegmentWiring& wiring);
[[nodiscard]] std::vector<std::uint8_t> PortBytes(std::span<const std::uint8_t> lit,
                                                  const SegmentWiring& wiring);

// The order positions are sent in: sent[i] = position[order[i]].
using PositionOrder = std::vector<std::size_t>;

// "2,1,0,5,4,3": distinct numbers separated by commas.
[[nodiscard]] Parsed<PositionOrder> ParsePositions(std::string_view text);

// Empty when the order names each of the text's positions once; otherwise why not.
[[nodiscard]] std::string CheckPositions(const PositionOrder& order, std::size_t positionCount);

// The bytes in sending order; the order must have passed CheckPositions for bytes.size().
[[nodiscard]] std::vector<std::uint8_t> InSendingOrder(std::span<const std::uint8_t> bytes,
                                                       const PositionOrder& order);

} // namespace displaycodes

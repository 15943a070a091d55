#pragma once

#include "messages/Message.h"
#include "preview/Picture.h"
#include "preview/PreviewStyle.h"
#include "segments/SegmentText.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace displaycodes {

// The segments a port byte lights (segment i on bit i, the dot on bit 7), read back through the
// wiring: a segment is lit when every port bit it is wired to is on in the wiring's polarity, so
// two segments that share a bit light together, as on the module; one wired to none never is.
[[nodiscard]] std::uint8_t LitSegments(std::uint8_t portByte, const SegmentWiring& wiring);

// One message's digits from left to right as its bytes light them.
struct DigitLine {
    std::string name;
    std::vector<std::uint8_t> lit;
};

// The digits of each message, read from the bytes that `result` sends, put back from the sending
// order into the order of the positions.
[[nodiscard]] std::vector<DigitLine> PreviewSegments(const SegmentResult& result,
                                                     std::span<const Message> messages,
                                                     const SegmentWiring& wiring,
                                                     const std::optional<PositionOrder>& order);

// Three lines a message and a blank line: each digit four columns wide, one space between
// digits; '_' for a, g and d, '|' for f, b, e and c, and '.' in the fourth column of the third
// line for the dot.
[[nodiscard]] std::string SegmentPreviewText(std::span<const DigitLine> lines);

// A line of digits as its picture's size sees it: the name and the count of digits.
struct DigitLineSize {
    std::string_view name;
    std::size_t digits = 0;
};

// The bytes SegmentPreviewText writes.
[[nodiscard]] std::size_t SegmentTextSize(std::span<const DigitLine> lines);
[[nodiscard]] std::size_t SegmentTextSize(std::span<const DigitLineSize> lines);

// The size and shapes of SegmentPreviewPicture's picture, worked out without drawing it.
[[nodiscard]] PictureLayout LayOutSegmentPicture(std::span<const DigitLine> lines);
[[nodiscard]] PictureLayout LayOutSegmentPicture(std::span<const DigitLineSize> lines);

// Each message's digits, slanted, with their dots, under its name.
[[nodiscard]] Picture SegmentPreviewPicture(std::span<const DigitLine> lines,
                                            const PictureStyle& style);

} // namespace displaycodes

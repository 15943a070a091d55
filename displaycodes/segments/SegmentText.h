#pragma once

#include "messages/Message.h"
#include "messages/MessagesFile.h"
#include "segments/SegmentGlyphs.h"
#include "segments/Wiring.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace displaycodes {

// The port bytes of messages, one after another, and where each message's bytes end.
struct SegmentResult {
    std::vector<std::uint8_t> bytes;
    // 32 bits hold any count: a character makes one byte at most.
    std::vector<std::uint32_t> ends;
    std::vector<Diagnostic> warnings; // the first kKeptWarnings, and how many more there were
    std::size_t warningsNotKept = 0;
    std::optional<Diagnostic> error; // a message whose positions the order does not fit

    [[nodiscard]] std::size_t MessageCount() const { return ends.size(); }
    [[nodiscard]] std::span<const std::uint8_t> Codes(std::size_t message) const {
        const std::size_t begin = message == 0 ? 0 : ends[message - 1];
        return std::span<const std::uint8_t>(bytes).subspan(begin, ends[message] - begin);
    }
};

// Each message's positions as the wiring lights them, in the order they are sent; a
// character without a glyph is a blank position and a warning at its place.
[[nodiscard]] SegmentResult ConvertSegments(std::span<const Message> messages,
                                            const SegmentWiring& wiring,
                                            const std::optional<PositionOrder>& order);
// The same over a list, a message at a time, so that a file's messages are never held as
// strings.
[[nodiscard]] SegmentResult ConvertSegmentList(const MessageList& messages,
                                               const SegmentWiring& wiring,
                                               const std::optional<PositionOrder>& order);

} // namespace displaycodes

/*
 * Runs each message through three steps: characters to lit segments, lit segments to port bytes,
 * then the optional reordering. Both entry points share ConvertMessage, which appends to one
 * result, and both keep what earlier messages gave when a later one fails.
 */
#include "segments/SegmentText.h"

#include "text/Unicode.h"

namespace displaycodes {

namespace {

// One message's bytes and warnings into `result`; false, with the error there, where the order
// does not fit its positions.
bool ConvertMessage(const Message& message, const SegmentWiring& wiring,
                    const std::optional<PositionOrder>& order, SegmentResult& result) {
    {
        const TextPositions positions = SplitPositions(message.text);
        for (const BlankCharacter& blank : positions.blanks) {
            if (result.warnings.size() == kKeptWarnings) {
                ++result.warningsNotKept;
                continue;
            }
            // The index counts code points, not positions: in "1.é" the dot joins the 1, yet é is
            // still reported two columns on.
            result.warnings.push_back(
                Diagnostic{SourcePlace{message.place.source, message.place.line,
                                       message.place.column + blank.index},
                           CharacterName(blank.character) +
                               " has no seven-segment glyph; written as a blank position"});
        }
        std::vector<std::uint8_t> bytes = PortBytes(positions.lit, wiring);
        if (order) {
            // This check comes before the appends, so a failing message adds no bytes and no end,
            // though its warnings stay. MessageCount() is then the index of the message that
            // failed.
            const std::string problem = CheckPositions(*order, bytes.size());
            if (!problem.empty()) {
                result.error = Diagnostic{message.place, problem};
                return false;
            }
            bytes = InSendingOrder(bytes, *order);
        }
        result.bytes.insert(result.bytes.end(), bytes.begin(), bytes.end());
        result.ends.push_back(static_cast<std::uint32_t>(result.bytes.size()));
    }
    return true;
}

} // namespace

SegmentResult ConvertSegments(std::span<const Message> messages, const SegmentWiring& wiring,
                              const std::optional<PositionOrder>& order) {
    SegmentResult result;
    for (const Message& message : messages) {
        if (!ConvertMessage(message, wiring, order, result)) {
            break;
        }
    }
    return result;
}

SegmentResult ConvertSegmentList(const MessageList& messages, const SegmentWiring& wiring,
                                 const std::optional<PositionOrder>& order) {
    SegmentResult result;
    result.ends.reserve(messages.size());
    messages.ForEach([&](const Message& message, std::size_t /*index*/) {
        // The callback returns nothing that could end the walk, so after an error the remaining
        // messages are passed over here.
        if (!result.error) {
            (void)ConvertMessage(message, wiring, order, result);
        }
    });
    return result;
}

} // namespace displaycodes

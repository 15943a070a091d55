#include "segments/SegmentText.h"

#include "text/Unicode.h"

namespace displaycodes {

SegmentResult ConvertSegments(std::span<const Message> messages, const SegmentWiring& wiring,
                              const std::optional<PositionOrder>& order) {
    SegmentResult result;
    for (const Message& message : messages) {
        const TextPositions positions = SplitPositions(message.text);
        for (const BlankCharacter& blank : positions.blanks) {
            if (result.warnings.size() == kKeptWarnings) {
                ++result.warningsNotKept;
                continue;
            }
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

} // namespace displaycodes

#pragma once

#include "messages/Message.h"
#include "messages/MessagesFile.h"
#include "output/CHeader.h"
#include "output/Formats.h"
#include "output/TextOut.h"
#include "segments/SegmentText.h"

#include <span>
#include <string>

namespace displaycodes {

// "a=3 b=0 ... dp=7", a segment on several bits as "g=6+7", one driven by none as "g=-".
[[nodiscard]] std::string WiringText(const SegmentWiring& wiring);

// One line per message in the chosen form, or a whole C header or source whose comment
// records the wiring and the polarity.
[[nodiscard]] std::string FormatSegments(const SegmentResult& result,
                                         std::span<const Message> messages, SegmentFormat format,
                                         const HeaderInfo& header, const SegmentWiring& wiring);
// The same into `out`, a message at a time.
void WriteSegments(const SegmentResult& result, const MessageList& messages, SegmentFormat format,
                   const HeaderInfo& header, const SegmentWiring& wiring, TextOut& out);

} // namespace displaycodes

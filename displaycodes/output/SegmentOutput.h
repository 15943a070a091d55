#pragma once

#include "messages/Message.h"
#include "output/CHeader.h"
#include "segments/SegmentText.h"

#include <optional>
#include <span>
#include <string>

namespace displaycodes {

enum class SegmentFormat { CArray, Hex, Header, ExternHeader, Source };

// The C form of a format that writes one, or none for the formats of one line a message.
[[nodiscard]] std::optional<CForm> CFormOf(SegmentFormat format);

// "a=3 b=0 ... dp=7", a segment on several bits as "g=6+7", one driven by none as "g=-".
[[nodiscard]] std::string WiringText(const SegmentWiring& wiring);

// One line per message in the chosen form, or a whole C header or source whose comment
// records the wiring and the polarity.
[[nodiscard]] std::string FormatSegments(const SegmentResult& result,
                                         std::span<const Message> messages, SegmentFormat format,
                                         const HeaderInfo& header, const SegmentWiring& wiring);

} // namespace displaycodes

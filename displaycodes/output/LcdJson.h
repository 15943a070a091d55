#pragma once

#include "lcd/LcdConvert.h"
#include "messages/Message.h"
#include "messages/MessagesFile.h"
#include "output/TextOut.h"

#include <span>
#include <string>

namespace displaycodes {

// What a JSON document says of the run that made it.
struct LcdJsonInfo {
    LcdOptions options;
    bool screenPerMessage = false;
    // --cgram-pool: the glyphs of every screen once, "cgramPool", and each screen's
    // "cgramPoolIndex" into it, 255 for a slot it leaves free.
    bool cgramPool = false;
    // Past the warnings given, how many more the run had: "warningsNotShown", where any.
    std::size_t warningsNotShown = 0;
};

// One JSON document for tools: the ROM and the options, each screen with its custom
// characters and its messages (their codes and where they came from), and every warning of
// the run with what it concerns. The schema is in the manual page, "JSON OUTPUT".
[[nodiscard]] std::string FormatLcdJson(const LcdResult& result, std::span<const Message> messages,
                                        std::span<const Diagnostic> warnings,
                                        const LcdJsonInfo& info);
// The same into `out`, a message at a time.
void WriteLcdJson(const LcdResult& result, const MessageList& messages,
                  std::span<const Diagnostic> warnings, const LcdJsonInfo& info, TextOut& out);

} // namespace displaycodes

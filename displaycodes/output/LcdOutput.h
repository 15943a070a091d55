#pragma once

#include "lcd/LcdConvert.h"
#include "messages/Message.h"
#include "output/CHeader.h"
#include "output/CNames.h"
#include "output/Formats.h"
#include "output/TextOut.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace displaycodes {

// "A8 70 B8": two upper-case digits a code, one space between.
[[nodiscard]] std::string HexLine(std::span<const std::uint8_t> codes);
void AppendHexLine(std::string& out, std::span<const std::uint8_t> codes);

// Text for a C comment: no "*/" or "/*" that would end or nest it, no "??" trigraph, no
// control character.
[[nodiscard]] std::string CommentText(std::u32string_view text);

// The names an LCD header defines besides the messages: the custom-character table, its
// count and the function behind a count of 0, and each named screen's table, slot mask and
// count.
[[nodiscard]] std::vector<OwnName> LcdOwnNames(std::string_view prefix,
                                               std::span<const Screen> screens);

// One line per message in the chosen form, or a whole C header or source (Json:
// FormatLcdJson). The one unnamed screen's custom characters are <prefix>cgram[N][8]; a named
// screen S has <prefix>S_cgram[8][8] with every slot, those it leaves free without dots.
[[nodiscard]] std::string FormatLcd(const LcdResult& result, const MessageList& messages,
                                    LcdFormat format, const HeaderInfo& header);
// The same into `out`, a message at a time.
void WriteLcd(const LcdResult& result, const MessageList& messages, LcdFormat format,
              const HeaderInfo& header, TextOut& out);

} // namespace displaycodes

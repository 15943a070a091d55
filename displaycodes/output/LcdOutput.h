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
// The same appended to `out`, a piece of a text after the pieces before it, `last` the last
// character they wrote ('\0' at the start): the pieces give the whole text's comment.
void AppendCommentText(std::string& out, std::u32string_view text, char& last);
// A message's text as CommentText gives it, into `out` a piece at a time.
void WriteCommentText(const Message& message, TextOut& out);

// How a C output holds the custom characters: each screen's own table of slots, or
// (--cgram-pool) one pool of every screen's glyphs, each once, and each screen's index into it.
enum class CgramLayout { PerScreen, Pool };

// The names an LCD header defines besides the messages: the custom-character table, its
// count and the function behind a count of 0, and each named screen's table, slot mask and
// count; with the pool, the pool, its count, its function of a count of 0 and its mark of a
// free slot, and each screen's index and mask (the unnamed screen's without a screen's name).
[[nodiscard]] OwnNames LcdOwnNames(std::string_view prefix, const ScreenList& screens,
                                   CgramLayout layout = CgramLayout::PerScreen);

// One line per message in the chosen form, or a whole C header or source (Json:
// FormatLcdJson). The one unnamed screen's custom characters are <prefix>cgram[N][8]; a named
// screen S has <prefix>S_cgram[8][8] with every slot, those it leaves free without dots. With
// the pool, <prefix>cgram_pool[N][8] comes first, and each screen S has
// <prefix>S_cgram_pool_index[8] (the unnamed one <prefix>cgram_pool_index[8]) instead.
[[nodiscard]] std::string FormatLcd(const LcdResult& result, const MessageList& messages,
                                    LcdFormat format, const HeaderInfo& header,
                                    CgramLayout layout = CgramLayout::PerScreen);
// The same into `out`, a message at a time.
void WriteLcd(const LcdResult& result, const MessageList& messages, LcdFormat format,
              const HeaderInfo& header, TextOut& out, CgramLayout layout = CgramLayout::PerScreen);

} // namespace displaycodes

#pragma once

#include "convert/LcdConvert.h"
#include "convert/Message.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace displaycodes {

enum class LcdFormat { CString, CArray, Hex, Header, Json };

[[nodiscard]] std::optional<LcdFormat> ParseLcdFormat(std::string_view text);

// What a generated header says of itself: its include guard, the prefix of its names, and
// the command and options that made it (never a date, so the same input gives the same
// bytes).
struct HeaderInfo {
    std::string guard;
    std::string prefix;
    std::string command;
};

// "A8 70 B8": two upper-case digits a code, one space between.
[[nodiscard]] std::string HexLine(std::span<const std::uint8_t> codes);
void AppendHexLine(std::string& out, std::span<const std::uint8_t> codes);

// Text for a C comment: no "*/" or "/*" that would end or nest it, no "??" trigraph, no
// control character.
[[nodiscard]] std::string CommentText(std::u32string_view text);

// An include guard from an output file's name ("out/lcd-texts.h" gives LCD_TEXTS_H).
[[nodiscard]] std::string GuardFromPath(std::string_view path);

// One line per message in the chosen form, or a whole C header (Json: FormatLcdJson).
[[nodiscard]] std::string FormatLcd(const LcdResult& result, std::span<const Message> messages,
                                    LcdFormat format, const HeaderInfo& header);

} // namespace displaycodes

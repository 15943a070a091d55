#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace segpick {

// The simple Unicode lower-case mapping of one character; others map to themselves.
[[nodiscard]] char32_t ToLowerCase(char32_t c);

// Length of the UTF-8 character at the start of `text`; 1 for a byte that starts none,
// 0 for empty text.
[[nodiscard]] std::size_t Utf8CharLength(std::string_view text);

// Lowers every UTF-8 character of `text`; bytes that are not UTF-8 are kept as they are,
// so a file name in another encoding comes through unchanged.
[[nodiscard]] std::string LowerCaseUtf8(std::string_view text);

} // namespace segpick

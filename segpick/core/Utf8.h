#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 one character at a time, for the lower-case title and the Windows file names.
namespace segpick {

// Decodes the character at the start of `text`: no overlong forms, at most U+10FFFF, and the
// surrogates U+D800..U+DFFF only where `surrogates` allows them (as WTF-8 holds a lone one of a
// Windows name). `length` becomes the character's length in bytes, 0 where the bytes are none.
[[nodiscard]] char32_t DecodeUtf8(std::string_view text, std::size_t& length,
                                  bool surrogates = false);

// Appends the UTF-8 bytes of `code`, a surrogate too.
void AppendUtf8(std::string& out, char32_t code);

} // namespace segpick

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace segpick {

// Windows names files in UTF-16, the rest of the program in UTF-8. A lone surrogate, which a
// Windows name may hold, takes the three bytes of its code (as WTF-8 does), so every name
// survives the round trip.
[[nodiscard]] std::string ToUtf8(std::u16string_view text);

// std::nullopt for bytes that are not UTF-8 in that sense.
[[nodiscard]] std::optional<std::u16string> ToUtf16(std::string_view text);

} // namespace segpick

#pragma once

#include <optional>

namespace displaycodes {

// The converter's last resorts before '?', for letters of the Latin, Greek and Cyrillic blocks
// (the tables in FallbackData.inc, written by tools/make_tables.py).

// The same letter in the other case (ö for Ö, Д for д); nullopt where there is none.
[[nodiscard]] std::optional<char32_t> OtherCase(char32_t character);
// The letter without its marks: the base letter of its canonical decomposition (ą → a,
// é → e, Ö → O), or from a short documented list for letters the decomposition does not
// split (ł → l, đ → d, ø → o, ı → i, ħ → h, ŧ → t and the like); nullopt where there is none.
[[nodiscard]] std::optional<char32_t> BaseLetter(char32_t character);

} // namespace displaycodes

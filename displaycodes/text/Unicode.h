#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace displaycodes {

// Where decoding stopped: the byte offset of the first byte that is not valid UTF-8.
struct DecodeError {
    std::size_t offset;
};

// Appends the code points of UTF-8 `bytes` to `out`; an overlong form, a surrogate, a code
// point past U+10FFFF or a cut sequence is an error.
[[nodiscard]] std::optional<DecodeError> DecodeUtf8(std::string_view bytes, std::u32string& out);

// Where DecodeUtf8 would stop, without decoding: a check that runs over ASCII eight bytes at a
// time.
[[nodiscard]] std::optional<DecodeError> CheckUtf8(std::string_view bytes);

// Appends the code points of Windows-1251 `bytes`; 0x98, the one unassigned byte, is an error.
[[nodiscard]] std::optional<DecodeError> DecodeWindows1251(std::string_view bytes,
                                                           std::u32string& out);

void AppendUtf8(std::string& out, char32_t codePoint);
[[nodiscard]] std::string ToUtf8(std::u32string_view text);

// The compatibility form (NFKC) of one character, and its compatibility decomposition
// (NFKD) where that differs; empty where the character is its own form or where no form
// could reach a character that a ROM or the font shows.
[[nodiscard]] std::u32string_view CompatibilityForm(char32_t character);
[[nodiscard]] std::u32string_view CompatibilityDecomposition(char32_t character);

// The precomposed character for a base and one combining mark, as NFC composes them (е and
// U+0308 give ё); nullopt where there is none that matters here.
[[nodiscard]] std::optional<char32_t> Compose(char32_t base, char32_t mark);

// "U+00B0".
[[nodiscard]] std::string CodePointName(char32_t character);

// A character as messages name it: "U+00B0 '°'", or "U+0301" alone where quoting it would not
// read as the character (a control, a lone combining mark, a format or space character that
// shows nothing or looks like a plain space, such as U+200B or U+FEFF).
[[nodiscard]] std::string CharacterName(char32_t character);

// Whether a quoted character would not read as itself: CharacterName gives its code point only.
[[nodiscard]] bool IsUnquotable(char32_t character);

// A text as a diagnostic quotes it: UTF-8, each unquotable character as "<U+200B>".
[[nodiscard]] std::string QuotedText(std::u32string_view text);

// Bytes that reach a diagnostic as they are, such as a file's name or an option's value: as
// QuotedText quotes what decodes as UTF-8, and each byte that does not as "<0xFF>", so that
// no control of the terminal gets through. Printable ASCII stays as it is.
[[nodiscard]] std::string QuotedBytes(std::string_view bytes);

// A combining mark that can follow a letter and compose with it (U+0300-U+036F, the kana voicing
// marks).
// Inline, since the converter asks it of every character that follows another.
[[nodiscard]] constexpr bool IsCombiningMark(char32_t character) {
    return character >= 0x0300 &&
           (character <= 0x036F || character == 0x3099 || character == 0x309A);
}

} // namespace displaycodes

/*
 * Converts text between bytes and code points and looks up how characters decompose or combine.
 * The two decoders append to the caller's string and report the offset of the first bad input,
 * keeping what was decoded before it. The lookups are binary searches in constant tables, so they
 * depend on the tables' sort order. No state is shared between calls.
 */
#include "core/Unicode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <span>
#include <utility>

namespace displaycodes {

namespace {

// Maps one character to a sequence. Tables of these must be sorted by `from`, and the text behind
// `to` must live as long as the program, since views of it are handed to callers.
struct Fold {
    char32_t from;
    std::u32string_view to;
};

// Tables of these must be sorted by base and then by mark, the order in which Compose searches.
struct Composition {
    char32_t base;
    char32_t mark;
    char32_t composed;
};

#include "core/UnicodeData.inc"

// The code points of Windows-1251's upper half; 0 marks the unassigned 0x98.
constexpr std::array<char16_t, 128> kWindows1251High{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

// An empty view means that the table has no entry. The search stops at the first entry not below
// the character, which may be a different one, so equality is tested as well.
std::u32string_view FindFold(std::span<const Fold> table, char32_t character) {
    const auto it = std::lower_bound(table.begin(), table.end(), character,
                                     [](const Fold& f, char32_t c) { return f.from < c; });
    return it != table.end() && it->from == character ? it->to : std::u32string_view{};
}

} // namespace

// Accepts only well-formed UTF-8. The error holds the offset of the sequence's first byte, even
// when a later byte is the bad one.
std::optional<DecodeError> DecodeUtf8(std::string_view bytes, std::u32string& out) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    // Written in place. Each code point has one byte that is no continuation byte, so valid
    // text fills this exactly and invalid text stops before it could overrun.
    const std::size_t start = out.size();
    // Counts the bytes that are not of the form 10xxxxxx. The two bytes D0 AF count as one code
    // point.
    std::size_t points = 0;
    for (std::size_t k = 0; k < size; ++k) {
        points += (data[k] & 0xC0U) != 0x80 ? 1 : 0;
    }
    out.resize(start + points);
    char32_t* next = out.data() + start;
    std::size_t i = 0;
    while (i < size) {
        const unsigned lead = data[i];
        if (lead < 0x80) {
            *next++ = lead;
            ++i;
            continue;
        }
        // Two bytes, as all of Cyrillic and Latin-1: the common case, on a short path.
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && (data[i + 1] & 0xC0U) == 0x80) {
            *next++ = ((lead & 0x1FU) << 6) | (data[i + 1] & 0x3FU);
            i += 2;
            continue;
        }
        std::size_t length = 0;
        char32_t point = 0;
        char32_t least = 0;
        // A two-byte lead gets here only if the short path refused it, so the loop below finds the
        // missing or wrong second byte and returns the error.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1FU;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0FU;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07U;
            least = 0x10000;
        } else {
            // Cuts off the places that were counted but not filled, so the string ends with the
            // last good code point. Each error return has to do this.
            out.resize(static_cast<std::size_t>(next - out.data()));
            return DecodeError{i};
        }
        for (std::size_t k = 1; k < length; ++k) {
            // The size test comes first, so a sequence cut off by the end of the text is an error
            // and not a read past it.
            if (i + k >= size || (data[i + k] & 0xC0U) != 0x80) {
                out.resize(static_cast<std::size_t>(next - out.data()));
                return DecodeError{i};
            }
            point = (point << 6) | (data[i + k] & 0x3FU);
        }
        // Refuses forms longer than needed, values past the Unicode range and surrogates. E0 80 80
        // gives 0, below its least 0x800; F4 90 80 80 gives 0x110000; ED A0 80 gives 0xD800.
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            out.resize(static_cast<std::size_t>(next - out.data()));
            return DecodeError{i};
        }
        *next++ = point;
        i += length;
    }
    out.resize(static_cast<std::size_t>(next - out.data()));
    return std::nullopt;
}

std::optional<DecodeError> DecodeWindows1251(std::string_view bytes, std::u32string& out) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            out.push_back(byte);
            continue;
        }
        // The table starts at byte 0x80, so 0xC0 reads entry 64, which is 0x0410. A zero entry can
        // mark a missing character because byte 0x00 is handled above.
        const char16_t point = kWindows1251High[byte - 0x80U];
        if (point == 0) {
            return DecodeError{i};
        }
        out.push_back(point);
    }
    return std::nullopt;
}

// Picks the shortest form by range and does not check the value, so the caller must pass a valid
// code point. 0x20AC takes three bytes: E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0U | (c >> 6)));
        out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0U | (c >> 12)));
        out.push_back(static_cast<char>(0x80U | ((c >> 6) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
    } else {
        out.push_back(static_cast<char>(0xF0U | (c >> 18)));
        out.push_back(static_cast<char>(0x80U | ((c >> 12) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | ((c >> 6) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
    }
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    // A lower bound, as each character takes at least one byte; longer ones make the string grow.
    out.reserve(text.size());
    for (const char32_t c : text) {
        AppendUtf8(out, c);
    }
    return out;
}

std::u32string_view CompatibilityForm(char32_t character) {
    return FindFold(kCompatibilityForms, character);
}

std::u32string_view CompatibilityDecomposition(char32_t character) {
    return FindFold(kCompatibilityDecompositions, character);
}

std::optional<char32_t> Compose(char32_t base, char32_t mark) {
    // Base and mark are compared as one key, the mark deciding only between equal bases. Entries
    // with the same base therefore lie next to each other.
    const auto* it = std::lower_bound(
        std::begin(kCompositions), std::end(kCompositions), std::pair{base, mark},
        [](const Composition& c, std::pair<char32_t, char32_t> key) {
            return c.base < key.first || (c.base == key.first && c.mark < key.second);
        });
    if (it != std::end(kCompositions) && it->base == base && it->mark == mark) {
        return it->composed;
    }
    return std::nullopt;
}

std::string CodePointName(char32_t character) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    // Puts each lower digit in first and the higher ones before it. Zero yields no digit at all
    // here and gets its four from the padding, as "U+0000"; 0x41 becomes "U+0041", and 0x1F600
    // keeps its five digits.
    for (auto value = static_cast<std::uint32_t>(character); value != 0; value >>= 4U) {
        hex.insert(hex.begin(), kDigits[value & 0xFU]);
    }
    while (hex.size() < 4) {
        hex.insert(hex.begin(), '0');
    }
    return "U+" + hex;
}

} // namespace displaycodes

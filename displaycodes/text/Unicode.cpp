/*
 * Decodes UTF-8 and Windows-1251 into code points, writes code points back as UTF-8, looks
 * characters up in tables built at compile time and quotes text for messages. The decoders append
 * to the caller's string and report the offset of the first bad byte, leaving what came before it
 * in place; the quoting of raw bytes depends on that to go on after an error. The lookups are
 * binary searches, so the included tables must stay sorted by their keys. No mutable state is
 * shared between calls.
 */
#include "text/Unicode.h"

#include "text/PackedText.h"

#include "codes/HexText.h"
#include "codes/Windows1251.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace displaycodes {

namespace {

struct Fold {
    char32_t from;
    std::u32string_view to;
};

struct Composition {
    char32_t base;
    char32_t mark;
    char32_t composed;
};

struct CodeRange {
    char32_t first;
    char32_t last;
};

#include "text/UnicodeData.inc"

// The tables above as the program keeps them: each text in its table's pool (PackedText.h).
struct PackedFold {
    char32_t from;
    PackedText to;
};

// The folds keep the order of the source table, which must ascend by `from` for FindFold's search.
// Each `to` means something only together with this table's own pool.
template <std::size_t kFolds, std::size_t kPoints> struct FoldTable {
    std::array<PackedFold, kFolds> folds{};
    TextPool<kPoints> pool{};
};

// Works in two passes, since the pool's size is a template argument and has to be a constant
// before the table can be declared: the first adds up the lengths of the texts, the second copies
// them in. The pool therefore ends up exactly full.
template <const auto& kTable> consteval auto PackFolds() {
    constexpr std::size_t kPoints = [] {
        std::size_t points = 0;
        for (const Fold& fold : kTable) {
            points += fold.to.size();
        }
        return points;
    }();
    FoldTable<std::size(kTable), kPoints> table;
    for (std::size_t i = 0; i < std::size(kTable); ++i) {
        table.folds.at(i) = PackedFold{kTable[i].from, table.pool.Add(kTable[i].to)};
    }
    return table;
}

constexpr auto kPackedForms = PackFolds<kCompatibilityForms>();
constexpr auto kPackedDecompositions = PackFolds<kCompatibilityDecompositions>();

template <std::size_t kFolds, std::size_t kPoints>
std::u32string_view FindFold(const FoldTable<kFolds, kPoints>& table, char32_t character) {
    const auto it = std::lower_bound(table.folds.begin(), table.folds.end(), character,
                                     [](const PackedFold& f, char32_t c) { return f.from < c; });
    // The search stops at the first entry not below the character, which may be a larger one or
    // the end, so equality is checked before the view is taken. An empty view means no entry.
    return it != table.folds.end() && it->from == character ? table.pool.View(it->to)
                                                            : std::u32string_view{};
}

} // namespace

std::optional<DecodeError> DecodeUtf8(std::string_view bytes, std::u32string& out) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    // Written in place: no text has more code points than bytes, and the room left over is
    // given back at the end.
    const std::size_t start = out.size();
    out.resize(start + size);
    char32_t* const first = out.data() + start;
    char32_t* next = first;
    std::size_t i = 0;
    // Cuts `out` back to the code points already decoded, so a failed call leaves no zero padding
    // from the resize above.
    const auto stop = [&](std::size_t at) {
        out.resize(start + static_cast<std::size_t>(next - first));
        return DecodeError{at};
    };
    while (i < size) {
        const unsigned lead = data[i];
        if (lead < 0x80) {
            *next++ = lead;
            ++i;
            continue;
        }
        // Two bytes, as all of Cyrillic and Latin-1: the common case, on a short path.
        if (lead >= 0xC2 && lead <= 0xDF) {
            // The bounds test comes first, so a lead in the last byte is reported without reading
            // past the end. For example D0 B5 gives (0x10 << 6) | 0x35 = U+0435.
            if (i + 1 >= size || (data[i + 1] & 0xC0U) != 0x80) {
                return stop(i);
            }
            *next++ = ((lead & 0x1FU) << 6) | (data[i + 1] & 0x3FU);
            i += 2;
            continue;
        }
        std::size_t length = 0;
        char32_t point = 0;
        // The smallest code point that needs this many bytes; anything below it is an overlong
        // form.
        char32_t least = 0;
        if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0FU;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07U;
            least = 0x10000;
        } else {
            // A continuation byte with no lead, C0 or C1, or F5 and above: none can start a
            // sequence.
            return stop(i);
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= size || (data[i + k] & 0xC0U) != 0x80) {
                return stop(i);
            }
            point = (point << 6) | (data[i + k] & 0x3FU);
        }
        // These can be judged only once the whole sequence is assembled: E0 80 80 gives 0, below
        // 0x800; ED A0 80 gives the surrogate D800; F4 90 80 80 gives 0x110000, past the last code
        // point.
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return stop(i);
        }
        *next++ = point;
        i += length;
    }
    out.resize(start + static_cast<std::size_t>(next - first));
    return std::nullopt;
}

std::optional<DecodeError> CheckUtf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    std::size_t i = 0;
    while (i < size) {
        // Eight bytes at a time while they are ASCII and sequences of two bytes (all of
        // Latin-1, Greek and Cyrillic): each lead C2-DF followed by one continuation, and
        // no continuation without one. Bit 7 of byte k of these masks stands for byte k.
        std::uint64_t carry = 0; // the byte before the word was a lead
        while (i + 8 <= size) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + i, sizeof word);
            const std::uint64_t high = word & kHigh;
            // All eight bytes are ASCII and no lead before them waits for its continuation.
            // Without `carry` here, a lead at the end of one word followed by ASCII would pass.
            if ((high | carry) == 0) {
                i += 8;
                continue;
            }
            const std::uint64_t bit6 = (word << 1U) & kHigh;
            const std::uint64_t bit5 = (word << 2U) & kHigh;
            const std::uint64_t lead = high & bit6;
            const std::uint64_t continuation = high & ~bit6;
            // Bits 1-4 of a lead all clear: C0 or C1, an overlong form.
            const std::uint64_t marked = ((word & 0x1E1E1E1E1E1E1E1EULL) + 0x7F7F7F7F7F7F7F7FULL);
            // Leaves the fast path for a lead of three or four bytes (bit 5 set), for C0 or C1,
            // and where the continuations are not exactly the bytes after the leads. This does not
            // yet mean an error: the byte loop below decides. In `marked` a byte reaches at most
            // 0x1E + 0x7F = 0x9D, so no sum spills into the next byte.
            if ((lead & bit5) != 0 || (lead & ~marked & kHigh) != 0 ||
                continuation != ((lead << 8U) | carry)) {
                break;
            }
            // A lead in the word's last byte is shifted out of `lead << 8`, so it is handed on as
            // bit 7 of the next word's first byte.
            carry = (lead >> 56U) & 0x80U;
            i += 8;
        }
        // `carry` is set only after a whole word was accepted, so `i` is at least 8 here and the
        // step back cannot underflow.
        if (carry != 0) {
            --i; // back to the lead whose continuation starts the word
        }
        // Then a byte at a time for the next eight bytes at least, checked in full.
        const std::size_t stop = std::min(size, i + 8);
        while (i < stop) {
            const unsigned lead = data[i];
            if (lead < 0x80) {
                ++i;
                continue;
            }
            // One unsigned comparison tests both ends: a lead below C2 wraps round to a huge value
            // and fails it.
            if (lead - 0xC2U <= 0xDFU - 0xC2U) {
                if (i + 1 >= size || (data[i + 1] & 0xC0U) != 0x80) {
                    return DecodeError{i};
                }
                i += 2;
                continue;
            }
            // Bytes that cannot start a sequence also get length 4; DecodeUtf8 refuses them at
            // once. Its offset counts from the substring, so `i` is what gets returned.
            const std::size_t length = lead >= 0xE0 && lead <= 0xEF ? 3 : 4;
            std::u32string one;
            if (DecodeUtf8(bytes.substr(i, std::min(length, size - i)), one) || one.size() != 1) {
                return DecodeError{i};
            }
            i += length;
        }
    }
    return std::nullopt;
}

std::optional<DecodeError> DecodeWindows1251(std::string_view bytes, std::u32string& out) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char32_t point = displaytools::FromWindows1251(static_cast<std::uint8_t>(bytes[i]));
        // FromWindows1251 gives 0 for an unassigned byte, which is also the right answer for a
        // zero byte, so that one is let through.
        if (point == 0 && bytes[i] != '\0') {
            return DecodeError{i};
        }
        out.push_back(point);
    }
    return std::nullopt;
}

// Does not check its argument: a surrogate would come out as three bytes that DecodeUtf8 refuses.
// As an example, U+00B0 gives C0 | 2 = C2, then 80 | 30 = B0.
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
    out.reserve(text.size());
    for (const char32_t c : text) {
        AppendUtf8(out, c);
    }
    return out;
}

std::u32string_view CompatibilityForm(char32_t character) {
    return FindFold(kPackedForms, character);
}

std::u32string_view CompatibilityDecomposition(char32_t character) {
    return FindFold(kPackedDecompositions, character);
}

std::optional<char32_t> Compose(char32_t base, char32_t mark) {
    const auto* it = std::lower_bound(
        std::begin(kCompositions), std::end(kCompositions), std::pair{base, mark},
        [](const Composition& c, std::pair<char32_t, char32_t> key) {
            // Orders by base, then by mark; kCompositions must be sorted the same way, or pairs in
            // it will be missed.
            return c.base < key.first || (c.base == key.first && c.mark < key.second);
        });
    if (it != std::end(kCompositions) && it->base == base && it->mark == mark) {
        return it->composed;
    }
    return std::nullopt;
}

bool IsUnquotable(char32_t c) {
    // The ranges come from Unicode's data (make_tables.py): every character that is not
    // graphic, the separators other than the space, and the marks, variation selectors and
    // fillers that show nothing alone.
    const auto* it =
        std::lower_bound(std::begin(kUnquotable), std::end(kUnquotable), c,
                         [](const CodeRange& range, char32_t value) { return range.last < value; });
    // The search gives the first range that ends at or after `c`, so only its start is left to
    // check. This needs ranges that ascend and do not overlap.
    return it != std::end(kUnquotable) && it->first <= c;
}

std::string QuotedText(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        if (IsUnquotable(c)) {
            out += '<' + CodePointName(c) + '>';
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::string QuotedBytes(std::string_view bytes) {
    constexpr unsigned char kFirstShown = 0x20;
    constexpr unsigned char kDelete = 0x7F;
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) {
            return static_cast<unsigned char>(c) >= kFirstShown &&
                   static_cast<unsigned char>(c) < kDelete;
        })) {
        return std::string(bytes);
    }
    std::string out;
    std::u32string points;
    while (!bytes.empty()) {
        // DecodeUtf8 appends, so without this the text before an earlier bad byte would be quoted
        // again.
        points.clear();
        const std::optional<DecodeError> bad = DecodeUtf8(bytes, points);
        out += QuotedText(points);
        if (!bad) {
            break;
        }
        out += "<0x" + displaytools::HexDigits(static_cast<std::uint8_t>(bytes[bad->offset])) + '>';
        // Skips just the one bad byte and decodes afresh from the next, so a cut sequence E2 82 is
        // shown as two bytes, while valid text after it still reads as text. Each pass removes at
        // least a byte, so the loop ends.
        bytes.remove_prefix(bad->offset + 1);
    }
    return out;
}

std::string CharacterName(char32_t c) {
    // Quoted only where it reads as itself in a message line.
    std::string text = CodePointName(c);
    if (!IsUnquotable(c)) {
        text += " '";
        AppendUtf8(text, c);
        text += '\'';
    }
    return text;
}

std::string CodePointName(char32_t character) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    // Takes the lowest digit first and puts each in front. Zero yields no digits here and becomes
    // 0000 by the padding; U+1F50B keeps its five, as four is only the minimum.
    for (auto value = static_cast<std::uint32_t>(character); value != 0; value >>= 4U) {
        hex.insert(hex.begin(), kDigits[value & 0xFU]);
    }
    while (hex.size() < 4) {
        hex.insert(hex.begin(), '0');
    }
    return "U+" + hex;
}

} // namespace displaycodes

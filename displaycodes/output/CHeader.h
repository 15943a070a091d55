#pragma once

#include "output/TextOut.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace displaycodes {

// The C forms of a run's tables: a header that defines them all (static, so each file that
// uses a table has a copy), a header that only declares them, and the C file that defines
// them once for a whole program.
enum class CForm { Header, ExternHeader, Source };

// A hash of what makes an output (FNV-1a, 32 bits), for its include guard: the input as read
// and the options, so that the guard is known before the output is made and the output is
// made once.
class GuardHash {
public:
    GuardHash& Add(std::string_view bytes);
    // Its 8 bytes, so that a length before its bytes keeps two inputs apart.
    GuardHash& AddNumber(std::uint64_t number);
    [[nodiscard]] std::uint32_t Value() const { return m_state; }

private:
    std::uint32_t m_state = 2166136261U; // FNV-1a's basis
};

// What a C output says of itself: the stem of its include guard, the prefix of its names, the
// command and options that made it (never a date or a file name, so the same input gives the
// same bytes), for a source the header it includes, and the hash of the input it was made
// from, which its guard takes.
struct HeaderInfo {
    std::string guardStem;
    std::string prefix;
    std::string command; // the whole command line, for the comment's "Written by"
    std::string include;
    GuardHash input{};
    std::string maker; // the program and command without options, "displaycodes lcd"
};

// The usual guard of a file's base name: "out/lcd-texts.h" gives LCD_TEXTS_H, letters other
// than ASCII and other signs one '_' each.
[[nodiscard]] std::string GuardStem(std::string_view path);

// DISPLAYCODES_, the stem, and the hash in eight hex digits, so that no header of the
// firmware's own (lcd.h with LCD_H) and no other generated header of the same name shares it,
// while the same input gives the same guard in any folder.
[[nodiscard]] std::string HeaderGuard(std::string_view stem, const GuardHash& hash);

// The space of a header's own macros, its include guard and the placement macros, which a
// firmware may define before the include.
inline constexpr std::string_view kOwnMacroSpace = "DISPLAYCODES_";
inline constexpr std::string_view kConstMacro = "DISPLAYCODES_CONST";
inline constexpr std::string_view kPlaceMacro = "DISPLAYCODES_PLACE";

// One table in the form, through the placement macros:
//   Header:       static DISPLAYCODES_CONST char name[] DISPLAYCODES_PLACE = "...";
//   ExternHeader: extern DISPLAYCODES_CONST char name[7] DISPLAYCODES_PLACE;
//   Source:       DISPLAYCODES_CONST char name[7] DISPLAYCODES_PLACE = "...";
[[nodiscard]] std::string TableText(CForm form, std::string_view type, std::string_view name,
                                    std::string_view dimensions, std::string_view initializer);

// A constant that a header defines beside a table and its C file leaves to the header: a
// count as a macro, a mask as an enum constant, or a function that returns a count.
struct CConstant {
    enum class Kind {
        Macro,          // #define NAME VALUE
        Enum,           // enum { NAME = VALUE };
        InlineFunction, // unsigned NAME(void) { return VALUE; }: static inline, or in C89
                        // GNU C's __inline__ or a macro NAME()
    };
    Kind kind = Kind::Macro;
    std::string name;
    std::string value;
};

// One table of a C output, always through the placement macros: what stands before it (blank
// lines and comments; the constants in a header's forms), and the table itself.
struct CTable {
    std::string comment;
    std::optional<std::string> sourceComment; // a C file's instead, where it says less
    std::vector<CConstant> constants;
    std::string_view type; // of an element: "char", "uint8_t"
    std::string name;
    std::size_t length = 0;    // the first dimension
    std::size_t rowLength = 0; // a second dimension, 0 where there is none
    // A header leaves the first dimension to the initializer: "[]".
    bool unsizedInHeader = false;
    std::string initializer;
    // A long table's comment and initializer are made into the output in pieces instead:
    // `writeComment` after `comment`, `writeInitializer` where it is set in place of
    // `initializer`.
    using Pieces = std::function<void(TextOut&)>;
    Pieces writeComment;
    Pieces writeInitializer;
};

// A C output: its first comment, which says what it is for the form it is written in, who
// wrote it and what else its maker records, and its tables in order.
struct CFile {
    std::string comment;
    // Hands each table to `take` once it is made, so that no list of them stands whole in
    // memory; `take` returns false once the output takes no more, and the rest need not be
    // made. It may be run more than once and makes the same tables each time.
    using TableSink = std::function<bool(const CTable&)>;
    std::function<void(const TableSink& take)> tables;
};

// The whole output in the form into `out`, its tables made once: `comment` first; a header's
// guard of `info` (its hash known before the tables are made), <stdint.h>, the placement
// macros' defaults, C linkage for C++ where it only declares, the constants; a source's
// include of its header.
void WriteCFile(CForm form, const CFile& file, const HeaderInfo& info, TextOut& out);
[[nodiscard]] std::string FormatCFile(CForm form, const CFile& file, const HeaderInfo& info);

} // namespace displaycodes

/*
 * Checks the text and the name rules of generated C headers and C files. Small message files are
 * parsed, and their names pass through CheckHeaderNames and CheckOutput, whose error text is
 * compared whole, place and advice included. Further down, one callback-driven set of tables is
 * written in the forms Header, ExternHeader and Source and compared first with full expected text,
 * then by regex across the forms, for LCD and segment output too. The last tests cover the include
 * guard, whose hash must follow the content, the header's form and what it says of itself, and the
 * keywords of C and C++. Case rows share the pattern of a struct, a PrintTo for readable failures
 * and a lambda that names the test from the row.
 */
#include "output/CHeader.h"

#include "HeaderGuardText.h"
#include "messages/MessagesFile.h"
#include "output/CNames.h"
#include "output/LcdOutput.h"
#include "output/SegmentOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

using namespace displaycodes;

namespace {

// One row is one message file and the exact error it must give. The defaulted layout stands last
// so that rows for the per-screen layout can leave it out of their aggregate initializer.
struct NamesCase {
    // Becomes the suffix of the test's name, so it must be unique among the rows and hold only
    // characters GoogleTest takes in a test name: letters, digits, underscores.
    const char* name;
    const char* file; // the messages, read as the file "f"
    // Goes in front of a message's name before the rules are applied: prefix "PORT" and name "B"
    // are judged as "PORTB", and prefix "lcd_" turns the refused "PORTB" into the free
    // "lcd_PORTB".
    const char* prefix;
    // The part of the include guard that comes from the file name. A message whose full name
    // equals it is refused, as "LCD_H = x" with the stem "LCD_H".
    const char* stem;
    bool lcd;           // with the names an LCD header defines itself, else a segments header's
    const char* screen; // a named screen at f:1:1, or none
    const char* error;  // empty where the names are fine
    CgramLayout layout = CgramLayout::PerScreen; // of an LCD header's custom characters
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NamesCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const NamesCase& row, std::ostream* out) {
    *out << row.name;
}

class HeaderNames : public testing::TestWithParam<NamesCase> {};

} // namespace

// Every name of the generated table of avr-libc's names is refused, with its header: the
// search by halves finds each, first and last included.
TEST(AvrLibcNames, EveryNameOfTheTableIsRefused) {
    // The macro must give the path of the source file that holds the name tables. The test reads
    // that file as text, so a change in how the tables are laid out there also touches the
    // patterns below.
    std::ifstream file(DISPLAYCODES_AVR_NAMES);
    ASSERT_TRUE(file) << DISPLAYCODES_AVR_NAMES;
    std::map<std::string, std::vector<std::string>> names; // by header
    std::string header;
    // Matches a source line of four spaces and one quoted word that ends in a backslash and an n,
    // such as the text "PORTB\n" with its quotes. The backslash is escaped once for C++ and once
    // for the regex, so this is the two characters in the source, not a line end.
    const std::regex listed("^    \"(\\w+)\\\\n\"$");
    for (std::string line; std::getline(file, line);) {
        // The line that opens an array sets the header for the names after it, until the next
        // array opens. It must be seen before its names, or they would be gathered under an empty
        // header.
        if (line.find("kAvrIoNames[") != std::string::npos) {
            header = "<avr/io.h>";
        } else if (line.find("kAvrPgmspaceNames[") != std::string::npos) {
            header = "<avr/pgmspace.h>";
        } else if (std::smatch match; std::regex_match(line, match, listed)) {
            names[header].push_back(match[1]);
        }
    }
    // Thousands of registers and bits, and the flash functions beside them.
    ASSERT_GT(names["<avr/io.h>"].size(), 1000U);
    // These minimums keep the test from passing on nothing: had the pattern stopped matching, the
    // loop below would have no names to check. A header that was not found gives an empty list
    // here, because operator[] inserts one, and fails the comparison.
    ASSERT_GT(names["<avr/pgmspace.h>"].size(), 20U);
    // Takes in both signed and unsigned forms, such as int16_t and uint_least24_t. For these names
    // the expected message blames <stdint.h> even though they were read from an avr-libc table.
    const std::regex stdintType("u?int\\w*_t");
    for (const auto& [from, list] : names) {
        for (const std::string& name : list) {
            // Each name gets a file of its own, so the place is f:1:1 every time and no name can
            // clash with another one of the table.
            const MessagesResult messages =
                ParseMessagesFile(name + " = x", "f", InputEncoding::Utf8);
            ASSERT_FALSE(messages.error) << name;
            // No prefix and no names of the header's own are given, which leaves the rules that
            // hold for any header. A missing error becomes an empty string and then differs from
            // the expected text.
            const std::string error =
                CheckHeaderNames(messages.messages, "", {}, "LCD_H").value_or("");
            // <stdint.h>'s types, which the header includes, are its names first.
            std::string expected = "f:1:1: '" + name;
            expected += std::regex_match(name, stdintType)
                            ? "' is a name of <stdint.h>, which the header includes"
                            : "' is a name of avr-libc's " + from;
            // The whole message is compared, so its wording and advice are fixed here for every
            // name read from the table.
            expected += "; choose another name or a --prefix";
            EXPECT_EQ(error, expected);
        }
    }
}

// Runs one row through CheckHeaderNames and then through CheckOutput, which must report the same
// text. The names the header itself defines are worked out in between from the prefix, the screen
// and the layout.
TEST_P(HeaderNames, ClashesAreErrorsAtTheirPlace) {
    const NamesCase& c = GetParam();
    const MessagesResult file = ParseMessagesFile(c.file, "f", InputEncoding::Utf8);
    // The streamed part is evaluated only when the assertion fails, so the error is read only when
    // there is one.
    ASSERT_FALSE(file.error) << file.error->text;
    std::vector<Screen> screens;
    // A row without a screen leaves the list empty, which is a different case from a screen with
    // an empty name: the header's own names are then "cgram" and its kin instead of "menu_cgram".
    // The screen made here starts at message 0 and takes in the whole file.
    if (c.screen != nullptr) {
        screens.push_back(Screen{c.screen, SourcePlace{"f", 1, 1}, 0, file.messages.size()});
    }
    // Only an LCD header reserves the custom-character names. With the empty set, a segments row
    // such as "cgram = x" must come out without an error.
    const OwnNames own = c.lcd ? LcdOwnNames(c.prefix, screens, c.layout) : OwnNames{};
    const std::optional<std::string> error = CheckHeaderNames(file.messages, c.prefix, own, c.stem);
    // An empty string stands for no error on both sides, so the rows for allowed names carry "" as
    // their expectation.
    EXPECT_EQ(error.value_or(""), c.error);
    // The one check of a header's output finds the same.
    const CheckedOutput checked = CheckOutput(
        file.messages, screens, {RowOf(LcdFormat::Header), c.prefix, own, c.stem}, std::nullopt);
    // The LCD header's format row is passed even for segments rows. What tells the two apart here
    // is the set of own names and the stem, so the name check must not depend on the format row.
    // The nullopt says that no message is empty, which keeps the array check out of the way.
    EXPECT_EQ(checked.nameError.value_or(""), c.error);
}

// The rows also fix the advice at the end of a message. For reserved, avr-libc and DISPLAYCODES_
// names, "or a --prefix" is dropped once a prefix is in use; for keywords and main it stays, as
// with "or" behind the prefix "x". A clash with a name the header defines itself offers another
// name only. Where no message is at fault, the place is that of the screen, and where the prefix
// alone spoils the header's names, the text starts with the option and has no place.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderNames,
    testing::Values(
        NamesCase{"UsualGuardOfTheOutputFile", "LCD_H = x", "", "LCD_H", true, nullptr,
                  "f:1:1: 'LCD_H' is the include guard that a header of this file's name usually "
                  "has; choose another name or a --prefix"},
        NamesCase{"UsualGuardOfSegmentsOnStandardOutput", "a = 1\n  SEGMENTS_H = 2", "",
                  "SEGMENTS_H", false, nullptr,
                  "f:2:3: 'SEGMENTS_H' is the include guard that a header of this file's name "
                  "usually has; choose another name or a --prefix"},
        NamesCase{"TheProgramsMacros", "DISPLAYCODES_LCD_H = x", "", "LCD_H", true, nullptr,
                  "f:1:1: 'DISPLAYCODES_LCD_H' is in the space of the header's own macros "
                  "(DISPLAYCODES_...: its include guard and the placement macros); choose another "
                  "name or a --prefix"},
        NamesCase{"APlacementMacroWithThePrefix", "CONST = x", "DISPLAYCODES_", "LCD_H", false,
                  nullptr,
                  "f:1:1: 'DISPLAYCODES_CONST' is in the space of the header's own macros "
                  "(DISPLAYCODES_...: its include guard and the placement macros); choose another "
                  "name"},
        // A screen's names and the header's own are the messages' neighbours there.
        NamesCase{"AScreenInTheProgramsMacros", "a = x", "", "LCD_H", true, "DISPLAYCODES_X",
                  "f:1:1: 'DISPLAYCODES_X_cgram' is in the space of the header's own macros "
                  "(DISPLAYCODES_...: its include guard and the placement macros)"},
        NamesCase{"APrefixThatPutsTheHeadersNamesInTheProgramsMacros", "a = x", "DISPLAYCODES_",
                  "LCD_H", true, nullptr,
                  "with --prefix=DISPLAYCODES_, the custom-character table 'DISPLAYCODES_cgram' "
                  "is in the space of the header's own macros (DISPLAYCODES_...: its include "
                  "guard and the placement macros)"},
        // What avr-libc's headers bring into a firmware's C file: docs/firmware.md's
        // -include avr/pgmspace.h, or <avr/io.h> included before the header.
        NamesCase{"AnAvrRegister", "a = 1\nPORTB = 2", "", "LCD_H", true, nullptr,
                  "f:2:1: 'PORTB' is a name of avr-libc's <avr/io.h>; choose another name or a "
                  "--prefix"},
        NamesCase{"AnAvrRegistersBit", "TXEN0 = 1", "", "SEGMENTS_H", false, nullptr,
                  "f:1:1: 'TXEN0' is a name of avr-libc's <avr/io.h>; choose another name or a "
                  "--prefix"},
        NamesCase{"AnXmegaType", "USART_t = 1", "", "LCD_H", true, nullptr,
                  "f:1:1: 'USART_t' is a name of avr-libc's <avr/io.h>; choose another name or a "
                  "--prefix"},
        NamesCase{"AnXmegaEnumerationConstant", "AC_HYSMODE_LARGE_gc = 1", "", "LCD_H", true,
                  nullptr,
                  "f:1:1: 'AC_HYSMODE_LARGE_gc' is a name of avr-libc's <avr/io.h>; choose "
                  "another name or a --prefix"},
        NamesCase{"TheFlashPlacement", "PROGMEM = 1", "", "LCD_H", true, nullptr,
                  "f:1:1: 'PROGMEM' is a name of avr-libc's <avr/pgmspace.h>; choose another "
                  "name or a --prefix"},
        NamesCase{"AFlashPointerType", "PGM_P = 1", "", "SEGMENTS_H", false, nullptr,
                  "f:1:1: 'PGM_P' is a name of avr-libc's <avr/pgmspace.h>; choose another name "
                  "or a --prefix"},
        NamesCase{"AFlashFunction", "a = 1\nmemcpy_P = 2", "", "LCD_H", true, nullptr,
                  "f:2:1: 'memcpy_P' is a name of avr-libc's <avr/pgmspace.h>; choose another "
                  "name or a --prefix"},
        NamesCase{"APrefixMakesAnAvrName", "B = x", "PORT", "LCD_H", false, nullptr,
                  "f:1:1: 'PORTB' is a name of avr-libc's <avr/io.h>; choose another name"},
        NamesCase{"APrefixMakesAvrNamesFree", "PORTB = 1\nPROGMEM = 2", "lcd_", "LCD_H", true,
                  nullptr, ""},
        // Near them, but no names of the headers: their case, a longer name, <string.h>'s.
        NamesCase{"NamesNearAvrNames",
                  "portb = 1\nPORTB_text = 2\nmemcpy = 3\nPROGMEM2 = 4\nPORT = 5\nAACK = 6\n"
                  "zz = 7",
                  "", "LCD_H", true, nullptr, ""},
        NamesCase{"TheCount", "CGRAM_COUNT = x", "lcd_", "LCD_H", true, nullptr,
                  "f:1:1: 'lcd_CGRAM_COUNT' is the name of the custom-character count; choose "
                  "another name"},
        NamesCase{"TheTable", "cgram = x", "", "LCD_H", true, nullptr,
                  "f:1:1: 'cgram' is the name of the custom-character table; choose another name"},
        NamesCase{"TheTableWithThePrefix", "a = 1\ncgram = 4", "lcd_", "LCD_H", true, nullptr,
                  "f:2:1: 'lcd_cgram' is the name of the custom-character table; choose another "
                  "name"},
        NamesCase{"TheFunctionOfACountOfZero", "cgram_count = x", "", "LCD_H", true, nullptr,
                  "f:1:1: 'cgram_count' is the name of the function that gives a custom-character "
                  "count of 0; choose another name"},
        NamesCase{"AScreensMask", "menu_cgram_slots = x", "", "LCD_H", true, "menu",
                  "f:1:1: 'menu_cgram_slots' is the name of the slot mask of screen 'menu'; "
                  "choose another name"},
        NamesCase{"ATableNameIsFineInSegments", "cgram = x", "", "SEGMENTS_H", false, nullptr, ""},
        NamesCase{"APrefixedTableNameIsFineInSegments", "cgram = x", "lcd_", "SEGMENTS_H", false,
                  nullptr, ""},
        NamesCase{"StdintType", "uint8_t = x", "", "LCD_H", true, nullptr,
                  "f:1:1: 'uint8_t' is a name of <stdint.h>, which the header includes; choose "
                  "another name or a --prefix"},
        NamesCase{"StdintSignedType", "int16_t = x", "", "LCD_H", true, nullptr,
                  "f:1:1: 'int16_t' is a name of <stdint.h>, which the header includes; choose "
                  "another name or a --prefix"},
        NamesCase{"StdintLimit", "UINT8_MAX = x", "", "LCD_H", true, nullptr,
                  "f:1:1: 'UINT8_MAX' is a name of <stdint.h>, which the header includes; choose "
                  "another name or a --prefix"},
        NamesCase{"StdintConstantMacro", "INT8_C = x", "", "LCD_H", true, nullptr,
                  "f:1:1: 'INT8_C' is a name of <stdint.h>, which the header includes; choose "
                  "another name or a --prefix"},
        NamesCase{"StdintSizeLimit", "SIZE_MAX = x", "", "SEGMENTS_H", false, nullptr,
                  "f:1:1: 'SIZE_MAX' is a name of <stdint.h>, which the header includes; choose "
                  "another name or a --prefix"},
        NamesCase{"KeptForStdint", "uint_least24_t = x", "", "LCD_H", true, nullptr,
                  "f:1:1: 'uint_least24_t' is a name of <stdint.h>, which the header includes; "
                  "choose another name or a --prefix"},
        NamesCase{"UnderscoreAndCapital", "_Text = x", "", "LCD_H", true, nullptr,
                  "f:1:1: '_Text' is a reserved identifier (it starts with '_'); choose another "
                  "name or a --prefix"},
        NamesCase{"UnderscoreAtFileScope", "_text = x", "", "LCD_H", true, nullptr,
                  "f:1:1: '_text' is a reserved identifier (it starts with '_'); choose another "
                  "name or a --prefix"},
        NamesCase{"TwoUnderscores", "a__b = x", "lcd_", "LCD_H", true, nullptr,
                  "f:1:1: 'lcd_a__b' is a reserved identifier (it holds '__'); choose another "
                  "name"},
        NamesCase{"PrefixAndUnderscoreMakeTwo", "_x = x", "lcd_", "LCD_H", true, nullptr,
                  "f:1:1: 'lcd__x' is a reserved identifier (it holds '__'); choose another "
                  "name"},
        NamesCase{"PrefixThatReservesTheHeadersNames", "a = x", "_", "LCD_H", true, nullptr,
                  "with --prefix=_, the custom-character table '_cgram' is a reserved identifier "
                  "(it starts with '_')"},
        NamesCase{"ScreenThatReservesItsNames", "a = x", "", "LCD_H", true, "x__",
                  "f:1:1: 'x___cgram' is a reserved identifier (it holds '__')"},
        NamesCase{"KeywordsAndTwinsStillCount", "a = 1\nint = 2", "", "LCD_H", true, nullptr,
                  "f:2:1: 'int' is a keyword of C or C++; choose another name or a --prefix"},
        NamesCase{"APrefixMakesAKeywordAName", "int = 2", "lcd_", "LCD_H", true, nullptr, ""},
        NamesCase{"AnAlternativeToken", "a = 1\nxor_eq = 2", "", "LCD_H", true, nullptr,
                  "f:2:1: 'xor_eq' is a keyword of C or C++; choose another name or a --prefix"},
        NamesCase{"APrefixMakesAnAlternativeToken", "or = 1", "x", "SEGMENTS_H", false, nullptr,
                  "f:1:1: 'xor' is a keyword of C or C++; choose another name or a --prefix"},
        NamesCase{"TheEntryFunction", "main = 1", "", "LCD_H", true, nullptr,
                  "f:1:1: 'main' is the name of the program's entry function; choose another "
                  "name or a --prefix"},
        NamesCase{"APrefixMakesTheEntryFunction", "in = 1", "ma", "SEGMENTS_H", false, nullptr,
                  "f:1:1: 'main' is the name of the program's entry function; choose another "
                  "name or a --prefix"},
        NamesCase{"TwinsAtTheirPlaces", "a = 1\nb = 2\n  a = 3\ncgram_x = 4", "", "LCD_H", true,
                  nullptr, "f:3:3: 'a' is defined twice (first at f:1:1)"},
        // A clash of any message comes before the first name a header does not take.
        NamesCase{"ATwinAfterAReservedName", "_a = 1\nb = 2\nb = 3", "", "LCD_H", true, nullptr,
                  "f:3:1: 'b' is defined twice (first at f:2:1)"},
        NamesCase{"NamesNearTheRules",
                  "LCD_HEADER = 1\nuint8 = 2\nINTERVAL = 3\nSIZE = 4\nlcd_CGRAM_COUNT = 5\n"
                  "a_b = 6\nDISPLAYCODES = 7\nmenu_cgram_slot = 8",
                  "", "LCD_H", true, "menu", ""},
        // With --cgram-pool: the pool's names and each screen's index instead of its table.
        NamesCase{"ThePool", "cgram_pool = x", "", "LCD_H", true, "main",
                  "f:1:1: 'cgram_pool' is the name of the custom-character pool; choose another "
                  "name",
                  CgramLayout::Pool},
        NamesCase{"ThePoolWithThePrefix", "a = 1\ncgram_pool = 2", "lcd_", "LCD_H", true, nullptr,
                  "f:2:1: 'lcd_cgram_pool' is the name of the custom-character pool; choose "
                  "another name",
                  CgramLayout::Pool},
        NamesCase{"APoolIndexOfAScreen", "main_cgram_pool_index = x", "", "LCD_H", true, "main",
                  "f:1:1: 'main_cgram_pool_index' is the name of the pool index of screen 'main'; "
                  "choose another name",
                  CgramLayout::Pool},
        NamesCase{"APoolScreensMask", "main_cgram_slots = x", "", "LCD_H", true, "main",
                  "f:1:1: 'main_cgram_slots' is the name of the slot mask of screen 'main'; "
                  "choose another name",
                  CgramLayout::Pool},
        NamesCase{"ThePoolsCount", "CGRAM_POOL_COUNT = x", "lcd_", "LCD_H", true, "main",
                  "f:1:1: 'lcd_CGRAM_POOL_COUNT' is the name of the custom-character pool's "
                  "count; choose another name",
                  CgramLayout::Pool},
        NamesCase{"ThePoolsFreeMark", "CGRAM_POOL_FREE = x", "", "LCD_H", true, nullptr,
                  "f:1:1: 'CGRAM_POOL_FREE' is the name of the pool index's mark of a free slot; "
                  "choose another name",
                  CgramLayout::Pool},
        NamesCase{"TheFunctionOfAPoolCountOfZero", "cgram_pool_count = x", "", "LCD_H", true,
                  nullptr,
                  "f:1:1: 'cgram_pool_count' is the name of the function that gives a pool count "
                  "of 0; choose another name",
                  CgramLayout::Pool},
        NamesCase{"TheTextsPoolIndex", "cgram_pool_index = x", "lcd_", "LCD_H", true, nullptr,
                  "f:1:1: 'lcd_cgram_pool_index' is the name of the texts' pool index; choose "
                  "another name",
                  CgramLayout::Pool},
        NamesCase{"TheTextsMask", "cgram_slots = x", "", "LCD_H", true, nullptr,
                  "f:1:1: 'cgram_slots' is the name of the texts' slot mask; choose another name",
                  CgramLayout::Pool},
        NamesCase{"PrefixThatReservesThePoolsNames", "a = x", "_", "LCD_H", true, "main",
                  "with --prefix=_, the custom-character pool '_cgram_pool' is a reserved "
                  "identifier (it starts with '_')",
                  CgramLayout::Pool},
        // What only the other layout defines is a name the header leaves free.
        NamesCase{"TheTablesAndCountsAreNamesWithThePool",
                  "cgram = 1\nCGRAM_COUNT = 2\ncgram_count = 3\nmain_cgram = 4\n"
                  "main_CGRAM_COUNT = 5",
                  "", "LCD_H", true, "main", "", CgramLayout::Pool},
        NamesCase{"ThePoolsNamesAreNamesWithoutIt",
                  "cgram_pool = 1\nCGRAM_POOL_FREE = 2\nmain_cgram_pool_index = 3\n"
                  "cgram_pool_index = 4",
                  "", "LCD_H", true, "main", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// An empty text has no C array, in every format that writes one; a C string is never empty.
TEST(OutputChecks, AnEmptyArrayIsAnErrorAtItsPlace) {
    const MessagesResult file =
        ParseMessagesFile("a = 1\n\nempty =\nb = 2\n", "m.txt", InputEncoding::Utf8);
    ASSERT_FALSE(file.error);
    // Running ends of the codes: a message spans from the end before it to its own. The spans here
    // are 0 to 1, 1 to 1 and 1 to 2, so the second message is empty.
    const std::vector<std::size_t> ends{1, 1, 2};
    // Ties the two steps together: FirstEmptyMessage finds the index from the ends, and
    // CheckOutput decides by the format whether that is an error and adds the place. Own names
    // stay empty and no prefix is used, so only the array check is at issue.
    auto check = [&](const FormatRow& format, const std::vector<std::size_t>& codeEnds) {
        return CheckOutput(file.messages, file.screens, {format, "", {}, "M_H"},
                           FirstEmptyMessage(codeEnds))
            .emptyArray.value_or("");
    };
    const std::string error = "m.txt:3:8: an empty text makes no C array ('{}' is no C before C23)";
    EXPECT_EQ(check(RowOf(LcdFormat::CArray), ends), error);
    EXPECT_EQ(check(RowOf(SegmentFormat::CArray), ends), error);
    EXPECT_EQ(check(RowOf(SegmentFormat::Header), ends), error);
    EXPECT_EQ(check(RowOf(SegmentFormat::Source), ends), error);
    // The same ends give no error here because a C string has its terminating zero even when the
    // text is empty.
    EXPECT_EQ(check(RowOf(LcdFormat::Header), ends), "") << "a C string";
    EXPECT_EQ(check(RowOf(LcdFormat::CString), ends), "");
    // Hex output declares no array, so an empty message is no trouble for it.
    EXPECT_EQ(check(RowOf(SegmentFormat::Hex), ends), "");
    // Strictly rising ends mean no empty message, and the same format that failed above passes.
    EXPECT_EQ(check(RowOf(SegmentFormat::CArray), {1, 2, 3}), "");
    // With a first end of 0 the first message counts as empty, although its text is "1". The ends
    // decide, not the text; the place is column 5, where that text starts.
    EXPECT_EQ(check(RowOf(SegmentFormat::CArray), {0, 1, 2}),
              "m.txt:1:5: an empty text makes no C array ('{}' is no C before C23)");
    // The search must also take the 32-bit ends of an LCD result. The last two ends are equal, so
    // the answer is index 2, counted from 0.
    const std::vector<std::uint32_t> lcdEnds{1, 2, 2};
    EXPECT_EQ(FirstEmptyMessage(lcdEnds), 2U);
}

// Compares the single declaration line of each form. The type, name, dimensions and initializer go
// in as ready text, and the form decides on the storage word and on whether the initializer is
// written.
TEST(TableText, GoesThroughThePlacementMacrosInEachForm) {
    EXPECT_EQ(TableText(CForm::Header, "uint8_t", "seg_a", "[]", "{0x06}"),
              "static DISPLAYCODES_CONST uint8_t seg_a[] DISPLAYCODES_PLACE = {0x06};\n");
    // The initializer is passed but must not appear, since a declaration with extern only
    // announces the table. The size then has to be written out, as nothing is left to derive it
    // from.
    EXPECT_EQ(TableText(CForm::ExternHeader, "uint8_t", "seg_a", "[1]", "{0x06}"),
              "extern DISPLAYCODES_CONST uint8_t seg_a[1] DISPLAYCODES_PLACE;\n");
    // No storage word, so in C the table is visible to other files and can satisfy the extern
    // declaration.
    EXPECT_EQ(TableText(CForm::Source, "uint8_t", "seg_a", "[1]", "{0x06}"),
              "DISPLAYCODES_CONST uint8_t seg_a[1] DISPLAYCODES_PLACE = {0x06};\n");
}

namespace {

// Three tables of every kind the writer knows: two dimensions with a count and a mask beside,
// one whose C file says less, and a text that a header sizes by its initializer. `runs` counts
// the times they are made.
CFile WriterFixture(int* runs = nullptr) {
    CFile file;
    file.comment = "/* Fixture. */\n";
    // The tables are not stored but handed one at a time to a sink that returns whether to go on;
    // the chained && at the end stops at the first refusal. The lambda keeps a copy of the pointer
    // `runs`, so the counter must outlive each use of the returned CFile.
    file.tables = [runs](const CFile::TableSink& take) {
        if (runs != nullptr) {
            ++*runs;
        }
        CTable glyphs;
        glyphs.comment = "\n/* Glyphs. */\n";
        // The kind picks the form of the line: Macro becomes "#define GLYPH_COUNT 2" and Enum
        // becomes "enum { glyph_slots = 0x03 };". The values are text and are written as given,
        // which keeps the 0x03.
        glyphs.constants = {{CConstant::Kind::Macro, "GLYPH_COUNT", "2"},
                            {CConstant::Kind::Enum, "glyph_slots", "0x03"}};
        glyphs.type = "uint8_t";
        glyphs.name = "glyphs";
        glyphs.length = 2;
        // A row length adds the second dimension, here "[2][3]". The other two tables leave it
        // unset and get a single dimension.
        glyphs.rowLength = 3;
        glyphs.initializer = "{{1, 2, 3}, {4, 5, 6}}";
        CTable none;
        none.comment = "\n/* None, and why a count of 0 is a function. */\n";
        // Takes the place of the comment in the C file. The header's comment explains the counting
        // function, which the C file does not hold.
        none.sourceComment = "\n/* None. */\n";
        // Written as a function in three variants: static inline for C++ and C99 or later,
        // __inline__ for older GNU C, and a function-like macro for the rest. Callers write
        // none_count() in each case.
        none.constants = {{CConstant::Kind::InlineFunction, "none_count", "0"}};
        none.type = "uint8_t";
        none.name = "none";
        none.length = 1;
        none.initializer = "{0}";
        CTable text;
        text.comment = "/* hi */\n";
        text.type = "char";
        text.name = "hi";
        // Two letters and the terminating zero. This number is what the forms other than Header
        // print between the brackets.
        text.length = 3;
        // Gives "hi[]" in the Header form, where the initializer stands beside it, and "hi[3]" in
        // the extern header and the C file.
        text.unsizedInHeader = true;
        text.initializer = "\"hi\"";
        (void)(take(glyphs) && take(none) && take(text));
    };
    return file;
}

// The stem goes into the guard, and the path "gen/fix.h" is what the C file includes. The {} is
// the hash of the input, still empty. Tests that need other values change a copy.
const HeaderInfo kFixtureInfo{"FIX_H", "", "make fixture", "gen/fix.h", {}, "make"};

// The block both header forms print between the guard and the tables. Since each macro is set only
// when it is not yet defined, a definition made before the include wins; otherwise a table becomes
// plain const with no placement.
constexpr const char* kPlacementDefaults =
    "\n#include <stdint.h>\n\n"
    "/* Where the tables go: a firmware may define these before the include,\n"
    " * as DISPLAYCODES_CONST const __flash (AVR, GNU C) or DISPLAYCODES_PLACE\n"
    " * PROGMEM (AVR, C or C++). */\n"
    "#ifndef DISPLAYCODES_CONST\n#define DISPLAYCODES_CONST const\n#endif\n"
    "#ifndef DISPLAYCODES_PLACE\n#define DISPLAYCODES_PLACE\n#endif\n";

struct WriterCase {
    const char* name;
    CForm form;
    // A std::string, because the rows join literals with kPlacementDefaults and two character
    // pointers cannot be added. GUARD replaces the real guard so that the expected text does not
    // depend on a hash.
    std::string output; // with the guard as GUARD
};

void PrintTo(const WriterCase& row, std::ostream* out) {
    *out << row.name;
}

class CWriter : public testing::TestWithParam<WriterCase> {};

} // namespace

// Each form whole, from the same tables: the constants only in a header, the sizes where a
// table is only declared, the tables once each through the placement macros.
TEST_P(CWriter, WritesEachFormOfTheTables) {
    // The counter is handed to the fixture by address. A writer that made the tables once for the
    // guard's hash and again for the output would leave 2 here.
    int runs = 0;
    const std::string out = FormatCFile(GetParam().form, WriterFixture(&runs), kFixtureInfo);
    // The full text is compared, so blank lines and the order of comment, constants and table
    // count as well. The Source form has no guard and must come through the replacement unchanged.
    EXPECT_EQ(WithoutGuard(out, "FIX_H"), GetParam().output);
    EXPECT_EQ(runs, 1) << "the guard is known before the tables are made";
}

// What differs between the forms: both headers carry the guard, <stdint.h>, the placement defaults
// and the constants, and the C file gets these by including the header. Only the extern header
// wraps its content in extern "C", so that C++ code refers to the tables by their C names.
INSTANTIATE_TEST_SUITE_P(
    Forms, CWriter,
    testing::Values(
        WriterCase{
            "Header", CForm::Header,
            std::string("/* Fixture. */\n#ifndef GUARD\n#define GUARD\n") + kPlacementDefaults +
                "\n/* Glyphs. */\n"
                "#define GLYPH_COUNT 2\n"
                "enum { glyph_slots = 0x03 };\n"
                "static DISPLAYCODES_CONST uint8_t glyphs[2][3] DISPLAYCODES_PLACE = "
                "{{1, 2, 3}, {4, 5, 6}};\n"
                "\n/* None, and why a count of 0 is a function. */\n"
                "#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= "
                "199901L)\n"
                "static inline unsigned none_count(void) { return 0; }\n"
                "#elif defined(__GNUC__)\n"
                "static __inline__ unsigned none_count(void) { return 0; }\n"
                "#else\n#define none_count() 0U\n#endif\n"
                "static DISPLAYCODES_CONST uint8_t none[1] DISPLAYCODES_PLACE = {0};\n"
                "/* hi */\n"
                "static DISPLAYCODES_CONST char hi[] DISPLAYCODES_PLACE = \"hi\";\n"
                "\n#endif /* GUARD */\n"},
        WriterCase{
            "ExternHeader", CForm::ExternHeader,
            std::string("/* Fixture. */\n#ifndef GUARD\n#define GUARD\n") + kPlacementDefaults +
                "\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
                "\n/* Glyphs. */\n"
                "#define GLYPH_COUNT 2\n"
                "enum { glyph_slots = 0x03 };\n"
                "extern DISPLAYCODES_CONST uint8_t glyphs[2][3] DISPLAYCODES_PLACE;\n"
                "\n/* None, and why a count of 0 is a function. */\n"
                "#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= "
                "199901L)\n"
                "static inline unsigned none_count(void) { return 0; }\n"
                "#elif defined(__GNUC__)\n"
                "static __inline__ unsigned none_count(void) { return 0; }\n"
                "#else\n#define none_count() 0U\n#endif\n"
                "extern DISPLAYCODES_CONST uint8_t none[1] DISPLAYCODES_PLACE;\n"
                "/* hi */\n"
                "extern DISPLAYCODES_CONST char hi[3] DISPLAYCODES_PLACE;\n"
                "\n#ifdef __cplusplus\n}\n#endif\n"
                "\n#endif /* GUARD */\n"},
        WriterCase{"Source", CForm::Source,
                   "/* Fixture. */\n"
                   "#include \"gen/fix.h\"\n"
                   "\n/* Glyphs. */\n"
                   "DISPLAYCODES_CONST uint8_t glyphs[2][3] DISPLAYCODES_PLACE = "
                   "{{1, 2, 3}, {4, 5, 6}};\n"
                   "\n/* None. */\n"
                   "DISPLAYCODES_CONST uint8_t none[1] DISPLAYCODES_PLACE = {0};\n"
                   "/* hi */\n"
                   "DISPLAYCODES_CONST char hi[3] DISPLAYCODES_PLACE = \"hi\";\n"}),
    [](const auto& row) { return std::string(row.param.name); });

namespace {

// A table as an output gives it: its storage, type, dimensions and initializer (none where
// it is only declared), by name.
struct Declared {
    // Holds the trailing space, as in "static " and "extern ", and is empty for a definition in
    // the C file.
    std::string storage;
    std::string type;
    std::string dimensions;
    std::string initializer;
};

// Reads the tables back out of generated text, so the forms can be compared by name without regard
// to order, comments or constants.
std::map<std::string, Declared> TablesOf(const std::string& out) {
    // Groups: storage, type, name, the bracketed dimensions, and an optional initializer. The
    // initializer may run over several lines, hence the alternative of a line end beside the dot,
    // and it stops at the first semicolon that ends a line. Type and name are one word each, so
    // the lines that define the placement macros do not match.
    static const std::regex table(
        "(static |extern |)DISPLAYCODES_CONST (\\w+) (\\w+)((?:\\[\\d*\\])+) "
        "DISPLAYCODES_PLACE(?: = ((?:.|\\n)*?))?;\\n");
    std::map<std::string, Declared> tables;
    // The iterator keeps positions inside `out`, so the string must live until the loop is done.
    for (auto it = std::sregex_iterator(out.begin(), out.end(), table);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        // emplace keeps the first entry and reports a second one of the same name, which shows a
        // table written twice. EXPECT is used because ASSERT needs a function that returns void.
        // Without an initializer group 5 is unmatched and converts to an empty string.
        EXPECT_TRUE(
            tables.emplace(match[3], Declared{match[1], match[2], match[4], match[5]}).second)
            << match[3] << " twice";
    }
    return tables;
}

// The lines a header defines besides its tables: the counts, the masks, the functions.
std::vector<std::string> ConstantsOf(const std::string& out) {
    // Starts at a line end but leaves the closing one unread, so that lines in direct succession
    // are each found. The lookahead skips the placement macros and the replaced guard. From the
    // writer fixture this gives four lines: the count, the enum, the inline function and the macro
    // none_count().
    static const std::regex constant(
        "\\n((?:#define (?!DISPLAYCODES_|GUARD)|enum |static inline )[^\\n]*)");
    std::vector<std::string> lines;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), constant);
         it != std::sregex_iterator(); ++it) {
        lines.push_back((*it)[1]);
    }
    return lines;
}

LcdResult LcdFixture() {
    LcdResult result;
    // The ends 2 and 3 split these bytes into 0x48 0x08 for the first message and 0x41 for the
    // second, which must agree with the two messages passed beside the result.
    result.bytes = {0x48, 0x08, 0x41};
    result.ends = {2, 3};
    // One screen over both messages with a single custom character of eight rows. It makes the
    // output hold two-dimensional and per-screen tables as well as the texts.
    result.screens.push_back(ScreenPlan{
        "menu", 0, 2, {CustomCharacter{U'°', {0x0C, 0x12, 0x12, 0x0C, 0, 0, 0, 0}}}, 0x01});
    return result;
}

struct PairCase {
    const char* name;
    // Writes the same content in the form asked for. The content must not vary between calls,
    // since the test compares three separate calls with each other.
    std::function<std::string(CForm)> write;
};

void PrintTo(const PairCase& row, std::ostream* out) {
    *out << row.name;
}

class CPair : public testing::TestWithParam<PairCase> {};

} // namespace

// What a header defines, the extern header declares with the same type and sizes and its C
// file defines with the same initializer; the counts and masks stand in both headers alone.
TEST_P(CPair, DeclaresAndDefinesWhatTheHeaderDefines) {
    // The stem is given as a pattern because the rows use different ones, such as FIX_H and SEG_H.
    // The guards of the two headers differ, so they are replaced before anything is compared.
    const std::string header = WithoutGuard(GetParam().write(CForm::Header), "[A-Z_]+");
    const std::string declared = WithoutGuard(GetParam().write(CForm::ExternHeader), "[A-Z_]+");
    // Taken as it is, since a C file has no guard to replace.
    const std::string defined = GetParam().write(CForm::Source);
    const auto inHeader = TablesOf(header);
    const auto inDeclared = TablesOf(declared);
    const auto inDefined = TablesOf(defined);
    // An empty result would let the loop below pass without a single comparison.
    ASSERT_FALSE(inHeader.empty()) << header;
    // Equal sizes here, together with the lookups by name in the loop, show that the three outputs
    // hold exactly the same tables. The assertions are fatal because at() would throw on a missing
    // name.
    ASSERT_EQ(inDeclared.size(), inHeader.size()) << declared;
    ASSERT_EQ(inDefined.size(), inHeader.size()) << defined;
    for (const auto& [name, table] : inHeader) {
        ASSERT_EQ(inDeclared.count(name), 1U) << name;
        ASSERT_EQ(inDefined.count(name), 1U) << name;
        const Declared& declaration = inDeclared.at(name);
        const Declared& definition = inDefined.at(name);
        // static gives every C file that includes the plain header its own copy, so two of them do
        // not collide at link time.
        EXPECT_EQ(table.storage, "static ") << name;
        EXPECT_EQ(declaration.storage, "extern ") << name;
        // The C file relies on the header it includes: in C++ a const table without a storage word
        // stays local to its file unless an extern declaration came first.
        EXPECT_EQ(definition.storage, "") << name;
        EXPECT_EQ(declaration.type, table.type) << name;
        EXPECT_EQ(definition.type, table.type) << name;
        // Both need the same written size, as the compiler sees them together when the C file
        // includes the extern header.
        EXPECT_EQ(declaration.dimensions, definition.dimensions) << name;
        EXPECT_EQ(declaration.initializer, "") << name;
        // Compared as text, so layout and number format must agree as well as the values.
        EXPECT_EQ(definition.initializer, table.initializer) << name;
        // A header may leave the first dimension to the initializer, never the others.
        const std::size_t rest = table.dimensions.find(']') + 1;
        // What follows the first closing bracket must agree: "[2][3]" leaves "[3]", and "[]"
        // leaves nothing.
        EXPECT_EQ(table.dimensions.substr(rest),
                  definition.dimensions.substr(definition.dimensions.find(']') + 1))
            << name;
        // The first dimension is either left open or equal to the written one. "hi[]" beside
        // "hi[3]" passes, "hi[2]" would not.
        EXPECT_TRUE(table.dimensions.rfind("[]", 0) == 0 ||
                    table.dimensions == definition.dimensions)
            << name;
        // The line above has tied the declaration to the definition, so this also proves that the
        // extern header gives every size, and a file that sees only the declaration can use
        // sizeof.
        EXPECT_EQ(definition.dimensions.find("[]"), std::string::npos) << name;
    }
    // The order counts too, since the lines are compared as lists in the order they stand in the
    // text.
    EXPECT_EQ(ConstantsOf(declared), ConstantsOf(header));
    // The C file includes the header, so a repeated enum would declare its constant a second time
    // and fail to compile.
    EXPECT_TRUE(ConstantsOf(defined).empty()) << defined;
}

// The rows run the same comparison over the bare writer, LCD output with and without custom
// characters, and segment output, so each of these must keep its three forms in step.
INSTANTIATE_TEST_SUITE_P(
    Outputs, CPair,
    testing::Values(
        PairCase{"Fixture",
                 [](CForm form) { return FormatCFile(form, WriterFixture(), kFixtureInfo); }},
        PairCase{"LcdScreens",
                 [](CForm form) {
                     // Indexed by the value of the CForm, so the entries have to stand in the
                     // order of that enumeration: Header, ExternHeader, Source. The other LCD row
                     // and the segments row depend on the same order.
                     const LcdFormat formats[] = {LcdFormat::Header, LcdFormat::ExternHeader,
                                                  LcdFormat::Source};
                     // Names, texts and count match LcdFixture's ends. The places are those of a
                     // file where the texts start behind "temp = " and "a = ", at columns 8 and 5.
                     const std::vector<Message> messages{
                         Message{"temp", U"H°", SourcePlace{"f", 2, 8}, 1},
                         Message{"a", U"A", SourcePlace{"f", 3, 5}, 1}};
                     return FormatLcd(
                         LcdFixture(), messages, formats[static_cast<std::size_t>(form)],
                         HeaderInfo{
                             "LCD_H", "lcd_", "displaycodes lcd", "lcd.h", {}, "displaycodes lcd"});
                 }},
        PairCase{
            "LcdWithoutGlyphs",
            [](CForm form) {
                const LcdFormat formats[] = {LcdFormat::Header, LcdFormat::ExternHeader,
                                             LcdFormat::Source};
                // No screens are set, so there is no custom character and the output has to manage
                // with none, while the message table is still written.
                LcdResult result;
                result.bytes = {0x41};
                result.ends = {1};
                const std::vector<Message> messages{Message{"a", U"A", SourcePlace{"f", 1, 5}, 1}};
                return FormatLcd(
                    result, messages, formats[static_cast<std::size_t>(form)],
                    HeaderInfo{"LCD_H", "", "displaycodes lcd", "lcd.h", {}, "displaycodes lcd"});
            }},
        PairCase{"Segments",
                 [](CForm form) {
                     const SegmentFormat formats[] = {
                         SegmentFormat::Header, SegmentFormat::ExternHeader, SegmentFormat::Source};
                     SegmentResult result;
                     // With the ends 2 and 3, "12" takes 0x06 0x5B and "-" takes 0x40. Two
                     // messages of different length show that each table gets its own size.
                     result.bytes = {0x06, 0x5B, 0x40};
                     result.ends = {2, 3};
                     const std::vector<Message> messages{
                         Message{"twelve", U"12", SourcePlace{"f", 1, 10}, 1},
                         Message{"minus", U"-", SourcePlace{"f", 2, 9}, 1}};
                     return FormatSegments(result, messages,
                                           formats[static_cast<std::size_t>(form)],
                                           HeaderInfo{"SEG_H",
                                                      "seg_",
                                                      "displaycodes segments",
                                                      "seg.h",
                                                      {},
                                                      "displaycodes segments"},
                                           kDefaultWiring);
                 }}),
    [](const auto& row) { return std::string(row.param.name); });

namespace {

// Two versions of a message file, and whether a header made from each would carry the same input
// hash. The first is read as UTF-8; the encoding of the second is part of the row.
struct InputHashCase {
    const char* name;
    const char* file;
    const char* other;
    InputEncoding otherEncoding;
    bool same; // whether the guards agree
};

void PrintTo(const InputHashCase& row, std::ostream* out) {
    *out << row.name;
}

class GuardOfTheInput : public testing::TestWithParam<InputHashCase> {};

// Gives the input hash that CheckOutput collects on its way. The file name "f", the prefix and the
// stem are fixed, so a difference between two calls comes from the bytes or the encoding. EXPECT
// is used since the function returns a value.
std::uint32_t InputHash(const char* bytes, InputEncoding encoding) {
    const MessagesFileResult file = ReadMessagesFile(bytes, "f", encoding);
    EXPECT_FALSE(file.error);
    const CheckedOutput checked = CheckOutput(
        file.messages, file.screens, {RowOf(LcdFormat::Header), "", {}, "LCD_H"}, std::nullopt);
    EXPECT_FALSE(checked.nameError);
    return checked.input.Value();
}

} // namespace

// The guard hashes what the tables are made of: the messages' names and texts and the
// screens, not the lines between them.
TEST_P(GuardOfTheInput, ChangesWithWhatTheHeaderIsMadeOf) {
    // The hash has 32 bits and could in principle collide, but the rows are fixed, so a row's
    // outcome does not change from run to run.
    const InputHashCase& c = GetParam();
    EXPECT_EQ(InputHash(c.file, InputEncoding::Utf8) == InputHash(c.other, c.otherEncoding),
              c.same);
}

// "ab = c" and "a = bc" join to the same "abc", so the hash must mark where a name ends. The bytes
// D0 9F are one letter in UTF-8 and two characters in Windows-1251, and must hash differently.
// Moving a message behind the line "[t]" changes only the bounds of the screens and still counts.
// Comments, blank lines, line ends and the spaces around the equals sign do not, while the space
// inside "x y" belongs to the text in both versions.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuardOfTheInput,
    testing::Values(
        InputHashCase{"NothingChanged", "a = Привет\nb = 2\n", "a = Привет\nb = 2\n",
                      InputEncoding::Utf8, true},
        InputHashCase{"AByteOfAText", "a = Привет\n", "a = Привес\n", InputEncoding::Utf8, false},
        InputHashCase{"AName", "a = x\n", "b = x\n", InputEncoding::Utf8, false},
        InputHashCase{"TheOrder", "a = x\nb = y\n", "b = y\na = x\n", InputEncoding::Utf8, false},
        InputHashCase{"ATextMovedToTheName", "ab = c\n", "a = bc\n", InputEncoding::Utf8, false},
        InputHashCase{"AMessageMore", "a = x\n", "a = x\nb = \n", InputEncoding::Utf8, false},
        InputHashCase{"TheEncoding", "a = \xD0\x9F\n", "a = \xD0\x9F\n", InputEncoding::Windows1251,
                      false},
        InputHashCase{"AScreensName", "[s]\na = x\n", "[t]\na = x\n", InputEncoding::Utf8, false},
        InputHashCase{"AMessageInAnotherScreen", "[s]\na = x\nb = y\n[t]\n",
                      "[s]\na = x\n[t]\nb = y\n", InputEncoding::Utf8, false},
        InputHashCase{"ACommentAndABlankLine", "a = x\nb = y\n", "# texts\na = x\n\nb = y\n",
                      InputEncoding::Utf8, true},
        InputHashCase{"SpacesAndLineEnds", "a = x y\nb = z\n", "  a=x y  \r\nb\t= z",
                      InputEncoding::Utf8, true}),
    [](const auto& row) { return std::string(row.param.name); });

// A guard is DISPLAYCODES_, the stem and eight hex digits. The stem lets a reader recognize the
// file, and the digits keep two headers of the same file name apart: with equal guards, the second
// one included would vanish without a word.
TEST(HeaderGuard, IsTheFileNameInCapitalsAndTheHash) {
    EXPECT_EQ(GuardStem("out/lcd-texts.h"), "LCD_TEXTS_H");
    // A backslash ends a directory as a slash does. Letters outside ASCII cannot stand in the
    // macro, and what they leave in front of the "H" is dropped, so no leading underscore remains.
    EXPECT_EQ(GuardStem("C:\\fw\\Тексты.h"), "H");
    // A leading digit is allowed because the guard puts DISPLAYCODES_ in front, as checked below.
    EXPECT_EQ(GuardStem("2texts.h"), "2TEXTS_H");
    // Runs of other characters shrink to one underscore and those at the start go, which keeps the
    // reserved "__" out of the guard.
    EXPECT_EQ(GuardStem("__a..b.h"), "A_B_H");
    // FNV-1a, 32 bits, of "" and of "a": the published test values.
    EXPECT_EQ(HeaderGuard("LCD_H", GuardHash()), "DISPLAYCODES_LCD_H_811C9DC5");
    EXPECT_EQ(HeaderGuard("2TEXTS_H", GuardHash().Add("a")), "DISPLAYCODES_2TEXTS_H_E40C292C");
    // An empty stem also loses its underscore, so that the guard does not hold "__".
    EXPECT_EQ(HeaderGuard("", GuardHash().Add("a")), "DISPLAYCODES_E40C292C");
    // A number as its eight bytes from the lowest: 1 is "\1" and seven zeros.
    EXPECT_EQ(GuardHash().AddNumber(1).Value(),
              GuardHash().Add(std::string("\1\0\0\0\0\0\0\0", 8)).Value());
}

// What the header says of itself counts too: its prefix and command line, its form.
TEST(HeaderGuard, ChangesWithWhatTheHeaderSaysOfItself) {
    // The reference that the variants below are compared with. Each of them changes one thing, so
    // a failure points at the input that is missing from the guard's hash.
    const std::string base = FormatCFile(CForm::Header, WriterFixture(), kFixtureInfo);
    // Cuts the text before the first #define, which leaves the fixture's comment and the #ifndef
    // line. The comment is the same each time, so a difference can only lie in the guard.
    auto guardOf = [](const std::string& out) { return out.substr(0, out.find("\n#define")); };
    // The same input must give the same guard again, so that an unchanged header stays byte for
    // byte the same when it is written anew.
    EXPECT_EQ(guardOf(FormatCFile(CForm::Header, WriterFixture(), kFixtureInfo)), guardOf(base));
    HeaderInfo info = kFixtureInfo;
    info.command = "make fixture --other";
    EXPECT_NE(guardOf(FormatCFile(CForm::Header, WriterFixture(), info)), guardOf(base));
    // Back to the original values, or the next comparison would pass because of the command
    // changed before.
    info = kFixtureInfo;
    info.prefix = "p_";
    EXPECT_NE(guardOf(FormatCFile(CForm::Header, WriterFixture(), info)), guardOf(base));
    info = kFixtureInfo;
    // Stands for changed messages: the hash of the input feeds the guard, even though the tables
    // of this fixture are the same.
    info.input.Add("x");
    EXPECT_NE(guardOf(FormatCFile(CForm::Header, WriterFixture(), info)), guardOf(base));
    // Only the form differs here. Both forms can therefore be included in one file without one
    // guard hiding the other.
    const std::string declared = FormatCFile(CForm::ExternHeader, WriterFixture(), kFixtureInfo);
    EXPECT_NE(guardOf(declared), guardOf(base));
}

// Every keyword of C23 (6.4.1) and of C++20 ([lex.key], its keywords and alternative tokens),
// written out from the standards: each is refused as a name, and with a prefix it is a name.
TEST(HeaderKeywords, EveryKeywordOfBothStandardsIsRefused) {
    // Words are separated by exactly one space, and each line of the literal ends in one. Without
    // it, the last word of a line and the first of the next would merge into one that is no
    // keyword.
    constexpr std::string_view kC23 =
        "alignas alignof auto bool break case char const constexpr continue default do double "
        "else enum extern false float for goto if inline int long nullptr register restrict "
        "return short signed sizeof static static_assert struct switch thread_local true "
        "typedef typeof typeof_unqual union unsigned void volatile while _Alignas _Alignof "
        "_Atomic _BitInt _Bool _Complex _Decimal128 _Decimal32 _Decimal64 _Generic _Imaginary "
        "_Noreturn _Static_assert _Thread_local";
    // Many words stand in both lists and are checked twice, which costs little and lets each list
    // be compared with its own standard.
    constexpr std::string_view kCxx20 =
        "alignas alignof asm auto bool break case catch char char8_t char16_t char32_t class "
        "concept const consteval constexpr constinit const_cast continue co_await co_return "
        "co_yield decltype default delete do double dynamic_cast else enum explicit export "
        "extern false float for friend goto if inline int long mutable namespace new noexcept "
        "nullptr operator private protected public register reinterpret_cast requires return "
        "short signed sizeof static static_assert static_cast struct switch template this "
        "thread_local throw true try typedef typeid typename union unsigned using virtual void "
        "volatile wchar_t while and and_eq bitand bitor compl not not_eq or or_eq xor xor_eq";
    for (const std::string_view words : {kC23, kCxx20}) {
        std::size_t at = 0;
        while (at < words.size()) {
            // For the last word find gives npos, and min brings it down to the length of the list.
            // The next start then lies one past the end, and the loop's condition stops before
            // substr could be called with it.
            const std::size_t end = std::min(words.find(' ', at), words.size());
            const std::string keyword(words.substr(at, end - at));
            at = end + 1;
            // Adds the keyword to the failures below, among them the prefixed check, whose values
            // do not show it.
            SCOPED_TRACE(keyword);
            const MessagesResult file =
                ParseMessagesFile(keyword + " = x", "f", InputEncoding::Utf8);
            ASSERT_FALSE(file.error) << file.error->text;
            // Words such as "_Bool" must be reported as keywords too, so the keyword rule has to
            // come before the one for names that start with an underscore.
            EXPECT_EQ(CheckHeaderNames(file.messages, "", {}, "SEGMENTS_H"),
                      "f:1:1: '" + keyword +
                          "' is a keyword of C or C++; choose another name or a --prefix");
            // C's _Keywords stay reserved behind a prefix: "seg__Bool" holds "__".
            if (keyword[0] != '_') {
                // Behind "seg_" the word is an ordinary name: "int" becomes "seg_int", and nothing
                // may be reported.
                EXPECT_EQ(CheckHeaderNames(file.messages, "seg_", {}, "SEGMENTS_H"), std::nullopt);
            }
        }
    }
}

#include "output/CHeader.h"

#include "messages/MessagesFile.h"
#include "output/LcdOutput.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace displaycodes;

namespace {

struct NamesCase {
    const char* name;
    const char* file; // the messages, read as the file "f"
    const char* prefix;
    const char* stem;
    bool lcd;           // with the names an LCD header defines itself, else a segments header's
    const char* screen; // a named screen at f:1:1, or none
    const char* error;  // empty where the names are fine
};

void PrintTo(const NamesCase& row, std::ostream* out) {
    *out << row.name;
}

class HeaderNames : public testing::TestWithParam<NamesCase> {};

} // namespace

TEST_P(HeaderNames, ClashesAreErrorsAtTheirPlace) {
    const NamesCase& c = GetParam();
    const MessagesResult file = ParseMessagesFile(c.file, "f", InputEncoding::Utf8);
    ASSERT_FALSE(file.error) << file.error->text;
    std::vector<Screen> screens;
    if (c.screen != nullptr) {
        screens.push_back(Screen{c.screen, SourcePlace{"f", 1, 1}, 0, file.messages.size()});
    }
    const std::vector<OwnName> own =
        c.lcd ? LcdOwnNames(c.prefix, screens) : std::vector<OwnName>{};
    const std::optional<std::string> error = CheckHeaderNames(file.messages, c.prefix, own, c.stem);
    EXPECT_EQ(error.value_or(""), c.error);
}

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
        NamesCase{"TheCount", "CGRAM_COUNT = x", "lcd_", "LCD_H", true, nullptr,
                  "f:1:1: 'lcd_CGRAM_COUNT' is the name of the custom-character count; choose "
                  "another name"},
        NamesCase{"TheTable", "cgram = x", "", "LCD_H", true, nullptr,
                  "f:1:1: 'cgram' is the name of the custom-character table; choose another name"},
        NamesCase{"TheFunctionOfACountOfZero", "cgram_count = x", "", "LCD_H", true, nullptr,
                  "f:1:1: 'cgram_count' is the name of the function that gives a custom-character "
                  "count of 0; choose another name"},
        NamesCase{"AScreensMask", "menu_cgram_slots = x", "", "LCD_H", true, "menu",
                  "f:1:1: 'menu_cgram_slots' is the name of the slot mask of screen 'menu'; "
                  "choose another name"},
        NamesCase{"ATableNameIsFineInSegments", "cgram = x", "", "SEGMENTS_H", false, nullptr, ""},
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
        NamesCase{"NamesNearTheRules",
                  "LCD_HEADER = 1\nuint8 = 2\nINTERVAL = 3\nSIZE = 4\nlcd_CGRAM_COUNT = 5\n"
                  "a_b = 6\nDISPLAYCODES = 7\nmenu_cgram_slot = 8",
                  "", "LCD_H", true, "menu", ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CArrays, AnEmptyTextIsAnErrorAtItsPlace) {
    const MessagesResult file =
        ParseMessagesFile("a = 1\n\nempty =\nb = 2\n", "m.txt", InputEncoding::Utf8);
    ASSERT_FALSE(file.error);
    const std::vector<std::size_t> ends{1, 1, 2};
    EXPECT_EQ(CheckNoEmptyArray(file.messages, ends).value_or(""),
              "m.txt:3:8: an empty text makes no C array ('{}' is no C before C23)");
    const std::vector<std::size_t> full{1, 2, 3};
    EXPECT_FALSE(CheckNoEmptyArray(file.messages, full));
    const std::vector<std::size_t> firstEmpty{0, 1, 2};
    EXPECT_EQ(CheckNoEmptyArray(file.messages, firstEmpty).value_or(""),
              "m.txt:1:5: an empty text makes no C array ('{}' is no C before C23)");
}

TEST(TableText, GoesThroughThePlacementMacrosInEachForm) {
    EXPECT_EQ(TableText(CForm::Header, "uint8_t", "seg_a", "[]", "{0x06}"),
              "static DISPLAYCODES_CONST uint8_t seg_a[] DISPLAYCODES_PLACE = {0x06};\n");
    EXPECT_EQ(TableText(CForm::ExternHeader, "uint8_t", "seg_a", "[1]", "{0x06}"),
              "extern DISPLAYCODES_CONST uint8_t seg_a[1] DISPLAYCODES_PLACE;\n");
    EXPECT_EQ(TableText(CForm::Source, "uint8_t", "seg_a", "[1]", "{0x06}"),
              "DISPLAYCODES_CONST uint8_t seg_a[1] DISPLAYCODES_PLACE = {0x06};\n");
}

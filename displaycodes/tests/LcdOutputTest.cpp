#include "output/LcdOutput.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

using namespace displaycodes;

namespace {

LcdResult Result(const std::vector<std::vector<std::uint8_t>>& codes) {
    LcdResult result;
    for (const auto& message : codes) {
        result.bytes.insert(result.bytes.end(), message.begin(), message.end());
        result.ends.push_back(static_cast<std::uint32_t>(result.bytes.size()));
    }
    result.screens.push_back(ScreenPlan{{}, 0, codes.size(), {}, 0});
    return result;
}

std::vector<Message> Named(const std::vector<std::pair<std::string, std::u32string>>& items) {
    std::vector<Message> messages;
    messages.reserve(items.size());
    for (const auto& [name, text] : items) {
        messages.push_back(Message{name, text, SourcePlace{"f", 1, 1}, 1});
    }
    return messages;
}

} // namespace

TEST(LcdFormats, OneLinePerMessageInEachForm) {
    const LcdResult result = Result({{0xA8, 0x70, 0xB8}, {}, {0x08, 0x30}});
    const std::vector<Message> messages = Named({{"a", U"При"}, {"b", U""}, {"c", U"°0"}});
    const HeaderInfo none;
    EXPECT_EQ(FormatLcd(result, messages, LcdFormat::CString, none),
              "\"\\xA8\\x70\\xB8\"\n\"\"\n\"\\x08\\x30\"\n");
    EXPECT_EQ(FormatLcd(result, messages, LcdFormat::CArray, none),
              "{0xA8, 0x70, 0xB8}\n{}\n{0x08, 0x30}\n");
    EXPECT_EQ(FormatLcd(result, messages, LcdFormat::Hex, none), "A8 70 B8\n\n08 30\n");
    EXPECT_EQ(ParseLcdFormat("c-string"), LcdFormat::CString);
    EXPECT_EQ(ParseLcdFormat("header"), LcdFormat::Header);
    EXPECT_FALSE(ParseLcdFormat("C-string"));
}

namespace {

// The header with its guard, DISPLAYCODES_ + the stem + eight hex digits, written as GUARD.
std::string WithoutGuard(const std::string& header, const std::string& stem) {
    const std::regex guardLine("#ifndef (DISPLAYCODES_" + stem + "_[0-9A-F]{8})\n");
    std::smatch match;
    if (!std::regex_search(header, match, guardLine)) {
        return "no guard of DISPLAYCODES_" + stem + "_ and a hash in:\n" + header;
    }
    const std::string guard = match[1];
    std::string out = header;
    for (std::size_t at = out.find(guard); at != std::string::npos; at = out.find(guard, at)) {
        out.replace(at, guard.size(), "GUARD");
    }
    return out;
}

const char* const kPlacement =
    "/* Where the tables go: a firmware may define these before the include,\n"
    " * as DISPLAYCODES_CONST const __flash (AVR, GNU C) or DISPLAYCODES_PLACE\n"
    " * PROGMEM (AVR, C or C++). */\n"
    "#ifndef DISPLAYCODES_CONST\n"
    "#define DISPLAYCODES_CONST const\n"
    "#endif\n"
    "#ifndef DISPLAYCODES_PLACE\n"
    "#define DISPLAYCODES_PLACE\n"
    "#endif\n";

const char* const kDegreeRows = "    /* slot 0, code 0x08: U+00B0 '°'\n"
                                "     *   .##..\n"
                                "     *   #..#.\n"
                                "     *   #..#.\n"
                                "     *   .##..\n"
                                "     *   .....\n"
                                "     *   .....\n"
                                "     *   .....\n"
                                "     *   .....\n"
                                "     */\n"
                                "    {0x0C, 0x12, 0x12, 0x0C, 0x00, 0x00, 0x00, 0x00},\n";

LcdResult DegreeResult() {
    LcdResult result = Result({{0x48, 0x08}});
    result.screens.front().cgram.push_back(
        CustomCharacter{U'°', {0x0C, 0x12, 0x12, 0x0C, 0, 0, 0, 0}});
    result.screens.front().slotMask = 0x01;
    return result;
}

} // namespace

TEST(LcdHeader, IsACompleteHeaderWithTheGlyphsDrawn) {
    const std::vector<Message> messages = Named({{"temp", U"H°"}});
    const HeaderInfo info{"LCD_TEXTS_H", "lcd_", "displaycodes lcd --rom=a02", ""};
    EXPECT_EQ(
        WithoutGuard(FormatLcd(DegreeResult(), messages, LcdFormat::Header, info), "LCD_TEXTS_H"),
        std::string("/* Texts for an HD44780-compatible character LCD.\n"
                    " * Written by `displaycodes lcd --rom=a02`; do not edit. */\n"
                    "#ifndef GUARD\n"
                    "#define GUARD\n"
                    "\n"
                    "#include <stdint.h>\n"
                    "\n") +
            kPlacement +
            "\n"
            "/* Custom characters: row r of slot s goes to CGRAM address 8 * s + r, and the\n"
            " * texts show slot s as code 0x08 + s. */\n"
            "#define lcd_CGRAM_COUNT 1\n"
            "static DISPLAYCODES_CONST uint8_t lcd_cgram[1][8] DISPLAYCODES_PLACE = {\n" +
            kDegreeRows +
            "};\n"
            "\n"
            "/* H° */\n"
            "static DISPLAYCODES_CONST char lcd_temp[] DISPLAYCODES_PLACE = "
            "\"\\x48\\x08\";\n"
            "\n"
            "#endif /* GUARD */\n");
}

// The pair for one program: the header declares with the sizes (a text's with its zero) in C
// linkage, and the source defines each table once, after its header, with no guard.
TEST(LcdHeader, ExternHeaderDeclaresWhatTheSourceDefines) {
    const std::vector<Message> messages = Named({{"temp", U"H°"}});
    const HeaderInfo info{"LCD_TEXTS_H", "", "displaycodes lcd --rom=a02", "gen/lcd_texts.h"};
    EXPECT_EQ(WithoutGuard(FormatLcd(DegreeResult(), messages, LcdFormat::ExternHeader, info),
                           "LCD_TEXTS_H"),
              std::string("/* Texts for an HD44780-compatible character LCD: their declarations, "
                          "which one C\n"
                          " * file of the program defines (displaycodes lcd --format=source).\n"
                          " * Written by `displaycodes lcd --rom=a02`; do not edit. */\n"
                          "#ifndef GUARD\n"
                          "#define GUARD\n"
                          "\n"
                          "#include <stdint.h>\n"
                          "\n") +
                  kPlacement +
                  "\n"
                  "#ifdef __cplusplus\n"
                  "extern \"C\" {\n"
                  "#endif\n"
                  "\n"
                  "/* Custom characters: row r of slot s goes to CGRAM address 8 * s + r, and the\n"
                  " * texts show slot s as code 0x08 + s. */\n"
                  "#define CGRAM_COUNT 1\n"
                  "extern DISPLAYCODES_CONST uint8_t cgram[1][8] DISPLAYCODES_PLACE;\n"
                  "\n"
                  "/* H° */\n"
                  "extern DISPLAYCODES_CONST char temp[3] DISPLAYCODES_PLACE;\n"
                  "\n"
                  "#ifdef __cplusplus\n"
                  "}\n"
                  "#endif\n"
                  "\n"
                  "#endif /* GUARD */\n");
    EXPECT_EQ(FormatLcd(DegreeResult(), messages, LcdFormat::Source, info),
              std::string("/* Texts for an HD44780-compatible character LCD: the one definition "
                          "of each\n"
                          " * table that its header declares (displaycodes lcd "
                          "--format=extern-header).\n"
                          " * Written by `displaycodes lcd --rom=a02`; do not edit. */\n"
                          "#include \"gen/lcd_texts.h\"\n"
                          "\n"
                          "/* Custom characters: row r of slot s goes to CGRAM address 8 * s + r, "
                          "and the\n"
                          " * texts show slot s as code 0x08 + s. */\n"
                          "DISPLAYCODES_CONST uint8_t cgram[1][8] DISPLAYCODES_PLACE = {\n") +
                  kDegreeRows +
                  "};\n"
                  "\n"
                  "/* H° */\n"
                  "DISPLAYCODES_CONST char temp[3] DISPLAYCODES_PLACE = \"\\x48\\x08\";\n");
}

// Without custom characters the table and the count are still there, so the loading loop
// compiles: one blank glyph, since C has no empty array, and a count of 0 that is no literal.
TEST(LcdHeader, WithoutGlyphsHasABlankTableAndACountOfZero) {
    const std::vector<Message> messages = Named({{"a", U"A"}});
    const std::string blank = "DISPLAYCODES_PLACE = {\n"
                              "    /* blank, never loaded */\n"
                              "    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},\n"
                              "};\n";
    const std::string count = "static inline unsigned lcd_cgram_count(void) { return 0; }\n"
                              "#define lcd_CGRAM_COUNT (lcd_cgram_count())\n";
    const HeaderInfo info{"G", "lcd_", "x", "g.h"};
    const std::string header = FormatLcd(Result({{0x41}}), messages, LcdFormat::Header, info);
    EXPECT_NE(header.find(count + "static DISPLAYCODES_CONST uint8_t lcd_cgram[1][8] " + blank),
              std::string::npos)
        << header;
    const std::string declared =
        FormatLcd(Result({{0x41}}), messages, LcdFormat::ExternHeader, info);
    EXPECT_NE(declared.find(count + "extern DISPLAYCODES_CONST uint8_t lcd_cgram[1][8] "
                                    "DISPLAYCODES_PLACE;\n"),
              std::string::npos)
        << declared;
    const std::string defined = FormatLcd(Result({{0x41}}), messages, LcdFormat::Source, info);
    EXPECT_NE(defined.find("\nDISPLAYCODES_CONST uint8_t lcd_cgram[1][8] " + blank),
              std::string::npos)
        << defined;
    EXPECT_EQ(defined.find("CGRAM_COUNT"), std::string::npos) << "the header defines the count";
}

// Named screens, one after the other, each with its 8 slots by number, the free ones blank,
// its mask and count beside, then its texts under its name.
TEST(LcdHeader, NamedScreensHaveEverySlotAndTheirMask) {
    LcdResult result = Result({{0x41, 0x0A}, {0x08, 0x42}});
    result.screens = {
        ScreenPlan{"menu",
                   0,
                   1,
                   {CustomCharacter{0, {}}, CustomCharacter{0, {}},
                    CustomCharacter{U'▲', {0x00, 0x04, 0x0E, 0x1F, 0x00, 0x00, 0x00, 0x00}}},
                   0x04},
        ScreenPlan{"idle",
                   1,
                   1,
                   {CustomCharacter{U'■', {0x00, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x00, 0x00}}},
                   0x01}};
    const std::vector<Message> messages = Named({{"up", U"A▲"}, {"stop", U"■B"}});
    const HeaderInfo info{"SCREENS_H", "lcd_", "displaycodes lcd", ""};
    auto freeSlot = [](int slot) {
        return "    /* slot " + std::to_string(slot) + ", code 0x0" + "89ABCDEF"[slot] +
               ": free */\n    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},\n";
    };
    const std::string menu =
        "\n"
        "/* Screen menu: its custom characters by slot, a slot it leaves free without dots;\n"
        " * bit s of lcd_menu_cgram_slots is set where it uses slot s. */\n"
        "#define lcd_menu_CGRAM_COUNT 8\n"
        "enum { lcd_menu_cgram_slots = 0x04 };\n"
        "static DISPLAYCODES_CONST uint8_t lcd_menu_cgram[8][8] DISPLAYCODES_PLACE = {\n" +
        freeSlot(0) + freeSlot(1) +
        "    /* slot 2, code 0x0A: U+25B2 '▲'\n"
        "     *   .....\n"
        "     *   ..#..\n"
        "     *   .###.\n"
        "     *   #####\n"
        "     *   .....\n"
        "     *   .....\n"
        "     *   .....\n"
        "     *   .....\n"
        "     */\n"
        "    {0x00, 0x04, 0x0E, 0x1F, 0x00, 0x00, 0x00, 0x00},\n" +
        freeSlot(3) + freeSlot(4) + freeSlot(5) + freeSlot(6) +
        "    /* slot 7, code 0x0F: free */\n"
        "    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},\n"
        "};\n"
        "\n"
        "/* Screen menu: its texts */\n"
        "/* A▲ */\n"
        "static DISPLAYCODES_CONST char lcd_up[] DISPLAYCODES_PLACE = \"\\x41\\x0A\";\n"
        "\n"
        "/* Screen idle: its custom characters by slot, a slot it leaves free without dots;\n"
        " * bit s of lcd_idle_cgram_slots is set where it uses slot s. */\n"
        "#define lcd_idle_CGRAM_COUNT 8\n"
        "enum { lcd_idle_cgram_slots = 0x01 };\n"
        "static DISPLAYCODES_CONST uint8_t lcd_idle_cgram[8][8] DISPLAYCODES_PLACE = {\n"
        "    /* slot 0, code 0x08: U+25A0 '■'\n";
    const std::string header = FormatLcd(result, messages, LcdFormat::Header, info);
    EXPECT_NE(header.find(std::string(kPlacement) + menu), std::string::npos) << header;
    EXPECT_NE(header.find("    {0x00, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x00, 0x00},\n" + freeSlot(1) +
                          freeSlot(2)),
              std::string::npos);
    EXPECT_NE(header.find("\"\\x41\\x0A\";\n"
                          "\n"
                          "/* Screen idle"),
              std::string::npos);
    EXPECT_NE(header.find("/* Screen idle: its texts */\n"
                          "/* ■B */\n"
                          "static DISPLAYCODES_CONST char lcd_stop[] DISPLAYCODES_PLACE = "
                          "\"\\x08\\x42\";\n"
                          "\n#endif"),
              std::string::npos);
    EXPECT_EQ(header.find("lcd_cgram"), std::string::npos) << "no unnamed screen's table";

    const std::string declared = FormatLcd(result, messages, LcdFormat::ExternHeader, info);
    EXPECT_NE(declared.find("#define lcd_menu_CGRAM_COUNT 8\n"
                            "enum { lcd_menu_cgram_slots = 0x04 };\n"
                            "extern DISPLAYCODES_CONST uint8_t lcd_menu_cgram[8][8] "
                            "DISPLAYCODES_PLACE;\n"),
              std::string::npos)
        << declared;
    const std::string defined = FormatLcd(result, messages, LcdFormat::Source, info);
    EXPECT_NE(defined.find("\nDISPLAYCODES_CONST uint8_t lcd_idle_cgram[8][8] DISPLAYCODES_PLACE "
                           "= {\n"),
              std::string::npos);
    EXPECT_EQ(defined.find("enum"), std::string::npos) << "the header has the masks";
}

struct CommentCase {
    const char* name;
    std::u32string_view text;
    const char* comment;
};

void PrintTo(const CommentCase& row, std::ostream* out) {
    *out << row.name;
}

class CommentTextTest : public testing::TestWithParam<CommentCase> {};

TEST_P(CommentTextTest, CannotEndNestOrSpliceTheComment) {
    EXPECT_EQ(CommentText(GetParam().text), GetParam().comment);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommentTextTest,
                         testing::Values(CommentCase{"Plain", U"Привет, мир", "Привет, мир"},
                                         CommentCase{"EndOfComment", U"a*/b", "a* /b"},
                                         CommentCase{"NestedOpening", U"a/*b", "a/ *b"},
                                         CommentCase{"Trigraph", U"what?\?/", "what? ?/"},
                                         CommentCase{"ControlsAndLineBreaks", U"a\tb\u2028c\u0085",
                                                     "a b c "},
                                         CommentCase{"TrailingBackslash", U"C:\\", "C:\\"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(HeaderGuard, IsTheFileNameInCapitalsAndAHashOfTheContent) {
    EXPECT_EQ(GuardStem("out/lcd-texts.h"), "LCD_TEXTS_H");
    EXPECT_EQ(GuardStem("C:\\fw\\Тексты.h"), "H");
    EXPECT_EQ(GuardStem("2texts.h"), "2TEXTS_H");
    EXPECT_EQ(GuardStem("__a..b.h"), "A_B_H");
    // FNV-1a, 32 bits, of "" and of "a": the published test values.
    EXPECT_EQ(HeaderGuard("LCD_H", ""), "DISPLAYCODES_LCD_H_811C9DC5");
    EXPECT_EQ(HeaderGuard("2TEXTS_H", "a"), "DISPLAYCODES_2TEXTS_H_E40C292C");
    EXPECT_EQ(HeaderGuard("", "a"), "DISPLAYCODES_E40C292C");
}

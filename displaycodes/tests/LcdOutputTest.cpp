#include "output/LcdOutput.h"

#include "cli/ChoiceList.h"
#include "output/CgramPool.h"
#include "output/Formats.h"

#include "HeaderGuardText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <ostream>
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
}

namespace {

// The format --format names `name` for a command, as its option takes it: case counts.
template <typename Format> std::optional<Format> FormatNamed(std::string_view name) {
    for (const FormatRow& row : FormatsOf(CommandOf(Format{}))) {
        if (row.name == name) {
            return static_cast<Format>(row.value);
        }
    }
    return std::nullopt;
}

} // namespace

// Each command's formats, as --format, its default, the help and the messages name them.
TEST(FormatTable, NamesEachFormatOfEachCommand) {
    EXPECT_EQ(FormatNamed<LcdFormat>("c-string"), LcdFormat::CString);
    EXPECT_EQ(FormatNamed<LcdFormat>("header"), LcdFormat::Header);
    EXPECT_EQ(FormatNamed<LcdFormat>("json"), LcdFormat::Json);
    EXPECT_FALSE(FormatNamed<LcdFormat>("C-string"));
    EXPECT_EQ(FormatNamed<SegmentFormat>("extern-header"), SegmentFormat::ExternHeader);
    EXPECT_FALSE(FormatNamed<SegmentFormat>("json"));
    EXPECT_EQ(FormatNamed<RomFormat>("c-array"), RomFormat::CArray);
    EXPECT_EQ(FormatNamed<PreviewFormat>("png"), PreviewFormat::Png);
    EXPECT_EQ(ListText(FormatNames(FormatsOf(OutputCommand::Lcd))),
              "c-string, c-array, hex, header, extern-header, source or json");
    EXPECT_EQ(ListText(FormatNames(FormatsOf(OutputCommand::Segments))),
              "c-array, hex, header, extern-header or source");
    EXPECT_EQ(ListText(FormatNames(FormatsOf(OutputCommand::Rom))), "table or c-array");
    EXPECT_EQ(ListText(FormatNames(FormatsOf(OutputCommand::Preview), &FormatRow::extension, ".")),
              ".txt, .svg or .png");
    EXPECT_EQ(DefaultFormat<LcdFormat>(), LcdFormat::CString);
    EXPECT_EQ(DefaultFormat<SegmentFormat>(), SegmentFormat::CArray);
    EXPECT_EQ(DefaultFormat<RomFormat>(), RomFormat::Table);
    EXPECT_EQ(DefaultFormat<PreviewFormat>(), PreviewFormat::Text);
    // rom's c-array is a header; lcd's is a line a message.
    EXPECT_EQ(RowOf(RomFormat::CArray).form, CForm::Header);
    EXPECT_FALSE(RowOf(LcdFormat::CArray).form);
    EXPECT_EQ(RowOf(SegmentFormat::Source).form, CForm::Source);
}

namespace {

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
    ScreenPlan plan = result.screens.front();
    plan.cgram.push_back(CustomCharacter{U'°', {0x0C, 0x12, 0x12, 0x0C, 0, 0, 0, 0}});
    plan.slotMask = 0x01;
    result.screens = {plan};
    return result;
}

LcdResult LetterResult() {
    return Result({{0x41}});
}

// Two named screens, one after the other: menu uses slot 2, idle slot 0.
LcdResult NamedScreensResult() {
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
    return result;
}

std::string FreeSlot(int slot) {
    return "    /* slot " + std::to_string(slot) + ", code 0x0" + "89ABCDEF"[slot] +
           ": free */\n    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},\n";
}

// The menu screen's table, mask, count and texts, and the start of idle's.
std::string MenuScreen() {
    return "\n"
           "/* Screen menu: its custom characters by slot, a slot it leaves free without dots;\n"
           " * bit s of lcd_menu_cgram_slots is set where it uses slot s. */\n"
           "#define lcd_menu_CGRAM_COUNT 8\n"
           "enum { lcd_menu_cgram_slots = 0x04 };\n"
           "static DISPLAYCODES_CONST uint8_t lcd_menu_cgram[8][8] DISPLAYCODES_PLACE = {\n" +
           FreeSlot(0) + FreeSlot(1) +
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
           FreeSlot(3) + FreeSlot(4) + FreeSlot(5) + FreeSlot(6) +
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
}

// Two screens that share ■: menu has ▲ in slot 0 and ■ in slot 2, slot 1 free between; idle
// has ° in slot 0 and ■ in slot 1. The pool is ▲, ■, ° in the order of first use.
LcdResult SharedGlyphScreensResult() {
    LcdResult result = Result({{0x41, 0x08, 0x0A}, {0x09, 0x08}});
    const CustomCharacter triangle{U'▲', {0x00, 0x04, 0x0E, 0x1F, 0x00, 0x00, 0x00, 0x00}};
    const CustomCharacter square{U'■', {0x00, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x00, 0x00}};
    const CustomCharacter degree{U'°', {0x0C, 0x12, 0x12, 0x0C, 0x00, 0x00, 0x00, 0x00}};
    result.screens = {ScreenPlan{"menu", 0, 1, {triangle, CustomCharacter{0, {}}, square}, 0x05},
                      ScreenPlan{"idle", 1, 1, {degree, square}, 0x03}};
    return result;
}

// The tables of SharedGlyphScreensResult with the pool, after the placement macros.
const char* const kSharedGlyphPool =
    "\n"
    "/* Custom characters, each glyph of every screen once: a screen's index gives the\n"
    " * pool row of the glyph that goes to each of its slots, or lcd_CGRAM_POOL_FREE\n"
    " * where it leaves the slot free. */\n"
    "#define lcd_CGRAM_POOL_COUNT 3\n"
    "#define lcd_CGRAM_POOL_FREE 0xFF\n"
    "static DISPLAYCODES_CONST uint8_t lcd_cgram_pool[3][8] DISPLAYCODES_PLACE = {\n"
    "    /* pool row 0: U+25B2 '▲'\n"
    "     *   .....\n"
    "     *   ..#..\n"
    "     *   .###.\n"
    "     *   #####\n"
    "     *   .....\n"
    "     *   .....\n"
    "     *   .....\n"
    "     *   .....\n"
    "     */\n"
    "    {0x00, 0x04, 0x0E, 0x1F, 0x00, 0x00, 0x00, 0x00},\n"
    "    /* pool row 1: U+25A0 '■'\n"
    "     *   .....\n"
    "     *   #####\n"
    "     *   #####\n"
    "     *   #####\n"
    "     *   #####\n"
    "     *   #####\n"
    "     *   .....\n"
    "     *   .....\n"
    "     */\n"
    "    {0x00, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x00, 0x00},\n"
    "    /* pool row 2: U+00B0 '°'\n"
    "     *   .##..\n"
    "     *   #..#.\n"
    "     *   #..#.\n"
    "     *   .##..\n"
    "     *   .....\n"
    "     *   .....\n"
    "     *   .....\n"
    "     *   .....\n"
    "     */\n"
    "    {0x0C, 0x12, 0x12, 0x0C, 0x00, 0x00, 0x00, 0x00},\n"
    "};\n"
    "\n"
    "/* Screen menu: the pool row of each slot's glyph; bit s of lcd_menu_cgram_slots\n"
    " * is set where it uses slot s. */\n"
    "enum { lcd_menu_cgram_slots = 0x05 };\n"
    "static DISPLAYCODES_CONST uint8_t lcd_menu_cgram_pool_index[8] DISPLAYCODES_PLACE = {\n"
    "    0,    /* slot 0, code 0x08: U+25B2 '▲' */\n"
    "    0xFF, /* slot 1, code 0x09: free */\n"
    "    1,    /* slot 2, code 0x0A: U+25A0 '■' */\n"
    "    0xFF, /* slot 3, code 0x0B: free */\n"
    "    0xFF, /* slot 4, code 0x0C: free */\n"
    "    0xFF, /* slot 5, code 0x0D: free */\n"
    "    0xFF, /* slot 6, code 0x0E: free */\n"
    "    0xFF, /* slot 7, code 0x0F: free */\n"
    "};\n"
    "\n"
    "/* Screen menu: its texts */\n"
    "/* A▲■ */\n"
    "static DISPLAYCODES_CONST char lcd_up[] DISPLAYCODES_PLACE = \"\\x41\\x08\\x0A\";\n"
    "\n"
    "/* Screen idle: the pool row of each slot's glyph; bit s of lcd_idle_cgram_slots\n"
    " * is set where it uses slot s. */\n"
    "enum { lcd_idle_cgram_slots = 0x03 };\n"
    "static DISPLAYCODES_CONST uint8_t lcd_idle_cgram_pool_index[8] DISPLAYCODES_PLACE = {\n"
    "    2,    /* slot 0, code 0x08: U+00B0 '°' */\n"
    "    1,    /* slot 1, code 0x09: U+25A0 '■' */\n"
    "    0xFF, /* slot 2, code 0x0A: free */\n"
    "    0xFF, /* slot 3, code 0x0B: free */\n"
    "    0xFF, /* slot 4, code 0x0C: free */\n"
    "    0xFF, /* slot 5, code 0x0D: free */\n"
    "    0xFF, /* slot 6, code 0x0E: free */\n"
    "    0xFF, /* slot 7, code 0x0F: free */\n"
    "};\n"
    "\n"
    "/* Screen idle: its texts */\n"
    "/* ■° */\n"
    "static DISPLAYCODES_CONST char lcd_stop[] DISPLAYCODES_PLACE = \"\\x09\\x08\";\n";

const char* const kBlankTable = "DISPLAYCODES_PLACE = {\n"
                                "    /* blank, never loaded */\n"
                                "    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},\n"
                                "};\n";
const char* const kCountOfZero =
    "#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= "
    "199901L)\n"
    "static inline unsigned lcd_cgram_count(void) { return 0; }\n"
    "#elif defined(__GNUC__)\n"
    "static __inline__ unsigned lcd_cgram_count(void) { return 0; }\n"
    "#else\n#define lcd_cgram_count() 0U\n#endif\n"
    "#define lcd_CGRAM_COUNT (lcd_cgram_count())\n";

const HeaderInfo kTextsHeader{"LCD_TEXTS_H",     "lcd_", "displaycodes lcd --rom=a02", "", {},
                              "displaycodes lcd"};
const HeaderInfo kTextsPair{"LCD_TEXTS_H",     "", "displaycodes lcd --rom=a02",
                            "gen/lcd_texts.h", {}, "displaycodes lcd"};
const HeaderInfo kLetterPair{"G", "lcd_", "x", "g.h", {}, "displaycodes lcd"};
const HeaderInfo kScreensHeader{"SCREENS_H", "lcd_", "displaycodes lcd",
                                "",          {},     "displaycodes lcd"};

struct LcdHeaderCase {
    const char* name;
    LcdResult (*result)();
    std::vector<std::pair<std::string, std::u32string>> messages;
    const HeaderInfo* info;
    LcdFormat format;
    std::string whole;              // the whole output, its guard as GUARD; or empty
    std::vector<std::string> holds; // pieces it holds
    std::vector<std::string> lacks; // and what it does not
    CgramLayout layout = CgramLayout::PerScreen;
};

void PrintTo(const LcdHeaderCase& row, std::ostream* out) {
    *out << row.name;
}

class LcdHeader : public testing::TestWithParam<LcdHeaderCase> {};

} // namespace

TEST_P(LcdHeader, HoldsItsTablesInItsForm) {
    const LcdHeaderCase& c = GetParam();
    const std::string out = WithoutGuard(
        FormatLcd(c.result(), Named(c.messages), c.format, *c.info, c.layout), c.info->guardStem);
    if (!c.whole.empty()) {
        EXPECT_EQ(out, c.whole);
    }
    for (const std::string& piece : c.holds) {
        EXPECT_NE(out.find(piece), std::string::npos) << piece << "\nnot in:\n" << out;
    }
    for (const std::string& piece : c.lacks) {
        EXPECT_EQ(out.find(piece), std::string::npos) << piece << "\nin:\n" << out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LcdHeader,
    testing::Values(
        // A complete header, the glyphs drawn.
        LcdHeaderCase{
            "HeaderWithTheGlyphsDrawn",
            &DegreeResult,
            {{"temp", U"H°"}},
            &kTextsHeader,
            LcdFormat::Header,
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
                "#endif /* GUARD */\n",
            {},
            {}},
        // The pair for one program: the header declares with the sizes (a text's with its
        // zero) in C linkage, and the source defines each table once, after its header, with
        // no guard.
        LcdHeaderCase{
            "ExternHeaderDeclaresWithTheSizes",
            &DegreeResult,
            {{"temp", U"H°"}},
            &kTextsPair,
            LcdFormat::ExternHeader,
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
                "#endif /* GUARD */\n",
            {},
            {}},
        LcdHeaderCase{
            "SourceDefinesOnceAfterItsHeader",
            &DegreeResult,
            {{"temp", U"H°"}},
            &kTextsPair,
            LcdFormat::Source,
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
                "DISPLAYCODES_CONST char temp[3] DISPLAYCODES_PLACE = \"\\x48\\x08\";\n",
            {},
            {}},
        // Without custom characters the table and the count are still there, so the loading
        // loop compiles: one blank glyph, since C has no empty array, and a count of 0 that is
        // no literal.
        LcdHeaderCase{"HeaderWithoutGlyphs",
                      &LetterResult,
                      {{"a", U"A"}},
                      &kLetterPair,
                      LcdFormat::Header,
                      "",
                      {std::string(kCountOfZero) +
                       "static DISPLAYCODES_CONST uint8_t lcd_cgram[1][8] " + kBlankTable},
                      {}},
        LcdHeaderCase{"ExternHeaderWithoutGlyphs",
                      &LetterResult,
                      {{"a", U"A"}},
                      &kLetterPair,
                      LcdFormat::ExternHeader,
                      "",
                      {std::string(kCountOfZero) +
                       "extern DISPLAYCODES_CONST uint8_t lcd_cgram[1][8] DISPLAYCODES_PLACE;\n"},
                      {}},
        LcdHeaderCase{"SourceWithoutGlyphs",
                      &LetterResult,
                      {{"a", U"A"}},
                      &kLetterPair,
                      LcdFormat::Source,
                      "",
                      {std::string("\nDISPLAYCODES_CONST uint8_t lcd_cgram[1][8] ") + kBlankTable},
                      {"CGRAM_COUNT"}}, // the header defines the count
        // Named screens, one after the other, each with its 8 slots by number, the free ones
        // blank, its mask and count beside, then its texts under its name.
        LcdHeaderCase{
            "HeaderOfNamedScreens",
            &NamedScreensResult,
            {{"up", U"A▲"}, {"stop", U"■B"}},
            &kScreensHeader,
            LcdFormat::Header,
            "",
            {std::string(kPlacement) + MenuScreen(),
             "    {0x00, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x00, 0x00},\n" + FreeSlot(1) + FreeSlot(2),
             "\"\\x41\\x0A\";\n"
             "\n"
             "/* Screen idle",
             "/* Screen idle: its texts */\n"
             "/* ■B */\n"
             "static DISPLAYCODES_CONST char lcd_stop[] DISPLAYCODES_PLACE = "
             "\"\\x08\\x42\";\n"
             "\n#endif"},
            {"lcd_cgram"}}, // no unnamed screen's table
        LcdHeaderCase{"ExternHeaderOfNamedScreens",
                      &NamedScreensResult,
                      {{"up", U"A▲"}, {"stop", U"■B"}},
                      &kScreensHeader,
                      LcdFormat::ExternHeader,
                      "",
                      {"#define lcd_menu_CGRAM_COUNT 8\n"
                       "enum { lcd_menu_cgram_slots = 0x04 };\n"
                       "extern DISPLAYCODES_CONST uint8_t lcd_menu_cgram[8][8] "
                       "DISPLAYCODES_PLACE;\n"},
                      {}},
        LcdHeaderCase{"SourceOfNamedScreens",
                      &NamedScreensResult,
                      {{"up", U"A▲"}, {"stop", U"■B"}},
                      &kScreensHeader,
                      LcdFormat::Source,
                      "",
                      {"\nDISPLAYCODES_CONST uint8_t lcd_idle_cgram[8][8] DISPLAYCODES_PLACE "
                       "= {\n"},
                      {"enum"}}, // the header has the masks
        // The pool: each glyph of the screens once, ■ that both use too, then each screen's
        // index, a free slot 0xFF, with its mask; no screen's own table and no count of 8.
        LcdHeaderCase{"HeaderOfAPoolOfTwoScreensThatShareAGlyph",
                      &SharedGlyphScreensResult,
                      {{"up", U"A▲■"}, {"stop", U"■°"}},
                      &kScreensHeader,
                      LcdFormat::Header,
                      std::string("/* Texts for an HD44780-compatible character LCD.\n"
                                  " * Written by `displaycodes lcd`; do not edit. */\n"
                                  "#ifndef GUARD\n"
                                  "#define GUARD\n"
                                  "\n"
                                  "#include <stdint.h>\n"
                                  "\n") +
                          kPlacement + kSharedGlyphPool + "\n#endif /* GUARD */\n",
                      {},
                      {},
                      CgramLayout::Pool},
        LcdHeaderCase{
            "ExternHeaderOfAPoolDeclaresWithTheSizes",
            &SharedGlyphScreensResult,
            {{"up", U"A▲■"}, {"stop", U"■°"}},
            &kScreensHeader,
            LcdFormat::ExternHeader,
            "",
            {"#define lcd_CGRAM_POOL_COUNT 3\n"
             "#define lcd_CGRAM_POOL_FREE 0xFF\n"
             "extern DISPLAYCODES_CONST uint8_t lcd_cgram_pool[3][8] DISPLAYCODES_PLACE;\n",
             "enum { lcd_idle_cgram_slots = 0x03 };\n"
             "extern DISPLAYCODES_CONST uint8_t lcd_idle_cgram_pool_index[8] "
             "DISPLAYCODES_PLACE;\n"},
            {"_cgram[", "CGRAM_COUNT"},
            CgramLayout::Pool},
        LcdHeaderCase{"SourceOfAPoolLeavesTheConstantsToItsHeader",
                      &SharedGlyphScreensResult,
                      {{"up", U"A▲■"}, {"stop", U"■°"}},
                      &kScreensHeader,
                      LcdFormat::Source,
                      "",
                      {"\nDISPLAYCODES_CONST uint8_t lcd_cgram_pool[3][8] DISPLAYCODES_PLACE = {\n"
                       "    /* pool row 0: U+25B2 '▲'\n",
                       "DISPLAYCODES_CONST uint8_t lcd_menu_cgram_pool_index[8] DISPLAYCODES_PLACE "
                       "= {\n"
                       "    0,    /* slot 0, code 0x08: U+25B2 '▲' */\n"
                       "    0xFF, /* slot 1, code 0x09: free */\n"
                       "    1,    /* slot 2, code 0x0A: U+25A0 '■' */\n"},
                      {"#define", "enum"},
                      CgramLayout::Pool},
        // The texts without screens are one screen with the names of one named "": the pool
        // in slot order, its index and its mask.
        LcdHeaderCase{
            "PoolOfTheTextsWithoutScreens",
            &DegreeResult,
            {{"temp", U"H°"}},
            &kTextsHeader,
            LcdFormat::Header,
            "",
            {"#define lcd_CGRAM_POOL_COUNT 1\n"
             "#define lcd_CGRAM_POOL_FREE 0xFF\n"
             "static DISPLAYCODES_CONST uint8_t lcd_cgram_pool[1][8] DISPLAYCODES_PLACE = {\n"
             "    /* pool row 0: U+00B0 '°'\n",
             "\n/* The texts: the pool row of each slot's glyph; bit s of lcd_cgram_slots\n"
             " * is set where it uses slot s. */\n"
             "enum { lcd_cgram_slots = 0x01 };\n"
             "static DISPLAYCODES_CONST uint8_t lcd_cgram_pool_index[8] DISPLAYCODES_PLACE = {\n"
             "    0,    /* slot 0, code 0x08: U+00B0 '°' */\n"
             "    0xFF, /* slot 1, code 0x09: free */\n"},
            {"lcd_cgram[", "CGRAM_COUNT 1"},
            CgramLayout::Pool},
        // Without custom characters the pool holds one blank glyph, counted 0 by a function,
        // and every slot is free.
        LcdHeaderCase{
            "PoolWithoutGlyphs",
            &LetterResult,
            {{"a", U"A"}},
            &kLetterPair,
            LcdFormat::Header,
            "",
            {"#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= "
             "199901L)\n"
             "static inline unsigned lcd_cgram_pool_count(void) { return 0; }\n"
             "#elif defined(__GNUC__)\n"
             "static __inline__ unsigned lcd_cgram_pool_count(void) { return 0; }\n"
             "#else\n#define lcd_cgram_pool_count() 0U\n#endif\n"
             "#define lcd_CGRAM_POOL_COUNT (lcd_cgram_pool_count())\n"
             "#define lcd_CGRAM_POOL_FREE 0xFF\n"
             "static DISPLAYCODES_CONST uint8_t lcd_cgram_pool[1][8] " +
                 std::string(kBlankTable),
             "enum { lcd_cgram_slots = 0x00 };\n"
             "static DISPLAYCODES_CONST uint8_t lcd_cgram_pool_index[8] DISPLAYCODES_PLACE "
             "= {\n"
             "    0xFF, /* slot 0, code 0x08: free */\n"},
            {"    0,"},
            CgramLayout::Pool}),
    [](const auto& row) { return std::string(row.param.name); });

namespace {

// Screens of glyphs of their own each: `glyphs` distinct ones over 8 slots a screen.
std::vector<ScreenPlan> DistinctGlyphScreens(std::size_t glyphs) {
    std::vector<ScreenPlan> plans;
    for (std::size_t g = 0; g < glyphs; ++g) {
        if (g % kCgramSlots == 0) {
            plans.push_back(ScreenPlan{"s" + std::to_string(plans.size()), 0, 0, {}, 0});
        }
        ScreenPlan& plan = plans.back();
        const auto row = static_cast<std::uint8_t>(g);
        plan.cgram.push_back(CustomCharacter{U'a', {row, static_cast<std::uint8_t>(g >> 8U)}});
        plan.slotMask = static_cast<std::uint8_t>(plan.slotMask | (1U << (plan.cgram.size() - 1)));
    }
    return plans;
}

} // namespace

// An index byte names pool rows 0 to 254, 0xFF a free slot: a 256th glyph is an error.
TEST(CgramPool, HoldsAsManyGlyphsAsAnIndexByteNames) {
    const CgramPool full = MakeCgramPool(DistinctGlyphScreens(255));
    ASSERT_EQ(full.glyphs.size(), 255U);
    EXPECT_FALSE(CgramPoolError(full));
    EXPECT_EQ(full.index.back()[6], 254);
    EXPECT_EQ(full.index.back()[7], 0xFF) << "the last screen's free slot";
    EXPECT_EQ(full.index[1][0], 8);

    const CgramPool over = MakeCgramPool(DistinctGlyphScreens(256));
    EXPECT_EQ(CgramPoolError(over).value_or(""),
              "--cgram-pool holds at most 255 glyphs (0xFF marks a free slot); the screens "
              "have 256");
}

// A glyph is the same where its character and its rows are: a character drawn otherwise by
// another screen is a row of its own.
TEST(CgramPool, KeepsAGlyphOnceByItsCharacterAndRows) {
    const CustomCharacter a{U'a', {1}};
    const CustomCharacter b{U'b', {1}};
    const CustomCharacter otherA{U'a', {2}};
    const std::vector<ScreenPlan> plans{ScreenPlan{"x", 0, 0, {a, b}, 0x03},
                                        ScreenPlan{"y", 0, 0, {b, otherA, a}, 0x07},
                                        ScreenPlan{"z", 0, 0, {a}, 0x00}};
    const CgramPool pool = MakeCgramPool(plans);
    ASSERT_EQ(pool.glyphs.size(), 3U);
    EXPECT_EQ(pool.glyphs[2].rows, otherA.rows);
    using Index = std::array<std::uint8_t, kCgramSlots>;
    EXPECT_EQ(pool.index[0], (Index{0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(pool.index[1], (Index{1, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(pool.index[2], (Index{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}))
        << "a slot its mask leaves free";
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

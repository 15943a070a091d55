#include "convert/LcdOutput.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace displaycodes;

namespace {

LcdResult Result(const std::vector<std::vector<std::uint8_t>>& codes) {
    LcdResult result;
    for (const auto& message : codes) {
        result.bytes.insert(result.bytes.end(), message.begin(), message.end());
        result.ends.push_back(result.bytes.size());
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

TEST(LcdHeader, IsACompleteHeaderWithTheGlyphsDrawn) {
    LcdResult result = Result({{0x48, 0x08}});
    result.screens.front().cgram.push_back(
        CustomCharacter{U'°', {0x0C, 0x12, 0x12, 0x0C, 0, 0, 0, 0}});
    result.screens.front().slotMask = 0x01;
    const std::vector<Message> messages = Named({{"temp", U"H°"}});
    const HeaderInfo info{"LCD_TEXTS_H", "lcd_", "displaycodes lcd --rom=a02"};
    EXPECT_EQ(FormatLcd(result, messages, LcdFormat::Header, info),
              "/* Texts for an HD44780-compatible character LCD.\n"
              " * Written by `displaycodes lcd --rom=a02`; do not edit. */\n"
              "#ifndef LCD_TEXTS_H\n"
              "#define LCD_TEXTS_H\n"
              "\n"
              "#include <stdint.h>\n"
              "\n"
              "/* Custom characters: row r of slot s goes to CGRAM address 8 * s + r, and the\n"
              " * texts show slot s as code 0x08 + s. */\n"
              "static const uint8_t lcd_cgram[1][8] = {\n"
              "    /* slot 0, code 0x08: U+00B0 '°'\n"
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
              "/* H° */\n"
              "static const char lcd_temp[] = \"\\x48\\x08\";\n"
              "\n"
              "#endif /* LCD_TEXTS_H */\n");
}

TEST(LcdHeader, WithoutGlyphsHasNoTable) {
    const std::string header = FormatLcd(Result({{0x41}}), Named({{"a", U"A"}}), LcdFormat::Header,
                                         HeaderInfo{"G", "", "x"});
    EXPECT_EQ(header.find("cgram"), std::string::npos);
    EXPECT_NE(header.find("static const char a[] = \"\\x41\";\n"), std::string::npos);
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

TEST(GuardFromPath, UsesTheFileNameInCapitals) {
    EXPECT_EQ(GuardFromPath("out/lcd-texts.h"), "LCD_TEXTS_H");
    EXPECT_EQ(GuardFromPath("C:\\fw\\Тексты.h"), "DISPLAYCODES_H");
    EXPECT_EQ(GuardFromPath("2texts.h"), "DISPLAYCODES_2TEXTS_H");
    EXPECT_EQ(GuardFromPath("__a..b.h"), "A_B_H");
}

#include "convert/MessagesFile.h"
#include "convert/Unicode.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace displaycodes;

TEST(MessagesFile, ReadsNamesTextsAndPlaces) {
    const std::string file = "\xEF\xBB\xBF# greetings\r\n"
                             "\n"
                             "hello = Привет\r\n"
                             "   \t\n"
                             "  # an indented comment\n"
                             "\tformula_2=a = b  \t\n"
                             "empty =\n"
                             "last=  x y";
    const MessagesResult result = ParseMessagesFile(file, "m.txt", InputEncoding::Utf8);
    ASSERT_FALSE(result.error) << result.error->text;
    ASSERT_EQ(result.messages.size(), 4U);
    const Message& hello = result.messages[0];
    EXPECT_EQ(hello.name, "hello");
    EXPECT_EQ(hello.text, U"Привет");
    EXPECT_EQ(PlaceText(hello.place), "m.txt:3:9");
    EXPECT_EQ(result.messages[1].name, "formula_2");
    EXPECT_EQ(result.messages[1].text, U"a = b") << "everything after the first '=', trimmed";
    EXPECT_EQ(PlaceText(result.messages[1].place), "m.txt:6:12");
    EXPECT_EQ(result.messages[1].nameColumn, 2U);
    EXPECT_EQ(result.messages[2].text, U"");
    EXPECT_EQ(result.messages[3].text, U"x y");
    EXPECT_EQ(PlaceText(result.messages[3].place), "m.txt:8:8");
}

TEST(MessagesFile, ColumnsCountCharactersNotBytes) {
    const MessagesResult result = ParseMessagesFile("x = ёж°", "f", InputEncoding::Utf8);
    ASSERT_EQ(result.messages.size(), 1U);
    EXPECT_EQ(result.messages[0].place.column, 5U);
    EXPECT_EQ(result.messages[0].text.size(), 3U);
}

struct BadFile {
    const char* name;
    std::string bytes;
    InputEncoding encoding;
    const char* error; // "line:column: text"
};

void PrintTo(const BadFile& row, std::ostream* out) {
    *out << row.name;
}

class MessagesFileErrors : public testing::TestWithParam<BadFile> {};

TEST_P(MessagesFileErrors, StopAtTheFirstBadLineWithItsPlace) {
    const BadFile& c = GetParam();
    const MessagesResult result = ParseMessagesFile(c.bytes, "f", c.encoding);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(DiagnosticText(*result.error, ""), std::string("f:") + c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessagesFileErrors,
    testing::Values(
        BadFile{"NoEquals", "a = 1\n  just text\n", InputEncoding::Utf8,
                "2:3: expected NAME = TEXT"},
        BadFile{"NameWithSpace", "my name = x", InputEncoding::Utf8,
                "1:1: 'my name' is not a C identifier"},
        BadFile{"NameStartsWithDigit", "ok = 1\n  2nd = x", InputEncoding::Utf8,
                "2:3: '2nd' is not a C identifier"},
        BadFile{"NoName", " = x", InputEncoding::Utf8, "1:2: expected a name before '='"},
        BadFile{"CyrillicName", "имя = x", InputEncoding::Utf8, "1:1: 'имя' is not a C identifier"},
        BadFile{"InvalidUtf8AtItsByte", "a = ok\nb = \xD0\x9F\xFF\n", InputEncoding::Utf8,
                "2:7: invalid UTF-8"},
        BadFile{"CutSequenceAtEnd", "b = \xD0", InputEncoding::Utf8, "1:5: invalid UTF-8"},
        BadFile{"OverlongSlash", "b = \xC0\xAF", InputEncoding::Utf8, "1:5: invalid UTF-8"},
        BadFile{"Surrogate", "b = \xED\xA0\x80", InputEncoding::Utf8, "1:5: invalid UTF-8"},
        BadFile{"InvalidInComment", "# \x80\n", InputEncoding::Utf8, "1:3: invalid UTF-8"},
        BadFile{"UnassignedWindows1251", "b = \xCF\x98", InputEncoding::Windows1251,
                "1:6: byte 0x98 is not a Windows-1251 character"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MessagesFile, ReadsWindows1251) {
    const MessagesResult result =
        ParseMessagesFile("t = \xCF\xF0\xE8\xE2\xE5\xF2 \xB9\xA8", "f", InputEncoding::Windows1251);
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.messages.at(0).text, U"Привет №Ё");
}

TEST(ArgumentMessage, IsNamedByItsNumberAndPlacedByArgument) {
    const MessagesResult result = ArgumentMessage("°C", 2, InputEncoding::Utf8);
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.messages.at(0).name, "message2");
    EXPECT_EQ(PlaceText(result.messages[0].place), "argument 2:1");
    const MessagesResult bad = ArgumentMessage("ab\xC3", 3, InputEncoding::Utf8);
    ASSERT_TRUE(bad.error);
    EXPECT_EQ(DiagnosticText(*bad.error, ""), "argument 3:3: invalid UTF-8");
}

TEST(CheckNames, RejectsTwinsKeywordsAndTheTablesName) {
    const MessagesResult file =
        ParseMessagesFile("a = 1\nint = 2\n  a = 3\ncgram = 4\n", "f", InputEncoding::Utf8);
    ASSERT_FALSE(file.error);
    const std::vector<Message> twins{file.messages[0], file.messages[2]};
    auto error = CheckNames(twins, "", {"cgram"});
    ASSERT_TRUE(error);
    EXPECT_EQ(DiagnosticText(*error, ""), "f:3:3: 'a' is defined twice (first at f:1:1)");

    const std::vector<Message> keyword{file.messages[1]};
    error = CheckNames(keyword, "", {"cgram"});
    ASSERT_TRUE(error);
    EXPECT_EQ(PlaceText(error->place), "f:2:1");
    EXPECT_FALSE(CheckNames(keyword, "lcd_", {"lcd_cgram"})) << "lcd_int is a fine name";

    const std::vector<Message> table{file.messages[3]};
    EXPECT_TRUE(CheckNames(table, "lcd_", {"lcd_cgram"}));
    EXPECT_FALSE(CheckNames(table, "lcd_", {}));
}

TEST(Unicode, DecodesEveryLengthAndComposesWhatMatters) {
    std::u32string text;
    EXPECT_FALSE(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\x94", text));
    EXPECT_EQ(text, U"aé€🔔");
    EXPECT_EQ(ToUtf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\x94");
    text.clear();
    const auto error = DecodeUtf8("ab\xF4\x90\x80\x80", text);
    ASSERT_TRUE(error) << "past U+10FFFF";
    EXPECT_EQ(error->offset, 2U);
    EXPECT_EQ(Compose(U'е', 0x0308), U'ё');
    EXPECT_EQ(Compose(U'и', 0x0306), U'й');
    EXPECT_EQ(Compose(U'e', 0x0301), U'é');
    EXPECT_FALSE(Compose(U'q', 0x0301));
    EXPECT_EQ(CompatibilityForm(U'ﬁ'), U"fi");
    EXPECT_EQ(CompatibilityForm(U'\u2116'), U"No");
    EXPECT_EQ(CompatibilityForm(U'Ж'), U"");
    EXPECT_EQ(CodePointName(U'°'), "U+00B0");
    EXPECT_EQ(CodePointName(U'\U0001F514'), "U+1F514");
}

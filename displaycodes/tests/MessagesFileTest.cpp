/*
 * Exercises the path from the raw bytes of a message file to messages, screens and diagnostics,
 * and the Unicode helpers beneath it. Most tests build a small file in memory, read it with
 * ParseMessagesFile or ReadMessagesFile, and compare names, texts and places with hand-counted
 * values or with values recorded while the file was built. Larger generated files check that
 * walks, screen lookups and duplicate reports agree wherever they start. CheckNames is run as a
 * separate step after reading, since the reader accepts repeated message names. The tests share no
 * mutable state, so they can run in any order.
 */
#include "messages/MessagesFile.h"
#include "lcd/LcdConvert.h"
#include "output/CNames.h"
#include "text/Unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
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
    // A message's place is where its text starts, not its name: "hello = " takes columns 1 to 8,
    // so the text is at 9.
    EXPECT_EQ(PlaceText(hello.place), "m.txt:3:9");
    EXPECT_EQ(result.messages[1].name, "formula_2");
    EXPECT_EQ(result.messages[1].text, U"a = b") << "everything after the first '=', trimmed";
    EXPECT_EQ(PlaceText(result.messages[1].place), "m.txt:6:12");
    // The name's column is kept apart from the text's: the tab takes column 1 as a single
    // character, so the name starts at 2 while the text starts at 12.
    EXPECT_EQ(result.messages[1].nameColumn, 2U);
    // A name with nothing after the '=' is a valid message with an empty text, not an error.
    EXPECT_EQ(result.messages[2].text, U"");
    EXPECT_EQ(result.messages[3].text, U"x y");
    EXPECT_EQ(PlaceText(result.messages[3].place), "m.txt:8:8");
}

TEST(MessagesFile, ColumnsCountCharactersNotBytes) {
    const MessagesResult result = ParseMessagesFile("x = ёж°", "f", InputEncoding::Utf8);
    ASSERT_EQ(result.messages.size(), 1U);
    EXPECT_EQ(result.messages[0].place.column, 5U);
    // The three characters take six bytes in UTF-8, so a size of 3 shows that the text is held
    // decoded.
    EXPECT_EQ(result.messages[0].text.size(), 3U);
}

// One malformed input and the single diagnostic it must give. The expected text leaves out the
// file name, since both tests that use the rows read the bytes as a file named "f" and put "f:" in
// front.
struct BadFile {
    const char* name;
    std::string bytes;
    InputEncoding encoding;
    const char* error; // "line:column: text"
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in
// reports, where it would otherwise dump the raw bytes of the struct.
void PrintTo(const BadFile& row, std::ostream* out) {
    *out << row.name;
}

// Two tests are bound to this fixture, so each row added to the table runs both with the texts
// checked during reading and with the check left for later.
class MessagesFileErrors : public testing::TestWithParam<BadFile> {};

TEST_P(MessagesFileErrors, StopAtTheFirstBadLineWithItsPlace) {
    const BadFile& c = GetParam();
    const MessagesResult result = ParseMessagesFile(c.bytes, "f", c.encoding);
    // The assertion must come before the dereference below, as the error is an optional. An empty
    // label passed to DiagnosticText leaves the text directly after the place, with no word such
    // as "warning" between them.
    ASSERT_TRUE(result.error);
    EXPECT_EQ(DiagnosticText(*result.error, ""), std::string("f:") + c.error);
}

// Where the reader leaves the texts to the converter, the first error is still the same one.
TEST_P(MessagesFileErrors, AreTheSameWhereTheConverterChecksTheTexts) {
    const BadFile& c = GetParam();
    const MessagesFileResult file = ReadMessagesFile(c.bytes, "f", c.encoding, TextCheck::Later);
    std::optional<Diagnostic> error = file.error;
    if (!error) {
        // The converter runs only if the reader found nothing, so a bad text it meets must get the
        // same place and wording that the reader would have given.
        error = ConvertLcd(file.messages, file.screens, LcdOptions{}).error;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(DiagnosticText(*error, ""), std::string("f:") + c.error);
}

// An invalid UTF-8 column counts bytes: in "b = \xD0\x9F\xFF" the good letter fills columns 5 and
// 6, so 0xFF is at 7. A missing ']' is reported just past the end of the line, hence column 11 for
// the ten characters of "[main] = x". A repeated screen is placed at its name inside the brackets:
// in "\t[ main ]" that is column 4. Where a file has several errors the earlier line wins, and a
// bad text also wins over the complaint that its message comes before the first screen.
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
        // Bad texts after good ones, and before a bad line.
        BadFile{"LoneContinuationMidWord", "a = привет\nb = пр\x80ивет мир\n", InputEncoding::Utf8,
                "2:9: invalid UTF-8"},
        BadFile{"OverlongInFourPairs", "b = абв\xC1\x81где\n", InputEncoding::Utf8,
                "1:11: invalid UTF-8"},
        BadFile{"LeadWithoutContinuation", "b = аб\xD0 где\n", InputEncoding::Utf8,
                "1:9: invalid UTF-8"},
        BadFile{"CutAfterASlowCharacter", "b = №\xE2\x84\n", InputEncoding::Utf8,
                "1:8: invalid UTF-8"},
        BadFile{"BadTextBeforeABadLine", "[s]\nb = ок\xFF\n[s]\n", InputEncoding::Utf8,
                "2:9: invalid UTF-8"},
        BadFile{"BadTextBeforeAMessageBeforeAScreen", "b = \xFF\n[s]\n", InputEncoding::Utf8,
                "1:5: invalid UTF-8"},
        BadFile{"OverlongSlash", "b = \xC0\xAF", InputEncoding::Utf8, "1:5: invalid UTF-8"},
        BadFile{"Surrogate", "b = \xED\xA0\x80", InputEncoding::Utf8, "1:5: invalid UTF-8"},
        BadFile{"InvalidInComment", "# \x80\n", InputEncoding::Utf8, "1:3: invalid UTF-8"},
        BadFile{"UnassignedWindows1251", "b = \xCF\x98", InputEncoding::Windows1251,
                "1:6: byte 0x98 is not a Windows-1251 character"},
        // A name is shown as UTF-8 whatever the file's encoding, an invisible character by
        // its code point.
        BadFile{"CyrillicNameInWindows1251", "\xE8\xEC\xFF = x", InputEncoding::Windows1251,
                "1:1: 'имя' is not a C identifier"},
        BadFile{"InvisibleInName", "  na\xE2\x80\x8Bme = x", InputEncoding::Utf8,
                "1:3: 'na<U+200B>me' is not a C identifier"},
        // Screens.
        BadFile{"MessageBeforeTheFirstScreen", "# menu\n  intro = hi\nnext = x\n[main]\n",
                InputEncoding::Utf8,
                "2:3: message 'intro' comes before the first screen; a file with screens puts "
                "every message under a [NAME] line"},
        BadFile{"ScreenTwice", "[main]\na = 1\n[alarm]\n\t[ main ]\n", InputEncoding::Utf8,
                "4:4: screen 'main' is defined twice (first at f:1:2)"},
        // A screen of a name seen before is the error wherever no other comes before it.
        BadFile{"ScreenTwiceBeforeABadLine", "[a]\n[b]\n  [a]\njust text\n", InputEncoding::Utf8,
                "3:4: screen 'a' is defined twice (first at f:1:2)"},
        BadFile{"ScreenTwiceBeforeABadText", "[a]\n[a]\nm = \xFF\n", InputEncoding::Utf8,
                "2:2: screen 'a' is defined twice (first at f:1:2)"},
        BadFile{"ScreenTwiceBeforeABadScreenName", "[a]\n[a]\n[2a]\n", InputEncoding::Utf8,
                "2:2: screen 'a' is defined twice (first at f:1:2)"},
        BadFile{"BadTextBeforeAScreenTwice", "[a]\nm = \xFF\n[a]\n", InputEncoding::Utf8,
                "2:5: invalid UTF-8"},
        BadFile{"BadLineBeforeAScreenTwice", "[a]\nx\n[a]\n", InputEncoding::Utf8,
                "2:1: expected NAME = TEXT"},
        BadFile{"FirstTwinInTheOrderOfTheFile", "[a]\n[b]\nm = 1\n[b]\n[a]\n", InputEncoding::Utf8,
                "4:2: screen 'b' is defined twice (first at f:2:2)"},
        BadFile{"ScreenTwiceAfterAByteOrderMark", "\xEF\xBB\xBF[a]\r\n[a]\r\n", InputEncoding::Utf8,
                "2:2: screen 'a' is defined twice (first at f:1:2)"},
        BadFile{"ScreenTwiceInWindows1251", "[a]\nm = \xE0\n[b]\n [a]\n",
                InputEncoding::Windows1251, "4:3: screen 'a' is defined twice (first at f:1:2)"},
        BadFile{"ScreenNameWithSpace", "[main menu]\n", InputEncoding::Utf8,
                "1:2: 'main menu' is not a C identifier"},
        BadFile{"ScreenNameInWindows1251", "[ \xEC\xE5\xED\xFE]\n", InputEncoding::Windows1251,
                "1:3: 'меню' is not a C identifier"},
        BadFile{"EmptyScreenName", "a = 1\n [ ]\n", InputEncoding::Utf8,
                "2:3: expected a screen name between '[' and ']'"},
        BadFile{"ScreenLineNotClosed", "[main\n", InputEncoding::Utf8,
                "1:6: expected ']' to end the screen name"},
        BadFile{"ScreenLineWithText", "[main] = x\n", InputEncoding::Utf8,
                "1:11: expected ']' to end the screen name"}),
    [](const auto& row) { return std::string(row.param.name); });

// Blanks around the brackets and inside them are dropped, and the place points at the name itself.
// In "\t[  alarm\t]" the tab, the bracket and two spaces take columns 1 to 4, so the name is at 5.
TEST(MessagesFile, ScreensHoldTheMessagesThatFollowThem) {
    const std::string file = "# the display's pages\r\n"
                             "[main]\r\n"
                             "title = Меню\r\n"
                             "  back = Назад\n"
                             "\n"
                             "\t[  alarm\t]  \n"
                             "# nothing here yet\n"
                             "[ climate ]\n"
                             "humidity = Влажность\n";
    const MessagesResult result = ParseMessagesFile(file, "menu.txt", InputEncoding::Utf8);
    ASSERT_FALSE(result.error) << result.error->text;
    ASSERT_EQ(result.messages.size(), 3U);
    ASSERT_EQ(result.screens.size(), 3U);
    // Screens refer to messages by index: a first message and a count over the one list of the
    // whole file.
    const auto expect = [&](std::size_t s, const char* name, const char* place, std::size_t first,
                            std::size_t count) {
        EXPECT_EQ(result.screens[s].name, name);
        EXPECT_EQ(PlaceText(result.screens[s].place), place);
        EXPECT_EQ(result.screens[s].firstMessage, first);
        EXPECT_EQ(result.screens[s].messageCount, count);
    };
    expect(0, "main", "menu.txt:2:2", 0, 2);
    // A screen without messages still has a first index, that of the next message in the file. So
    // alarm and climate both start at 2, and only the count tells them apart.
    expect(1, "alarm", "menu.txt:6:5", 2, 0);
    expect(2, "climate", "menu.txt:8:3", 2, 1);
    EXPECT_EQ(PlaceText(result.messages[1].place), "menu.txt:4:10");
    ASSERT_EQ(result.warnings.size(), 1U);
    EXPECT_EQ(DiagnosticText(result.warnings[0], "warning"),
              "menu.txt:6:5: warning: screen 'alarm' has no messages");
    EXPECT_EQ(result.warnings[0].kind, DiagnosticKind::EmptyScreen);

    // Without a [NAME] line the file is one screen, as it always was.
    const MessagesResult plain = ParseMessagesFile("a = 1\nb = 2\n", "f", InputEncoding::Utf8);
    // Callers can therefore count on a screen even in a file that names none. This one has an
    // empty name and holds all the messages.
    ASSERT_EQ(plain.screens.size(), 1U);
    EXPECT_EQ(plain.screens[0].name, "");
    EXPECT_EQ(plain.screens[0].messageCount, 2U);
    EXPECT_TRUE(plain.warnings.empty());
    // Message names stay unique across screens.
    const MessagesResult twins =
        ParseMessagesFile("[a]\nx = 1\n[b]\nx = 2\n", "f", InputEncoding::Utf8);
    // Reading succeeds although x occurs twice. Unlike a repeated screen, a repeated message name
    // is left to CheckNames, so a caller that needs unique names must run it too.
    ASSERT_FALSE(twins.error);
    const auto clash = CheckNames(twins.messages, "");
    ASSERT_TRUE(clash);
    // The clash is placed at the names, column 1 on both lines, and not at the texts in column 5
    // that Message::place gives.
    EXPECT_EQ(DiagnosticText(*clash, ""), "f:4:1: 'x' is defined twice (first at f:2:1)");
}

TEST(MessagesFile, NewlinesUpToTheInputLimitHoldNoMessage) {
    // One newline short of 256 MiB: no message, so nothing to hold for one.
    const std::string file((std::size_t{256} << 20) - 1, '\n');
    // The input is 268,435,455 bytes and as many lines, so any cost per line, in time or memory,
    // shows up here first.
    const MessagesResult result = ParseMessagesFile(file, "f", InputEncoding::Utf8);
    EXPECT_FALSE(result.error);
    EXPECT_TRUE(result.messages.empty());
    // Even a file with no messages at all gives the one unnamed screen.
    ASSERT_EQ(result.screens.size(), 1U);
}

TEST(MessagesFile, ReadsWindows1251) {
    // Each byte is one character here. The last two, 0xB9 and 0xA8, lie outside the block of
    // Russian letters from 0xC0 to 0xFF and become № and Ё.
    const MessagesResult result =
        ParseMessagesFile("t = \xCF\xF0\xE8\xE2\xE5\xF2 \xB9\xA8", "f", InputEncoding::Windows1251);
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.messages.at(0).text, U"Привет №Ё");
}

// A text given as an argument has no line, so its place reads "argument 2:1", with only the column
// after the number. The number passed in names both the message and the place.
TEST(ArgumentMessage, IsNamedByItsNumberAndPlacedByArgument) {
    const MessagesResult result = ArgumentMessage("°C", 2, InputEncoding::Utf8);
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.messages.at(0).name, "message2");
    EXPECT_EQ(PlaceText(result.messages[0].place), "argument 2:1");
    // The lone lead byte 0xC3 follows two good bytes, so the error is at column 3. The first 3 in
    // the expected text is the argument's number.
    const MessagesResult bad = ArgumentMessage("ab\xC3", 3, InputEncoding::Utf8);
    ASSERT_TRUE(bad.error);
    EXPECT_EQ(DiagnosticText(*bad.error, ""), "argument 3:3: invalid UTF-8");
}

TEST(Unicode, DecodesEveryLengthAndComposesWhatMatters) {
    std::u32string text;
    // One character of each length, from one byte to four. The decoder returns an error or
    // nothing, so false means success; encoding the result again must give the same bytes.
    EXPECT_FALSE(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\x94", text));
    EXPECT_EQ(text, U"aé€🔔");
    EXPECT_EQ(ToUtf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\x94");
    text.clear();
    // The four bytes would decode to 0x110000, one past the last code point. The offset counts
    // from 0 and names the first byte of the bad sequence, here 2, after "ab".
    const auto error = DecodeUtf8("ab\xF4\x90\x80\x80", text);
    ASSERT_TRUE(error) << "past U+10FFFF";
    EXPECT_EQ(error->offset, 2U);
    EXPECT_EQ(Compose(U'е', 0x0308), U'ё');
    EXPECT_EQ(Compose(U'и', 0x0306), U'й');
    EXPECT_EQ(Compose(U'e', 0x0301), U'é');
    // A pair with no single composed character gives an empty optional, so a caller has to test
    // the result before using it.
    EXPECT_FALSE(Compose(U'q', 0x0301));
    EXPECT_EQ(CompatibilityForm(U'ﬁ'), U"fi");
    EXPECT_EQ(CompatibilityForm(U'\u2116'), U"No");
    // A character without a compatibility form gives an empty string, not the character itself.
    EXPECT_EQ(CompatibilityForm(U'Ж'), U"");
    EXPECT_EQ(CodePointName(U'°'), "U+00B0");
    // Quoted only where the quote shows the character: not a control, a lone mark, or a
    // format or space character that shows nothing or a plain space.
    EXPECT_EQ(CharacterName(U'°'), "U+00B0 '°'");
    // The plain space is quoted although it leaves no ink; the other space characters in the list
    // below are not, because in quotes they would look just like this one.
    EXPECT_EQ(CharacterName(U' '), "U+0020 ' '");
    for (const char32_t hidden :
         {U'\t', U'\u0301', U'\u00A0', U'\u00AD', U'\u2007', U'\u200B', U'\u200D', U'\u2060',
          U'\u3000', U'\uFE0F', U'\uFEFF', U'\U000E0041', U'\u202E', U'\uE000', U'\uFDD0',
          U'\uFFFE', U'\u0378', U'\U000F0000', U'\U0010FFFF'}) {
        // For a hidden character the name is the bare code point with no quote after it. The list
        // takes in controls, marks, odd spaces, format characters, private use, noncharacters and
        // unassigned code points.
        EXPECT_EQ(CharacterName(hidden), CodePointName(hidden));
    }
    EXPECT_EQ(QuotedText(U"a\u200Bb\uFEFF"), "a<U+200B>b<U+FEFF>");
    EXPECT_EQ(CodePointName(U'\U0001F514'), "U+1F514");
}

// Bytes that a diagnostic shows as given (a file's name, an option's value), as they reach the
// terminal: each control and each character that is not graphic by its code point, each byte
// that is no UTF-8 by its value; printable text as it is.
struct QuotedBytesCase {
    const char* name;
    // A std::string, so that a row can hold a NUL: "NulDeleteAndC1" passes the length 4, without
    // which the bytes would end before the first one.
    std::string bytes;
    const char* shown;
};

void PrintTo(const QuotedBytesCase& row, std::ostream* out) {
    *out << row.name;
}

class QuotedBytesOf : public testing::TestWithParam<QuotedBytesCase> {};

// The result goes to a terminal, where a raw escape sequence in a file name could set the title or
// clear the screen. Such characters have to come out as visible text.
TEST_P(QuotedBytesOf, ShowsNothingThatActsOnTheTerminal) {
    EXPECT_EQ(QuotedBytes(GetParam().bytes), GetParam().shown);
}

// The two escaped forms tell decoded characters from stray bytes: \xC2\x9B is good UTF-8 and gives
// <U+009B>, while \xFF gives <0xFF>. A broken sequence is shown byte by byte, so \xE2\x82 gives
// two escapes. The output can't be turned back, since a literal "<U+200B>" passes unchanged. One
// literal is split before "b" because b is a hex digit and would join the \xFE escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedBytesOf,
    testing::Values(
        QuotedBytesCase{"PrintableAscii", "messages v2 (old).txt", "messages v2 (old).txt"},
        QuotedBytesCase{"Letters", "тест/ёлка °C 🔔.txt", "тест/ёлка °C 🔔.txt"},
        QuotedBytesCase{"TitleAndClearScreen", "a\x1B]0;T\x07\x1B[2Jb",
                        "a<U+001B>]0;T<U+0007><U+001B>[2Jb"},
        QuotedBytesCase{"LineEndsAndTab", "a\nb\r\tc", "a<U+000A>b<U+000D><U+0009>c"},
        QuotedBytesCase{"NulDeleteAndC1", std::string("\0\x7F\xC2\x9B", 4),
                        "<U+0000><U+007F><U+009B>"},
        QuotedBytesCase{"BidiOverrideAndZeroWidth", "a\u202Eb\u200Dc\u2066",
                        "a<U+202E>b<U+200D>c<U+2066>"},
        QuotedBytesCase{"PrivateUse", "\uE000\U000F0000\U0010FFFD", "<U+E000><U+F0000><U+10FFFD>"},
        QuotedBytesCase{"Noncharacters", "\uFDD0\uFFFE\U0001FFFF", "<U+FDD0><U+FFFE><U+1FFFF>"},
        QuotedBytesCase{"Unassigned", "\u0378x\U000E0080", "<U+0378>x<U+E0080>"},
        QuotedBytesCase{"BytesThatAreNoUtf8",
                        "a\xFF\xFE"
                        "b\xC0\x80",
                        "a<0xFF><0xFE>b<0xC0><0x80>"},
        QuotedBytesCase{"SurrogatesEncoding", "\xED\xA0\x80z", "<0xED><0xA0><0x80>z"},
        QuotedBytesCase{"CutSequenceAtTheEnd", "x\xE2\x82", "x<0xE2><0x82>"},
        QuotedBytesCase{"EscapedFormStaysAsItIs", "a<U+200B>b", "a<U+200B>b"}),
    [](const auto& row) { return std::string(row.param.name); });

// Many messages between comments, blank lines, screens and CRLF ends, so that walks cross the
// points the list keeps to start from.
std::string ManyMessagesFile(std::size_t count) {
    std::string file = "\xEF\xBB\xBF# head\r\n[first]\n";
    for (std::size_t m = 0; m < count; ++m) {
        if (m % 97 == 0) {
            // The '=' in the comment makes sure that a comment is recognised before the line is
            // split at an '='.
            file += "\n  # a comment = not a message\n";
        }
        if (m % 300 == 299) {
            // With 1000 messages this adds s299, s599 and s899, which makes four screens with
            // [first]. The screen line comes before the message, so m299 is the first message of
            // s299.
            file += "[s" + std::to_string(m) + "]\r\n";
        }
        file += (m % 5 == 0 ? "\t" : "") + std::string("m") + std::to_string(m) + " =  Ёлка " +
                std::to_string(m) + (m % 3 == 0 ? "\r\n" : "\n");
    }
    return file;
}

TEST(MessageList, WalksFromAnyMessageAsFromTheFirst) {
    MessagesFileResult file = ReadMessagesFile(ManyMessagesFile(1000), "f", InputEncoding::Utf8);
    ASSERT_FALSE(file.error) << file.error->text;
    MessageList& list = file.messages;
    // A message made in memory goes after the 1000 from the file and takes index 1000, so the
    // walks below can cross from one kind to the other.
    list.Append(Message{"message1", U"arg", SourcePlace{"argument 1", 0, 1}, 1});
    const std::vector<Message> all = list.ToVector();
    ASSERT_EQ(all.size(), 1001U);
    EXPECT_EQ(all[0].name, "m0");
    EXPECT_EQ(all[0].text, U"Ёлка 0");
    EXPECT_EQ(PlaceText(all[0].place), "f:5:8");
    EXPECT_EQ(all[5].nameColumn, 2U);
    EXPECT_EQ(all[999].text, U"Ёлка 999");
    EXPECT_EQ(all[1000].name, "message1");
    // Walks that start anywhere, back to back as screens go, and backwards.
    const std::pair<std::size_t, std::size_t> walks[] = {
        {0, 1},   {1, 255}, {256, 1},   {255, 2},  {257, 300}, {557, 443},
        {999, 2}, {900, 5}, {10, 1000}, {1000, 1}, {3, 0},     {512, 1}};
    // The pairs cover a count of zero, a walk that begins at the appended message, one that
    // crosses into it (999, 2), and one that asks for more than there is (10, 1000).
    for (const auto& [first, count] : walks) {
        std::size_t next = first;
        list.ForEach(first, count, [&](const Message& message, std::size_t index) {
            // A fatal assertion inside the lambda leaves only the lambda, not the test, so the
            // walk goes on and later calls are still checked.
            ASSERT_EQ(index, next++);
            EXPECT_EQ(message.name, all[index].name);
            EXPECT_EQ(message.text, all[index].text);
            EXPECT_EQ(PlaceText(message.place), PlaceText(all[index].place));
            EXPECT_EQ(message.nameColumn, all[index].nameColumn);
        });
        // A walk past the end is cut short, not refused: from 10 with a count of 1000 it stops at
        // 1001. The check also catches a walk that makes too few calls.
        EXPECT_EQ(next, std::min(first + count, all.size())) << first << " " << count;
        EXPECT_EQ(list.At(first).name, all[first].name);
    }
    // The UTF-8 walk gives the bytes instead, the walk without text the names alone.
    list.ForEach(
        7, 1, [](const Message& message, std::size_t) { EXPECT_EQ(message.utf8, "Ёлка 7"); },
        MessageList::Text::Utf8);
    list.ForEach(
        7, 1, [](const Message& message, std::size_t) { EXPECT_TRUE(message.text.empty()); },
        MessageList::Text::None);
    // The screens hold the messages in order.
    ASSERT_EQ(file.screens.size(), 4U);
    EXPECT_EQ(file.screens[1].name, "s299");
    EXPECT_EQ(file.screens[1].firstMessage, 299U);
    EXPECT_EQ(file.screens[1].messageCount, 300U);
}

// A file of `count` screens, each written out as the rules read it back: screen k is "s<k>",
// indented k % 4 blanks, with k % 3 messages after it, a comment before every seventh and CRLF
// ends on every fifth, so that the screens' lines and columns are found again across the
// points the list keeps their lines at.
struct ScreensFile {
    // The bytes come with the values the reader should find in them, one entry per screen in each
    // vector, recorded while writing and not by reading the bytes back.
    std::string bytes;
    std::vector<std::size_t> lines;   // of each screen's line
    std::vector<std::size_t> columns; // of each screen's name
    std::vector<std::size_t> firsts;  // each screen's first message
    std::size_t messages = 0;
};
ScreensFile MakeScreensFile(std::size_t count, bool byteOrderMark, InputEncoding encoding) {
    ScreensFile file;
    file.bytes = byteOrderMark ? "\xEF\xBB\xBF" : "";
    std::size_t line = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const char* const end = k % 5 == 0 ? "\r\n" : "\n";
        if (k % 7 == 0) {
            file.bytes += std::string("# screen ") + std::to_string(k) + end + "\n";
            // The comment and the blank line after it. A line written without being counted here
            // would shift the expected place of each later screen.
            line += 2;
        }
        const std::size_t indent = k % 4;
        file.bytes += std::string(indent, ' ') + "[s" + std::to_string(k) + "]" + end;
        file.lines.push_back(++line);
        // Columns start at 1 and the bracket takes one: with an indent of 3 the bracket is at 4
        // and the name at 5.
        file.columns.push_back(indent + 2);
        // Taken before the screen's own messages are written, so a screen without any records the
        // index of the next message, as the reader does.
        file.firsts.push_back(file.messages);
        for (std::size_t m = 0; m < k % 3; ++m) {
            // The number runs on across screens, so message names stay unique and a message's name
            // gives its index. The two bytes for Windows-1251 spell the same text as the UTF-8
            // form.
            file.bytes += "m" + std::to_string(file.messages++) + " = " +
                          (encoding == InputEncoding::Utf8 ? "Ёж" : "\xA8\xE6") + end;
            ++line;
        }
    }
    return file;
}

struct ScreensCase {
    const char* name;
    std::size_t count;
    bool byteOrderMark;
    InputEncoding encoding;
};

void PrintTo(const ScreensCase& row, std::ostream* out) {
    *out << row.name;
}

class ScreensReadBack : public testing::TestWithParam<ScreensCase> {};

TEST_P(ScreensReadBack, GiveEachScreensNamePlaceAndMessages) {
    const ScreensCase& c = GetParam();
    const ScreensFile made = MakeScreensFile(c.count, c.byteOrderMark, c.encoding);
    const MessagesFileResult file = ReadMessagesFile(made.bytes, "f", c.encoding);
    ASSERT_FALSE(file.error) << file.error->text;
    ASSERT_EQ(file.messages.size(), made.messages);
    const ScreenList& screens = file.screens;
    ASSERT_EQ(screens.size(), c.count);
    // The index of the next expected warning. It moves on only at screens without messages, which
    // ties the order of the warnings to the order of the screens.
    std::size_t empty = 0;
    for (std::size_t k = 0; k < c.count; ++k) {
        const std::string name = "s" + std::to_string(k);
        const std::string place =
            "f:" + std::to_string(made.lines[k]) + ":" + std::to_string(made.columns[k]);
        EXPECT_EQ(screens.Name(k), name);
        EXPECT_EQ(PlaceText(screens.Place(k)), place) << name;
        EXPECT_EQ(screens.FirstMessage(k), made.firsts[k]) << name;
        EXPECT_EQ(screens.MessageCount(k), k % 3) << name;
        const Screen whole = screens[k];
        EXPECT_EQ(whole.name, name);
        EXPECT_EQ(PlaceText(whole.place), place);
        // Each screen without messages warns at its name, in the order of the file.
        if (k % 3 == 0) {
            // Stops the test before the index below could run past the end of the warnings.
            ASSERT_LT(empty, file.warnings.size());
            std::string warning = place;
            warning += ": warning: screen '";
            warning += name;
            warning += "' has no messages";
            EXPECT_EQ(DiagnosticText(file.warnings[empty++], "warning"), warning);
        }
    }
    // Catches surplus warnings, which the loop alone would not notice.
    EXPECT_EQ(empty, file.warnings.size());
    // A screen's first message is its own, the last screen's too.
    if (c.count % 3 != 1) {
        EXPECT_EQ(file.messages.At(screens.FirstMessage(c.count - 1)).name,
                  "m" + std::to_string(made.firsts[c.count - 1]));
    }
    // A screen of a name seen far before names both places.
    const std::size_t twin = c.count / 2;
    // The made bytes end with a newline, so the line appended below has the number of newlines
    // plus one. Its tab and bracket put the name at column 3.
    const std::size_t twinLine =
        static_cast<std::size_t>(std::count(made.bytes.begin(), made.bytes.end(), '\n')) + 1;
    const MessagesFileResult twice = ReadMessagesFile(
        made.bytes + "\t[s" + std::to_string(twin) + "]\n", "f", c.encoding, TextCheck::Later);
    ASSERT_TRUE(twice.error);
    EXPECT_EQ(DiagnosticText(*twice.error, ""),
              "f:" + std::to_string(twinLine) + ":3: screen 's" + std::to_string(twin) +
                  "' is defined twice (first at f:" + std::to_string(made.lines[twin]) + ":" +
                  std::to_string(made.columns[twin]) + ")");
}

// The counts lie around multiples of 256: 256 and 257 on both sides of the first, then 514 and
// 770, each two past a later one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreensReadBack,
    testing::Values(ScreensCase{"OneEmptyScreen", 1, false, InputEncoding::Utf8},
                    ScreensCase{"TwoScreens", 2, true, InputEncoding::Utf8},
                    ScreensCase{"OneShortOfTheFirstKeptLine", 256, false, InputEncoding::Utf8},
                    ScreensCase{"OnePastTheFirstKeptLine", 257, true, InputEncoding::Utf8},
                    ScreensCase{"ManyKeptLines", 770, false, InputEncoding::Utf8},
                    ScreensCase{"Windows1251", 514, false, InputEncoding::Windows1251}),
    [](const auto& row) { return std::string(row.param.name); });

// The list as its callers change it: the screen of the TEXT arguments after the file's, and a
// file's last screen that ends where its messages do.
TEST(ScreenList, KeepsScreensMadeInMemoryAfterTheFiles) {
    MessagesFileResult file =
        ReadMessagesFile("[a]\nm0 = x\n[b]\nm1 = y\nm2 = z\n", "f", InputEncoding::Utf8);
    ASSERT_FALSE(file.error);
    ScreenList& screens = file.screens;
    ASSERT_EQ(screens.size(), 2U);
    EXPECT_EQ(screens.MessageCount(1), 2U);
    // The argument is the index just past the screen's last message. Screen b starts at message 1,
    // so an end of 4 gives it three.
    screens.EndLastAt(4);
    EXPECT_EQ(screens.MessageCount(1), 3U) << "the file's last screen, ended later";
    screens.Append(Screen{"arguments", SourcePlace{"argument 1", 0, 1}, 4, 0});
    // Now the appended screen is the last, so only it changes: from 4 to 6 makes two messages,
    // whatever count it was made with. Screen b keeps its three, up to where the new one starts.
    screens.EndLastAt(6);
    ASSERT_EQ(screens.size(), 3U);
    EXPECT_EQ(screens.MessageCount(1), 3U) << "a screen after it ends the file's last";
    EXPECT_EQ(screens.Name(2), "arguments");
    EXPECT_EQ(PlaceText(screens.Place(2)), "argument 1:1");
    EXPECT_EQ(screens.FirstMessage(2), 4U);
    EXPECT_EQ(screens.MessageCount(2), 2U);
    std::vector<std::string> names;
    for (const Screen& screen : screens) {
        names.push_back(screen.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "arguments"}));
}

TEST(MessageList, TwinNamesFarApartNameBothPlaces) {
    std::string text = ManyMessagesFile(700);
    // Counted before the repeated name is added. The text ends with a newline, so the new line has
    // this number plus one.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    text += "  m3 = again\n";
    MessagesFileResult file = ReadMessagesFile(text, "f", InputEncoding::Utf8);
    ASSERT_FALSE(file.error);
    std::optional<Diagnostic> clash = CheckNames(file.messages, "");
    ASSERT_TRUE(clash);
    EXPECT_EQ(DiagnosticText(*clash, ""),
              "f:" + std::to_string(lines + 1) + ":3: 'm3' is defined twice (first at f:8:1)");
    // A TEXT argument's name against the file's, and against another argument's.
    file = ReadMessagesFile(ManyMessagesFile(300), "f", InputEncoding::Utf8);
    file.messages.Append(Message{"message1", U"a", SourcePlace{"argument 1", 0, 1}, 1});
    EXPECT_FALSE(CheckNames(file.messages, ""));
    // Both this name and the next repeat an earlier one. The first repetition in list order is
    // reported, so the answer is argument 2 and not argument 3.
    file.messages.Append(Message{"m299", U"b", SourcePlace{"argument 2", 0, 1}, 1});
    file.messages.Append(Message{"message1", U"c", SourcePlace{"argument 3", 0, 1}, 1});
    clash = CheckNames(file.messages, "");
    ASSERT_TRUE(clash);
    EXPECT_EQ(DiagnosticText(*clash, ""),
              "argument 2:1: 'm299' is defined twice (first at f:311:1)");
}

// The quick check stops where the decoder stops, at the same byte, on sequences at every
// place in the eight bytes it reads at once.
TEST(Utf8Check, StopsWhereTheDecoderStops) {
    // Good and bad sequences: stray continuation bytes, overlong forms, a surrogate, a value past
    // U+10FFFF, bytes that can't start a sequence, and cut ones. The first four are good and
    // short, and the choice below relies on their being first.
    const std::string pieces[] = {"a",
                                  "\xD0\x96",
                                  "\xC2\x80",
                                  "\xDF\xBF",
                                  "\x80",
                                  "\xBF",
                                  "\xC0\x80",
                                  "\xC1\xBF",
                                  "\xD0",
                                  "\xE2\x84\x96",
                                  "\xE0\x80\x80",
                                  "\xED\xA0\x80",
                                  "\xF0\x9F\x94\x94",
                                  "\xF4\x90\x80\x80",
                                  "\xF5",
                                  "\xFF",
                                  "\xCC\x81",
                                  "\xE2\x82"};
    // A fixed seed gives the same inputs on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition, and the high half is returned because the low bits of such a
    // generator repeat after few steps.
    std::uint32_t seed = 20261221;
    auto next = [&seed] {
        seed = seed * 1664525U + 1013904223U;
        return seed >> 16U;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        // From 0 to 23 pieces, so the empty input is covered too. Pieces of different lengths move
        // a sequence across the boundaries of the eight-byte blocks.
        const std::size_t count = next() % 24;
        for (std::size_t k = 0; k < count; ++k) {
            // Mostly good pieces, so that a bad one comes late as often as early.
            const std::size_t pick = next() % 40;
            // Picks 0 to 21 take one of the four good pieces in front, and 22 to 39 take each of
            // the 18 pieces once. The fallback to the first piece keeps the index in range if the
            // list gets shorter.
            bytes += pieces[pick < 22 ? pick % 4 : pick - 22 < std::size(pieces) ? pick - 22 : 0];
        }
        std::u32string decoded;
        // The decoder is the measure, since the pieces alone don't tell whether the input is good:
        // "\xD0" followed by "\x80" joins into one valid character.
        const std::optional<DecodeError> expected = DecodeUtf8(bytes, decoded);
        const std::optional<DecodeError> checked = CheckUtf8(bytes);
        // The input is printed with a failure, and the assertion ends the test at the first
        // mismatch, so the report shows just the bytes that matter.
        ASSERT_EQ(checked.has_value(), expected.has_value()) << testing::PrintToString(bytes);
        if (expected) {
            ASSERT_EQ(checked->offset, expected->offset) << testing::PrintToString(bytes);
        }
    }
}

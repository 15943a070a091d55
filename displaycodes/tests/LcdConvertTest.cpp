#include "lcd/LcdConvert.h"
#include "lcd/CgramFont.h"
#include "lcd/Lookalikes.h"
#include "messages/MessagesFile.h"
#include "text/Unicode.h"

#include "RomTables.h"
#include "codes/tests/TestTables.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace displaycodes;

namespace {

// std::span has no operator==, so the codes are copied into a vector that the EXPECT_EQ checks can
// compare.
std::vector<std::uint8_t> Vector(std::span<const std::uint8_t> codes) {
    return std::vector<std::uint8_t>(codes.begin(), codes.end());
}

Message Text(std::u32string text, std::string name = "m") {
    return Message{std::move(name), std::move(text), SourcePlace{"argument 1", 0, 1}, 1};
}

// Converts one message and gives its codes as a copy that outlives the local result. Fallbacks are
// left at the default of LcdOptions, so a test that depends on them has to build its options
// itself.
std::vector<std::uint8_t> Codes(RomName rom, std::u32string text, bool lookalikes = true,
                                bool cgram = true) {
    const std::vector<Message> messages{Text(std::move(text))};
    const LcdResult result = ConvertLcd(messages, LcdOptions{rom, lookalikes, cgram});
    return Vector(result.Codes(0));
}

// Windows-1251 bytes of the Russian letters: А..я at 0xC0..0xFF, Ё 0xA8, ё 0xB8.
char32_t LetterOf(int cp1251) {
    // Ё and ё lie outside the run of the other letters in both encodings, so the sum below would
    // give wrong characters for them.
    if (cp1251 == 0xA8) {
        return U'\u0401';
    }
    if (cp1251 == 0xB8) {
        return U'\u0451';
    }
    // The 64 letters keep their order in both encodings, so one offset serves them all: 0xC6 gives
    // 0x0410 + 6 = 0x0416, Ж, and 0xFF gives 0x044F, я.
    return static_cast<char32_t>(0x0410 + cp1251 - 0xC0);
}

} // namespace

TEST(LcdCyrillic, RussianLettersTakeTheConvertersCodes) {
    for (const rules::LetterCode& letter : rules::kRussianLetters) {
        const std::u32string text(1, LetterOf(letter.cp1251));
        EXPECT_EQ(Codes(RomName::Cyrillic, text),
                  std::vector<std::uint8_t>{static_cast<std::uint8_t>(letter.lcd)})
            << "cp1251 " << letter.cp1251;
    }
    // A whole word mixes both kinds of code: р and е take the ASCII codes of p and e (0x70 and
    // 0x65), while П, и, в and т have codes of their own in the upper half.
    EXPECT_EQ(Codes(RomName::Cyrillic, U"Привет"),
              (std::vector<std::uint8_t>{0xA8, 0x70, 0xB8, 0xB3, 0x65, 0xBF}));
}

// One conversion and its expected result. The text is a view, so it must point at a string literal
// or something else that lives as long as the tests. The last field has a default, so only a row
// that turns fallbacks off needs to give it.
struct ConvertCase {
    const char* name;
    RomName rom;
    std::u32string_view text;
    bool lookalikes;
    bool cgram;
    std::vector<std::uint8_t> codes;
    std::size_t warnings;
    bool fallbacks = true;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as ConvertCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ConvertCase& row, std::ostream* out) {
    *out << row.name;
}

// Each TEST_P of this fixture runs once for each row, so a new row is checked both as a direct
// text and as a file.
class LcdConvertTable : public testing::TestWithParam<ConvertCase> {};

TEST_P(LcdConvertTable, GivesTheCodesAndWarnings) {
    const ConvertCase& c = GetParam();
    const std::vector<Message> messages{Text(std::u32string(c.text))};
    // Fallbacks are set by name after the first three options, since the row keeps that switch
    // apart as its last field.
    LcdOptions options{c.rom, c.lookalikes, c.cgram};
    options.fallbacks = c.fallbacks;
    const LcdResult result = ConvertLcd(messages, options);
    EXPECT_EQ(Vector(result.Codes(0)), c.codes);
    EXPECT_EQ(result.warnings.size(), c.warnings);
}

// The same text in a file, between two letters so that no blank is trimmed, takes the
// converter's way over the file's UTF-8 bytes: the same codes and warnings, at the same
// columns.
TEST_P(LcdConvertTable, AFileGivesWhatTheTextGives) {
    // The direct conversion of the same text is the reference here, not the row's own codes: the
    // added < and > bring codes that the row doesn't list. The row supplies just the text and the
    // options.
    const ConvertCase& c = GetParam();
    const std::u32string text = U"<" + std::u32string(c.text) + U">";
    LcdOptions options{c.rom, c.lookalikes, c.cgram};
    options.fallbacks = c.fallbacks;
    const LcdResult direct =
        ConvertLcd(std::vector<Message>{Message{"m", text, SourcePlace{"f", 1, 5}, 1}}, options);
    const MessagesFileResult file =
        ReadMessagesFile("m = " + ToUtf8(text) + "\n", "f", InputEncoding::Utf8);
    ASSERT_FALSE(file.error);
    const LcdResult read = ConvertLcd(file.messages, file.screens, options);
    EXPECT_EQ(Vector(read.Codes(0)), Vector(direct.Codes(0)));
    // The loop indexes both lists, so their sizes must agree before it starts.
    ASSERT_EQ(read.warnings.size(), direct.warnings.size());
    for (std::size_t w = 0; w < read.warnings.size(); ++w) {
        // The text holds the source, line and column as well as the message, so one comparison
        // checks the place too.
        EXPECT_EQ(DiagnosticText(read.warnings[w], "warning"),
                  DiagnosticText(direct.warnings[w], "warning"));
    }
}

// Short names for the switches in the rows, which come in the order look-alikes, custom characters
// and, where given, fallbacks.
constexpr bool kOn = true;
constexpr bool kOff = false;

INSTANTIATE_TEST_SUITE_P(
    Cases, LcdConvertTable,
    testing::Values(
        // Step one: the ROM's own code.
        ConvertCase{
            "NumeroOnCyrillicIsItsOwnCode", RomName::Cyrillic, U"№5", kOn, kOn, {0xCC, 0x35}, 0},
        ConvertCase{"DegreeOnCyrillicIsACustomCharacter",
                    RomName::Cyrillic,
                    U"25°",
                    kOn,
                    kOn,
                    {0x32, 0x35, 0x08},
                    0},
        ConvertCase{"WithoutCgramTheDegreeIsAQuestionMark",
                    RomName::Cyrillic,
                    U"25°",
                    kOn,
                    kOff,
                    {0x32, 0x35, 0x3F},
                    1},
        ConvertCase{"CapitalZheOnA02", RomName::A02, U"Ж", kOn, kOn, {0x82}, 0},
        // Codes that show two code points win over the first alone; a lone ¹ is its NFKC "1".
        ConvertCase{"XWithMacronOnA00", RomName::A00, U"x\u0304x", kOn, kOn, {0xF8, 0x78}, 0},
        ConvertCase{"SuperscriptTenOnCyrillic",
                    RomName::Cyrillic,
                    U"\u00B9\u2070\u00B9",
                    kOn,
                    kOff,
                    {0x7B, 0x31},
                    0},
        // Step two: look-alikes.
        ConvertCase{"DegreeOnA00IsTheRaisedRing", RomName::A00, U"°C", kOn, kOn, {0xDF, 0x43}, 0},
        ConvertCase{"SharpSOnA00IsBeta", RomName::A00, U"ß", kOn, kOn, {0xE2}, 0},
        // 0xE2's glyph is a beta, whatever the sources call it: ß and β alike.
        ConvertCase{"BetaOnA00IsTheSameCode", RomName::A00, U"βß", kOn, kOn, {0xE2, 0xE2}, 0},
        ConvertCase{"BetaWithoutLookalikesIsAsked", RomName::A00, U"β", kOff, kOff, {0x3F}, 1},
        ConvertCase{"MicroOnA00IsMu", RomName::A00, U"µ", kOn, kOn, {0xE4}, 0},
        ConvertCase{"MicroOnA02IsItself", RomName::A02, U"µ", kOn, kOn, {0xB5}, 0},
        ConvertCase{"LatinTwinsOnA00",
                    RomName::A00,
                    U"ВОРТ хор",
                    kOn,
                    kOff,
                    {0x42, 0x4F, 0x50, 0x54, 0x20, 0x78, 0x6F, 0x70},
                    0},
        ConvertCase{"YoOnA02IsEWithDiaeresis", RomName::A02, U"Ёё", kOn, kOn, {0xCB, 0xEB}, 0},
        ConvertCase{"DecomposedYoComposesFirst", RomName::A02, U"е\u0308", kOn, kOn, {0xEB}, 0},
        ConvertCase{"FullWidthKatakana", RomName::A00, U"アイ", kOn, kOn, {0xB1, 0xB2}, 0},
        ConvertCase{"VoicedKatakanaDecomposes", RomName::A00, U"ガ", kOn, kOn, {0xB6, 0xDE}, 0},
        ConvertCase{"LigatureUnfolds", RomName::Cyrillic, U"ﬁ", kOn, kOn, {0x66, 0x69}, 0},
        ConvertCase{
            "NoBreakSpaceIsASpace", RomName::A02, U"1\u00A02", kOn, kOn, {0x31, 0x20, 0x32}, 0},
        ConvertCase{
            "DashesAndQuotes", RomName::A00, U"–‘’”", kOn, kOn, {0x2D, 0x27, 0x27, 0x22}, 0},
        // Greek capitals and Cyrillic letters of Latin shape are the Latin letters on every
        // ROM, before the font's glyphs.
        ConvertCase{"GreekWordOfLatinCapitalsOnA02",
                    RomName::A02,
                    U"ΚΟΜΜΑ",
                    kOn,
                    kOn,
                    {0x4B, 0x4F, 0x4D, 0x4D, 0x41},
                    0},
        ConvertCase{"GreekLatinShapesOnCyrillic",
                    RomName::Cyrillic,
                    U"ΑΒΕΖΗΙΚΜΝΟΡΤΥΧο",
                    kOn,
                    kOn,
                    {0x41, 0x42, 0x45, 0x5A, 0x48, 0x49, 0x4B, 0x4D, 0x4E, 0x4F, 0x50, 0x54, 0x59,
                     0x58, 0x6F},
                    0},
        ConvertCase{"GreekLatinShapesOnA00",
                    RomName::A00,
                    U"ΑΒΕΖΗΙΚΜΝΟΡΤΥΧο",
                    kOn,
                    kOn,
                    {0x41, 0x42, 0x45, 0x5A, 0x48, 0x49, 0x4B, 0x4D, 0x4E, 0x4F, 0x50, 0x54, 0x59,
                     0x58, 0x6F},
                    0},
        ConvertCase{"GreekLatinShapesOnA02",
                    RomName::A02,
                    U"ΑΒΕΖΗΙΚΜΝΟΡΤΥΧο",
                    kOn,
                    kOn,
                    {0x41, 0x42, 0x45, 0x5A, 0x48, 0x49, 0x4B, 0x4D, 0x4E, 0x4F, 0x50, 0x54, 0x59,
                     0x58, 0x6F},
                    0},
        ConvertCase{"CyrillicLatinShapesOnCyrillic",
                    RomName::Cyrillic,
                    U"ІіЈјЅѕҺһ",
                    kOn,
                    kOn,
                    {0x49, 0x69, 0x4A, 0x6A, 0x53, 0x73, 0x48, 0x68},
                    0},
        ConvertCase{"CyrillicLatinShapesOnA00",
                    RomName::A00,
                    U"ІіЈјЅѕҺһ",
                    kOn,
                    kOn,
                    {0x49, 0x69, 0x4A, 0x6A, 0x53, 0x73, 0x48, 0x68},
                    0},
        ConvertCase{"CyrillicLatinShapesOnA02",
                    RomName::A02,
                    U"ІіЈјЅѕҺһ",
                    kOn,
                    kOn,
                    {0x49, 0x69, 0x4A, 0x6A, 0x53, 0x73, 0x48, 0x68},
                    0},
        ConvertCase{"UkrainianWordOnCyrillic",
                    RomName::Cyrillic,
                    U"місто",
                    kOn,
                    kOn,
                    {0xBC, 0x69, 0x63, 0xBF, 0x6F},
                    0},
        // Step one comes first: the Greek letters a ROM shows are its own codes, Ω before the
        // font's glyph of it, Μ still the Latin M beside μ.
        ConvertCase{"GreekLettersA00Shows",
                    RomName::A00,
                    U"αεμπρθΩΣΜ",
                    kOn,
                    kOn,
                    {0xE0, 0xE3, 0xE4, 0xF7, 0xE6, 0xF2, 0xF4, 0xF6, 0x4D},
                    0},
        ConvertCase{"GreekLettersA02Shows",
                    RomName::A02,
                    U"αΓπΣστΘΩδεω",
                    kOn,
                    kOn,
                    {0x90, 0x92, 0x93, 0x94, 0x95, 0x97, 0x99, 0x9A, 0x9B, 0x9E, 0xB8},
                    0},
        // A00's 0xE5 is doubtful and no look-alike: σ is its capital, with a warning.
        ConvertCase{"SigmaOnA00IsItsCapital", RomName::A00, U"σ", kOn, kOff, {0xF6}, 1},
        ConvertCase{"LatinShapesWithoutLookalikesAreAsked",
                    RomName::Cyrillic,
                    U"Αі",
                    kOff,
                    kOff,
                    {0x3F, 0x3F},
                    2},
        ConvertCase{"NoLookalikesMeansCustomCharacters", RomName::A00, U"°", kOff, kOn, {0x08}, 0},
        ConvertCase{"NoLookalikesNoCgram", RomName::A00, U"°ВА", kOff, kOff, {0x3F, 0x3F, 0x3F}, 3},
        // The last resorts, each with a warning: the other case where the ROM shows it, by
        // itself or by a look-alike...
        ConvertCase{"OeOnA00IsItsSmallLetter", RomName::A00, U"Öl", kOn, kOff, {0xEF, 0x6C}, 1},
        ConvertCase{
            "DomOnA02TakesCapitals", RomName::A02, U"дом", kOn, kOff, {0x81, 0x6F, 0x4D}, 2},
        ConvertCase{"EmWithoutLookalikesHasNoCapitalToTake",
                    RomName::A02,
                    U"дм",
                    kOff,
                    kOff,
                    {0x81, 0x3F},
                    2},
        // ...else the letter without its marks (or that letter in the other case).
        ConvertCase{"AOgonekOnA00IsA", RomName::A00, U"ą", kOn, kOff, {0x61}, 1},
        ConvertCase{"LStrokeOnA00IsL", RomName::A00, U"Łł", kOn, kOff, {0x4C, 0x6C}, 2},
        ConvertCase{"AOgonekOnCyrillicIsA", RomName::Cyrillic, U"ą", kOn, kOff, {0x61}, 1},
        ConvertCase{"ODiaeresisOnCyrillicIsO", RomName::Cyrillic, U"ö", kOn, kOff, {0x6F}, 1},
        ConvertCase{"YoOnA00IsTheTwinOfIe", RomName::A00, U"ё", kOn, kOff, {0x65}, 1},
        ConvertCase{"ShortIOnA02IsItsCapital", RomName::A02, U"й", kOn, kOff, {0x85}, 1},
        // A Greek small letter's capital of Latin shape, and without look-alikes the capital
        // A00 shows itself.
        ConvertCase{"KappaOnCyrillicIsItsCapital", RomName::Cyrillic, U"κ", kOn, kOff, {0x4B}, 1},
        ConvertCase{
            "AlphaWithoutLookalikesIsTheSmallAlpha", RomName::A00, U"Α", kOff, kOff, {0xE0}, 1},
        ConvertCase{"UkrainianYiOnA02IsItsBaseLetter", RomName::A02, U"ї", kOn, kOff, {0x69}, 1},
        ConvertCase{"NoFallbacks", RomName::A00, U"Öąд", kOn, kOff, {0x3F, 0x3F, 0x3F}, 3, kOff},
        // The custom character comes before the last resort.
        ConvertCase{"DeOnA02IsACustomCharacterFirst", RomName::A02, U"д", kOn, kOn, {0x08}, 0},
        // Step four.
        ConvertCase{
            "UnknownIsAQuestionMark", RomName::A02, U"a\u4E2Db", kOn, kOn, {0x61, 0x3F, 0x62}, 1},
        ConvertCase{"LoneCombiningMark", RomName::A02, U"\u0301", kOn, kOn, {0x3F}, 1},
        ConvertCase{"ControlCharacter", RomName::A02, U"\t", kOn, kOn, {0x3F}, 1},
        ConvertCase{"EmptyText", RomName::A00, U"", kOn, kOn, {}, 0},
        // Between the characters of two bytes and the others, both ways.
        ConvertCase{"MarkAfterTwoBytesMidText",
                    RomName::A02,
                    U"жже\u0308ж",
                    kOn,
                    kOn,
                    {0x08, 0x08, 0xEB, 0x08},
                    0},
        ConvertCase{"AcuteComposesWithALetterOfTheTable",
                    RomName::A02,
                    U"ce\u0301e",
                    kOn,
                    kOn,
                    {0x63, 0xE9, 0x65},
                    0},
        ConvertCase{
            "KanaMarkAfterASCII", RomName::A00, U"ab\u3099", kOn, kOn, {0x61, 0x62, 0xDE}, 0},
        ConvertCase{"SlowThenFast",
                    RomName::Cyrillic,
                    U"аб№вг°д€е",
                    kOn,
                    kOn,
                    {0x61, 0xB2, 0xCC, 0xB3, 0xB4, 0x08, 0xE3, 0x09, 0x65},
                    0}),
    [](const auto& row) { return std::string(row.param.name); });

// Both messages are on one screen and share its slots. Ж takes slot 0 and к slot 1, while у is the
// Latin y, 0x79, and needs none; the second message reuses Ж and adds ё and ж as slots 2 and 3.
// Codes are 0x08 plus the slot, so slot 0 doesn't come out as a zero byte, which would end a C
// string.
TEST(LcdCgram, SlotsFollowFirstUseAcrossMessagesAndNeverWriteZero) {
    // On A00 no Russian letter but the Latin twins is shown, so each other one needs a slot.
    const std::vector<Message> messages{Text(U"Жук", "a"), Text(U"ЖЖ ёж", "b")};
    const LcdResult result = ConvertLcd(messages, LcdOptions{RomName::A00, true, true});
    ASSERT_EQ(result.screens.front().cgram.size(), 4U);
    EXPECT_EQ(result.screens.front().cgram[0].character, U'Ж');
    EXPECT_EQ(result.screens.front().cgram[1].character, U'к');
    EXPECT_EQ(result.screens.front().cgram[2].character, U'ё');
    EXPECT_EQ(result.screens.front().cgram[3].character, U'ж');
    EXPECT_EQ(Vector(result.Codes(0)), (std::vector<std::uint8_t>{0x08, 0x79, 0x09}));
    EXPECT_EQ(Vector(result.Codes(1)), (std::vector<std::uint8_t>{0x08, 0x08, 0x20, 0x0A, 0x0B}));
    EXPECT_TRUE(result.warnings.empty());
    const FontGlyph* zhe = FindFontGlyph(U'Ж');
    ASSERT_NE(zhe, nullptr);
    // The screen carries the font's rows unchanged, ready to be loaded into the slot.
    EXPECT_EQ(result.screens.front().cgram[0].rows, zhe->rows);
}

TEST(LcdCgram, MessagesInNoScreenTakeTheLastResort) {
    // Only the second message is in a screen: the others keep no slot, and warn as without
    // custom characters, к as its capital twin.
    const std::vector<Message> messages{Text(U"Жк", "a"), Text(U"Жк", "b"), Text(U"Ж", "c")};
    const std::vector<Screen> screens{Screen{"s", {}, 1, 1}};
    const LcdResult result =
        ConvertLcd(MessageList(messages), screens, LcdOptions{RomName::A00, true, true});
    EXPECT_EQ(Vector(result.Codes(0)), (std::vector<std::uint8_t>{0x3F, 0x4B}));
    EXPECT_EQ(Vector(result.Codes(1)), (std::vector<std::uint8_t>{0x08, 0x09}));
    EXPECT_EQ(Vector(result.Codes(2)), std::vector<std::uint8_t>{0x3F});
    ASSERT_EQ(result.screens.size(), 1U);
    EXPECT_EQ(result.screens[0].slotMask, 0x03);
    std::vector<std::string> texts;
    for (const Diagnostic& warning : result.warnings) {
        texts.push_back(warning.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "U+0416 'Ж' is not in ROM a00; written as 0x3F",
                         "U+043A 'к' is not in ROM a00; written as 'К' (0x4B)",
                         "U+0416 'Ж' is not in ROM a00; written as 0x3F",
                     }));
}

TEST(LcdCgram, TheEightMostUsedKeepSlotsTiesByFirstUse) {
    // Nine glyphs: seven used twice, Ц and Б once each; the tie goes to Ц, used first. None
    // has a last resort on A00 (no Й, whose И would be one).
    const std::vector<Message> messages{
        Text(U"ЦГДЖЗИФЛ"),
        Text(U"ГДЖЗИФЛБ"),
    };
    const LcdResult result = ConvertLcd(messages, LcdOptions{RomName::A00, true, true});
    ASSERT_EQ(result.screens.front().cgram.size(), 8U);
    // Slots by first use among the kept ones: Ц first, then Г Д Ж З И Ф Л.
    const std::u32string kept = U"ЦГДЖЗИФЛ";
    for (std::size_t slot = 0; slot < kept.size(); ++slot) {
        EXPECT_EQ(result.screens.front().cgram[slot].character, kept[slot]) << "slot " << slot;
    }
    EXPECT_EQ(Vector(result.Codes(1)).back(), 0x3F) << "Б lost the tie on first use";
    ASSERT_EQ(result.warnings.size(), 1U);
    EXPECT_EQ(result.warnings[0].text, "U+0411 'Б' is not in ROM a00 and all 8 custom "
                                       "characters are taken; written as 0x3F");
    EXPECT_EQ(result.warnings[0].place.column, 8U);

    // Used more often, a late glyph wins a slot over an early one used once.
    const std::vector<Message> busy{Text(U"ЦГДЖЗИФЛ"), Text(U"ГДЖЗИФЛББ")};
    const LcdResult second = ConvertLcd(busy, LcdOptions{RomName::A00, true, true});
    ASSERT_EQ(second.screens.front().cgram.size(), 8U);
    EXPECT_EQ(Vector(second.Codes(0)).front(), 0x3F) << "Ц, used once, gives way";
    EXPECT_EQ(second.screens.front().cgram[7].character, U'Б');
}

// Columns count characters, not UTF-8 bytes: the text starts at column 9, so the signs at
// positions 1 and 3 are at columns 10 and 12, although each ° takes two bytes in UTF-8. Warnings
// follow the order of the messages, and within a message the order of the text.
TEST(LcdWarnings, NameThePlaceInTheTextInOrder) {
    std::vector<Message> messages{
        Message{"first", U"a°b°", SourcePlace{"messages.txt", 3, 9}, 1},
        Message{"second", U"\u4E2D", SourcePlace{"argument 2", 0, 1}, 1},
    };
    const LcdResult result = ConvertLcd(messages, LcdOptions{RomName::A02, true, false});
    ASSERT_EQ(result.warnings.size(), 3U);
    EXPECT_EQ(DiagnosticText(result.warnings[0], "warning"),
              "messages.txt:3:10: warning: U+00B0 '°' is not in ROM a02; written as 0x3F");
    EXPECT_EQ(PlaceText(result.warnings[1].place), "messages.txt:3:12");
    EXPECT_EQ(DiagnosticText(result.warnings[2], "warning"),
              "argument 2:1: warning: U+4E2D '中' is not in ROM a02; written as 0x3F");
}

// The same two messages are converted three times, for two ROMs and with fallbacks off. Custom
// characters are off throughout, so that no slot can take a letter before its fallback is tried.
TEST(LcdFallbacks, WarnWithWhatWasWritten) {
    const std::vector<Message> messages{
        Message{"oil", U"Öl: 5 bar", SourcePlace{"menu.txt", 4, 1}, 1},
        Message{"home", U"дом", SourcePlace{"menu.txt", 5, 8}, 1},
    };
    const LcdResult a00 = ConvertLcd(messages, LcdOptions{RomName::A00, true, false});
    ASSERT_FALSE(a00.warnings.empty());
    // Just the first warning is looked at, since "дом" adds warnings of its own on A00.
    const Diagnostic& oil = a00.warnings[0];
    EXPECT_EQ(DiagnosticText(oil, "warning"),
              "menu.txt:4:1: warning: U+00D6 'Ö' is not in ROM a00; written as 'ö' (0xEF)");
    EXPECT_EQ(oil.kind, DiagnosticKind::Fallback);
    EXPECT_EQ(oil.character, U'Ö');
    EXPECT_EQ(oil.writtenText, U"ö");
    EXPECT_EQ(oil.writtenCodes, std::vector<std::uint8_t>{0xEF});

    const LcdResult a02 = ConvertLcd(messages, LcdOptions{RomName::A02, true, false});
    // A02 shows the whole first message, Ö included, so both warnings belong to the second one:
    // its text starts at column 8, which puts д at 8 and м at 10.
    ASSERT_EQ(a02.warnings.size(), 2U) << "о is a look-alike: no warning";
    EXPECT_EQ(DiagnosticText(a02.warnings[0], "warning"),
              "menu.txt:5:8: warning: U+0434 'д' is not in ROM a02; written as 'Д' (0x81)");
    EXPECT_EQ(DiagnosticText(a02.warnings[1], "warning"),
              "menu.txt:5:10: warning: U+043C 'м' is not in ROM a02; written as 'М' (0x4D)");

    LcdOptions none{RomName::A00, true, false};
    none.fallbacks = false;
    const LcdResult unknown = ConvertLcd(messages, none);
    ASSERT_FALSE(unknown.warnings.empty());
    // With fallbacks off the text names only the code, as no other letter stands in for Ö, and the
    // kind changes from Fallback to Unknown. The written codes still hold the question mark that
    // went into the message.
    EXPECT_EQ(unknown.warnings[0].text, "U+00D6 'Ö' is not in ROM a00; written as 0x3F");
    EXPECT_EQ(unknown.warnings[0].kind, DiagnosticKind::Unknown);
    EXPECT_EQ(unknown.warnings[0].writtenCodes, std::vector<std::uint8_t>{0x3F});
}

// Having no fallback outranks the number of uses. By uses alone д, with three, would win a slot,
// and ✓, the last of the signs used once, would become a question mark.
TEST(LcdFallbacks, SlotsGoFirstToCharactersWithoutALastResort) {
    // On A02 none of these eight signs has another form, while д is shown as Д: the most used
    // glyph of the screen gives way to all eight.
    const std::vector<Message> messages{Text(U"°€₽℃√≠█✓ ддд")};
    const LcdResult result = ConvertLcd(messages, LcdOptions{RomName::A02, true, true});
    ASSERT_EQ(result.screens.size(), 1U);
    // All eight bits are set, one for each slot.
    EXPECT_EQ(result.screens[0].slotMask, 0xFF);
    EXPECT_EQ(Vector(result.Codes(0)),
              (std::vector<std::uint8_t>{0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x20, 0x81,
                                         0x81, 0x81}));
    // One warning for each place, not for each character: д stands three times, at columns 10 to
    // 12, after eight signs and a space.
    ASSERT_EQ(result.warnings.size(), 3U);
    EXPECT_EQ(result.warnings[0].text, "U+0434 'д' is not in ROM a02 and all 8 custom characters "
                                       "are taken; written as 'Д' (0x81)");
    EXPECT_EQ(result.warnings[0].place.column, 10U);
}

TEST(LcdWidth, LongerThanTheLineWarnsWhereItGoesPast) {
    // Cells, not characters: the ligature takes two, the composed ё one.
    const std::vector<Message> messages{
        Message{"menu_title", U"Главное меню 12345", SourcePlace{"menu.txt", 2, 14}, 1},
        Message{"fits", U"Главное меню 123", SourcePlace{"menu.txt", 3, 8}, 1},
        Message{"ligature", U"123456789012345ﬁ", SourcePlace{"menu.txt", 4, 12}, 1},
        Message{"composed", U"ё123456789012345", SourcePlace{"menu.txt", 5, 12}, 1},
        Message{"wide", U"x°x°x°x°x°x°x°x°x", SourcePlace{"argument 1", 0, 1}, 1},
    };
    LcdOptions options{RomName::Cyrillic, true, true};
    options.width = 16;
    const LcdResult result = ConvertLcd(messages, options);
    std::vector<std::string> texts;
    for (const Diagnostic& warning : result.warnings) {
        EXPECT_EQ(warning.kind, DiagnosticKind::TooLong);
        texts.push_back(DiagnosticText(warning, "warning"));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "menu.txt:2:30: warning: message 'menu_title' is 18 characters; the "
                         "line holds 16",
                         "menu.txt:4:27: warning: message 'ligature' is 17 characters; the line "
                         "holds 16",
                         "argument 1:17: warning: message 'wide' is 17 characters; the line "
                         "holds 16",
                     }));
    EXPECT_TRUE(ConvertLcd(messages, LcdOptions{RomName::Cyrillic, true, true}).warnings.empty())
        << "without a width nothing is checked";
    // One cell over: the warning stands at the last character.
    options.width = 15;
    const LcdResult narrower = ConvertLcd(std::vector<Message>{messages[1]}, options);
    ASSERT_EQ(narrower.warnings.size(), 1U);
    EXPECT_EQ(DiagnosticText(narrower.warnings[0], "warning"),
              "menu.txt:3:23: warning: message 'fits' is 16 characters; the line holds 15");
}

TEST(Lookalikes, EveryRowSaysWhereItsLikenessComesFrom) {
    for (const TextLookalike& row : CyrillicLatinLookalikes()) {
        EXPECT_FALSE(row.source.empty()) << CharacterName(row.character);
    }
    for (const TextLookalike& row : ExtraTextLookalikes()) {
        EXPECT_FALSE(row.source.empty()) << CharacterName(row.character);
    }
    for (const CodeLookalike& row : CodeLookalikes()) {
        EXPECT_FALSE(row.source.empty()) << CharacterName(row.character);
    }
}

// The two strings look almost alike but must stay in different scripts, Cyrillic above and Latin
// below, and in the same order, since they are compared by position. Ь is paired with a small b.
// Small к is not in the list, which is why it needs a slot in "Жук" on A00.
TEST(Lookalikes, TheConvertersNineteenLatinTwins) {
    const std::u32string expected = U"АВЕКМНОРСТХЬаеорсух";
    const std::u32string latin = U"ABEKMHOPCTXbaeopcyx";
    const auto twins = CyrillicLatinLookalikes();
    // The size is checked first because the loop indexes both strings by the position in the
    // table.
    ASSERT_EQ(twins.size(), expected.size());
    for (std::size_t i = 0; i < twins.size(); ++i) {
        EXPECT_EQ(twins[i].character, expected[i]);
        // The replacement is a string, not a single character, so the Latin letter is made into a
        // string of one.
        EXPECT_EQ(twins[i].text, std::u32string(1, latin[i]));
    }
}

namespace {

// What the checked table file says a ROM shows by one code point below U+0460, the range whose
// codes the converter reads from a table made at its start: the lowest settled or reading
// code of each; the Russian letters of the Cyrillic ROM take codeconv's codes instead.
std::map<char32_t, std::uint8_t> OneCodePointCodes(RomName rom) {
    std::map<char32_t, std::uint8_t> codes;
    const std::vector<romtables::TsvRow> rows = romtables::ReadTsv(romtables::TsvFileName(rom));
    for (std::size_t code = 0x10; code < rows.size(); ++code) {
        const romtables::TsvRow& row = rows[code];
        const std::u32string points = romtables::ParsePoints(row.points);
        if ((row.status == "settled" || row.status == "reading") && points.size() == 1 &&
            points[0] < 0x460 &&
            !(rom == RomName::Cyrillic && romtables::IsRussianLetter(points[0]))) {
            codes.emplace(points[0], static_cast<std::uint8_t>(code));
        }
    }
    return codes;
}

} // namespace

TEST(LcdStartTable, GivesEachRomCodeOfOneCodePointAsTheTableFileSays) {
    for (const RomName rom : {RomName::Cyrillic, RomName::A00, RomName::A02}) {
        const std::map<char32_t, std::uint8_t> codes = OneCodePointCodes(rom);
        ASSERT_GT(codes.size(), 90U) << RomNameText(rom); // ASCII at least
        for (const auto& [c, code] : codes) {
            SCOPED_TRACE(std::string(RomNameText(rom)) + " " + romtables::PointsText({&c, 1}));
            // Alone, and between letters, so that the step before and after it is the table's.
            EXPECT_EQ(Codes(rom, std::u32string(1, c)), std::vector<std::uint8_t>{code});
            EXPECT_EQ(Codes(rom, U"AB" + std::u32string(1, c) + U"AB"),
                      (std::vector<std::uint8_t>{0x41, 0x42, code, 0x41, 0x42}));
        }
    }
}

namespace {

// A warning's cell as the rules place it: the message, and its codes' cell that shows what was
// written.
struct ExpectedCell {
    DiagnosticKind kind;
    std::size_t message;
    std::size_t cell;

    friend bool operator==(const ExpectedCell&, const ExpectedCell&) = default;
};

void PrintTo(const ExpectedCell& cell, std::ostream* out) {
    *out << DiagnosticKindText(cell.kind) << " at message " << cell.message << " cell "
         << cell.cell;
}

struct WrittenCellCase {
    const char* name;
    RomName rom;
    bool cgram;
    const char* file;
    std::vector<ExpectedCell> cells; // of the warnings of kind Fallback and Unknown, in order
};

void PrintTo(const WrittenCellCase& row, std::ostream* out) {
    *out << row.name;
}

// The cells of a result's warnings of a last resort or "?"; each one's cell holds the code its
// warning says was written, and no other warning names a cell.
std::vector<ExpectedCell> WrittenCells(const LcdResult& result) {
    std::vector<ExpectedCell> cells;
    for (const Diagnostic& warning : result.warnings) {
        if (warning.kind != DiagnosticKind::Fallback && warning.kind != DiagnosticKind::Unknown) {
            EXPECT_FALSE(warning.writtenCell) << warning.text;
            continue;
        }
        EXPECT_TRUE(warning.writtenCell) << warning.text;
        if (!warning.writtenCell) {
            continue;
        }
        const CellPlace& place = *warning.writtenCell;
        cells.push_back(ExpectedCell{warning.kind, place.message, place.cell});
        EXPECT_LT(place.message, result.MessageCount()) << warning.text;
        if (place.message < result.MessageCount()) {
            const std::span<const std::uint8_t> codes = result.Codes(place.message);
            EXPECT_LT(place.cell, codes.size()) << warning.text;
            if (place.cell < codes.size()) {
                EXPECT_EQ(std::vector<std::uint8_t>{codes[place.cell]}, warning.writtenCodes)
                    << warning.text;
            }
        }
    }
    return cells;
}

} // namespace

class LcdWrittenCells : public testing::TestWithParam<WrittenCellCase> {};

TEST_P(LcdWrittenCells, NameTheCellOfEachLastResortAndQuestionMark) {
    const WrittenCellCase& c = GetParam();
    const MessagesFileResult file = ReadMessagesFile(c.file, "f", InputEncoding::Utf8);
    ASSERT_FALSE(file.error);
    const LcdOptions options{c.rom, true, c.cgram};
    EXPECT_EQ(WrittenCells(ConvertLcd(file.messages, file.screens, options)), c.cells);
    if (file.screens.empty()) {
        // Decoded texts take the other way through the converter.
        EXPECT_EQ(WrittenCells(ConvertLcd(file.messages.ToVector(), options)), c.cells);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LcdWrittenCells,
    testing::Values(
        // Ö is written as ö, the code ö has: only the one that warned names its cell.
        WrittenCellCase{"LastResort",
                        RomName::A00,
                        kOff,
                        "a = Öl\nb = öl\n",
                        {{DiagnosticKind::Fallback, 0, 0}}},
        WrittenCellCase{"QuestionMarks",
                        RomName::A02,
                        kOff,
                        "a = a°b°\n",
                        {{DiagnosticKind::Unknown, 0, 1}, {DiagnosticKind::Unknown, 0, 3}}},
        // "ﬁ" is the two cells "fi": Ö, the second character, is the third cell.
        WrittenCellCase{"AfterALookalikeOfTwoCells",
                        RomName::A00,
                        kOff,
                        "a = ﬁÖl\n",
                        {{DiagnosticKind::Fallback, 0, 2}}},
        // O and its combining diaeresis are one Ö in one cell: the second Ö, fifth code
        // point, is the fourth cell.
        WrittenCellCase{"ALetterWithItsMark",
                        RomName::A00,
                        kOff,
                        "a = O\xCC\x88l Ö\n",
                        {{DiagnosticKind::Fallback, 0, 0}, {DiagnosticKind::Fallback, 0, 3}}},
        // д, the one glyph with a last resort, loses its slot to the eight signs and is
        // written as Д in each of its uses, in both messages.
        WrittenCellCase{"LostGlyphAsItsOtherCase",
                        RomName::A02,
                        kOn,
                        "a = °€₽℃√≠█✓ д\nb = ﬁдд\n",
                        {{DiagnosticKind::Fallback, 0, 9},
                         {DiagnosticKind::Fallback, 1, 2},
                         {DiagnosticKind::Fallback, 1, 3}}},
        // й is written as и's custom character, whose code comes at the end.
        WrittenCellCase{"LostGlyphAsItsBaseLettersGlyph",
                        RomName::A00,
                        kOn,
                        "a = ﬁбгджзилпй\n",
                        {{DiagnosticKind::Fallback, 0, 10}}},
        // Nine glyphs without a last resort, each used once: the last used loses and is "?".
        WrittenCellCase{"LostGlyphAsQuestionMark",
                        RomName::A00,
                        kOn,
                        "a = x\nb = бгдж ﬁзилпф\n",
                        {{DiagnosticKind::Unknown, 1, 11}}},
        // Each screen's lost glyphs get their cells when its codes are written, past the
        // warning of 中 that the walk made between them.
        WrittenCellCase{"ScreenByScreen",
                        RomName::A00,
                        kOn,
                        "[one]\na = бгджзилпй\n[two]\nb = x中\nc = ﬁбгджзилпйй\n",
                        {{DiagnosticKind::Fallback, 0, 8},
                         {DiagnosticKind::Unknown, 1, 1},
                         {DiagnosticKind::Fallback, 2, 10},
                         {DiagnosticKind::Fallback, 2, 11}}}),
    [](const auto& row) { return std::string(row.param.name); });

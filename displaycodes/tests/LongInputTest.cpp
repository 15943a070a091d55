// Inputs whose shape once made memory grow past the input: one long message, many warnings,
// --strict over many warnings, a file past the input limit. What each must still give.

#include "cli/Program.h"
#include "io/Files.h"
#include "lcd/LcdConvert.h"

#include "fileio/tests/WriteFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace displaycodes {
namespace {

namespace fs = std::filesystem;
using displaytools::test::PathText;
using displaytools::test::WriteFolder;

ProgramResult RunArgs(std::vector<std::string> args, std::string input = "") {
    return RunProgram(args, [&input](std::string&) { return std::optional<std::string>(input); });
}

std::string Repeated(std::string_view piece, std::size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// More codes than one piece of the writers (16 Ki), and not a multiple of it: the pieces must
// join without a seam.
constexpr std::size_t kLongMessage = 40'000;

struct LongMessageCase {
    const char* name;
    const char* format;
    std::string expected; // the whole output, or a part that it must hold
    bool whole;
};

void PrintTo(const LongMessageCase& row, std::ostream* out) {
    *out << row.name;
}

class LongMessage : public testing::TestWithParam<LongMessageCase> {};

// 'A' is 0x41 on the Cyrillic ROM, as in ASCII.
TEST_P(LongMessage, IsWrittenAsAShortOneIs) {
    const LongMessageCase& row = GetParam();
    const ProgramResult result = RunArgs({"lcd", std::string("--format=") + row.format, "-i", "-"},
                                         "m = " + std::string(kLongMessage, 'A') + "\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    if (row.whole) {
        EXPECT_TRUE(result.out == row.expected) << "the output differs";
    } else {
        EXPECT_NE(result.out.find(row.expected), std::string::npos) << "the part is missing";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Output, LongMessage,
    testing::Values(
        LongMessageCase{"CString", "c-string", "\"" + Repeated("\\x41", kLongMessage) + "\"\n",
                        true},
        LongMessageCase{"CArray", "c-array", "{0x41" + Repeated(", 0x41", kLongMessage - 1) + "}\n",
                        true},
        LongMessageCase{"Hex", "hex", "41" + Repeated(" 41", kLongMessage - 1) + "\n", true},
        LongMessageCase{"HeaderComment", "header",
                        "\n/* " + std::string(kLongMessage, 'A') + " */\n", false},
        LongMessageCase{
            "HeaderText", "header",
            "char m[] DISPLAYCODES_PLACE = \"" + Repeated("\\x41", kLongMessage) + "\";\n", false},
        LongMessageCase{"JsonText", "json",
                        "          \"text\": \"" + std::string(kLongMessage, 'A') + "\",\n", false},
        LongMessageCase{"JsonCodes", "json",
                        "          \"codes\": [\n" +
                            Repeated("            65,\n", kLongMessage - 1) +
                            "            65\n          ],\n          \"source\": \"<stdin>\",\n",
                        false}),
    [](const auto& row) { return std::string(row.param.name); });

// A name longer than a piece of the writers (64 KiB) is written whole in every form that names
// the message.
TEST(LongName, IsWrittenWhole) {
    const std::string name = "m" + std::string(70'000, 'n');
    const std::string input = name + " = A\n";
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{"--format=header"},
          std::vector<std::string>{"--format=source", "--header=t.h"},
          std::vector<std::string>{"--format=extern-header"}}) {
        std::vector<std::string> args{"lcd", "-i", "-"};
        args.insert(args.end(), form.begin(), form.end());
        const ProgramResult result = RunArgs(args, input);
        ASSERT_EQ(result.status, 0) << form[0] << ": " << result.err;
        EXPECT_NE(result.out.find(" char " + name + "["), std::string::npos) << form[0];
    }
    const ProgramResult json = RunArgs({"lcd", "--format=json", "-i", "-"}, input);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\n          \"name\": \"" + name + "\",\n"), std::string::npos);
}

// `count` lines that each warn, "m<n> = ☃": U+2603 is on no ROM.
std::string WarningLines(std::size_t count) {
    std::string text;
    for (std::size_t n = 1; n <= count; ++n) {
        text += "m" + std::to_string(n) + " = \u2603\n";
    }
    return text;
}

// The warning of line `line` of WarningLines: its character stands after "m<line> = ".
std::string WarningLine(std::size_t line) {
    const std::size_t column = 1 + std::to_string(line).size() + 4;
    return "displaycodes: <stdin>:" + std::to_string(line) + ":" + std::to_string(column) +
           ": warning: U+2603 '\u2603' is not in ROM cyrillic; written as 0x3F\n";
}

std::string EmptyScreenLine(std::size_t line, std::size_t screen) {
    return "displaycodes: <stdin>:" + std::to_string(line) + ":2: warning: screen 's" +
           std::to_string(screen) + "' has no messages\n";
}

struct BoundCase {
    const char* name;
    std::string input;
    std::string err; // all of standard error
};

void PrintTo(const BoundCase& row, std::ostream* out) {
    *out << row.name;
}

class WarningBound : public testing::TestWithParam<BoundCase> {};

// The first 1,000 warnings in the order of the text, then the count of the rest.
TEST_P(WarningBound, KeepsTheFirstThousandThenCounts) {
    const BoundCase& row = GetParam();
    const ProgramResult result = RunArgs({"lcd", "--format=hex", "-i", "-"}, row.input);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.err == row.err) << result.err.substr(0, 400) << "\n...\n"
                                       << result.err.substr(result.err.size() - 400);
}

std::string WarningLinesUpTo(std::size_t last) {
    std::string err;
    for (std::size_t line = 1; line <= last; ++line) {
        err += WarningLine(line);
    }
    return err;
}

// 1,001 screens, each without messages but the last, which holds one line that warns.
std::string EmptyScreensThenAWarning() {
    std::string text;
    for (std::size_t s = 1; s <= 1001; ++s) {
        text += "[s" + std::to_string(s) + "]\n";
    }
    return text + "m = \u2603\n";
}

std::string EmptyScreenLinesUpTo(std::size_t last) {
    std::string err;
    for (std::size_t s = 1; s <= last; ++s) {
        err += EmptyScreenLine(s, s);
    }
    return err;
}

INSTANTIATE_TEST_SUITE_P(
    Lcd, WarningBound,
    testing::Values(BoundCase{"ExactlyTheBound", WarningLines(1000), WarningLinesUpTo(1000)},
                    BoundCase{"OnePast", WarningLines(1001),
                              WarningLinesUpTo(1000) + "displaycodes: 1 more warning not shown\n"},
                    BoundCase{"ThreePast", WarningLines(1003),
                              WarningLinesUpTo(1000) + "displaycodes: 3 more warnings not shown\n"},
                    // The file's own warnings count with the converter's: the last screen's text
                    // warns after the thousandth empty screen.
                    BoundCase{"EmptyScreensAndATextsWarning", EmptyScreensThenAWarning(),
                              EmptyScreenLinesUpTo(1000) +
                                  "displaycodes: 1 more warning not shown\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WarningBound, JsonSaysHowManyItLeftOut) {
    const ProgramResult result = RunArgs({"lcd", "--format=json", "-i", "-"}, WarningLines(1002));
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string end = "\n  ],\n  \"warningsNotShown\": 2\n}\n";
    ASSERT_GE(result.out.size(), end.size());
    EXPECT_EQ(result.out.substr(result.out.size() - end.size()), end);
    // The thousandth is the last one listed.
    EXPECT_NE(result.out.find("\"line\": 1000,"), std::string::npos);
    EXPECT_EQ(result.out.find("\"line\": 1001,\n      \"column\": 6,\n      \"text\": \"U+2603"),
              std::string::npos);
}

TEST(WarningBound, JsonOfFewWarningsHasNoCount) {
    const ProgramResult result = RunArgs({"lcd", "--format=json", "-i", "-"}, WarningLines(2));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find("warningsNotShown"), std::string::npos);
}

class StrictStop : public WriteFolder {};

// --strict fails at the first warning, writes nothing and shows that warning alone.
TEST_F(StrictStop, ShowsTheFirstWarningAndWritesNothing) {
    const std::string path = PathText(m_path);
    const ProgramResult result =
        RunArgs({"lcd", "--strict", "-o", path, "-i", "-"}, "ok = A\n" + WarningLines(3));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "displaycodes: <stdin>:2:6: warning: U+2603 '\u2603' is not in ROM "
                          "cyrillic; written as 0x3F\n"
                          "displaycodes: 1 warning with --strict; nothing written\n");
    EXPECT_FALSE(fs::exists(m_path));
}

TEST_F(StrictStop, BuildFilesAreNotWritten) {
    const fs::path header = m_path.parent_path() / "t.h";
    const fs::path source = m_path.parent_path() / "t.c";
    const ProgramResult result = RunArgs({"lcd", "--strict", "--header-output", PathText(header),
                                          "--source-output", PathText(source), "-i", "-"},
                                         WarningLines(2));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              WarningLine(1) + "displaycodes: 1 warning with --strict; nothing written\n");
    EXPECT_FALSE(fs::exists(header));
    EXPECT_FALSE(fs::exists(source));
}

Message TextMessage(std::string name, std::u32string text) {
    Message message;
    message.name = std::move(name);
    message.text = std::move(text);
    message.place = SourcePlace{"t", 1, 1};
    return message;
}

// The walk under stopAtWarning converts up to the first message that warns, and no further.
TEST(StrictConversion, EndsAtTheFirstMessageThatWarns) {
    const std::vector<Message> messages{TextMessage("a", U"ok"), TextMessage("b", U"x\u2603"),
                                        TextMessage("c", U"\u2603"), TextMessage("d", U"ok")};
    LcdOptions options;
    options.stopAtWarning = true;
    options.keptWarnings = 1;
    const LcdResult result = ConvertLcd(messages, options);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.MessageCount(), 2U);
    ASSERT_EQ(result.warnings.size(), 1U);
    EXPECT_EQ(result.warnings[0].place.column, 2U);
    EXPECT_EQ(result.warningsNotKept, 0U);
}

struct KeptCase {
    const char* name;
    std::size_t kept;
};

void PrintTo(const KeptCase& row, std::ostream* out) {
    *out << row.name;
}

class KeptWarnings : public testing::TestWithParam<KeptCase> {};

// One screen of ten Greek letters that the Cyrillic ROM lacks, each a glyph of the font: two
// lose their slot, and their uses' warnings join those of the characters no glyph shows, in
// the order of the text. Kept to any bound, the warnings are the first of the whole list.
TEST_P(KeptWarnings, AreTheFirstOfTheWholeList) {
    const std::vector<Message> messages{
        TextMessage("a", U"\u2603\u03b1\u03b2\u03b3\u03b4\u03b5"),
        TextMessage("b", U"\u03b6\u03b7\u03b8\u2603\u03bb\u03be\u03b1\u2603"),
        TextMessage("c", U"\u03be\u03bb\u2603")};
    LcdOptions all;
    all.keptWarnings = 1000;
    const LcdResult whole = ConvertLcd(messages, all);
    ASSERT_EQ(whole.warningsNotKept, 0U);
    // 4 of ☃ and at least one lost glyph's use.
    ASSERT_GT(whole.warnings.size(), 4U);
    LcdOptions bounded;
    bounded.keptWarnings = GetParam().kept;
    const LcdResult kept = ConvertLcd(messages, bounded);
    const std::size_t shown = std::min(GetParam().kept, whole.warnings.size());
    ASSERT_EQ(kept.warnings.size(), shown);
    EXPECT_EQ(kept.warningsNotKept, whole.warnings.size() - shown);
    for (std::size_t w = 0; w < shown; ++w) {
        EXPECT_EQ(kept.warnings[w].text, whole.warnings[w].text) << w;
        EXPECT_EQ(kept.warnings[w].place.line, whole.warnings[w].place.line) << w;
        EXPECT_EQ(kept.warnings[w].place.column, whole.warnings[w].place.column) << w;
        EXPECT_EQ(kept.warnings[w].writtenCell, whole.warnings[w].writtenCell) << w;
    }
    EXPECT_TRUE(kept.bytes == whole.bytes) << "the codes differ";
}

INSTANTIATE_TEST_SUITE_P(Lcd, KeptWarnings,
                         testing::Values(KeptCase{"None", 0}, KeptCase{"One", 1},
                                         KeptCase{"Two", 2}, KeptCase{"Three", 3},
                                         KeptCase{"Five", 5}, KeptCase{"All", 1000}),
                         [](const auto& row) { return std::string(row.param.name); });

struct ScreenNameCase {
    const char* name;
    std::vector<std::string> args;
    const char* input;
    const char* error; // the first line of standard error
};

void PrintTo(const ScreenNameCase& row, std::ostream* out) {
    *out << row.name;
}

class ScreenOwnNames : public testing::TestWithParam<ScreenNameCase> {};

// A header's names of each screen are made only where a check needs one: the errors they give
// stay those of a list of them all.
TEST_P(ScreenOwnNames, AreCheckedAsAListOfThemAll) {
    const ScreenNameCase& row = GetParam();
    std::vector<std::string> args{"lcd", "--format=header", "-i", "-"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const ProgramResult result = RunArgs(args, row.input);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), row.error);
}

INSTANTIATE_TEST_SUITE_P(
    Header, ScreenOwnNames,
    testing::Values(
        ScreenNameCase{"TwinScreensOfMessages",
                       {"--screen-per-message"},
                       "a=x\na=y\n",
                       "displaycodes: <stdin>:2:1: 'a_cgram' would be defined twice"},
        ScreenNameCase{"TwinScreensOfThePool",
                       {"--screen-per-message", "--cgram-pool"},
                       "b=x\nb=y\n",
                       "displaycodes: <stdin>:2:1: 'b_cgram_pool_index' would be defined twice"},
        ScreenNameCase{"MessageNamedAsAScreensTable",
                       {},
                       "[m]\nm_cgram = x\n",
                       "displaycodes: <stdin>:2:1: 'm_cgram' is the name of the custom-character "
                       "table of screen 'm'; choose another name"},
        ScreenNameCase{"MessageNamedAsAnotherScreensIndex",
                       {"--cgram-pool"},
                       "[m]\nx = y\n[n]\nm_cgram_pool_index = z\n",
                       "displaycodes: <stdin>:4:1: 'm_cgram_pool_index' is the name of the pool "
                       "index of screen 'm'; choose another name"},
        ScreenNameCase{"ScreenNameThatMakesAReservedName",
                       {},
                       "[m__x]\nx = y\n",
                       "displaycodes: <stdin>:1:2: 'm__x_cgram' is a reserved identifier (it "
                       "holds '__')"}),
    [](const auto& row) { return std::string(row.param.name); });

class SizeCheck : public WriteFolder {};

// A regular file past the limit is refused from its size: a sparse file of 257 MiB reads as
// zeros, and is never read.
TEST_F(SizeCheck, RefusesARegularFilePastTheLimit) {
    { std::ofstream(m_path, std::ios::binary).put('m'); }
    fs::resize_file(m_path, kInputLimit + (std::uintmax_t{1} << 20));
    std::string error;
    EXPECT_FALSE(ReadWholeFile(PathText(m_path), kInputLimit, error).has_value());
    EXPECT_EQ(error, "larger than 256 MiB");
    const ProgramResult result = RunArgs({"lcd", "-i", PathText(m_path)});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "displaycodes: cannot read '" + PathText(m_path) +
                              "': larger than 256 MiB\nTry 'displaycodes --help'.\n");
}

} // namespace
} // namespace displaycodes

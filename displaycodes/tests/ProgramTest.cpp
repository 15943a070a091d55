#include "cli/Program.h"

#include "RomTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace displaycodes;
namespace fs = std::filesystem;

namespace {

ProgramResult RunArgs(std::vector<std::string> args, std::string input = "") {
    return RunProgram(args, [&input](std::string&) { return std::optional<std::string>(input); });
}

// RunProgram keeps a parser per thread and declares a command in it once an argument names
// it; a started program runs once, on a parser that knows only the commands its arguments
// name. This runs on such a parser, in a thread of its own.
ProgramResult RunOnAFreshParser(std::vector<std::string> args, std::string input = "") {
    ProgramResult result;
    std::thread([&] { result = RunArgs(std::move(args), std::move(input)); }).join();
    return result;
}

// The same on this thread's parser, once it has met every command, as a process that runs
// many command lines has it.
ProgramResult RunOnAParserOfEveryCommand(std::vector<std::string> args, std::string input = "") {
    (void)RunArgs({"lcd", "segments", "rom", "preview"});
    return RunArgs(std::move(args), std::move(input));
}

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string Slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void Put(const fs::path& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary);
    file << content;
}

// The lines of an output, without their ends.
std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        lines.push_back(out.substr(start, end - start));
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
}

// The tab-separated fields of a line, empty ones included.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos;
         tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// The letters U+0400-U+07FF in UTF-8, two bytes each.
std::string TwoByteUtf8(char32_t c) {
    return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
}

// A folder of its own for each test, with Cyrillic letters and spaces in its name, as users'
// folders have.
class ProgramFiles : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // A row of a table is named "Test/Row": one folder, not two.
        std::u8string name(test->name(), test->name() + std::strlen(test->name()));
        std::replace(name.begin(), name.end(), u8'/', u8' ');
        m_folder = fs::temp_directory_path() / fs::path(u8"displaycodes тест " + name);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};

} // namespace

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* line;
    const char* input = "int = 1\n"; // standard input, where a case reads it
};

void PrintTo(const UsageCase& row, std::ostream* out) {
    *out << row.name;
}

class UsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, NameTheProblemOnOneLineAndExitTwo) {
    for (const ProgramResult& result :
         {RunOnAFreshParser(GetParam().args, GetParam().input),
          RunOnAParserOfEveryCommand(GetParam().args, GetParam().input)}) {
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "displaycodes: " + std::string(GetParam().line) +
                                  "\nTry 'displaycodes --help'.\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    testing::Values(
        UsageCase{"NoCommand", {}, "missing command: lcd, segments, rom or preview"},
        UsageCase{"UnknownCommand", {"lcdd", "x"}, "unexpected argument 'lcdd'"},
        UsageCase{"NoTexts", {"segments", "--anode"}, "nothing to convert: give a TEXT or -i FILE"},
        UsageCase{"UnknownOption", {"lcd", "--bogus", "x"}, "unrecognized option '--bogus'"},
        UsageCase{"UnknownRom",
                  {"lcd", "--rom=a01", "x"},
                  "invalid ROM 'a01' (choose cyrillic, a00 or a02)"},
        UsageCase{"MissingValue", {"lcd", "--rom"}, "option '--rom' requires an argument"},
        UsageCase{"BadFormat",
                  {"lcd", "--format", "c-array2", "x"},
                  "invalid format 'c-array2' for lcd (choose c-string, c-array, hex, header, "
                  "extern-header, source or json)"},
        UsageCase{"BadPrefix",
                  {"lcd", "--prefix=1x", "x"},
                  "invalid prefix '1x': it must start a C identifier"},
        UsageCase{"BadEncoding",
                  {"lcd", "--input-encoding=koi8-r", "x"},
                  "invalid input encoding 'koi8-r' (choose utf-8 or windows-1251)"},
        UsageCase{"InvalidUtf8Argument", {"lcd", "ok", "a\xE2\x82"}, "argument 2:2: invalid UTF-8"},
        UsageCase{"MissingFile",
                  {"lcd", "-i", "no such file.txt"},
                  "cannot read 'no such file.txt': No such file or directory"},
        // Values reach standard error as given: nothing in them acts on the terminal.
        UsageCase{"ControlsInAnUnknownOption",
                  {"lcd", "--bo\x1B[2Jgus", "x"},
                  "unrecognized option '--bo<U+001B>[2Jgus'"},
        UsageCase{"ControlsInAChoice",
                  {"lcd", "--rom=\x1B[2J", "x"},
                  "invalid ROM '<U+001B>[2J' (choose cyrillic, a00 or a02)"},
        UsageCase{"C1ControlInAnEncoding",
                  {"lcd", "--input-encoding=\xC2\x9B", "x"},
                  "invalid input encoding '<U+009B>' (choose utf-8 or windows-1251)"},
        UsageCase{"BidiOverrideInAPrefix",
                  {"lcd", "--prefix=a\u202E", "x"},
                  "invalid prefix 'a<U+202E>': it must start a C identifier"},
        UsageCase{"PrivateUseInAWidth",
                  {"lcd", "--width=1\uE000", "x"},
                  "invalid width '1<U+E000>' (choose a number from 1 to 40)"},
        UsageCase{
            "ControlInAStrayArgument", {"rom", "\x1B[2J"}, "unexpected argument '<U+001B>[2J'"},
        // Names are unique in every format, as in a header.
        UsageCase{"TwinNamesInLcdDefault",
                  {"lcd", "-i", "-"},
                  "<stdin>:3:3: 'a' is defined twice (first at <stdin>:1:1)",
                  "a = 1\nb = 2\n  a = 3\n"},
        UsageCase{"TwinNamesInLcdCArray",
                  {"lcd", "--format=c-array", "-i", "-"},
                  "<stdin>:3:3: 'a' is defined twice (first at <stdin>:1:1)",
                  "a = 1\nb = 2\n  a = 3\n"},
        UsageCase{"TwinNamesInLcdHex",
                  {"lcd", "--format=hex", "-i", "-"},
                  "<stdin>:3:3: 'a' is defined twice (first at <stdin>:1:1)",
                  "a = 1\nb = 2\n  a = 3\n"},
        UsageCase{"TwinNamesInLcdJson",
                  {"lcd", "--format=json", "-i", "-"},
                  "<stdin>:3:3: 'a' is defined twice (first at <stdin>:1:1)",
                  "a = 1\nb = 2\n  a = 3\n"},
        UsageCase{"TwinNamesInSegmentsDefault",
                  {"segments", "-i", "-"},
                  "<stdin>:3:3: 'a' is defined twice (first at <stdin>:1:1)",
                  "a = 1\nb = 2\n  a = 3\n"},
        UsageCase{"TwinNamesInSegmentsHex",
                  {"segments", "--format=hex", "-i", "-"},
                  "<stdin>:3:3: 'a' is defined twice (first at <stdin>:1:1)",
                  "a = 1\nb = 2\n  a = 3\n"},
        UsageCase{"TwinNamesInSegmentsSource",
                  {"segments", "--format=source", "--header=s.h", "-i", "-"},
                  "<stdin>:3:3: 'a' is defined twice (first at <stdin>:1:1)",
                  "a = 1\nb = 2\n  a = 3\n"},
        UsageCase{"KeywordInHeader",
                  {"lcd", "--format=header", "-i", "-"},
                  "<stdin>:1:1: 'int' "
                  "is a keyword of C or "
                  "C++; choose another "
                  "name or a --prefix"},
        UsageCase{"AlternativeTokenInSegmentsPair",
                  {"segments", "--format=source", "--header=s.h", "--prefix=x", "-i", "-"},
                  "<stdin>:2:1: 'xor' is a keyword of C or C++; choose another name or a --prefix",
                  "a = 1\nor = 2\n"},
        UsageCase{"EntryFunctionInLcdHeader",
                  {"lcd", "--format=extern-header", "-i", "-"},
                  "<stdin>:1:3: 'main' is the name of the program's entry function; choose "
                  "another name or a --prefix",
                  "  main = x\n"},
        UsageCase{"UsualGuardOnStandardOutput",
                  {"lcd", "--format=header", "-i", "-"},
                  "<stdin>:2:1: 'LCD_H' is the include guard that a header of this file's name "
                  "usually has; choose another name or a --prefix",
                  "a = 1\nLCD_H = 2\n"},
        UsageCase{"StdintNameInSegmentsPair",
                  {"segments", "--format=extern-header", "-i", "-"},
                  "<stdin>:1:1: 'uint8_t' is a name of <stdint.h>, which the header includes; "
                  "choose another name or a --prefix",
                  "uint8_t = 1\n"},
        UsageCase{"CountMacroInSource",
                  {"lcd", "--format=source", "--header=lcd.h", "--prefix=lcd_", "-i", "-"},
                  "<stdin>:1:1: 'lcd_CGRAM_COUNT' is the name of the custom-character count; "
                  "choose another name",
                  "CGRAM_COUNT = 1\n"},
        UsageCase{"CgramPoolOfLines",
                  {"lcd", "--cgram-pool", "--format=hex", "x"},
                  "--cgram-pool applies to --format=header, extern-header, source and json only"},
        UsageCase{"CgramPoolOfTheDefaultFormat",
                  {"lcd", "--cgram-pool", "x"},
                  "--cgram-pool applies to --format=header, extern-header, source and json only"},
        UsageCase{"PoolIndexNameInHeader",
                  {"lcd", "--format=header", "--cgram-pool", "-i", "-"},
                  "<stdin>:3:1: 'main_cgram_pool_index' is the name of the pool index of screen "
                  "'main'; choose another name",
                  "[main]\nup = Ж\nmain_cgram_pool_index = 1\n"},
        UsageCase{"PoolNameInSource",
                  {"lcd", "--format=source", "--header=lcd.h", "--cgram-pool", "-i", "-"},
                  "<stdin>:1:1: 'cgram_pool' is the name of the custom-character pool; choose "
                  "another name",
                  "cgram_pool = 1\n"},
        UsageCase{"SourceWithoutHeader",
                  {"lcd", "--format=source", "x"},
                  "--format=source needs --header=NAME, the header that declares its tables"},
        UsageCase{"HeaderWithoutSource",
                  {"segments", "--format=header", "--header=s.h", "8"},
                  "--header applies to --format=source only"},
        UsageCase{"HeaderNameWithAQuote",
                  {"lcd", "--format=source", "--header=a\"b.h", "x"},
                  "invalid header name 'a\"b.h': no quote, backslash, control character, '//' "
                  "or '/*' can be in an #include"},
        UsageCase{"HeaderNameWithABackslash",
                  {"lcd", "--format=source", "--header", "gen\\lcd.h", "x"},
                  "invalid header name 'gen\\lcd.h': no quote, backslash, control character, "
                  "'//' or '/*' can be in an #include"},
        UsageCase{"TrigraphInAHeaderName",
                  {"lcd", "--format=source", "--header=?\?/x.h", "x"},
                  "invalid header name '?\?/x.h': '?\?/' is a trigraph, which C before C23 reads "
                  "as another character"},
        UsageCase{"TrigraphInTheHeaderFileASourceIncludes",
                  {"segments", "--header-output=gen/a?\?-b.h", "--source-output=t.c", "8"},
                  "invalid header name 'a?\?-b.h': '?\?-' is a trigraph, which C before C23 reads "
                  "as another character"},
        UsageCase{
            "EmptyHeaderName", {"lcd", "--format=source", "--header=", "x"}, "empty header name"},
        UsageCase{"EmptySegmentsText",
                  {"segments", "8", ""},
                  "argument 2:1: an empty text makes no C array ('{}' is no C before C23)"},
        UsageCase{"EmptyLcdArray",
                  {"lcd", "--format=c-array", "", "x"},
                  "argument 1:1: an empty text makes no C array ('{}' is no C before C23)"},
        UsageCase{"RomTakesNoText", {"rom", "x"}, "unexpected argument 'x'"},
        UsageCase{"RomTakesNoOtherCommand", {"rom", "lcd"}, "unexpected argument 'lcd'"},
        UsageCase{
            "OptionBeforeTheCommand", {"--rom", "a00", "lcd", "x"}, "unrecognized option '--rom'"},
        // The command's own options are checked even after an argument that stops the run.
        UsageCase{"CommandAfterAStrayArgument",
                  {"x", "lcd", "--rom"},
                  "option '--rom' requires an argument"},
        UsageCase{"RomTakesNoTextAfterMarker", {"rom", "--", "x"}, "unexpected argument 'x'"},
        // An empty value is a value, as GNU tools read "--opt=": never the next argument.
        UsageCase{
            "EmptyFormatIsNotTheNextArgument",
            {"lcd", "--format=", "hex"},
            "invalid format '' for lcd (choose c-string, c-array, hex, header, extern-header, "
            "source or json)"},
        UsageCase{
            "EmptyRom", {"lcd", "--rom=", "x"}, "invalid ROM '' (choose cyrillic, a00 or a02)"},
        UsageCase{"EmptyOutputName", {"lcd", "-o", "", "x"}, "empty output file name"},
        UsageCase{
            "EmptyOutputNameAfterEquals", {"lcd", "--output=", "x"}, "empty output file name"},
        UsageCase{"EmptyInputName", {"lcd", "-i", "", "x"}, "empty input file name"},
        UsageCase{"FlagWithValue",
                  {"lcd", "--strict=", "x"},
                  "option '--strict' doesn't allow an argument"},
        UsageCase{"WiringAndSettings",
                  {"segments", "--wiring=a=0", "--settings=x.sav", "8"},
                  "--wiring and --settings exclude each other"},
        UsageCase{"AnodeAndCathode",
                  {"segments", "--anode", "--cathode", "8"},
                  "--anode and --cathode exclude each other"},
        UsageCase{"WidthZero",
                  {"lcd", "--width=0", "x"},
                  "invalid width '0' (choose a number from 1 to 40)"},
        UsageCase{"WidthPastTheLongestLine",
                  {"lcd", "--width", "41", "x"},
                  "invalid width '41' (choose a number from 1 to 40)"},
        UsageCase{"WidthNotANumber",
                  {"lcd", "--width=16x2", "x"},
                  "invalid width '16x2' (choose a number from 1 to 40)"},
        // A flag of any command takes no value, in a command that lacks it too.
        UsageCase{"FlagOfAnotherCommandWithValue",
                  {"lcd", "--digits=1", "x"},
                  "option '--digits' doesn't allow an argument"},
        UsageCase{"HelpWithValue", {"--help="}, "option '--help' doesn't allow an argument"},
        UsageCase{"ScreenPerMessageTakesNoValue",
                  {"lcd", "--screen-per-message=yes", "x"},
                  "option '--screen-per-message' doesn't allow an argument"},
        UsageCase{"OnePositionForTwo",
                  {"segments", "--positions=0", "12"},
                  "argument 1:1: positions list has 1 number but the text takes 2 positions"},
        UsageCase{"DigitsBesideAText", {"segments", "--digits", "8"}, "--digits takes no texts"},
        UsageCase{"DigitsBesideAMessagesFile",
                  {"segments", "-i", "-", "--digits"},
                  "--digits takes no texts"},
        UsageCase{"PositionsFewerThanTheText",
                  {"segments", "--positions=1,0", "12", "1.2.3"},
                  "argument 2:1: positions list has 2 numbers but the text takes 3 positions"},
        UsageCase{"PositionPastTheText",
                  {"segments", "--positions=0,2", "12"},
                  "argument 1:1: position 2 is past the text's 2 positions (0 to 1)"},
        UsageCase{"PositionsRepeated",
                  {"segments", "--positions=1,1", "12"},
                  "invalid positions '1,1': position 1 is repeated"},
        UsageCase{"PreviewOfDigitsTakesNoRom",
                  {"preview", "--segments", "--rom=a00", "8"},
                  "--rom and --segments exclude each other"},
        UsageCase{"PreviewOfDigitsTakesNoSize",
                  {"preview", "--size=8x1", "--segments", "8"},
                  "--size and --segments exclude each other"},
        UsageCase{"PreviewWiringNeedsDigits",
                  {"preview", "--wiring=a=0", "8"},
                  "--wiring requires --segments"},
        UsageCase{"PreviewUnknownSize",
                  {"preview", "--size=16x3", "x"},
                  "invalid size '16x3' (choose 8x1, 8x2, 16x1, 16x2, 16x4, 20x2, 20x4, 24x2, "
                  "40x2 or 40x4)"},
        UsageCase{"PreviewUnknownColors",
                  {"preview", "--colors=amber", "x"},
                  "invalid colors 'amber' (choose green or blue)"},
        UsageCase{"BuildFilesBesideOutput",
                  {"lcd", "-o", "t.x", "--preview-output=t.png", "--header-output=t.h",
                   "--source-output=t.c", "x"},
                  "--output and --header-output exclude each other"},
        UsageCase{
            "BuildFilesBesideFormat",
            {"segments", "--format=header", "--header-output=t.h", "--source-output=t.c", "8"},
            "--format and --header-output exclude each other"},
        UsageCase{"PreviewFileBesideOutput",
                  {"lcd", "-o", "t.h", "--preview-output=t.png", "x"},
                  "--output and --preview-output exclude each other"},
        UsageCase{"HeaderFileWithoutSource",
                  {"lcd", "--header-output=t.h", "x"},
                  "--header-output requires --source-output"},
        UsageCase{"SourceFileWithoutHeader",
                  {"segments", "--source-output=t.c", "8"},
                  "--source-output requires --header-output"},
        UsageCase{"HeaderFileOnStandardOutput",
                  {"lcd", "--header-output=-", "--source-output=t.c", "x"},
                  "--header-output writes a file, not standard output ('-'): -o - with --format "
                  "writes one output there"},
        UsageCase{"EmptyPreviewFileName",
                  {"lcd", "--preview-output=", "x"},
                  "empty --preview-output file name"},
        UsageCase{"PreviewLookWithoutPreviewFile",
                  {"lcd", "--dots=round", "x"},
                  "--dots requires --preview-output"},
        UsageCase{"PreviewFileOfAnUnknownName",
                  {"lcd", "--preview-output=screens.jpg", "x"},
                  "cannot tell a preview's format from the name 'screens.jpg'; name it .txt, .svg "
                  "or .png"},
        UsageCase{"HeaderNameWithoutSourceFile",
                  {"lcd", "--preview-output=t.png", "--header=t.h", "x"},
                  "--header applies to --format=source and --source-output only"},
        UsageCase{"HeaderFileNameNoIncludeTakes",
                  {"lcd", "--header-output=a'b.h", "--source-output=t.c", "x"},
                  "invalid header name 'a'b.h': no quote, backslash, control character, '//' or "
                  "'/*' can be in an #include"},
        UsageCase{"SegmentsDrawNoPreviewFile",
                  {"segments", "--preview-output=t.png", "8"},
                  "unrecognized option '--preview-output=t.png'"},
        UsageCase{"PreviewFormatFromAnUnknownName",
                  {"preview", "-o", "screens.jpg", "x"},
                  "cannot tell a format from the name 'screens.jpg'; give --format=text, svg or "
                  "png, or name it .txt, .svg or .png"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Program, HelpAndVersionGoToStandardOutput) {
    for (const char* flag : {"--help", "-h"}) {
        const ProgramResult result = RunArgs({flag});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out.rfind("Usage: displaycodes lcd [OPTION]... [TEXT]...\n", 0), 0U);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(RunArgs({"lcd", flag}).out, result.out);
    }
    const ProgramResult version = RunArgs({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("displaycodes (displaytools) ", 0), 0U);
}

// A parser that knows only the commands the arguments name parses as one that knows them all.
TEST(Program, ParsesAlikeWhateverCommandsTheParserKnows) {
    using Runner = ProgramResult (*)(std::vector<std::string>, std::string);
    for (const Runner run : {&RunOnAFreshParser, &RunOnAParserOfEveryCommand}) {
        // After the command, another command's name is a TEXT: "x", then "rom" in ASCII.
        ProgramResult result = run({"lcd", "--format=hex", "x", "rom"}, "");
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "78\n72 6F 6D\n");
        // 8 lights a to g; L is d, e, f; c is d, e, g; d is b, c, d, e, g (a=0 ... g=6).
        result = run({"segments", "--format=hex", "8", "lcd"}, "");
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "7F\n38 58 5E\n");
        // Help and version need no command.
        EXPECT_EQ(
            run({"--help"}, "").out.rfind("Usage: displaycodes lcd [OPTION]... [TEXT]...\n", 0),
            0U);
        EXPECT_EQ(run({"--version"}, "").out.rfind("displaycodes (displaytools) ", 0), 0U);
        EXPECT_EQ(run({"rom", "--help"}, "").out.rfind("Usage: displaycodes lcd", 0), 0U);
    }
}

TEST(Program, NamesOnlyAHeaderHoldsCanClash) {
    const ProgramResult result = RunArgs({"lcd", "--format=hex", "-i", "-"}, "uint8_t = 1\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "31\n");
}

// A compiler that reads trigraphs (C before C23, gcc -trigraphs) would take "?\?=" in a C text
// for '#' and "?\?/" for a backslash that joins the next line: the C outputs write none, whatever
// the texts hold. Each row's input holds all nine.
struct TrigraphCase {
    const char* name;
    std::vector<std::string> args;
    const char* holds; // a line the output has, from the rules
};

void PrintTo(const TrigraphCase& row, std::ostream* out) {
    *out << row.name;
}

class TrigraphsInC : public testing::TestWithParam<TrigraphCase> {};

TEST_P(TrigraphsInC, AreNeverWritten) {
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"-i", "-"});
    const ProgramResult result = RunArgs(args, "t = ?\?=?\?(?\?/?\?)?\?'?\?<?\?!?\?>?\?-\n");
    ASSERT_EQ(result.status, 0) << result.err;
    for (std::size_t at = result.out.find("??"); at != std::string::npos;
         at = result.out.find("??", at + 1)) {
        const std::string_view after = std::string_view(result.out).substr(at + 2, 1);
        EXPECT_EQ(after.find_first_of("=(/)'<!>-"), std::string_view::npos)
            << "a trigraph at " << at << " of\n"
            << result.out;
    }
    EXPECT_NE(result.out.find(GetParam().holds), std::string::npos) << result.out;
}

// A comment's text breaks each "??" with a space; a C string is escapes alone.
constexpr const char* kTrigraphComment = "/* ? ?=? ?(? ?/? ?)? ?'? ?<? ?!? ?>? ?- */\n";
constexpr const char* kTrigraphCodes =
    "\"\\x3F\\x3F\\x3D\\x3F\\x3F\\x28\\x3F\\x3F\\x2F\\x3F\\x3F\\x29\\x3F\\x3F\\x27\\x3F\\x3F\\x3C"
    "\\x3F\\x3F\\x21\\x3F\\x3F\\x3E\\x3F\\x3F\\x2D\"";

INSTANTIATE_TEST_SUITE_P(
    Outputs, TrigraphsInC,
    testing::Values(
        TrigraphCase{"LcdCString", {"lcd"}, kTrigraphCodes},
        TrigraphCase{"LcdHeader", {"lcd", "--format=header"}, kTrigraphComment},
        TrigraphCase{"LcdExternHeader", {"lcd", "--format=extern-header"}, kTrigraphComment},
        // "??" before a character that makes no trigraph is a name's own.
        TrigraphCase{"LcdSource",
                     {"lcd", "--format=source", "--header=what?\?.h"},
                     "#include \"what?\?.h\"\n"},
        TrigraphCase{"SegmentsHeader", {"segments", "--format=header"}, kTrigraphComment}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Program, AnEmptyPrefixIsValid) {
    const ProgramResult result = RunArgs({"lcd", "--prefix=", "--format=header", "x"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(
                  "static DISPLAYCODES_CONST char message1[] DISPLAYCODES_PLACE = \"\\x78\";"),
              std::string::npos)
        << result.out;
}

TEST(Program, ArgumentsAreTheSystemsTextWhateverTheFilesEncoding) {
    // The same bytes a file would give as "Привет" in UTF-8; the encoding option is the
    // files', so the argument still reads as UTF-8.
    const ProgramResult result = RunArgs({"lcd", "--input-encoding=windows-1251", "Привет"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "\"\\xA8\\x70\\xB8\\xB3\\x65\\xBF\"\n");
    const ProgramResult file =
        RunArgs({"lcd", "--input-encoding=windows-1251", "-i", "-"}, "a = \xCF\xF0\n");
    EXPECT_EQ(file.out, "\"\\xA8\\x70\"\n");
}

TEST(Program, ErrorsShowWindows1251TextAsUtf8) {
    // "имя = 1" in Windows-1251: the name is no C identifier, and the message must read as text
    // on a UTF-8 terminal, not as the file's raw bytes.
    const ProgramResult result =
        RunArgs({"lcd", "--input-encoding=windows-1251", "-i", "-"}, "\xE8\xEC\xFF = 1\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "displaycodes: <stdin>:1:1: 'имя' is not a C identifier\n"
                          "Try 'displaycodes --help'.\n");
}

// The parser is made once per thread: a run must not see the options or arguments of the
// one before it.
TEST(Program, EachRunStartsFromNoOptions) {
    ASSERT_EQ(RunArgs({"--help"}).status, 0);
    ProgramResult result = RunArgs({"lcd", "--rom=a02", "--no-cgram", "--no-lookalikes", "--strict",
                                    "--format=c-array", "--prefix=p_", "-i", "-", "x°"},
                                   "t = 1\n");
    EXPECT_EQ(result.status, 1);
    result = RunArgs({"lcd", "Привет"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "\"\\xA8\\x70\\xB8\\xB3\\x65\\xBF\"\n");
    EXPECT_EQ(result.err, "");
    // -i counts only where it is given.
    result = RunArgs({"lcd"}, "t = 1\n");
    EXPECT_EQ(
        result.err,
        "displaycodes: nothing to convert: give a TEXT or -i FILE\nTry 'displaycodes --help'.\n");

    const std::string cathode = RunArgs({"segments", "--digits"}).out;
    const std::string anode = RunArgs({"segments", "--anode", "--digits"}).out;
    EXPECT_NE(anode, cathode);
    EXPECT_EQ(RunArgs({"segments", "--digits"}).out, cathode);
    EXPECT_EQ(RunArgs({"segments", "--cathode", "--digits"}).out, cathode);
    result = RunArgs({"rom", "--rom=a00", "--format=c-array"});
    EXPECT_NE(RunArgs({"rom"}).out, result.out);
    EXPECT_EQ(RunArgs({"rom"}).out.rfind("0x00\t\t\tsettled\n", 0), 0U);
    // The preview's text: a name line, then 9 lines a display row; 16x2 unless --size says.
    EXPECT_EQ(Lines(RunArgs({"preview", "--size=8x1", "Hi"}).out).size(), 1U + 9U);
    EXPECT_EQ(Lines(RunArgs({"preview", "Hi"}).out).size(), 1U + 9U * 2U);
}

TEST(Program, PrintsWhatTheWindowCopies) {
    const ProgramResult result = RunArgs({"lcd", "Привет"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "\"\\xA8\\x70\\xB8\\xB3\\x65\\xBF\"\n");
    EXPECT_EQ(result.err, "");
}

TEST(Program, WarnsInTheGnuFormAndStrictWritesNothing) {
    const std::string input = "# temperatures\nt = 25°\n";
    ProgramResult result =
        RunArgs({"lcd", "--rom=a02", "--no-cgram", "-i", "-", "--format=hex", "ok", "x°"}, input);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "32 35 3F\n6F 6B\n78 3F\n");
    EXPECT_EQ(
        result.err,
        "displaycodes: <stdin>:2:7: warning: U+00B0 '°' is not in ROM a02; written as 0x3F\n"
        "displaycodes: argument 2:2: warning: U+00B0 '°' is not in ROM a02; written as 0x3F\n");

    result = RunArgs({"lcd", "--rom=a02", "--no-cgram", "--strict", "x°"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("warning: U+00B0"), std::string::npos);
}

TEST(Program, RomTableListsEveryCodeWithItsStatus) {
    const ProgramResult result = RunArgs({"rom", "--rom", "cyrillic"});
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 256U);
    EXPECT_EQ(lines[0x00], "0x00\t\t\tsettled");
    EXPECT_EQ(lines[0x0F], "0x0F\t\t\tsettled");
    EXPECT_EQ(lines[0x10], "0x10\t\t\tdoubtful");
    EXPECT_EQ(lines[0x41], "0x41\tA\tU+0041\tsettled");
    EXPECT_EQ(lines[0x5C], "0x5C\t¢\tU+00A2\tdoubtful");
    EXPECT_EQ(lines[0x7B], "0x7B\t¹⁰\tU+00B9 U+2070\tsettled");
    EXPECT_EQ(lines[0xCC], "0xCC\t№\tU+2116\tsettled");
    EXPECT_EQ(lines[0xCE], "0xCE\tƒ\tU+0192\treading");
    EXPECT_NE(RunArgs({"rom", "--rom=a00"})
                  .out.find("\n0x1F\t\t\tblank\n0x20\t \tU+0020\tsettled\n0x21\t!\t"),
              std::string::npos);

    // The disputed codes of A00 that name a character: those lcd never writes for it.
    std::vector<std::string> disputed;
    for (const std::string& line : Lines(RunArgs({"rom", "--rom=a00"}).out)) {
        if (line.ends_with("\tdoubtful") && line[5] != '\t') {
            disputed.push_back(line.substr(0, 4));
        }
    }
    EXPECT_EQ(disputed,
              (std::vector<std::string>{"0xA4", "0xAE", "0xAF", "0xB0", "0xDF", "0xE2", "0xE5"}));
}

// The status column is what lcd goes by: every settled or reading character comes out as a
// code that shows it (the same, or a twin of it: A00 has two of ∞), and no character as a
// doubtful code that names it, with look-alikes and custom characters or without, but for
// the one look-alike that takes a disputed code for its own character.
struct RomStatusCase {
    const char* rom;
    bool fallbacks;
};

void PrintTo(const RomStatusCase& row, std::ostream* out) {
    *out << row.rom << (row.fallbacks ? " with fallbacks" : " alone");
}

class RomStatusColumn : public testing::TestWithParam<RomStatusCase> {};

TEST_P(RomStatusColumn, SaysWhichCodesLcdWrites) {
    const auto [rom, fallbacks] = GetParam();
    const std::vector<std::string> lines = Lines(RunArgs({"rom", std::string("--rom=") + rom}).out);
    ASSERT_EQ(lines.size(), 256U);
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines) {
        rows.push_back(Fields(line));
        ASSERT_EQ(rows.back().size(), 4U) << line;
    }

    std::vector<std::string> args{"lcd", std::string("--rom=") + rom, "--format=hex"};
    if (!fallbacks) {
        args.insert(args.end(), {"--no-lookalikes", "--no-cgram"});
    }
    args.emplace_back("--");
    std::vector<std::size_t> named;
    for (std::size_t code = 0x10; code < 256; ++code) {
        if (!rows[code][1].empty()) {
            named.push_back(code);
            args.push_back(rows[code][1]);
        }
    }
    const ProgramResult lcd = RunArgs(args);
    ASSERT_EQ(lcd.status, 0) << lcd.err;
    const std::vector<std::string> written = Lines(lcd.out);
    ASSERT_EQ(written.size(), named.size());

    for (std::size_t i = 0; i < named.size(); ++i) {
        const std::vector<std::string>& row = rows[named[i]];
        const std::string what = row[0] + " " + row[1] + " came out as " + written[i];
        if (row[3] == "settled" || row[3] == "reading") {
            ASSERT_EQ(written[i].size(), 2U) << what;
            const std::size_t code = std::stoul(written[i], nullptr, 16);
            EXPECT_EQ(rows[code][1], row[1]) << what;
            EXPECT_TRUE(rows[code][3] == "settled" || rows[code][3] == "reading") << what;
        } else {
            // A look-alike may take several codes (Ⅱ is "II"), never the doubtful one, but
            // where the README's list of look-alikes names it: A00's β-shaped 0xE2 for β.
            EXPECT_EQ(row[3], "doubtful") << what;
            const bool listed = fallbacks && std::string(rom) == "a00" && row[0] == "0xE2";
            EXPECT_EQ((" " + written[i] + " ").find(" " + row[0].substr(2) + " ") ==
                          std::string::npos,
                      !listed)
                << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roms, RomStatusColumn,
                         testing::Values(RomStatusCase{"cyrillic", false},
                                         RomStatusCase{"cyrillic", true},
                                         RomStatusCase{"a00", false}, RomStatusCase{"a00", true},
                                         RomStatusCase{"a02", false}, RomStatusCase{"a02", true}),
                         [](const auto& row) {
                             return std::string(row.param.rom) +
                                    (row.param.fallbacks ? "WithFallbacks" : "RomOnly");
                         });

TEST(Program, RomTestScreenIsAWholeHeader) {
    const ProgramResult result = RunArgs({"rom", "--rom=a00", "--format=c-array"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string& out = result.out;
    // The guard: the usual name and eight hex digits of a hash, as every generated header has.
    const std::string start = " * Written by `displaycodes rom --rom=a00 --format=c-array`; do "
                              "not edit. */\n#ifndef DISPLAYCODES_ROM_TEST_SCREEN_H_";
    const std::size_t at = out.find(start);
    ASSERT_NE(at, std::string::npos) << out;
    const std::string guard = out.substr(at + start.size() - 31, 39);
    ASSERT_EQ(guard.find_first_not_of("0123456789ABCDEF", 31), std::string::npos) << guard;
    EXPECT_NE(out.find("#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n"),
              std::string::npos)
        << out;
    // Each macro defined only where the firmware has not, before the table that takes them.
    const std::size_t macros = out.find("#ifndef DISPLAYCODES_CONST\n#define DISPLAYCODES_CONST "
                                        "const\n#endif\n#ifndef DISPLAYCODES_PLACE\n#define "
                                        "DISPLAYCODES_PLACE\n#endif\n");
    const std::size_t table = out.find(
        "\nstatic DISPLAYCODES_CONST uint8_t rom_test_screen[240] DISPLAYCODES_PLACE = {\n");
    ASSERT_NE(macros, std::string::npos) << out;
    ASSERT_NE(table, std::string::npos) << out;
    EXPECT_LT(macros, table);
    EXPECT_NE(out.find(" 0x10, 0x11,"), std::string::npos);
    EXPECT_TRUE(out.ends_with(" 0xFE, 0xFF,\n};\n\n#endif /* " + guard + " */\n")) << out;
    EXPECT_EQ(out.find("0x0F"), std::string::npos);
}

TEST(Program, RomTableShowsEachRussianLetterWhereLcdPutsIt) {
    const ProgramResult table = RunArgs({"rom", "--rom=cyrillic"});
    ASSERT_EQ(table.status, 0);
    std::vector<std::string> shown; // the character column, by code
    for (const std::string& line : Lines(table.out)) {
        shown.push_back(Fields(line).at(1));
    }
    ASSERT_EQ(shown.size(), 256U);

    // Every letter a message of its own; a letter must reach its code with no fallback.
    std::vector<std::string> args{"lcd",        "--rom=cyrillic",  "--format=hex",
                                  "--no-cgram", "--no-lookalikes", "--strict"};
    const std::vector<romtables::RussianLetter> letters = romtables::RussianLetters();
    for (const romtables::RussianLetter& letter : letters) {
        args.push_back(TwoByteUtf8(letter.letter));
    }
    const ProgramResult lcd = RunArgs(args);
    ASSERT_EQ(lcd.status, 0) << lcd.err;
    ASSERT_EQ(lcd.out.size(), letters.size() * 3);

    std::vector<bool> lettered(256);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const std::string letter = TwoByteUtf8(letters[i].letter);
        const std::size_t code = std::stoul(lcd.out.substr(i * 3, 2), nullptr, 16);
        const char32_t twin = romtables::LatinTwin(letters[i].letter);
        EXPECT_EQ(shown[code], twin != 0 ? std::string(1, static_cast<char>(twin)) : letter)
            << letter << " at " << lcd.out.substr(i * 3, 2);
        lettered[code] = true;
    }
    // And no code the table lists shows a Russian letter that lcd puts elsewhere.
    for (std::size_t code = 0; code < 256; ++code) {
        for (const romtables::RussianLetter& letter : letters) {
            if (shown[code] == TwoByteUtf8(letter.letter)) {
                EXPECT_TRUE(lettered[code]) << shown[code] << " at " << code;
            }
        }
    }
}

TEST_F(ProgramFiles, OutputIsReplacedOnlyWhenItChanges) {
    const fs::path messages = m_folder / u8"сообщения 1.txt";
    const fs::path header = m_folder / u8"тексты lcd.h";
    Put(messages, "hello = Привет\n");
    const std::vector<std::string> args{"lcd", "--format=header", "-i", Utf8(messages),
                                        "-o",  Utf8(header)};
    ProgramResult result = RunArgs(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    const std::string first = Slurp(header);
    EXPECT_NE(first.find("static DISPLAYCODES_CONST char hello[] DISPLAYCODES_PLACE = "
                         "\"\\xA8\\x70\\xB8\\xB3\\x65\\xBF\";"),
              std::string::npos);

    // Unchanged content: the file keeps its time, so a build rebuilds nothing.
    // (Compared with the time read back: a system may store it with less precision.)
    fs::last_write_time(header, fs::file_time_type::clock::now() - std::chrono::hours(24));
    const auto old = fs::last_write_time(header);
    ASSERT_EQ(RunArgs(args).status, 0);
    EXPECT_EQ(fs::last_write_time(header), old);

    Put(messages, "hello = Пока\n");
    ASSERT_EQ(RunArgs(args).status, 0);
    EXPECT_NE(fs::last_write_time(header), old);
    EXPECT_NE(Slurp(header), first);
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        EXPECT_TRUE(entry.path() == messages || entry.path() == header)
            << "left behind: " << Utf8(entry.path());
    }
}

TEST_F(ProgramFiles, AnErrorLeavesTheOldFileUntouched) {
    const fs::path header = m_folder / "out.h";
    Put(header, "old");
    const fs::path messages = m_folder / "m.txt";
    Put(messages, "a = 1\nb = \xFF\n");
    ProgramResult result = RunArgs({"lcd", "-i", Utf8(messages), "-o", Utf8(header)});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(Slurp(header), "old");

    result = RunArgs({"lcd", "--strict", "--rom=a02", "--no-cgram", "-o", Utf8(header), "°"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Slurp(header), "old");

    // A folder where the file should be: the write fails, whoever runs it.
    const fs::path folder = m_folder / "folder.h";
    fs::create_directory(folder);
    result = RunArgs({"lcd", "-o", Utf8(folder), "x"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("displaycodes: cannot write '", 0), 0U) << result.err;
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(ProgramFiles, PreviewTakesItsFormatFromTheNameAndKeepsAnUnchangedFile) {
    struct Named {
        const char* name;
        std::string start;
    };
    for (const Named& file : {Named{"screens.svg", "<?xml "}, Named{"screens.PNG", "\x89PNG\r\n"},
                              Named{"screens.txt", "[]\n"}, Named{"screens", "[]\n"}}) {
        const fs::path path = m_folder / file.name;
        const std::vector<std::string> args{"preview", "-o", Utf8(path), "x"};
        const ProgramResult result = RunArgs(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Slurp(path).rfind(file.start, 0), 0U) << file.name;

        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24));
        const auto old = fs::last_write_time(path);
        ASSERT_EQ(RunArgs(args).status, 0);
        EXPECT_EQ(fs::last_write_time(path), old) << file.name;
        ASSERT_EQ(RunArgs({"preview", "-o", Utf8(path), "y"}).status, 0);
        EXPECT_NE(fs::last_write_time(path), old) << file.name;
    }
    // --format says what the name does not.
    const fs::path png = m_folder / "screens.png";
    ASSERT_EQ(RunArgs({"preview", "--format=svg", "-o", Utf8(png), "x"}).status, 0);
    EXPECT_EQ(Slurp(png).rfind("<?xml ", 0), 0U);
}

TEST_F(ProgramFiles, DashIsStandardOutput) {
    const fs::path here = fs::current_path();
    fs::current_path(m_folder);
    const ProgramResult result = RunArgs({"lcd", "-o", "-", "x"});
    fs::current_path(here);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "\"\\x78\"\n");
    EXPECT_FALSE(fs::exists(m_folder / "-"));
}

TEST_F(ProgramFiles, SettingsThatDriveNoSegmentWarn) {
    const fs::path settings = m_folder / "empty.sav";
    Put(settings, "");
    const ProgramResult result =
        RunArgs({"segments", "--settings", Utf8(settings), "--format=hex", "8"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "00\n");
    EXPECT_EQ(result.err, "displaycodes: " + Utf8(settings) +
                              ":1:1: warning: the settings file drives no segment; every "
                              "position is written with all segments off\n");
    EXPECT_EQ(RunArgs({"segments", "--strict", "--settings", Utf8(settings), "8"}).status, 1);
}

struct SameFileCase {
    const char* name;
    std::vector<std::string> args; // %f is the file, %o its other name
    const char* err;               // %o as above
    bool hardLink;                 // %o is a hard link to %f; else another spelling of it
};

void PrintTo(const SameFileCase& c, std::ostream* out) {
    *out << c.name;
}

class OutputThatIsAnInput : public ProgramFiles,
                            public testing::WithParamInterface<SameFileCase> {};

// An output that is the messages file or the settings file would replace it: a usage error,
// and the file keeps its bytes.
TEST_P(OutputThatIsAnInput, IsAUsageErrorAndTouchesNothing) {
    const SameFileCase& c = GetParam();
    const fs::path file = m_folder / u8"общий файл.txt";
    const std::string text = "hello = Привет\n  16  64   1   8   2  32 128   4\r\nTRUE\r\n";
    Put(file, text);
    fs::path other = m_folder / "." / file.filename();
    if (c.hardLink) {
        other = m_folder / "hard.h";
        std::error_code error;
        fs::create_hard_link(file, other, error);
        if (error) {
            GTEST_SKIP() << "no hard links here: " << error.message();
        }
    }
    auto placed = [&](std::string arg) {
        for (const auto& [mark, path] : {std::pair{"%f", file}, std::pair{"%o", other}}) {
            for (auto at = arg.find(mark); at != std::string::npos; at = arg.find(mark)) {
                arg.replace(at, 2, Utf8(path));
            }
        }
        return arg;
    };
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        args.push_back(placed(arg));
    }
    const ProgramResult result = RunArgs(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              placed(std::string("displaycodes: ") + c.err) + "\nTry 'displaycodes --help'.\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Slurp(file), text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputThatIsAnInput,
    testing::Values(SameFileCase{"LcdInputByItsOwnName",
                                 {"lcd", "-i", "%f", "-o", "%f"},
                                 "output file '%f' is the input file '%f'",
                                 false},
                    SameFileCase{"LcdInputByAnotherSpelling",
                                 {"lcd", "--format=header", "-i", "%f", "-o", "%o"},
                                 "output file '%o' is the input file '%f'",
                                 false},
                    SameFileCase{"LcdInputByAHardLink",
                                 {"lcd", "-i", "%f", "-o", "%o"},
                                 "output file '%o' is the input file '%f'",
                                 true},
                    SameFileCase{"SegmentsInput",
                                 {"segments", "-i", "%f", "-o", "%o"},
                                 "output file '%o' is the input file '%f'",
                                 false},
                    SameFileCase{"SegmentsSettings",
                                 {"segments", "--settings=%f", "-o", "%o", "8"},
                                 "output file '%o' is the settings file '%f'",
                                 false},
                    SameFileCase{"SegmentsDigitsOverTheSettings",
                                 {"segments", "--settings", "%f", "--digits", "-o", "%f"},
                                 "output file '%f' is the settings file '%f'",
                                 false},
                    SameFileCase{"PreviewInput",
                                 {"preview", "--format=png", "-i", "%f", "-o", "%o"},
                                 "output file '%o' is the input file '%f'",
                                 false},
                    SameFileCase{"PreviewOfDigitsOverTheSettings",
                                 {"preview", "--segments", "--settings=%f", "-o", "%f", "8"},
                                 "output file '%f' is the settings file '%f'",
                                 false},
                    SameFileCase{"HeaderFileOverTheInput",
                                 {"lcd", "-i", "%f", "--header-output=%o", "--source-output=%f.c"},
                                 "output file '%o' is the input file '%f'",
                                 false},
                    SameFileCase{"PreviewFileOverTheInputByAHardLink",
                                 {"lcd", "-i", "%f", "--preview-output", "%o"},
                                 "output file '%o' is the input file '%f'",
                                 true},
                    SameFileCase{"SegmentsSourceFileOverTheSettings",
                                 {"segments", "--settings=%f", "--header-output=%f.h",
                                  "--source-output=%o", "8"},
                                 "output file '%o' is the settings file '%f'",
                                 false},
                    // Not there yet: one path spelled two ways.
                    SameFileCase{"SourceFileIsTheHeaderFile",
                                 {"lcd", "--header-output=%f.h", "--source-output=%o.h", "x"},
                                 "--source-output '%o.h' is the file of --header-output '%f.h'",
                                 false},
                    SameFileCase{"PreviewFileIsTheSourceFileByAHardLink",
                                 {"lcd", "--header-output=%f.h", "--source-output=%f",
                                  "--preview-output=%o", "x"},
                                 "--preview-output '%o' is the file of --source-output '%f'",
                                 true}),
    [](const auto& row) { return std::string(row.param.name); });

namespace {

// A build's one run against the separate runs that write one file each: %m in an argument is
// the messages file, %g a glyph file of one glyph (U+E000), %d the folder the run writes into;
// the one run and the separate runs each write into a folder of their own, under the same
// names.
struct OneRunCase {
    const char* name;
    const char* messages;
    std::vector<std::string> oneRun;
    std::vector<std::vector<std::string>> separateRuns;
    std::vector<const char*> files;
    const char* err; // the one run's, every warning once; %m as above
};

void PrintTo(const OneRunCase& row, std::ostream* out) {
    *out << row.name;
}

class OneRun : public ProgramFiles, public testing::WithParamInterface<OneRunCase> {
protected:
    [[nodiscard]] std::string Placed(std::string text, const fs::path& folder) const {
        for (const auto& [mark, path] :
             {std::pair{"%m", m_folder / u8"сообщения.txt"},
              std::pair{"%g", m_folder / "glyphs.txt"}, std::pair{"%d", folder}}) {
            for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
                text.replace(at, 2, Utf8(path));
            }
        }
        return text;
    }
    [[nodiscard]] ProgramResult Run(const std::vector<std::string>& args,
                                    const fs::path& folder) const {
        std::vector<std::string> placed;
        placed.reserve(args.size());
        for (const std::string& arg : args) {
            placed.push_back(Placed(arg, folder));
        }
        return RunArgs(placed);
    }
};

} // namespace

TEST_P(OneRun, WritesWhatTheSeparateRunsWriteAndWarnsOnce) {
    const OneRunCase& row = GetParam();
    Put(m_folder / u8"сообщения.txt", row.messages);
    Put(m_folder / "glyphs.txt",
        "U+E000:\n#####\n#...#\n#.#.#\n#...#\n#####\n.....\n.....\n.....\n");
    const fs::path one = m_folder / "one";
    const fs::path separate = m_folder / "separate";
    fs::create_directory(one);
    fs::create_directory(separate);
    for (const std::vector<std::string>& args : row.separateRuns) {
        const ProgramResult each = Run(args, separate);
        ASSERT_EQ(each.status, 0) << each.err;
    }
    const ProgramResult result = Run(row.oneRun, one);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, Placed(row.err, one));
    for (const char* file : row.files) {
        ASSERT_TRUE(fs::exists(one / file)) << file;
        EXPECT_EQ(Slurp(one / file), Slurp(separate / file)) << file;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(one), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(row.files.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneRun,
    testing::Values(
        // The README's rule: an A00 module, the pair and the picture. The preview checks the
        // texts against its 16 columns; the snowman is no A00 character.
        OneRunCase{
            "LcdPairAndPicture",
            "greeting = Привет ☃\nstatus = Температура 25.5°C\n",
            {"lcd", "--rom=a00", "-i", "%m", "--header-output=%d/lcd_texts.h",
             "--source-output=%d/lcd_texts.c", "--preview-output=%d/lcd_texts.png"},
            {{"lcd", "--rom=a00", "--format=extern-header", "-i", "%m", "-o", "%d/lcd_texts.h"},
             {"lcd", "--rom=a00", "--format=source", "--header=lcd_texts.h", "-i", "%m", "-o",
              "%d/lcd_texts.c"},
             {"preview", "--rom=a00", "-i", "%m", "-o", "%d/lcd_texts.png"}},
            {"lcd_texts.h", "lcd_texts.c", "lcd_texts.png"},
            "displaycodes: %m:1:19: warning: U+2603 '☃' is not in ROM a00; written as "
            "0x3F\n"
            "displaycodes: %m:2:26: warning: message 'status' is 18 characters; the line "
            "holds 16\n"},
        // --width is lcd's own and checks the texts for the preview too: 20 holds them.
        OneRunCase{"LcdOptionsAndTheLooksOfThePicture",
                   "[main]\ngreeting = Привет ☃\nstatus = Температура 25.5°C\n",
                   {"lcd", "--rom=a02", "--prefix=lcd_", "--width=20", "--screen-per-message",
                    "--header=gen/texts.h", "-i", "%m", "--header-output=%d/texts.h",
                    "--source-output=%d/texts.c", "--preview-output=%d/screens.svg", "--size=20x4",
                    "--colors=blue", "--dots=round"},
                   {{"lcd", "--rom=a02", "--prefix=lcd_", "--width=20", "--screen-per-message",
                     "--format=extern-header", "-i", "%m", "-o", "%d/texts.h"},
                    {"lcd", "--rom=a02", "--prefix=lcd_", "--width=20", "--screen-per-message",
                     "--format=source", "--header=gen/texts.h", "-i", "%m", "-o", "%d/texts.c"},
                    {"preview", "--rom=a02", "--screen-per-message", "--size=20x4", "--colors=blue",
                     "--dots=round", "-i", "%m", "-o", "%d/screens.svg"}},
                   {"texts.h", "texts.c", "screens.svg"},
                   "displaycodes: %m:2:19: warning: U+2603 '☃' is not in ROM a02; written as "
                   "0x3F\n"},
        // The pool and a glyph file reach the pair and the picture as they reach -o's files.
        OneRunCase{"LcdPoolAndGlyphFile",
                   "[main]\ntitle = \uE000 Ж\n[menu]\nup = Ж Ш\n",
                   {"lcd", "--rom=a00", "--cgram-pool", "--glyphs=%g", "-i", "%m",
                    "--header-output=%d/texts.h", "--source-output=%d/texts.c",
                    "--preview-output=%d/texts.txt"},
                   {{"lcd", "--rom=a00", "--cgram-pool", "--glyphs=%g", "--format=extern-header",
                     "-i", "%m", "-o", "%d/texts.h"},
                    {"lcd", "--rom=a00", "--cgram-pool", "--glyphs=%g", "--format=source",
                     "--header=texts.h", "-i", "%m", "-o", "%d/texts.c"},
                    {"preview", "--rom=a00", "--glyphs=%g", "-i", "%m", "-o", "%d/texts.txt"}},
                   {"texts.h", "texts.c", "texts.txt"},
                   ""},
        OneRunCase{"LcdPictureAlone",
                   "greeting = Привет\n",
                   {"lcd", "--rom=a00", "-i", "%m", "--preview-output=%d/screens.txt"},
                   {{"preview", "--rom=a00", "-i", "%m", "-o", "%d/screens.txt"}},
                   {"screens.txt"},
                   ""},
        OneRunCase{
            "SegmentsPair",
            "clock = 12.34\nword = 8Ж8\n",
            {"segments", "--wiring=a=7,b=6,c=5,d=4,e=3,f=2,g=1,dp=0", "--anode", "--prefix=seg_",
             "-i", "%m", "--header-output=%d/digits.h", "--source-output=%d/digits.c"},
            {{"segments", "--wiring=a=7,b=6,c=5,d=4,e=3,f=2,g=1,dp=0", "--anode", "--prefix=seg_",
              "--format=extern-header", "-i", "%m", "-o", "%d/digits.h"},
             {"segments", "--wiring=a=7,b=6,c=5,d=4,e=3,f=2,g=1,dp=0", "--anode", "--prefix=seg_",
              "--format=source", "--header=digits.h", "-i", "%m", "-o", "%d/digits.c"}},
            {"digits.h", "digits.c"},
            "displaycodes: %m:2:9: warning: U+0416 'Ж' has no seven-segment glyph; "
            "written as a blank position\n"},
        OneRunCase{
            "SegmentsDigitTablePair",
            "",
            {"segments", "--digits", "--anode", "--header-output=%d/table.h",
             "--source-output=%d/table.c"},
            {{"segments", "--digits", "--anode", "--format=extern-header", "-o", "%d/table.h"},
             {"segments", "--digits", "--anode", "--format=source", "--header=table.h", "-o",
              "%d/table.c"}},
            {"table.h", "table.c"},
            ""}),
    [](const auto& row) { return std::string(row.param.name); });

// The picture marks the cells that a warning names, from preview and from lcd's one run alike:
// the warnings are taken for standard error only once the picture is drawn.
TEST_F(ProgramFiles, ThePictureMarksTheCellsItsWarningsName) {
    const std::string legend = "Cells marked at their corners";
    const fs::path svg = m_folder / "screens.svg";
    for (const char* text : {"\u2603l", "ol"}) {
        const bool warns = text[0] != 'o';
        const ProgramResult preview = RunArgs({"preview", "--rom=a00", "--format=svg", text});
        ASSERT_EQ(preview.status, 0) << preview.err;
        EXPECT_EQ(preview.out.find(legend) != std::string::npos, warns) << text;
        const ProgramResult lcd =
            RunArgs({"lcd", "--rom=a00", "--preview-output=" + Utf8(svg), text});
        ASSERT_EQ(lcd.status, 0) << lcd.err;
        EXPECT_EQ(Slurp(svg).find(legend) != std::string::npos, warns) << text;
        EXPECT_EQ(lcd.err.find("warning: U+2603") != std::string::npos, warns) << lcd.err;
    }
}

// What the source includes is the header's name as it stands beside it, or --header's.
TEST_F(ProgramFiles, TheSourceIncludesItsHeaderByItsFileName) {
    const fs::path folder = m_folder / "gen";
    fs::create_directory(folder);
    const fs::path header = folder / "lcd_texts.h";
    const fs::path source = folder / "lcd_texts.c";
    ASSERT_EQ(
        RunArgs({"lcd", "--header-output", Utf8(header), "--source-output", Utf8(source), "x"})
            .status,
        0);
    EXPECT_NE(Slurp(source).find("\n#include \"lcd_texts.h\"\n"), std::string::npos);
    EXPECT_NE(Slurp(header).find("\n#ifndef DISPLAYCODES_LCD_TEXTS_H_"), std::string::npos);
    ASSERT_EQ(RunArgs({"lcd", "--header=gen/lcd_texts.h", "--header-output", Utf8(header),
                       "--source-output", Utf8(source), "x"})
                  .status,
              0);
    EXPECT_NE(Slurp(source).find("\n#include \"gen/lcd_texts.h\"\n"), std::string::npos);
}

// A build's files as one output: none is touched where the run fails, and each is replaced
// only where its bytes change.
class BuildFiles : public ProgramFiles {
protected:
    void SetUp() override {
        ProgramFiles::SetUp();
        m_files = {m_folder / "t.h", m_folder / "t.c", m_folder / "t.png"};
        m_messages = m_folder / "m.txt";
    }
    [[nodiscard]] ProgramResult Run(std::vector<std::string> args) const {
        for (const auto& [option, path] :
             {std::pair{"--header-output", m_files[0]}, std::pair{"--source-output", m_files[1]},
              std::pair{"--preview-output", m_files[2]}}) {
            args.emplace_back(option);
            args.push_back(Utf8(path));
        }
        return RunArgs(args);
    }
    // Each file's time set a day back, and read back as the system keeps it.
    [[nodiscard]] std::vector<fs::file_time_type> Aged() const {
        std::vector<fs::file_time_type> times;
        for (const fs::path& file : m_files) {
            fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24));
            times.push_back(fs::last_write_time(file));
        }
        return times;
    }
    [[nodiscard]] std::vector<fs::file_time_type> Times() const {
        std::vector<fs::file_time_type> times;
        for (const fs::path& file : m_files) {
            times.push_back(fs::last_write_time(file));
        }
        return times;
    }

    std::vector<fs::path> m_files;
    fs::path m_messages;
};

TEST_F(BuildFiles, ARunThatFailsTouchesNoneOfThem) {
    for (const fs::path& file : m_files) {
        Put(file, "old");
    }
    const std::vector<fs::file_time_type> old = Aged();
    Put(m_messages, "fine = x\nint = 1\n");
    struct Failing {
        const char* name;
        std::vector<std::string> args;
        int status;
    };
    for (const Failing& run : {
             Failing{"invalid UTF-8", {"lcd", "a\xFF"}, 2},
             Failing{"a keyword as a name", {"lcd", "-i", Utf8(m_messages)}, 2},
             Failing{"a warning under --strict", {"lcd", "--strict", "--rom=a00", "☃"}, 1},
         }) {
        const ProgramResult result = Run(run.args);
        EXPECT_EQ(result.status, run.status) << run.name;
        EXPECT_NE(result.err, "") << run.name;
        for (const fs::path& file : m_files) {
            EXPECT_EQ(Slurp(file), "old") << run.name << ": " << Utf8(file);
        }
        EXPECT_EQ(Times(), old) << run.name;
    }
}

TEST_F(BuildFiles, EachIsReplacedOnlyWhenItChanges) {
    Put(m_messages, "hello = Привет\n");
    const std::vector<std::string> args{"lcd", "--rom=a00", "-i", Utf8(m_messages)};
    ASSERT_EQ(Run(args).status, 0);
    const std::vector<fs::file_time_type> old = Aged();
    ProgramResult result = Run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Times(), old);

    // A comment changes none of them.
    Put(m_messages, "# greeting\nhello = Привет\n");
    ASSERT_EQ(Run(args).status, 0);
    EXPECT_EQ(Times(), old);

    Put(m_messages, "hello = Пока\n");
    ASSERT_EQ(Run(args).status, 0);
    const std::vector<fs::file_time_type> changed = Times();
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        EXPECT_NE(changed[i], old[i]) << Utf8(m_files[i]);
    }
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        EXPECT_TRUE(entry.path() == m_messages ||
                    std::find(m_files.begin(), m_files.end(), entry.path()) != m_files.end())
            << "left behind: " << Utf8(entry.path());
    }
}

// A file that cannot be written fails the run there; the files after it are not written.
TEST_F(BuildFiles, AFileThatCannotBeWrittenStopsTheRest) {
    fs::create_directory(m_files[1]);
    Put(m_files[2], "old");
    const ProgramResult result = Run({"lcd", "x"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("displaycodes: cannot write '" + Utf8(m_files[1]) + "': ", 0), 0U)
        << result.err;
    EXPECT_TRUE(fs::is_directory(m_files[1]));
    EXPECT_EQ(Slurp(m_files[2]), "old");
}

TEST_F(ProgramFiles, SegmentsTakeTheWiringAndPolarityOfASettingsFile) {
    // segpick's own masks of segments A to H, and its "Invert" box checked.
    const fs::path settings = m_folder / u8"сегменты.sav";
    Put(settings, "  16  64   1   8   2  32 128   4\r\nTRUE\r\n");
    const std::string path = Utf8(settings);
    ProgramResult result = RunArgs({"segments", "--settings", path, "--digits"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "{0x84, 0xBE, 0x25, 0x26, 0x1E, 0x46, 0x44, 0xAE, 0x04, 0x06, 0x0C, "
                          "0x54, 0xC5, 0x34, 0x45, 0x4D}\n");
    result = RunArgs({"segments", "--settings", path, "--cathode", "--digits"});
    EXPECT_EQ(result.out, "{0x7B, 0x41, 0xDA, 0xD9, 0xE1, 0xB9, 0xBB, 0x51, 0xFB, 0xF9, 0xF3, "
                          "0xAB, 0x3A, 0xCB, 0xBA, 0xB2}\n");
    // "8." lights every segment and the dot (H, mask 4): all bits, complemented for the anode.
    result = RunArgs({"segments", "--settings", path, "--format=hex", "8.", "1"});
    EXPECT_EQ(result.out, "00\nBE\n");
    result = RunArgs({"segments", "--settings", Utf8(m_folder / "none.sav"), "1"});
    EXPECT_EQ(result.status, 2);
}

// A settings file is read as segpick reads it: a regular file's first MiB, whatever follows
// unread; nothing at the path or a folder is no settings file.
enum class SettingsAt { Nothing, Folder, File };

struct SettingsReadCase {
    const char* name;
    SettingsAt at;
    std::size_t flagAt; // the file: segpick's start masks, then its flag line's "T" at this byte
    const char* out;    // "8" as hex; nullptr: the usage error
};

void PrintTo(const SettingsReadCase& row, std::ostream* out) {
    *out << row.name;
}

class SettingsRead : public ProgramFiles, public testing::WithParamInterface<SettingsReadCase> {};

TEST_P(SettingsRead, TakesTheFirstMebibyteOfARegularFile) {
    const SettingsReadCase& row = GetParam();
    const fs::path settings = m_folder / "segpick.sav";
    if (row.at == SettingsAt::Folder) {
        fs::create_directory(settings);
    } else if (row.at == SettingsAt::File) {
        // Spaces pad the masks' line up to its CR LF right before the flag.
        const std::string masks = "  16  64   1   8   2  32 128   4";
        Put(settings, masks + std::string(row.flagAt - masks.size() - 2, ' ') + "\r\nTRUE\r\n");
    }
    const ProgramResult result =
        RunArgs({"segments", "--settings", Utf8(settings), "--format=hex", "8"});
    if (row.out == nullptr) {
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "displaycodes: cannot read settings file '" + Utf8(settings) +
                                  "'\nTry 'displaycodes --help'.\n");
    } else {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, "");
    }
}

constexpr std::size_t kMebibyte = std::size_t{1} << 20;

// "8" lights a to g: with the masks' bits 0xFB, complemented where the flag says "TRUE".
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRead,
    testing::Values(SettingsReadCase{"FlagOnTheLastByteRead", SettingsAt::File, kMebibyte - 1,
                                     "04\n"},
                    SettingsReadCase{"FlagJustBeyond", SettingsAt::File, kMebibyte, "FB\n"},
                    SettingsReadCase{"Nothing", SettingsAt::Nothing, 0, nullptr},
                    SettingsReadCase{"Folder", SettingsAt::Folder, 0, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- segments: what a firmware gets for a text --------------------------------------------

namespace {

// Segments a..g on bits 0..6, as the rules number them.
constexpr std::uint8_t kA = 0x01;
constexpr std::uint8_t kB = 0x02;
constexpr std::uint8_t kC = 0x04;
constexpr std::uint8_t kD = 0x08;
constexpr std::uint8_t kE = 0x10;
constexpr std::uint8_t kF = 0x20;
constexpr std::uint8_t kG = 0x40;

// The digits 0..9 and A b C d E F as a seven-segment display draws them.
constexpr std::array<std::uint8_t, 16> kHexDigitShapes{
    kA | kB | kC | kD | kE | kF,      // 0
    kB | kC,                          // 1
    kA | kB | kD | kE | kG,           // 2
    kA | kB | kC | kD | kG,           // 3
    kB | kC | kF | kG,                // 4
    kA | kC | kD | kF | kG,           // 5
    kA | kC | kD | kE | kF | kG,      // 6
    kA | kB | kC,                     // 7
    kA | kB | kC | kD | kE | kF | kG, // 8
    kA | kB | kC | kD | kF | kG,      // 9
    kA | kB | kC | kE | kF | kG,      // A
    kC | kD | kE | kF | kG,           // b
    kA | kD | kE | kF,                // C
    kB | kC | kD | kE | kG,           // d
    kA | kD | kE | kF | kG,           // E
    kA | kE | kF | kG,                // F
};

using SegmentMasks = std::array<std::uint8_t, 8>; // port bits of a..g and the dot

// The port byte: every bit of each lit segment's mask, all complemented for a common anode.
std::uint8_t Driven(std::uint8_t lit, const SegmentMasks& masks, bool anode) {
    unsigned port = 0;
    for (std::size_t segment = 0; segment < masks.size(); ++segment) {
        if (((lit >> segment) & 1U) != 0) {
            port |= masks[segment];
        }
    }
    return static_cast<std::uint8_t>(anode ? ~port : port);
}

std::string HexByte(unsigned value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
}

// "{0x3F, 0x06}\n" and "3F 06\n", as the two formats print a line.
std::string CArrayLine(const std::vector<std::uint8_t>& bytes) {
    std::string line = "{";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        line += (i == 0 ? "0x" : ", 0x") + HexByte(bytes[i]);
    }
    return line + "}\n";
}

std::string HexLine(const std::vector<std::uint8_t>& bytes) {
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        line += (i == 0 ? "" : " ") + HexByte(bytes[i]);
    }
    return line + "\n";
}

constexpr SegmentMasks kPlainMasks{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
// a=3,b=0,c=6,d=5,e=4,f=2,g=1,dp=7.
constexpr const char* kScrambledWiring = "--wiring=a=3,b=0,c=6,d=5,e=4,f=2,g=1,dp=7";
constexpr SegmentMasks kScrambledMasks{0x08, 0x01, 0x40, 0x20, 0x10, 0x04, 0x02, 0x80};
// segpick's own start: a=Q4, b=Q6, c=Q0, d=Q3, e=Q1, f=Q5, g=Q7, dp=Q2, as it writes them.
constexpr const char* kSegpickStart = "  16  64   1   8   2  32 128   4\r\nFALSE\r\n";
constexpr const char* kSegpickInverted = "  16  64   1   8   2  32 128   4\r\nTRUE\r\n";
constexpr SegmentMasks kSegpickMasks{16, 64, 1, 8, 2, 32, 128, 4};

// A test of the segments command that may give it a segpick settings file.
struct SegmentsRow {
    const char* name;
    const char* settings; // the file's bytes, or nullptr for none
    std::vector<std::string> args;
};

class SegmentsCommand : public ProgramFiles {
protected:
    // `segments`, the row's options, --settings where it has a file, then `more`.
    ProgramResult RunSegments(const SegmentsRow& row, const std::vector<std::string>& more) {
        std::vector<std::string> args{"segments"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        if (row.settings != nullptr) {
            const fs::path file = m_folder / u8"сегменты.sav";
            Put(file, row.settings);
            args.push_back("--settings=" + Utf8(file));
        }
        args.insert(args.end(), more.begin(), more.end());
        return RunArgs(args);
    }
};

} // namespace

TEST_F(ProgramFiles, SegmentsWarnAtTheBlankCharactersPlace) {
    // Columns count characters from 1: a Russian letter is one, and so is a dot that lights
    // the position before it.
    const fs::path messages = m_folder / u8"тексты.txt";
    Put(messages, "# the menu\n\nfirst = 1Ж2\nsecond =\tЖ1.°\n");
    const std::string file = Utf8(messages);
    const std::vector<std::string> args{"segments", "--format=hex", "-i", file, "ok", "a€b", "Ж"};
    ProgramResult result = RunArgs(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "06 00 5B\n00 86 00\n5C 74\n77 00 7C\n00\n");
    const std::string blank = " has no seven-segment glyph; written as a blank position\n";
    EXPECT_EQ(result.err, "displaycodes: " + file + ":3:10: warning: U+0416 'Ж'" + blank +
                              "displaycodes: " + file + ":4:10: warning: U+0416 'Ж'" + blank +
                              "displaycodes: " + file + ":4:13: warning: U+00B0 '°'" + blank +
                              "displaycodes: argument 2:2: warning: U+20AC '€'" + blank +
                              "displaycodes: argument 3:1: warning: U+0416 'Ж'" + blank);

    std::vector<std::string> strict = args;
    strict.emplace_back("--strict");
    result = RunArgs(strict);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
}

namespace {

struct SendingOrderCase {
    const char* name;
    std::vector<std::string> args;
    const char* out;
};

void PrintTo(const SendingOrderCase& row, std::ostream* out) {
    *out << row.name;
}

} // namespace

class SegmentsSendingOrder : public testing::TestWithParam<SendingOrderCase> {};

TEST_P(SegmentsSendingOrder, SendsThePositionNamedFirstFirst) {
    const ProgramResult result = RunArgs(GetParam().args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(result.err, "");
}

// 1 = b c (0x06), 2 = a b d e g (0x5B), 3 = a b c d g (0x4F), 4 = b c f g (0x66),
// 5 = a c d f g (0x6D), 6 = a c d e f g (0x7D) on the default wiring.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentsSendingOrder,
    testing::Values(
        SendingOrderCase{
            "Reversed", {"segments", "--positions=2,1,0", "--format=hex", "123"}, "4F 5B 06\n"},
        SendingOrderCase{
            "InTextOrder", {"segments", "--positions=0,1,2", "--format=hex", "123"}, "06 5B 4F\n"},
        // "1." is one position, its dot lit.
        SendingOrderCase{
            "DottedPosition", {"segments", "--positions=1,0", "--format=hex", "1.2"}, "5B 86\n"},
        SendingOrderCase{"EveryText",
                         {"segments", "--positions=1,2,0", "--format=hex", "123", "456"},
                         "5B 4F 06\n6D 7D 66\n"},
        // On a=3 b=0 c=6 d=5 e=4 f=2 g=1 dp=7, complemented: 1 = 0xBE, 2. = 0x44, 5 = 0x91.
        SendingOrderCase{"AnodeOnAnotherWiring",
                         {"segments", "--anode", kScrambledWiring, "--positions=2,0,1", "12.5"},
                         "{0x91, 0xBE, 0x44}\n"}),
    [](const auto& row) { return std::string(row.param.name); });

namespace {

// The header's first comment says how the bytes light the segments.
constexpr const char* kCathodeLine = " * Common cathode: a 1 bit lights its segment.\n";
constexpr const char* kAnodeLine = " * Common anode: a 0 bit lights its segment.\n";
constexpr const char* kPlainRecord = "a=0 b=1 c=2 d=3 e=4 f=5 g=6 dp=7";
constexpr const char* kSegpickRecord = "a=4 b=6 c=0 d=3 e=1 f=5 g=7 dp=2";

struct SegmentsHeaderCase {
    SegmentsRow run;
    const char* wiring;   // the header's record of the wiring
    const char* polarity; // and of the polarity
    const char* array;    // the text's array
};

void PrintTo(const SegmentsHeaderCase& row, std::ostream* out) {
    *out << row.run.name;
}

} // namespace

class SegmentsHeader : public SegmentsCommand,
                       public testing::WithParamInterface<SegmentsHeaderCase> {};

TEST_P(SegmentsHeader, RecordsTheWiringAndPolarityItsBytesAreFor) {
    const SegmentsHeaderCase& row = GetParam();
    const ProgramResult result = RunSegments(row.run, {"--format=header", "123"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string& header = result.out;
    const std::string wiring = std::string(" * Wiring (segment=port bit): ") + row.wiring + ".\n";
    const std::size_t polarity = header.find(row.polarity);
    EXPECT_NE(polarity, std::string::npos) << header;
    const std::string other = row.polarity == std::string(kCathodeLine) ? kAnodeLine : kCathodeLine;
    EXPECT_EQ(header.find(other), std::string::npos) << header;
    EXPECT_NE(header.find(wiring), std::string::npos) << header;
    // Both in the header's first comment, before the texts.
    const std::size_t end = header.find(" */\n");
    EXPECT_LT(polarity, end);
    EXPECT_LT(header.find(wiring), end);
    EXPECT_NE(
        header.find(
            "\n/* 123 */\nstatic DISPLAYCODES_CONST uint8_t message1[] DISPLAYCODES_PLACE = " +
            std::string(row.array) + ";\n"),
        std::string::npos)
        << header;
}

// 1 = b c, 2 = a b d e g, 3 = a b c d g: on a=Q4 b=Q6 c=Q0 d=Q3 e=Q1 f=Q5 g=Q7 these are
// 0x41, 0xDA and 0xD9, complemented 0xBE, 0x25 and 0x26.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentsHeader,
    testing::Values(
        SegmentsHeaderCase{
            {"Cathode", nullptr, {}}, kPlainRecord, kCathodeLine, "{0x06, 0x5B, 0x4F}"},
        SegmentsHeaderCase{
            {"Anode", nullptr, {"--anode"}}, kPlainRecord, kAnodeLine, "{0xF9, 0xA4, 0xB0}"},
        SegmentsHeaderCase{{"CathodeNamed", nullptr, {"--cathode"}},
                           kPlainRecord,
                           kCathodeLine,
                           "{0x06, 0x5B, 0x4F}"},
        SegmentsHeaderCase{{"AnodeInSendingOrder", nullptr, {"--anode", "--positions=2,1,0"}},
                           kPlainRecord,
                           kAnodeLine,
                           "{0xB0, 0xA4, 0xF9}"},
        SegmentsHeaderCase{{"SettingsWithoutInvert", kSegpickStart, {}},
                           kSegpickRecord,
                           kCathodeLine,
                           "{0x41, 0xDA, 0xD9}"},
        SegmentsHeaderCase{{"SettingsWithInvert", kSegpickInverted, {}},
                           kSegpickRecord,
                           kAnodeLine,
                           "{0xBE, 0x25, 0x26}"},
        SegmentsHeaderCase{{"SettingsWithInvertMadeCathode", kSegpickInverted, {"--cathode"}},
                           kSegpickRecord,
                           kCathodeLine,
                           "{0x41, 0xDA, 0xD9}"},
        SegmentsHeaderCase{{"SettingsMadeAnode", kSegpickStart, {"--anode"}},
                           kSegpickRecord,
                           kAnodeLine,
                           "{0xBE, 0x25, 0x26}"}),
    [](const auto& row) { return std::string(row.param.run.name); });

namespace {

struct SegmentsDigitsCase {
    SegmentsRow run;
    SegmentMasks masks; // the port bits of a..g and the dot the run stands for
    bool anode;
};

void PrintTo(const SegmentsDigitsCase& row, std::ostream* out) {
    *out << row.run.name;
}

} // namespace

class SegmentsDigits : public SegmentsCommand,
                       public testing::WithParamInterface<SegmentsDigitsCase> {};

TEST_P(SegmentsDigits, TextOfTheSixteenDigitsIsTheDigitTable) {
    const SegmentsDigitsCase& row = GetParam();
    std::vector<std::uint8_t> expected(kHexDigitShapes.size());
    for (std::size_t digit = 0; digit < expected.size(); ++digit) {
        expected[digit] = Driven(kHexDigitShapes[digit], row.masks, row.anode);
    }
    const ProgramResult text = RunSegments(row.run, {"--format=hex", "0123456789AbCdEF"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.out, HexLine(expected));
    const ProgramResult digits = RunSegments(row.run, {"--digits"});
    ASSERT_EQ(digits.status, 0) << digits.err;
    EXPECT_EQ(digits.out, CArrayLine(expected));
    const ProgramResult hex = RunSegments(row.run, {"--digits", "--format=hex"});
    ASSERT_EQ(hex.status, 0) << hex.err;
    EXPECT_EQ(hex.out, HexLine(expected));
    // In C files the table is <prefix>digits, defined once by the pair's source.
    std::string array = CArrayLine(expected);
    array.pop_back();
    const std::vector<std::pair<std::string, std::string>> files{
        {"--format=header",
         "static DISPLAYCODES_CONST uint8_t seg_digits[] DISPLAYCODES_PLACE = " + array + ";\n"},
        {"--format=extern-header", "extern DISPLAYCODES_CONST uint8_t seg_digits[16] "
                                   "DISPLAYCODES_PLACE;\n"},
        {"--format=source",
         "\nDISPLAYCODES_CONST uint8_t seg_digits[16] DISPLAYCODES_PLACE = " + array + ";\n"}};
    for (const auto& [format, line] : files) {
        std::vector<std::string> more{"--digits", format, "--prefix=seg_"};
        if (format == "--format=source") {
            more.emplace_back("--header=segments.h");
        }
        const ProgramResult file = RunSegments(row.run, more);
        ASSERT_EQ(file.status, 0) << format << ": " << file.err;
        EXPECT_NE(file.out.find(line), std::string::npos) << file.out;
        EXPECT_NE(file.out.find("--digits --prefix=seg_`; do not edit.\n"), std::string::npos)
            << file.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentsDigits,
    testing::Values(
        SegmentsDigitsCase{{"DefaultWiring", nullptr, {}}, kPlainMasks, false},
        SegmentsDigitsCase{{"DefaultWiringAnode", nullptr, {"--anode"}}, kPlainMasks, true},
        SegmentsDigitsCase{
            {"ScrambledWiring", nullptr, {kScrambledWiring}}, kScrambledMasks, false},
        SegmentsDigitsCase{{"ScrambledWiringAnode", nullptr, {kScrambledWiring, "--anode"}},
                           kScrambledMasks,
                           true},
        // The dot and segment e not driven.
        SegmentsDigitsCase{{"PartWired", nullptr, {"--wiring=a=7,b=6,c=5,d=4,f=2,g=1"}},
                           {0x80, 0x40, 0x20, 0x10, 0, 0x04, 0x02, 0},
                           false},
        SegmentsDigitsCase{{"SegpickSettings", kSegpickStart, {}}, kSegpickMasks, false},
        SegmentsDigitsCase{{"SegpickSettingsInverted", kSegpickInverted, {}}, kSegpickMasks, true},
        // Edited by hand: a and b share bit 0, g drives bits 6 and 7; segpick ORs them, and so
        // does the text.
        SegmentsDigitsCase{{"SegpickSharedAndDoubleBits", "1 1 4 8 16 32 192 0\r\nTRUE\r\n", {}},
                           {0x01, 0x01, 0x04, 0x08, 0x10, 0x20, 0xC0, 0},
                           true}),
    [](const auto& row) { return std::string(row.param.run.name); });

TEST_F(ProgramFiles, SegmentsTakeTheWiringOrASettingsFileNotBoth) {
    const fs::path settings = m_folder / "segpick.sav";
    Put(settings, kSegpickStart);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"segments", "--wiring=a=0", "--settings", Utf8(settings), "1"},
          std::vector<std::string>{"segments", "--settings=" + Utf8(settings), "--wiring=a=0,b=1",
                                   "--digits"}}) {
        const ProgramResult result = RunArgs(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "displaycodes: --wiring and --settings exclude each other\n"
                              "Try 'displaycodes --help'.\n");
    }
}

TEST(ProgramScreens, AFileWithoutScreensGivesTheCodesItAlwaysGave) {
    // Slots by first use among the 8 kept (Ж and ж used most, then the first used, those with
    // a last resort last); Й, whose И keeps slot 7, is written as И, and Л Б, which have no
    // other form on A00, lose theirs.
    const std::string input = "hello = Жуч\nbye = ЖЖ ж\nletters = ЦГДЗИЙЛБ\ntemp = 25°C\n";
    const std::vector<std::string> base{"lcd", "--rom=a00", "-i", "-"};
    auto run = [&](const char* format) {
        std::vector<std::string> args = base;
        args.emplace_back(format);
        return RunArgs(args, input);
    };
    const ProgramResult cString = run("--format=c-string");
    EXPECT_EQ(cString.status, 0);
    EXPECT_EQ(cString.out, "\"\\x08\\x79\\x09\"\n"
                           "\"\\x08\\x08\\x20\\x0A\"\n"
                           "\"\\x0B\\x0C\\x0D\\x0E\\x0F\\x0F\\x3F\\x3F\"\n"
                           "\"\\x32\\x35\\xDF\\x43\"\n");
    EXPECT_EQ(run("--format=c-array").out, "{0x08, 0x79, 0x09}\n"
                                           "{0x08, 0x08, 0x20, 0x0A}\n"
                                           "{0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x0F, 0x3F, 0x3F}\n"
                                           "{0x32, 0x35, 0xDF, 0x43}\n");
    const ProgramResult hex = run("--format=hex");
    EXPECT_EQ(hex.out, "08 79 09\n08 08 20 0A\n0B 0C 0D 0E 0F 0F 3F 3F\n32 35 DF 43\n");
    EXPECT_EQ(hex.err,
              "displaycodes: <stdin>:3:16: warning: U+0419 'Й' is not in ROM a00 and all 8 custom "
              "characters are taken; written as 'И' (0x0F)\n"
              "displaycodes: <stdin>:3:17: warning: U+041B 'Л' is not in ROM a00 and all 8 custom "
              "characters are taken; written as 0x3F\n"
              "displaycodes: <stdin>:3:18: warning: U+0411 'Б' is not in ROM a00 and all 8 custom "
              "characters are taken; written as 0x3F\n"
              "displaycodes: note: codes 0x08-0x0F are custom characters; --format=header gives "
              "their dots\n");
}

// The menu of a firmware, as a new user tries it on an A00 module.
constexpr const char* kMenuFile = "title = Главное меню\n"
                                  "temperature = Температура\n"
                                  "humidity = Влажность\n"
                                  "clock = Время и дата\n"
                                  "network = Сеть\n"
                                  "settings = Настройки\n"
                                  "back = Назад\n"
                                  "done = Готово\n"
                                  "sensor = Ошибка датчика\n"
                                  "wait = Подождите...\n"
                                  "battery = Низкий заряд\n"
                                  "door = Дверь открыта\n"
                                  "alarm = Тревога!\n";

TEST(ProgramScreens, OneScreenPerMessageShowsTheWholeMenu) {
    // The last three come as TEXT arguments, which --screen-per-message takes too.
    const std::vector<std::string> args{
        "lcd",          "--rom=a00", "--screen-per-message", "-i", "-",
        "--format=hex", "--strict",  "Сохранить?",           "Да", "Нет"};
    const ProgramResult result = RunArgs(args, kMenuFile);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err.find("warning"), std::string::npos) << result.err;
    // The one 0x3F is the question mark of "Сохранить?".
    std::size_t marks = 0;
    for (std::size_t at = result.out.find("3F"); at != std::string::npos;
         at = result.out.find("3F", at + 1)) {
        ++marks;
    }
    EXPECT_EQ(marks, 1U) << result.out;

    // As one screen, as before: 23 glyphs for 8 slots.
    const ProgramResult one = RunArgs({"lcd", "--rom=a00", "-i", "-"}, kMenuFile);
    EXPECT_EQ(one.status, 0);
    EXPECT_NE(one.err.find("all 8 custom characters are taken"), std::string::npos);
}

TEST(ProgramScreens, WarningsOfScreensFallbacksAndWidth) {
    const std::string input = "[main]\n"
                              "oil = Öl: 5 bar\n"
                              "menu_title = Hauptmenü Einstell\n"
                              "[empty]\n";
    ProgramResult result =
        RunArgs({"lcd", "--rom=a00", "--no-cgram", "--width=16", "-i", "-", "--format=hex"}, input);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "EF 6C 3A 20 35 20 62 61 72\n"
                          "48 61 75 70 74 6D 65 6E F5 20 45 69 6E 73 74 65 6C 6C\n");
    // In the order of the file's lines.
    EXPECT_EQ(result.err,
              "displaycodes: <stdin>:2:7: warning: U+00D6 'Ö' is not in ROM a00; written as 'ö' "
              "(0xEF)\n"
              "displaycodes: <stdin>:3:30: warning: message 'menu_title' is 18 characters; the "
              "line holds 16\n"
              "displaycodes: <stdin>:4:2: warning: screen 'empty' has no messages\n");
    result = RunArgs(
        {"lcd", "--rom=a00", "--no-cgram", "--no-fallbacks", "-i", "-", "--format=hex"}, input);
    EXPECT_EQ(result.out.substr(0, 6), "3F 6C ");
    EXPECT_NE(result.err.find("'Ö' is not in ROM a00; written as 0x3F"), std::string::npos);
    // --strict fails on a last resort as on any warning, and on an empty screen.
    result = RunArgs({"lcd", "--rom=a00", "--no-cgram", "--strict", "Öl"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    result = RunArgs({"segments", "--strict", "-i", "-"}, "[a]\nx = 1\n[b]\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("<stdin>:3:2: warning: screen 'b' has no messages"),
              std::string::npos);
    // Invisible characters are named by their code point alone.
    result = RunArgs({"lcd", "--rom=a02", "--no-lookalikes", "a\u200Bb\uFEFF"});
    EXPECT_EQ(result.err,
              "displaycodes: argument 1:2: warning: U+200B is not in ROM a02; written as 0x3F\n"
              "displaycodes: argument 1:4: warning: U+FEFF is not in ROM a02; written as 0x3F\n");
}

TEST(ProgramScreens, TextArgumentsAfterScreensAreAScreenOfTheirOwn) {
    const std::string input = "[main]\nx = Жж\n";
    const ProgramResult result =
        RunArgs({"lcd", "--rom=a00", "--format=hex", "-i", "-", "Шж"}, input);
    EXPECT_EQ(result.status, 0) << result.err;
    // ж has slot 1 in both screens; Ш, never beside Ж, takes slot 0 in the arguments' own.
    EXPECT_EQ(result.out, "08 09\n08 09\n");
    const ProgramResult taken = RunArgs({"lcd", "-i", "-", "x"}, "[arguments]\na = 1\n");
    EXPECT_EQ(taken.status, 2);
    EXPECT_EQ(taken.err, "displaycodes: <stdin>:1:2: screen 'arguments' is the TEXT arguments' "
                         "own; give the file's screen another name\nTry 'displaycodes --help'.\n");
    EXPECT_EQ(RunArgs({"lcd", "-i", "-"}, "[arguments]\na = 1\n").status, 0)
        << "without TEXT arguments the name is free";
}

// The guard holds the file's name and a hash of the rest, never the folder: the same input
// gives the same bytes anywhere, and another text or another file name another guard.
TEST_F(ProgramFiles, TheGuardIsTheSameInAnyFolderAndTheFilesOwn) {
    const fs::path messages = m_folder / "m.txt";
    Put(messages, "hello = Привет\n");
    fs::create_directories(m_folder / u8"папка" / "gen");
    auto write = [&](const fs::path& header) {
        const ProgramResult result = RunArgs(
            {"lcd", "--format=header", "-i", Utf8(messages), "-o", Utf8(m_folder / header)});
        EXPECT_EQ(result.status, 0) << result.err;
        return Slurp(m_folder / header);
    };
    const std::string here = write("lcd.h");
    EXPECT_EQ(here.find("#ifndef DISPLAYCODES_LCD_H_"), here.find("#ifndef")) << here;
    EXPECT_EQ(write(fs::path(u8"папка") / "gen" / "lcd.h"), here);
    const std::string other = write("texts.h");
    EXPECT_NE(other.find("#ifndef DISPLAYCODES_TEXTS_H_"), std::string::npos);
    Put(messages, "hello = Пока\n");
    const std::string changed = write("lcd.h");
    EXPECT_NE(changed.substr(0, changed.find("\n#define")), here.substr(0, here.find("\n#define")));

    // A message named like the usual guard of the output file: an error, and the file stays.
    Put(messages, "LCD_H = 1\n");
    const ProgramResult clash =
        RunArgs({"lcd", "--format=header", "-i", Utf8(messages), "-o", Utf8(m_folder / "lcd.h")});
    EXPECT_EQ(clash.status, 2);
    EXPECT_NE(clash.err.find(":1:1: 'LCD_H' is the include guard"), std::string::npos) << clash.err;
    EXPECT_EQ(Slurp(m_folder / "lcd.h"), changed);
    EXPECT_EQ(
        RunArgs({"lcd", "--format=header", "-i", Utf8(messages), "-o", Utf8(m_folder / "texts.h")})
            .status,
        0);
}

namespace {

struct GuardCase {
    const char* name;
    std::vector<std::string> args; // besides those of the first run
    const char* input;             // for -i -
    bool same;                     // whether the guard stays
};

void PrintTo(const GuardCase& row, std::ostream* out) {
    *out << row.name;
}

class GuardOfARun : public testing::TestWithParam<GuardCase> {};

constexpr const char* kGuardInput = "hello = Привет\nbye = Пока°\n";

// The guard line of a header, or why there is none.
std::string GuardLine(const ProgramResult& result) {
    const std::size_t at = result.out.find("#ifndef DISPLAYCODES_");
    return result.status != 0 || at == std::string::npos
               ? "no header: " + result.err
               : result.out.substr(at, result.out.find('\n', at) - at);
}

} // namespace

// The guard hashes the input and the options, so it is known before the header is made: it
// changes with anything that changes the header's other bytes, and only then.
TEST_P(GuardOfARun, ChangesWithTheInputAndTheOptions) {
    const std::vector<std::string> base{"lcd", "--format=header", "-i", "-"};
    const ProgramResult first = RunArgs(base, kGuardInput);
    std::vector<std::string> args = base;
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ProgramResult second = RunArgs(args, GetParam().input);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(GuardLine(first) == GuardLine(second), GetParam().same) << GuardLine(second);
    if (GetParam().same) {
        EXPECT_EQ(second.out, first.out);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuardOfARun,
    testing::Values(
        GuardCase{"TheSameRun", {}, kGuardInput, true},
        GuardCase{"CommentsAndBlankLines", {}, "# texts\nhello = Привет\n\nbye = Пока°\n", true},
        GuardCase{"AByteOfAText", {}, "hello = Привет\nbye = Пока!\n", false},
        GuardCase{"AName", {}, "hello = Привет\nbye2 = Пока°\n", false},
        GuardCase{"ATextArgument", {"x"}, kGuardInput, false},
        GuardCase{"TheRom", {"--rom=a02"}, kGuardInput, false},
        GuardCase{"NoCustomCharacters", {"--no-cgram"}, kGuardInput, false},
        GuardCase{"TheWidth", {"--width=16"}, kGuardInput, false},
        GuardCase{"ThePrefix", {"--prefix=lcd_"}, kGuardInput, false},
        GuardCase{"ScreenPerMessage", {"--screen-per-message"}, kGuardInput, false},
        GuardCase{"ThePool", {"--cgram-pool"}, kGuardInput, false},
        GuardCase{"TheFilesEncoding", {"--input-encoding=windows-1251"}, kGuardInput, false},
        GuardCase{"TheExternForm", {"--format=extern-header"}, kGuardInput, false}),
    [](const auto& row) { return std::string(row.param.name); });

// What goes to standard output as it is made, in pieces, is what the run gives whole, and the
// warnings are written before it.
TEST(Program, OutputInPiecesIsTheWholeOutput) {
    std::string file = "[main]\n";
    for (int m = 0; m < 6000; ++m) {
        file += "m" + std::to_string(m) + " = Привет, мир " + std::to_string(m) + "\n";
    }
    file += "bad = x\xEE\x80\x80\n"; // U+E000, which nothing shows
    for (const char* format : {"--format=hex", "--format=c-string", "--format=header",
                               "--format=json", "--format=source"}) {
        std::vector<std::string> args{"lcd", format, "-i", "-"};
        if (std::string(format) == "--format=source") {
            args.emplace_back("--header=lcd.h");
        }
        const ProgramResult whole = RunArgs(args, file);
        ASSERT_EQ(whole.status, 0) << whole.err;
        ASSERT_GT(whole.out.size(), std::size_t{1} << 17) << "more than one piece";
        std::vector<std::string> pieces;
        std::string order;
        const ProgramStreams streams{[&](std::string_view piece) {
                                         pieces.emplace_back(piece);
                                         order += 'o';
                                         return true;
                                     },
                                     [&](std::string_view piece) {
                                         order += piece.empty() ? "" : "e";
                                         EXPECT_EQ(piece, whole.err);
                                         return true;
                                     }};
        const ProgramResult streamed = RunProgram(
            args, [&file](std::string&) { return std::optional<std::string>(file); }, &streams);
        EXPECT_EQ(streamed.status, 0);
        EXPECT_EQ(streamed.out, "");
        EXPECT_EQ(streamed.err, "");
        EXPECT_GT(pieces.size(), 1U) << format;
        std::string joined;
        for (const std::string& piece : pieces) {
            joined += piece;
        }
        EXPECT_EQ(joined, whole.out) << format;
        EXPECT_EQ(order.substr(0, 2), "eo") << "the warning first";
    }
}

// An output that takes no more ends the writing: no piece after the one it refused.
TEST(Program, OutputThatTakesNoMoreGetsNoMore) {
    std::string file;
    for (int m = 0; m < 30000; ++m) {
        file += "m" + std::to_string(m) + " = 12345678\n";
    }
    int calls = 0;
    const ProgramStreams streams{[&](std::string_view) { return ++calls < 2; },
                                 [](std::string_view) { return true; }};
    const std::vector<std::string> args{"lcd", "--format=hex", "-i", "-"};
    const ProgramResult result = RunProgram(
        args, [&file](std::string&) { return std::optional<std::string>(file); }, &streams);
    EXPECT_TRUE(result.outputFailed);
    EXPECT_EQ(calls, 2);
}

#include "cli/Program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace displaycodes;
namespace fs = std::filesystem;

namespace {

ProgramResult RunArgs(std::vector<std::string> args, std::string input = "") {
    return RunProgram(args, [&input](std::string&) { return std::optional<std::string>(input); });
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

// A folder of its own for each test, with Cyrillic letters and spaces in its name, as users'
// folders have.
class ProgramFiles : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::temp_directory_path() /
                   fs::path(u8"displaycodes тест " +
                            std::u8string(test->name(), test->name() + std::strlen(test->name())));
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
};

class UsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, NameTheProblemOnOneLineAndExitTwo) {
    // Standard input, where a case reads it, holds a line whose name is a keyword.
    const ProgramResult result = RunArgs(GetParam().args, "int = 1\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "displaycodes: " + std::string(GetParam().line) + "\nTry 'displaycodes --help'.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    testing::Values(
        UsageCase{"NoCommand", {}, "missing command: lcd, segments or rom"},
        UsageCase{"UnknownCommand", {"lcdd", "x"}, "unexpected argument 'lcdd'"},
        UsageCase{"NoTexts", {"segments", "--anode"}, "nothing to convert: give a TEXT or -i FILE"},
        UsageCase{"UnknownOption", {"lcd", "--bogus", "x"}, "unrecognized option '--bogus'"},
        UsageCase{"UnknownRom",
                  {"lcd", "--rom=a01", "x"},
                  "invalid ROM 'a01' (choose cyrillic, a00 or a02)"},
        UsageCase{"MissingValue", {"lcd", "--rom"}, "option '--rom' requires an argument"},
        UsageCase{"BadFormat",
                  {"lcd", "--format", "c-array2", "x"},
                  "invalid format 'c-array2' for lcd (choose c-string, c-array, hex or header)"},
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
        UsageCase{"KeywordInHeader",
                  {"lcd", "--format=header", "-i", "-"},
                  "<stdin>:1:1: 'int' "
                  "is a keyword of C or "
                  "C++; choose another "
                  "name or a --prefix"},
        UsageCase{"RomTakesNoText", {"rom", "x"}, "unexpected argument 'x'"},
        UsageCase{"RomTakesNoTextAfterMarker", {"rom", "--", "x"}, "unexpected argument 'x'"},
        // An empty value is a value, as GNU tools read "--opt=": never the next argument.
        UsageCase{"EmptyFormatIsNotTheNextArgument",
                  {"lcd", "--format=", "hex"},
                  "invalid format '' for lcd (choose c-string, c-array, hex or header)"},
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
        UsageCase{"OnePositionForTwo",
                  {"segments", "--positions=0", "12"},
                  "argument 1:1: positions list has 1 number but the text takes 2 positions"}),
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

TEST(Program, AnEmptyPrefixIsValid) {
    const ProgramResult result = RunArgs({"lcd", "--prefix=", "--format=header", "x"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("static const char message1[] = \"\\x78\";"), std::string::npos)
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

TEST(Program, RomTableListsEveryCode) {
    const ProgramResult result = RunArgs({"rom", "--rom", "cyrillic"});
    EXPECT_EQ(result.status, 0);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < result.out.size()) {
        const std::size_t end = result.out.find('\n', start);
        lines.push_back(result.out.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 256U);
    EXPECT_EQ(lines[0x00], "0x00\t\t");
    EXPECT_EQ(lines[0x0F], "0x0F\t\t");
    EXPECT_EQ(lines[0x41], "0x41\tA\tU+0041");
    EXPECT_EQ(lines[0x7B], "0x7B\t¹⁰\tU+00B9 U+2070");
    EXPECT_EQ(lines[0xCC], "0xCC\t№\tU+2116");
    EXPECT_NE(RunArgs({"rom", "--rom=a00"}).out.find("\n0x1F\t\t\n0x20\t \tU+0020\n0x21\t!\t"),
              std::string::npos);

    const ProgramResult screen = RunArgs({"rom", "--format=c-array"});
    EXPECT_NE(screen.out.find("static const uint8_t rom_test_screen[240] = {\n"),
              std::string::npos);
    EXPECT_NE(screen.out.find(" 0x10, 0x11,"), std::string::npos);
    EXPECT_NE(screen.out.find(" 0xFE, 0xFF,\n};\n"), std::string::npos);
    EXPECT_EQ(screen.out.find("0x0F"), std::string::npos);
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
    EXPECT_NE(first.find("static const char hello[] = \"\\xA8\\x70\\xB8\\xB3\\x65\\xBF\";"),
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

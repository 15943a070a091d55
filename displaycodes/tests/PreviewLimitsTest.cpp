// The preview's limits and its pages: a picture past its format's limit is refused before it is
// drawn, and a file of many screens is drawn as pages of at most 16 screens each.
#include "cli/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace displaycodes;
namespace fs = std::filesystem;

namespace {

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// `count` screens, each of one message "x" (m0, m1, …), named "s0", "s1", … or, with `nameLength`,
// by names of that many letters (the screen's number in front); `longer` the index of one screen
// whose name is a letter longer.
std::string Screens(std::size_t count, std::size_t nameLength = 0, std::size_t longer = SIZE_MAX) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = "s" + std::to_string(i);
        if (nameLength != 0) {
            name.resize(nameLength + (i == longer ? 1 : 0), 'n');
        }
        text += "[" + name + "]\nm" + std::to_string(i) + " = x\n";
    }
    return text;
}

// `count` of `c`, for the texts of millions of characters.
std::string Many(std::size_t count, char c) {
    std::string text;
    text.resize(count, c);
    return text;
}

// The count of lines a text has that start with `start`.
std::size_t LinesStarting(const std::string& text, const std::string& start) {
    std::size_t count = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        count += line.rfind(start, 0) == 0 ? 1 : 0;
    }
    return count;
}

// A PNG's width and height, from its header.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& png) {
    const auto word = [&png](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4 && at + i < png.size(); ++i) {
            value = value << 8U | static_cast<unsigned char>(png[at + i]);
        }
        return value;
    };
    EXPECT_EQ(png.substr(1, 3), "PNG");
    return {word(16), word(20)};
}

// A folder of its own for each test, with Cyrillic letters in its name, as users' folders have.
class PreviewFiles : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::u8string name(test->name(), test->name() + std::strlen(test->name()));
        std::replace(name.begin(), name.end(), u8'/', u8' ');
        m_folder = fs::temp_directory_path() / fs::path(u8"displaycodes страницы " + name);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_input = m_folder / "texts.txt";
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Runs the program with "%i" in an argument for the messages file, "%d" for the folder.
    [[nodiscard]] ProgramResult Run(const std::vector<std::string>& args,
                                    const std::string& messages) const {
        Put(m_input, messages);
        std::vector<std::string> placed;
        for (std::string arg : args) {
            for (const auto& [mark, path] : {std::pair{"%i", m_input}, std::pair{"%d", m_folder}}) {
                for (auto at = arg.find(mark); at != std::string::npos; at = arg.find(mark)) {
                    arg.replace(at, 2, Utf8(path));
                }
            }
            placed.push_back(arg);
        }
        return RunProgram(placed, {});
    }
    [[nodiscard]] std::vector<std::string> FilesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            names.push_back(Utf8(entry.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_folder;
    fs::path m_input;
};

struct LimitCase {
    const char* name;
    std::vector<std::string> args; // the output is %d/out.*
    std::string messages;
    const char* error; // empty where the picture is within the limit
    const char* output;
    // Within the limit: the text's bytes, the SVG's shapes or the PNG's width and height.
    std::size_t size;
    std::size_t height;
};

void PrintTo(const LimitCase& row, std::ostream* out) {
    *out << row.name;
}

class PreviewLimit : public PreviewFiles, public testing::WithParamInterface<LimitCase> {};

// Each format's size from the count of screens and the display, by its rules: a text's screen
// is "[NAME]\n" and 8 lines of 6 characters a cell and a blank line a row; an SVG has its
// background, and each screen its name, its glass and 40 dots a cell; a PNG's 16x2 screen is
// 1244 pixels wide and, with its name above it and the gap below, 363 high, in a margin of 24
// (20 more than the last gap).
TEST_P(PreviewLimit, RefusesAPictureOverItsLimitBeforeDrawingIt) {
    const LimitCase& row = GetParam();
    const ProgramResult result = Run(row.args, row.messages);
    const fs::path output = m_folder / row.output;
    if (*row.error != 0) {
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err,
                  std::string("displaycodes: ") + row.error + "\nTry 'displaycodes --help'.\n");
        EXPECT_EQ(FilesIn(m_folder), std::vector<std::string>{"texts.txt"});
        return;
    }
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string written = Slurp(output);
    if (output.extension() == ".txt") {
        EXPECT_EQ(written.size(), row.size);
    } else if (output.extension() == ".svg") {
        std::size_t shapes = 0;
        for (const char* element : {"<rect", "<text", "<ellipse", "<polygon"}) {
            shapes += LinesStarting(written, element);
        }
        EXPECT_EQ(shapes, row.size);
    } else {
        const auto [width, height] = PngSize(written);
        EXPECT_EQ(width, row.size);
        EXPECT_EQ(height, row.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PreviewLimit,
    testing::Values(
        // 8192 screens of 40x4 whose names have 505 letters: 8192 bytes each, 2^26 in all.
        LimitCase{"TextAtItsLimit",
                  {"preview", "--size=40x4", "-i", "%i", "-o", "%d/out.txt"},
                  Screens(8192, 505),
                  "",
                  "out.txt",
                  std::size_t{1} << 26,
                  0},
        LimitCase{"TextOneBytePast",
                  {"preview", "--size=40x4", "-i", "%i", "-o", "%d/out.txt"},
                  Screens(8192, 505, 77),
                  "a text of 67108865 bytes is past the limit of 67108864 bytes; draw fewer "
                  "screens, or write pages of 16 screens with --pages",
                  "out.txt",
                  0,
                  0},
        // 817 screens of 16x2, 1282 shapes each: 1047395 shapes, 2^20 less 1181.
        LimitCase{"SvgAtItsLimit",
                  {"preview", "--rom=a00", "-i", "%i", "-o", "%d/out.svg"},
                  Screens(817),
                  "",
                  "out.svg",
                  1047395,
                  0},
        LimitCase{"SvgOneScreenPast",
                  {"preview", "--rom=a00", "-i", "%i", "-o", "%d/out.svg"},
                  Screens(818),
                  "an SVG of 1048677 shapes is past the limit of 1048576 shapes; draw fewer "
                  "screens, or write pages of 16 screens with --pages",
                  "out.svg",
                  0,
                  0},
        // 74 screens: 1244 x 26882 pixels, 2^25 less 113224.
        LimitCase{"PngAtItsLimit",
                  {"preview", "--rom=a00", "-i", "%i", "-o", "%d/out.png"},
                  Screens(74),
                  "",
                  "out.png",
                  1244,
                  26882},
        LimitCase{"PngOneScreenPast",
                  {"preview", "--rom=a00", "-i", "%i", "-o", "%d/out.png"},
                  Screens(75),
                  "a PNG of 1244x27245 pixels is past the limit of 33554432 pixels; draw fewer "
                  "screens, or write pages of 16 screens with --pages",
                  "out.png",
                  0,
                  0},
        // lcd's one run writes none of its files when its picture is refused.
        LimitCase{"OneRunPngPast",
                  {"lcd", "--rom=a00", "-i", "%i", "--header-output=%d/out.h",
                   "--source-output=%d/out.c", "--preview-output=%d/out.png"},
                  Screens(75),
                  "a PNG of 1244x27245 pixels is past the limit of 33554432 pixels; draw fewer "
                  "screens, or write pages of 16 screens with --preview-pages",
                  "out.png",
                  0,
                  0},
        // Digits: a message's three lines of 5 characters a digit (the last 4) and a blank
        // line; 8 shapes a digit, its name and its panel.
        LimitCase{"DigitsTextPast",
                  {"preview", "--segments", "-i", "%i", "-o", "%d/out.txt"},
                  "m = " + std::string(4473925, '8') + "\n",
                  "a text of 67108876 bytes is past the limit of 67108864 bytes; draw fewer "
                  "messages, or write pages of 16 messages with --pages",
                  "out.txt",
                  0,
                  0},
        // Refused from the text's length before it is converted: 8950000 characters light
        // 4475000 positions at the least, a character and a dot after it each.
        LimitCase{"DigitsTextPastWhateverTheirDots",
                  {"preview", "--segments", "-i", "%i", "-o", "%d/out.txt"},
                  "m = " + Many(8950000, '.').replace(0, 1, "8") + "\n",
                  "a text of at least 67125001 bytes is past the limit of 67108864 bytes; draw "
                  "fewer messages, or write pages of 16 messages with --pages",
                  "out.txt",
                  0,
                  0},
        LimitCase{"DigitsPageOfOneMessagePast",
                  {"preview", "--segments", "-i", "%i", "--pages", "-o", "%d/0001.txt"},
                  "a = 1\nm = " + Many(8950000, '8') + "\n",
                  "message 'm': a text of at least 67125001 bytes is past the limit of 67108864 "
                  "bytes",
                  "0001.txt",
                  0,
                  0},
        LimitCase{"DigitsSvgPast",
                  {"preview", "--segments", "-i", "%i", "-o", "%d/out.svg"},
                  "m = " + std::string(131072, '8') + "\n",
                  "an SVG of 1048579 shapes is past the limit of 1048576 shapes; draw fewer "
                  "messages, or write pages of 16 messages with --pages",
                  "out.svg",
                  0,
                  0},
        LimitCase{"DigitsSvgAtItsLimit",
                  {"preview", "--segments", "-i", "%i", "-o", "%d/out.svg"},
                  "m = " + std::string(131071, '8') + "\n",
                  "",
                  "out.svg",
                  1048571,
                  0}),
    [](const auto& row) { return std::string(row.param.name); });

// The screens' names a page of text holds, in order.
std::vector<std::string> ScreenNames(const std::string& page) {
    std::vector<std::string> names;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.front() == '[') {
            names.push_back(line.substr(1, line.size() - 2));
        }
    }
    return names;
}

std::vector<std::string> Names(std::size_t first, std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = first; i < first + count; ++i) {
        names.push_back("s" + std::to_string(i));
    }
    return names;
}

struct PagesCase {
    const char* name;
    std::size_t screens;
    std::vector<std::size_t> pageScreens; // each page's count, in order
};

void PrintTo(const PagesCase& row, std::ostream* out) {
    *out << row.name;
}

class PreviewPages : public PreviewFiles, public testing::WithParamInterface<PagesCase> {};

// N screens make ceil(N / 16) pages, at least one, each of the screens in order; the pages of
// an earlier run past them go, and every other file of the folder stays.
TEST_P(PreviewPages, SplitTheScreensInOrderAndRemoveStalePages) {
    const PagesCase& row = GetParam();
    const fs::path pages = m_folder / "pages";
    fs::create_directory(pages);
    const std::vector<std::string> kept{"0000.txt",     "00004.txt", "0001.png",
                                        "0004.txt.old", "notes.txt", "p0004.txt"};
    for (const std::string& name : kept) {
        Put(pages / name, "kept");
    }
    for (const char* stale : {"0004.txt", "0005.txt", "0010.txt", "12345.txt"}) {
        Put(pages / stale, "stale");
    }
    fs::create_directory(pages / "0009.txt");
    const ProgramResult result =
        Run({"preview", "--rom=a00", "-i", "%i", "--pages", "-o", "%d/pages/0001.txt"},
            Screens(row.screens));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::vector<std::string> expected = kept;
    expected.emplace_back("0009.txt");
    std::size_t first = 0;
    for (std::size_t page = 0; page < row.pageScreens.size(); ++page) {
        const std::string name = "000" + std::to_string(page + 1) + ".txt";
        expected.push_back(name);
        // A file without screens is one screen of no name.
        EXPECT_EQ(ScreenNames(Slurp(pages / name)), row.screens == 0
                                                        ? std::vector<std::string>{""}
                                                        : Names(first, row.pageScreens[page]))
            << name;
        first += row.pageScreens[page];
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(pages), expected);
    EXPECT_TRUE(fs::is_directory(pages / "0009.txt"));
}

INSTANTIATE_TEST_SUITE_P(Counts, PreviewPages,
                         testing::Values(PagesCase{"NoScreens", 0, {1}},
                                         PagesCase{"OneScreen", 1, {1}},
                                         PagesCase{"OnePageFull", 16, {16}},
                                         PagesCase{"OneScreenOver", 17, {16, 1}},
                                         PagesCase{"ThreePages", 35, {16, 16, 3}},
                                         PagesCase{"ThreePagesFull", 48, {16, 16, 16}}),
                         [](const auto& row) { return std::string(row.param.name); });

// A page is the picture that -o of its screens alone draws, byte for byte; a folder that is
// not there yet is made.
TEST_F(PreviewFiles, APageIsThePictureOfItsScreensAlone) {
    const std::string all = Screens(20);
    std::string second;
    for (std::size_t i = 16; i < 20; ++i) {
        second += "[s" + std::to_string(i) + "]\nm" + std::to_string(i) + " = x\n";
    }
    for (const char* extension : {"txt", "svg", "png"}) {
        const std::string page = std::string("%d/new/folder/0001.") + extension;
        ProgramResult result = Run({"preview", "-i", "%i", "--pages", "-o", page}, all);
        ASSERT_EQ(result.status, 0) << result.err;
        result = Run({"preview", "-i", "%i", "-o", std::string("%d/alone.") + extension}, second);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Slurp(m_folder / "new" / "folder" / (std::string("0002.") + extension)),
                  Slurp(m_folder / (std::string("alone.") + extension)))
            << extension;
    }
}

// The largest display, names of 150 letters, a marked cell on every row (é written as e), the
// Cyrillic ROM's caption: a full page stays within each format's limit.
TEST_F(PreviewFiles, AFullPageOfTheLargestDisplayIsWithinTheLimits) {
    std::string messages;
    for (std::size_t i = 0; i < 16; ++i) {
        std::string name = "s" + std::to_string(i);
        name.resize(150, 'n');
        messages += "[" + name + "]\n";
        for (int row = 0; row < 4; ++row) {
            messages += "m" + std::to_string(i) + "_" + std::to_string(row) + " = " +
                        std::string(40, 'X') + "\n";
        }
    }
    for (const char* extension : {"txt", "svg", "png"}) {
        const ProgramResult result = Run({"preview", "--size=40x4", "--no-cgram", "-i", "%i",
                                          "--pages", "-o", std::string("%d/0001.") + extension},
                                         messages);
        EXPECT_EQ(result.status, 0) << extension << result.err;
        EXPECT_TRUE(fs::exists(m_folder / (std::string("0001.") + extension))) << extension;
        EXPECT_FALSE(fs::exists(m_folder / (std::string("0002.") + extension))) << extension;
    }
}

// A page is never a file the run reads: a page that would replace the messages is an error,
// and messages where a stale page would be are kept.
TEST_F(PreviewFiles, APageIsNeverAFileTheRunReads) {
    Put(m_folder / "0002.txt", Screens(40));
    ProgramResult result =
        Run({"preview", "-i", "%d/0002.txt", "--pages", "-o", "%d/0001.txt"}, "");
    EXPECT_EQ(result.status, 2);
    // The names as given, "%d/" and all, on every system.
    const std::string given = Utf8(m_folder) + "/0002.txt";
    EXPECT_EQ(result.err, "displaycodes: output file '" + given + "' is the input file '" + given +
                              "'\nTry 'displaycodes --help'.\n");
    EXPECT_FALSE(fs::exists(m_folder / "0001.txt"));
    Put(m_folder / "0005.txt", Screens(3));
    result = Run({"preview", "-i", "%d/0005.txt", "--pages", "-o", "%d/0001.txt"}, "");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Slurp(m_folder / "0005.txt"), Screens(3));
    EXPECT_FALSE(fs::exists(m_folder / "0002.txt"));
}

// lcd's one run writes the pages that preview writes, beside its header and source.
TEST_F(PreviewFiles, OneRunWritesThePagesPreviewWrites) {
    const std::string messages = Screens(20);
    ProgramResult result =
        Run({"lcd", "--rom=a00", "-i", "%i", "--header-output=%d/texts.h",
             "--source-output=%d/texts.c", "--preview-output=%d/one/0001.png", "--preview-pages"},
            messages);
    ASSERT_EQ(result.status, 0) << result.err;
    result =
        Run({"preview", "--rom=a00", "-i", "%i", "--pages", "-o", "%d/apart/0001.png"}, messages);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(FilesIn(m_folder / "one"), (std::vector<std::string>{"0001.png", "0002.png"}));
    for (const char* page : {"0001.png", "0002.png"}) {
        EXPECT_EQ(Slurp(m_folder / "one" / page), Slurp(m_folder / "apart" / page)) << page;
    }
    EXPECT_TRUE(fs::exists(m_folder / "texts.h"));
    EXPECT_TRUE(fs::exists(m_folder / "texts.c"));
}

struct PagesUsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* error;
};

void PrintTo(const PagesUsageCase& row, std::ostream* out) {
    *out << row.name;
}

class PagesUsage : public PreviewFiles, public testing::WithParamInterface<PagesUsageCase> {};

// The first page's name says the folder and the format; nothing is written without it.
TEST_P(PagesUsage, NeedsTheFirstPagesName) {
    const PagesUsageCase& row = GetParam();
    std::string error = row.error;
    const std::string folder = Utf8(m_folder);
    for (auto at = error.find("%d"); at != std::string::npos; at = error.find("%d")) {
        error.replace(at, 2, folder);
    }
    const ProgramResult result = Run(row.args, "m = x\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "displaycodes: " + error + "\nTry 'displaycodes --help'.\n");
    EXPECT_EQ(FilesIn(m_folder), std::vector<std::string>{"texts.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Errors, PagesUsage,
    testing::Values(
        PagesUsageCase{"NoOutput", {"preview", "-i", "%i", "--pages"}, "--pages requires --output"},
        PagesUsageCase{"NotTheFirstPage",
                       {"preview", "-i", "%i", "--pages", "-o", "%d/screens.png"},
                       "-o with --pages takes the first page's name, 0001.png in the pages' "
                       "folder, not '%d/screens.png'"},
        PagesUsageCase{"SecondPage",
                       {"preview", "-i", "%i", "--pages", "-o", "%d/0002.txt"},
                       "-o with --pages takes the first page's name, 0001.txt in the pages' "
                       "folder, not '%d/0002.txt'"},
        PagesUsageCase{"FormatOtherThanTheName",
                       {"preview", "-i", "%i", "--pages", "--format=svg", "-o", "%d/0001.txt"},
                       "-o with --pages takes the first page's name, 0001.svg in the pages' "
                       "folder, not '%d/0001.txt'"},
        PagesUsageCase{"StandardOutput",
                       {"preview", "-i", "%i", "--pages", "-o", "-"},
                       "-o with --pages takes the first page's name, 0001.txt in the pages' "
                       "folder, not '-'"},
        PagesUsageCase{"OneRunNotTheFirstPage",
                       {"lcd", "-i", "%i", "--preview-output=%d/x0001.png", "--preview-pages"},
                       "--preview-output with --preview-pages takes the first page's name, "
                       "0001.png in the pages' folder, not '%d/x0001.png'"},
        PagesUsageCase{"OneRunWithoutPreview",
                       {"lcd", "-i", "%i", "--preview-pages"},
                       "--preview-pages requires --preview-output"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace

#include "AtomicFile.h"
#include "LowerCase.h"
#include "SegmentCode.h"
#include "SettingsFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace segpick {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs `body` in a forked child and gives its exit code (-1 if it died).
int runInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool underSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// The file the program writes with the initial masks and "Invert" unchecked.
const std::string kDefaultFile{"\x20\x20\x31\x36\x20\x20\x36\x34\x20\x20\x20\x31\x20\x20\x20\x38"
                               "\x20\x20\x20\x32\x20\x20\x33\x32\x20\x31\x32\x38\x20\x20\x20\x34"
                               "\x0D\x0A\x46\x41\x4C\x53\x45\x0D\x0A"};

TEST(CodeLabel, ShowsTheNumberInDecimalAndHex) {
    struct Case {
        int code;
        bool invert;
        const char* text;
    };
    const Case cases[] = {
        {0, false, "0. ,   0x00"},     {16, false, "16. ,   0x10"},   {10, false, "10. ,   0x0A"},
        {100, false, "100. ,   0x64"}, {171, false, "171. ,   0xAB"}, {255, false, "255. ,   0xFF"},
        {16, true, "239. ,   0xEF"},   {0, true, "255. ,   0xFF"},    {255, true, "0. ,   0x00"},
        {84, true, "171. ,   0xAB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << (c.invert ? " inverted" : ""));
        EXPECT_EQ(codeLabelText(static_cast<std::uint8_t>(c.code), c.invert), c.text);
    }
}

TEST(Segments, TogglingComposesTheCodeFromTheMasks) {
    // Segments C, E, D, F and G with the initial masks.
    std::uint8_t code = 0;
    for (const std::size_t segment : {2U, 4U, 3U, 5U, 6U}) {
        code = toggledCode(code, kInitialMasks[segment]);
    }
    EXPECT_EQ(code, 171);
    const std::string lit = [&] {
        std::string s;
        for (std::size_t i = 0; i < kSegmentCount; ++i) {
            s += segmentLit(code, kInitialMasks[i]) ? static_cast<char>('A' + i) : '.';
        }
        return s;
    }();
    EXPECT_EQ(lit, "..CDEFG.");

    EXPECT_EQ(toggledCode(code, kInitialMasks[2]), 170) << "a second press clears the bit";
    // Masks from a hand-edited file need not be single bits.
    EXPECT_EQ(toggledCode(0b0101, 0b0011), 0b0110);
    EXPECT_TRUE(segmentLit(0b0010, 0b0011));
    EXPECT_FALSE(segmentLit(0xFF, 0));
    EXPECT_EQ(toggledCode(0x5A, 0), 0x5A);
}

TEST(Segments, MaskToBitOnlyKnowsSingleBits) {
    for (unsigned mask = 0; mask < 256; ++mask) {
        const int expected = std::popcount(mask) == 1 ? std::countr_zero(mask) : -1;
        EXPECT_EQ(maskToBit(static_cast<std::uint8_t>(mask)), expected) << "mask " << mask;
    }
}

TEST(Paths, ApplicationTitleFromProgramFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"SegPick.exe", "Segpick"},      {"C:/Tools/SegPick.exe", "Segpick"},
        {"/usr/bin/segpick", "segpick"}, {"/opt/v1.2/SEGPICK", "Segpick"},
        {"/opt/Seg.Pick.exe", "Seg"},    {"/opt/x/segPick_Window_Test", "segpick_window_test"},
    };
    for (const auto& [path, title] : cases) {
        EXPECT_EQ(applicationTitle(path), title) << path;
    }
}

// Every letter after the first is lowered, not only A to Z; bytes that are no UTF-8 pass
// unchanged and the letters around them are still lowered.
TEST(Paths, ApplicationTitleLowersEveryLetter) {
    const std::pair<std::string, std::string> cases[] = {
        {"/opt/СЕГПИК", "Сегпик"},
        {"/opt/сЕГПИК.exe", "сегпик"},
        {"/opt/ÉCOLE", "École"},
        {"/opt/ΣΕΓΠΙΚ", "Σεγπικ"},
        {"/opt/ÖSTERSUND", "Östersund"},
        {"/opt/X\U00010400", "X\U00010428"},
        {std::string("/opt/\xE9") + "CRAN", std::string("\xE9") + "cran"},
        {std::string("/opt/AB\xC0\xAF") + "CD", std::string("Ab\xC0\xAF") + "cd"},
        {std::string("/opt/\xD0\x9F") + "\xD0", std::string("\xD0\x9F") + "\xD0"},
    };
    for (const auto& [path, title] : cases) {
        EXPECT_EQ(applicationTitle(path), title) << path;
    }
}

TEST(Paths, LowerCaseMapping) {
    // Run edges and the odd ones out of the table.
    const std::pair<char32_t, char32_t> cases[] = {
        {U'A', U'a'},
        {U'Z', U'z'},
        {U'[', U'['},
        {U'a', U'a'},
        {U'\u00D7', U'\u00D7'},
        {U'\u00DE', U'\u00FE'},
        {U'\u00DF', U'\u00DF'},
        {U'\u0100', U'\u0101'},
        {U'\u0101', U'\u0101'},
        {U'\u0130', U'i'},
        {U'\u01C5', U'\u01C6'},
        {U'\u0401', U'\u0451'},
        {U'\u0410', U'\u0430'},
        {U'\u042F', U'\u044F'},
        {U'\u0460', U'\u0461'},
        {U'\u0461', U'\u0461'},
        {U'\u212A', U'k'},
        {U'\u2126', U'\u03C9'},
        {U'\uFF21', U'\uFF41'},
        {U'\U00010400', U'\U00010428'},
        {U'\U0001E921', U'\U0001E943'},
        {U'\U0001E922', U'\U0001E922'},
        {U'\U0010FFFF', U'\U0010FFFF'},
    };
    for (const auto& [upper, lower] : cases) {
        EXPECT_EQ(static_cast<unsigned>(toLowerCase(upper)), static_cast<unsigned>(lower))
            << std::hex << static_cast<unsigned>(upper);
    }
}

TEST(Paths, SettingsFileBesideTheProgram) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/segpick/segpick", "/opt/segpick/segpick.sav"},
        {"/opt/segpick/segpick.exe", "/opt/segpick/segpick.sav"},
        {"/opt/v1.2/segpick", "/opt/v1.2/segpick.sav"},
        {"/opt/seg.pick.bin", "/opt/seg.pick.sav"},
        {"/opt/name.", "/opt/name.sav"},
        {"/opt/.hidden", "/opt/.sav"},
        {"segpick", "segpick.sav"},
    };
    for (const auto& [program, settings] : cases) {
        EXPECT_EQ(settingsPathFor(program), settings) << program;
    }
}

TEST(SaveFormat, MatchesTheFileOfEarlierVersions) {
    EXPECT_EQ(formatSettings({kInitialMasks, false}), kDefaultFile);
    EXPECT_EQ(kDefaultFile.size(), 41U);

    const std::string checked = formatSettings({kInitialMasks, true});
    EXPECT_EQ(checked, kDefaultFile.substr(0, 34) + "TRUE\r\n");
    EXPECT_EQ(checked.size(), 40U);

    Masks assigned = kInitialMasks;
    assigned[0] = 1;
    EXPECT_EQ(formatSettings({assigned, false}).substr(0, 8), "   1  64");

    EXPECT_EQ(formatSettings({{0, 255, 100, 7, 0, 0, 0, 128}, false}),
              "   0 255 100   7   0   0   0 128\r\nFALSE\r\n");
}

struct LoadCase {
    const char* name;
    std::string_view text;
    Masks masks;
    bool invert;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class Loader : public testing::TestWithParam<LoadCase> {};

TEST_P(Loader, ReadsMasksAndFlag) {
    const LoadCase& c = GetParam();
    const Settings loaded = parseSettings(c.text);
    EXPECT_EQ(loaded.masks, c.masks);
    EXPECT_EQ(loaded.invert, c.invert);
}

constexpr Masks kInit = kInitialMasks;
constexpr Masks kZero{};

const LoadCase kLoadCases[] = {
    {"EmptyFile", "", kZero, false},
    {"DefaultFile", kDefaultFile, kInit, false},
    {"CheckedFile", "  16  64   1   8   2  32 128   4\r\nTRUE\r\n", kInit, true},
    {"OneIntegerALine", "16\r\n64\r\n1\r\n8\r\n2\r\n32\r\n128\r\n4\r\nTRUE\r\n", kInit, true},
    {"IntegersOverTwoLines", "16 64 1 8\r\n2 32 128 4 rest\r\nTRUE\r\n", kInit, true},
    {"OnlyTwoIntegers", "16 64", {16, 64}, false},
    {"FlagLineReadAsAMask", "16 64\r\nTRUE\r\n", {16, 64}, false},
    {"LfOnlyLineEnds", "16 64 1 8 2 32 128 4\nTRUE\n", kInit, false},
    {"CrWithoutLf", "16 64 1 8 2 32 128 4\rTRUE\r", kInit, true},
    {"EmptyLineBeforeFlag", "16 64 1 8 2 32 128 4\r\r\nTRUE\r\n", kInit, false},
    {"ExtraIntegersSkipped", "16 64 1 8 2 32 128 4 99 98\r\nTRUE\r\n", kInit, true},
    {"TextAfterLine2Ignored", "16 64 1 8 2 32 128 4\r\nFALSE\r\nTRUE\r\n", kInit, false},
    {"OutOfByteRange",
     "300 -1 256 -256 511 -255 1000 65535",
     {44, 255, 0, 0, 255, 1, 232, 255},
     false},
    {"Int32Limits",
     "2147483647 -2147483647 2147483648 -2147483649 -2147483648 +2147483647",
     {255, 1, 0, 0, 0, 255},
     false},
    {"HexPrefixes",
     "$10 x20 X30 0x40 0X50 $ff 0xAb $FFFFFFFF",
     {16, 32, 48, 64, 80, 255, 171, 255},
     false},
    {"HexLeadingZerosAndLongest",
     "$000000000000000000000000000001F 0x00000000FFFFFF07",
     {31, 7},
     false},
    {"HexInvalid", "$ 0x -$10 +0x10 $1000000FF $G 0x1g x-1", kZero, false},
    {"Signs", "+16 -0 +0 - + --1 1- +-1", {16}, false},
    {"Garbage", "abc 16 1e3 0.5 12abc 0b11 ' 8", {0, 16, 0, 0, 0, 0, 0, 8}, false},
    {"InvalidTokenThenNextField", "junk 64\r\nTRUE\r\n", {0, 64}, false},
    {"LongTokenSplitAfter32Chars",
     "0000000000000000000000000000001600000064 1",
     {16, 64, 1},
     false},
    {"ControlCharsAreBlanks",
     "\t16\x01\x0b"
     "64\0 1\x1f"
     "8"sv,
     {16, 64, 1, 8},
     false},
    {"HighBytesBelongToTokens",
     "\xff"
     "16 64",
     {0, 64},
     false},
    {"CtrlZWhileSkipping", "16 64 \x1a 1 8 2 32 128 4\r\nTRUE\r\n", {16, 64}, false},
    {"CtrlZEndsAToken",
     "16 6\x1a"
     "4 1 8",
     {16, 6},
     false},
    {"CtrlZBeforeLineEnd", "16 64 1 8 2 32 128 4 \x1a\r\nTRUE\r\n", kInit, false},
    {"CtrlZOnFlagLine", "16 64 1 8 2 32 128 4\r\n\x1aTRUE\r\n", kInit, false},
};

INSTANTIATE_TEST_SUITE_P(Files, Loader, testing::ValuesIn(kLoadCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Loader, FlagChecksOnlyWhenItStartsWithT) {
    const std::pair<const char*, bool> cases[] = {
        {"TRUE", true}, {"true", true}, {"T", true},      {"tomorrow", true}, {"FALSE", false},
        {"yes", false}, {"1", false},   {" TRUE", false}, {"", false},        {"\tTRUE", false},
    };
    for (const auto& [flag, checked] : cases) {
        const std::string text =
            "  16  64   1   8   2  32 128   4\r\n" + std::string(flag) + "\r\n";
        EXPECT_EQ(parseSettings(text).invert, checked) << '"' << flag << '"';
    }
}

TEST(Loader, WhatWasSavedComesBack) {
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 2000; ++round) {
        Settings saved;
        for (std::uint8_t& mask : saved.masks) {
            mask = static_cast<std::uint8_t>(byte(random));
        }
        saved.invert = (round & 1) != 0;
        ASSERT_EQ(parseSettings(formatSettings(saved)), saved) << formatSettings(saved);
    }
}

class SettingsFolder : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "segpick-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = folder_ / "segpick.sav";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder_, ignored);
    }

    // Everything in the folder, to catch temporaries left behind.
    [[nodiscard]] std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
    fs::path path_;
};

using Names = std::vector<std::string>;

TEST_F(SettingsFolder, LoadGivesNothingWhenThereIsNoFile) {
    EXPECT_EQ(loadSettingsFile(path_.string()), std::nullopt);
    fs::create_directory(path_);
    EXPECT_EQ(loadSettingsFile(path_.string()), std::nullopt) << "a folder is no settings file";
}

TEST_F(SettingsFolder, SaveThenLoadThroughTheFile) {
    const Settings saved{{1, 1, 2, 4, 8, 16, 32, 64}, true};
    ASSERT_TRUE(saveSettingsFile(path_.string(), saved));
    EXPECT_EQ(readFile(path_), formatSettings(saved));
    EXPECT_EQ(loadSettingsFile(path_.string()), saved);
    EXPECT_EQ(entries(), Names{"segpick.sav"});
}

TEST_F(SettingsFolder, NewFileGetsTheUsualPermissions) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(writeFileAtomically(path_.string(), kDefaultFile));
    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(readFile(path_), kDefaultFile);
}

TEST_F(SettingsFolder, ReplacedFileKeepsItsPermissions) {
    writeFile(path_, "old text that is longer than the new one, much longer\r\n");
    ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(path_.string(), "new\r\n"));
    EXPECT_EQ(readFile(path_), "new\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    EXPECT_EQ(entries(), Names{"segpick.sav"});
}

TEST_F(SettingsFolder, SymlinkedFileIsReplacedBehindTheLink) {
    const fs::path real = folder_ / "real.sav";
    writeFile(real, "old\r\n");
    fs::create_symlink(real, path_);
    ASSERT_TRUE(writeFileAtomically(path_.string(), "new\r\n"));
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(readFile(real), "new\r\n");
}

TEST_F(SettingsFolder, PathsThatCannotHoldTheFileAreLeftAlone) {
    fs::create_directory(path_);
    EXPECT_FALSE(writeFileAtomically(path_.string(), kDefaultFile)) << "a folder at the path";
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_TRUE(fs::is_empty(path_));

    const fs::path plain = folder_ / "file";
    writeFile(plain, "plain");
    EXPECT_FALSE(writeFileAtomically((plain / "segpick.sav").string(), kDefaultFile))
        << "a regular file on the way";
    EXPECT_EQ(readFile(plain), "plain");

    EXPECT_FALSE(writeFileAtomically((folder_ / "missing" / "segpick.sav").string(), kDefaultFile));
    EXPECT_EQ(entries(), (Names{"file", "segpick.sav"}));
}

TEST_F(SettingsFolder, ReadOnlyFileIsNotReplaced) {
    writeFile(path_, kDefaultFile);
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    // The folder stays writable, so only the file's own permission can stop the save.
    ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);
    const int rc = runInChild([&] {
        // root may write anything: check as an ordinary user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return 2;
        }
        return writeFileAtomically(path_.string(), "new\r\n") ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(readFile(path_), kDefaultFile);
    EXPECT_EQ(entries(), Names{"segpick.sav"});
}

TEST_F(SettingsFolder, WriteFailingMidwayKeepsTheEarlierFile) {
    writeFile(path_, kDefaultFile);
    const int rc = runInChild([&] {
        // Files may grow to 10 bytes only; the write then fails with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        return saveSettingsFile(path_.string(), {{1, 2, 4, 8, 16, 32, 64, 128}, true}) ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(readFile(path_), kDefaultFile);
    EXPECT_EQ(entries(), Names{"segpick.sav"});
}

TEST_F(SettingsFolder, LargeFileIsStreamed) {
    {
        std::ofstream out(path_, std::ios::binary);
        out << "  16  64   1   8   2  32 128   4 ";
        const std::string digits(1 << 20, '7');
        for (int mib = 0; mib < 50; ++mib) {
            out << digits;
        }
        out << "\r\nTRUE\r\n";
    }
    EXPECT_EQ(loadSettingsFile(path_.string()), (Settings{kInitialMasks, true}));

    if (underSanitizer()) {
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit a data limit";
    }
    // With the data segment capped well below the file's size, holding the
    // whole file in memory would fail.
    const int rc = runInChild([&] {
        const rlimit limit{32U << 20, 32U << 20};
        if (::setrlimit(RLIMIT_DATA, &limit) != 0) {
            return 2;
        }
        try {
            return loadSettingsFile(path_.string()) == Settings{kInitialMasks, true} ? 0 : 1;
        } catch (...) {
            return 3;
        }
    });
    EXPECT_EQ(rc, 0);
}

} // namespace
} // namespace segpick

#include "FileSystem.h"
#include "LowerCase.h"
#include "SegmentCode.h"
#include "SettingsFile.h"
#include "SettingsLocation.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
        // A long line 1 that ends within the first MiB, then fifty MiB after line 2.
        out << "  16  64   1   8   2  32 128   4 " << std::string(900 << 10, '7') << "\r\nTRUE\r\n";
        const std::string digits(1 << 20, '7');
        for (int mib = 0; mib < 50; ++mib) {
            out << digits;
        }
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

// What lies at a path without following a link: the kind and, for a link, where it points.
std::string describe(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return "nothing";
    }
    if (S_ISLNK(info.st_mode)) {
        return "link to " + fs::read_symlink(path).string();
    }
    if (S_ISFIFO(info.st_mode)) {
        return "fifo";
    }
    if (S_ISCHR(info.st_mode)) {
        return "char " + std::to_string(major(info.st_rdev)) + ":" +
               std::to_string(minor(info.st_rdev));
    }
    if (S_ISDIR(info.st_mode)) {
        return "folder";
    }
    return S_ISREG(info.st_mode) ? "file" : "other";
}

// Drops root's rights in a forked child, so that permissions count.
bool becomeNobody() {
    return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
}

struct SpecialCase {
    const char* name;
    bool throughLink; // the settings path is a link to the special file
    char kind; // 'p' a FIFO with a reader, 'q' one without, 'c' a character node, 'd' a folder
};

class SpecialTarget : public testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialTarget, IsNeitherWrittenNorReplaced) {
    const SpecialCase& c = GetParam();
    std::string pattern = (fs::temp_directory_path() / "segpick-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const fs::path special = folder / (c.throughLink ? "special" : "segpick.sav");
    const fs::path path = folder / "segpick.sav";
    int reader = -1;
    switch (c.kind) {
    case 'p':
    case 'q':
        ASSERT_EQ(::mkfifo(special.c_str(), 0666), 0);
        if (c.kind == 'p') {
            reader = ::open(special.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
        }
        break;
    case 'c':
        // The numbers of the null device: harmless if it were ever written.
        if (::mknod(special.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            fs::remove_all(folder);
            GTEST_SKIP() << "no right to make a device node here";
        }
        break;
    default:
        fs::create_directory(special);
        break;
    }
    if (c.throughLink) {
        fs::create_symlink("special", path);
    }
    const std::string before = describe(path);
    const std::string specialBefore = describe(special);

    EXPECT_FALSE(writeFileAtomically(path.string(), kDefaultFile));
    EXPECT_EQ(describe(path), before);
    EXPECT_EQ(describe(special), specialBefore);
    if (reader >= 0) {
        char byte = 0;
        EXPECT_LE(::read(reader, &byte, 1), 0) << "the FIFO's reader got data";
        ::close(reader);
    }
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++count;
    }
    EXPECT_EQ(count, c.throughLink ? 2U : 1U) << "a temporary file was left";
    fs::remove_all(folder);
}

const SpecialCase kSpecialCases[] = {
    {"FifoWithReader", false, 'p'}, {"FifoWithoutReader", false, 'q'},
    {"CharacterNode", false, 'c'},  {"LinkToFifoWithReader", true, 'p'},
    {"LinkToFifo", true, 'q'},      {"LinkToCharacterNode", true, 'c'},
    {"LinkToFolder", true, 'd'},
};

INSTANTIATE_TEST_SUITE_P(Save, SpecialTarget, testing::ValuesIn(kSpecialCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SettingsFolder, DanglingLinkGetsTheFileItNames) {
    fs::create_directory(folder_ / "sub");
    const std::pair<std::string, std::string> cases[] = {
        // link text, the file that must appear
        {"real.sav", "real.sav"},
        {"sub/real.sav", "sub/real.sav"},
        {"sub/../sub/deep.sav", "sub/deep.sav"},
        {(folder_ / "absolute.sav").string(), "absolute.sav"},
        {"chain", "end.sav"}, // chain -> end.sav
    };
    fs::create_symlink("end.sav", folder_ / "chain");
    for (const auto& [target, made] : cases) {
        fs::remove(path_);
        fs::create_symlink(target, path_);
        EXPECT_TRUE(writeFileAtomically(path_.string(), kDefaultFile)) << target;
        EXPECT_EQ(describe(path_), "link to " + target);
        EXPECT_EQ(readFile(folder_ / made), kDefaultFile) << target;
    }
    // Nothing else was made, temporaries included.
    EXPECT_EQ(entries(),
              (Names{"absolute.sav", "chain", "end.sav", "real.sav", "segpick.sav", "sub"}));
    std::vector<std::string> inSub;
    for (const auto& entry : fs::directory_iterator(folder_ / "sub")) {
        inSub.push_back(entry.path().filename().string());
    }
    std::sort(inSub.begin(), inSub.end());
    EXPECT_EQ(inSub, (Names{"deep.sav", "real.sav"}));
}

TEST_F(SettingsFolder, DanglingLinkThatCannotBeFollowedIsLeftAlone) {
    const char* const targets[] = {"missing/real.sav", "segpick.sav" /* itself */};
    for (const char* target : targets) {
        fs::remove(path_);
        fs::create_symlink(target, path_);
        EXPECT_FALSE(writeFileAtomically(path_.string(), kDefaultFile)) << target;
        EXPECT_EQ(describe(path_), std::string("link to ") + target);
        EXPECT_EQ(entries(), Names{"segpick.sav"});
    }
}

TEST_F(SettingsFolder, DanglingLinkIsFilledAtOnceOrNotAtAll) {
    fs::create_symlink("real.sav", path_);
    const int rc = runInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        return writeFileAtomically(path_.string(), kDefaultFile) ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(describe(path_), "link to real.sav");
    EXPECT_EQ(entries(), Names{"segpick.sav"}) << "a part of the text was left behind";
}

struct InPlaceCase {
    const char* name;
    mode_t folderMode; // 0555: no new files; 01777: new files, but only owners replace theirs
    std::string_view before;
    std::string_view after;
};

class ReadOnlyFolder : public testing::TestWithParam<InPlaceCase> {};

// The folder and the file belong to root; the file may be written by all, but only an in-place
// rewrite can save it.
TEST_P(ReadOnlyFolder, WritableFileIsRewrittenInPlace) {
    const InPlaceCase& c = GetParam();
    if ((c.folderMode & S_ISVTX) != 0 && ::geteuid() != 0) {
        GTEST_SKIP() << "the sticky folder only stops a rename of a file someone else owns";
    }
    std::string pattern = (fs::temp_directory_path() / "segpick-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const fs::path path = folder / "segpick.sav";
    writeFile(path, c.before);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    struct stat was {};
    ASSERT_EQ(::stat(path.c_str(), &was), 0);

    const int rc = runInChild([&] {
        if (!becomeNobody()) {
            return 2;
        }
        if ((c.folderMode & 0222) == 0 && ::access(folder.c_str(), W_OK) == 0) {
            return 3;
        }
        return writeFileAtomically(path.string(), c.after) ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(readFile(path), c.after);
    struct stat now {};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(now.st_mode & 07777, 0666U);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "a temporary file was left";
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder);
}

const InPlaceCase kInPlaceCases[] = {
    {"Shorter", 0555, "  16  64   1   8   2  32 128   4\r\nFALSE\r\n",
     "   1   2   4   8  16  32  64 128\r\nTRUE\r\n"},
    {"Longer", 0555, "  16  64   1   8   2  32 128   4\r\nTRUE\r\n",
     "  16  64   1   8   2  32 128   4\r\nFALSE\r\n"},
    {"FromEmpty", 0555, "", "  16  64   1   8   2  32 128   4\r\nFALSE\r\n"},
    {"FromLongerText", 0555,
     std::string_view("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
                      "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"),
     "  16  64   1   8   2  32 128   4\r\nFALSE\r\n"},
    {"StickyFolder", 01777, "  16  64   1   8   2  32 128   4\r\nFALSE\r\n",
     "  16  64   1   8   2  32 128   4\r\nTRUE\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Save, ReadOnlyFolder, testing::ValuesIn(kInPlaceCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SettingsFolder, InPlaceRewriteThatCannotGrowKeepsTheEarlierText) {
    writeFile(path_, "TRUE\r\n");
    ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
    const int rc = runInChild([&] {
        if (!becomeNobody()) {
            return 2;
        }
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10}; // room for the old text, not for the new
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        return writeFileAtomically(path_.string(), kDefaultFile) ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(readFile(path_), "TRUE\r\n");
}

TEST_F(SettingsFolder, ReadOnlyFileInReadOnlyFolderIsLeftAlone) {
    writeFile(path_, kDefaultFile);
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
    const int rc = runInChild([&] {
        if (!becomeNobody()) {
            return 2;
        }
        return writeFileAtomically(path_.string(), "new\r\n") ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(readFile(path_), kDefaultFile);
}

// Only the first MiB counts: a flag or a digit beyond it is no part of the data.
TEST_F(SettingsFolder, DataEndsAfterTheFirstMebibyte) {
    constexpr std::size_t kMiB = 1 << 20;
    const std::string line1 = "  16  64   1   8   2  32 128   4";
    const struct {
        const char* name;
        std::size_t flagAt; // offset of the flag's "T"
        bool invert;
    } cases[] = {
        {"flag on the last byte", kMiB - 1, true},
        {"flag just beyond", kMiB, false},
        {"flag far beyond", 3 * kMiB, false},
    };
    for (const auto& c : cases) {
        // Spaces pad line 1; its CR LF comes right before the flag.
        std::string text = line1 + std::string(c.flagAt - line1.size() - 2, ' ') + "\r\nTRUE\r\n";
        writeFile(path_, text);
        EXPECT_EQ(loadSettingsFile(path_.string()), (Settings{kInitialMasks, c.invert})) << c.name;
    }
    // A number cut by the limit keeps only the digits before it.
    writeFile(path_, std::string(kMiB - 2, ' ') + "1234\r\nTRUE\r\n");
    EXPECT_EQ(loadSettingsFile(path_.string()), (Settings{{12}, false}));
}

TEST_F(SettingsFolder, HugeSparseFileLoadsAsFastAsAMissingOne) {
    using Clock = std::chrono::steady_clock;
    auto timeLoad = [&] {
        const auto start = Clock::now();
        const auto loaded = loadSettingsFile(path_.string());
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        return std::pair{loaded, took};
    };
    const auto [missing, missingTook] = timeLoad();
    EXPECT_EQ(missing, std::nullopt);

    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const bool grown = ::ftruncate(fd, off_t{10} * 1000 * 1000 * 1000) == 0;
    ::close(fd);
    if (!grown) {
        GTEST_SKIP() << "the temporary folder's file system has no room for a sparse 10 GB file";
    }
    const auto [huge, hugeTook] = timeLoad();
    EXPECT_EQ(huge, (Settings{kZero, false})) << "zero bytes are blanks: every mask is missing";
    std::cout << "load: missing file " << missingTook.count() << " ms, 10 GB of zeros "
              << hugeTook.count() << " ms\n";
    // Reading the whole file takes tens of seconds; a MiB takes milliseconds.
    EXPECT_LT(hugeTook.count(), 1000) << "the load read far more than the first MiB";
}

void PrintTo(const SpecialCase& c, std::ostream* out) {
    *out << c.name;
}

void PrintTo(const InPlaceCase& c, std::ostream* out) {
    *out << c.name;
}

// A temporary folder that an unprivileged child may enter; removed with all it holds.
class OpenFolder {
public:
    OpenFolder() {
        std::string pattern = (fs::temp_directory_path() / "segpick-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            fs::permissions(path_, fs::perms(0755));
        }
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
        }
        fs::remove_all(path_, ignored);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Hands a folder to the unprivileged user that the children become.
void giveToNobody(const fs::path& path) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
}

struct ProgramRun {
    int status = -1; // exit status, -1 when it did not exit
    std::string out; // what it printed, without the last line end
};

// Runs `program` in a forked child inside `folder`, with exactly the environment given. The
// child sets itself up with `prepare` (returning false ends it with status 120).
ProgramRun runProgram(
    const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder,
    const std::vector<std::string>& environment,
    const std::function<bool()>& prepare = [] { return true; }) {
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        if (::chdir(folder.c_str()) != 0 || !prepare()) {
            ::_exit(120);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& entry : environment) {
            envp.push_back(const_cast<char*>(entry.c_str()));
        }
        envp.push_back(nullptr);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(121);
    }
    ::close(channel[1]);
    ProgramRun run;
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) {
            run.out.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (run.out.ends_with('\n')) {
        run.out.pop_back();
    }
    return run;
}

// A copy of the settings probe at `path`, which stands in for the program file.
void placeProgram(const fs::path& path) {
    fs::copy_file(SEGPICK_PROBE_PATH, path, fs::copy_options::overwrite_existing);
    fs::permissions(path, fs::perms(0755));
}

bool isEmptyFolder(const fs::path& folder) {
    return fs::is_empty(folder);
}

TEST(ProgramPath, FolderNameThatIsNoTextStillWorks) {
    const OpenFolder root;
    const fs::path folder = root.path() / "caf\xE9 \xFF\xFE";
    fs::create_directory(folder);
    fs::create_directory(root.path() / "cwd");
    placeProgram(folder / "segpick");
    const std::string beside = (folder / "segpick.sav").string();
    const std::vector<std::string> env{"HOME=" + (root.path() / "home").string()};

    EXPECT_EQ(runProgram(folder / "segpick", {"where"}, root.path() / "cwd", env).out, beside);
    EXPECT_EQ(runProgram(folder / "segpick", {"save", "TRUE"}, root.path() / "cwd", env).status, 0);
    EXPECT_EQ(readFile(beside), formatSettings({kInitialMasks, true}));
    EXPECT_EQ(runProgram(folder / "segpick", {"load"}, root.path() / "cwd", env).out,
              formatSettings({kInitialMasks, true}));
    EXPECT_TRUE(isEmptyFolder(root.path() / "cwd")) << "nothing goes to the current folder";
}

TEST(ProgramPath, RemovedProgramFileKeepsItsName) {
    const OpenFolder root;
    placeProgram(root.path() / "segpick");
    const auto run = runProgram(root.path() / "segpick", {"forget-me", "where"}, root.path(), {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, (root.path() / "segpick.sav").string());
}

// Without /proc the program file cannot be found: nothing is loaded or saved, least of all in
// the current folder.
TEST(ProgramPath, UnknownProgramPathLoadsAndSavesNothing) {
    if (underSanitizer()) {
        GTEST_SKIP() << "the sanitizer's run-time cannot start without /proc";
    }
    const OpenFolder root;
    placeProgram(root.path() / "segpick");
    writeFile(root.path() / ".sav", formatSettings({{1, 2, 3, 4, 5, 6, 7, 8}, true}));
    writeFile(root.path() / "segpick.sav", formatSettings({{1, 2, 3, 4, 5, 6, 7, 8}, true}));
    auto hideProc = [] {
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
    };
    const auto probe = runProgram(root.path() / "segpick", {"where"}, root.path(), {}, hideProc);
    if (probe.status == 120) {
        GTEST_SKIP() << "no right to hide /proc in a mount namespace";
    }
    EXPECT_EQ(probe.out, "none");
    EXPECT_EQ(runProgram(root.path() / "segpick", {"load"}, root.path(), {}, hideProc).out, "none");
    EXPECT_EQ(runProgram(root.path() / "segpick", {"save"}, root.path(), {}, hideProc).status, 1);
    const auto untouched = formatSettings({{1, 2, 3, 4, 5, 6, 7, 8}, true});
    EXPECT_EQ(readFile(root.path() / ".sav"), untouched);
    EXPECT_EQ(readFile(root.path() / "segpick.sav"), untouched);
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 3);
}

struct ChoiceCase {
    const char* name;
    LocationFacts facts;
    SettingsLocation location;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

class LocationChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(LocationChoice, BesideTheProgramWhereItCanBeKept) {
    EXPECT_EQ(chooseSettingsLocation(GetParam().facts), GetParam().location);
}

const ChoiceCase kChoiceCases[] = {
    {"WritableFolder",
     {"/opt/seg/segpick", true, false, "/x", "/home/u"},
     {"/opt/seg/segpick.sav"}},
    {"WritableFileOnly",
     {"/usr/bin/segpick", false, true, "/x", "/home/u"},
     {"/usr/bin/segpick.sav"}},
    {"SystemInstall",
     {"/usr/bin/segpick", false, false, "/home/u/cfg", "/home/u"},
     {"/home/u/cfg/segpick/segpick.sav", true}},
    {"ProgramNameWithExtension",
     {"/usr/bin/seg.pick.bin", false, false, "/cfg/", "/home/u"},
     {"/cfg/segpick/seg.pick.sav", true}},
    {"XdgUnset",
     {"/usr/bin/segpick", false, false, std::nullopt, "/home/u/"},
     {"/home/u/.config/segpick/segpick.sav", true}},
    {"XdgRelative",
     {"/usr/bin/segpick", false, false, "cfg", "/home/u"},
     {"/home/u/.config/segpick/segpick.sav", true}},
    {"XdgEmpty",
     {"/usr/bin/segpick", false, false, "", "/home/u"},
     {"/home/u/.config/segpick/segpick.sav", true}},
    {"NoHomeAtAll", {"/usr/bin/segpick", false, false, "", "home"}, {"/usr/bin/segpick.sav"}},
    {"ProgramUnknown", {"", true, true, "/cfg", "/home/u"}, {}},
    {"ProgramPathRelative", {"bin/segpick", true, true, "/cfg", "/home/u"}, {}},
};

INSTANTIATE_TEST_SUITE_P(Settings, LocationChoice, testing::ValuesIn(kChoiceCases),
                         [](const auto& row) { return std::string(row.param.name); });

// An install the way a package makes it: the folder of the program belongs to root and is not
// writable; the user's home is the user's. Every run is the unprivileged user's.
class SystemInstall : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root_.path().empty());
        fs::create_directory(bin());
        fs::create_directory(home());
        giveToNobody(home());
        fs::create_directory(cwd());
        placeProgram(bin() / "segpick");
        fs::permissions(bin(), fs::perms(0555));
    }

    [[nodiscard]] fs::path bin() const { return root_.path() / "bin"; }
    [[nodiscard]] fs::path home() const { return root_.path() / "home"; }
    [[nodiscard]] fs::path cwd() const { return root_.path() / "cwd"; }
    [[nodiscard]] fs::path xdg() const { return home() / "xdg"; }

    ProgramRun run(const std::vector<std::string>& arguments,
                   std::vector<std::string> environment = {}) const {
        if (environment.empty()) {
            environment = {"HOME=" + home().string(), "XDG_CONFIG_HOME=" + xdg().string()};
        }
        return runProgram(bin() / "segpick", arguments, cwd(), environment, becomeNobody);
    }

    OpenFolder root_;
};

TEST_F(SystemInstall, ChoosesTheLocationOnce) {
    const std::string beside = (bin() / "segpick.sav").string();
    const std::string inXdg = (xdg() / "segpick" / "segpick.sav").string();
    const std::string inHome = (home() / ".config" / "segpick" / "segpick.sav").string();
    const std::vector<std::string> homeOnly{"HOME=" + home().string()};
    const std::vector<std::string> relativeXdg{"HOME=" + home().string(), "XDG_CONFIG_HOME=cfg"};

    EXPECT_EQ(run({"where"}).out, inXdg) << "read-only folder, no file";
    EXPECT_EQ(run({"where"}, homeOnly).out, inHome) << "XDG_CONFIG_HOME unset";
    EXPECT_EQ(run({"where"}, relativeXdg).out, inHome) << "XDG_CONFIG_HOME relative";
    EXPECT_EQ(run({"where"}, {"PATH=/bin"}).out, beside) << "no home known";

    fs::permissions(bin(), fs::perms(0755));
    writeFile(bin() / "segpick.sav", kDefaultFile);
    fs::permissions(bin(), fs::perms(0555));
    ASSERT_EQ(::chmod((bin() / "segpick.sav").c_str(), 0644), 0);
    EXPECT_EQ(run({"where"}).out, inXdg) << "a file beside that only root may write";
    ASSERT_EQ(::chmod((bin() / "segpick.sav").c_str(), 0666), 0);
    EXPECT_EQ(run({"where"}).out, beside) << "a writable file beside";

    fs::remove(bin() / "segpick.sav");
    fs::permissions(bin(), fs::perms(0777));
    EXPECT_EQ(run({"where"}).out, beside) << "a writable folder";
    EXPECT_TRUE(isEmptyFolder(cwd()));
}

TEST_F(SystemInstall, SettingsSurviveARestartInTheConfigFolder) {
    ASSERT_EQ(run({"load"}).out, "none");
    ASSERT_EQ(run({"save", "TRUE"}).status, 0);
    const fs::path saved = xdg() / "segpick" / "segpick.sav";
    EXPECT_EQ(readFile(saved), formatSettings({kInitialMasks, true}));
    EXPECT_EQ(run({"load"}).out, formatSettings({kInitialMasks, true}));
    // The folders made for it are the user's alone.
    for (const fs::path& made : {xdg(), xdg() / "segpick"}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700U) << made;
    }
    ASSERT_EQ(run({"save", "FALSE"}).status, 0);
    EXPECT_EQ(readFile(saved), kDefaultFile);
    EXPECT_TRUE(isEmptyFolder(cwd()));
    EXPECT_EQ(std::distance(fs::directory_iterator(bin()), fs::directory_iterator()), 1);
}

TEST_F(SystemInstall, WritableFileBesideTheProgramIsRewrittenThere) {
    fs::permissions(bin(), fs::perms(0755));
    writeFile(bin() / "segpick.sav", "junk that is longer than the settings are, by far, yes\r\n");
    fs::permissions(bin(), fs::perms(0555));
    ASSERT_EQ(::chmod((bin() / "segpick.sav").c_str(), 0666), 0);
    ASSERT_EQ(run({"save", "TRUE"}).status, 0);
    EXPECT_EQ(readFile(bin() / "segpick.sav"), formatSettings({kInitialMasks, true}));
    EXPECT_FALSE(fs::exists(xdg()));
}

TEST(WideText, Utf8AndUtf16RoundTrip) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"", u""},
        {"C:\\Program Files\\segpick.exe", u"C:\\Program Files\\segpick.exe"},
        {"D:\\\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB1\xD0\xBE\xD1\x80\xD1\x8B \xD0\xB8 "
         "\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5",
         u"D:\\Приборы и данные"},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u20AC\U0001F600"},
        {"\xED\xA0\x80x", std::u16string{char16_t{0xD800}, u'x'}}, // a lone surrogate
        {"\xED\xBF\xBF", std::u16string{char16_t{0xDFFF}}},
    };
    for (const auto& [utf8, utf16] : cases) {
        EXPECT_EQ(toUtf16(utf8), utf16) << utf8;
        EXPECT_EQ(toUtf8(utf16), utf8) << utf8;
    }
    const std::string_view invalid[] = {
        "caf\xE9", "\xC0\xAF", "\xE0\x80\xAF", "\xF4\x90\x80\x80", "\xF0\x9F\x98", "\x80", "\xFF"};
    for (const auto text : invalid) {
        EXPECT_EQ(toUtf16(text), std::nullopt) << testing::PrintToString(text);
    }
}

} // namespace
} // namespace segpick

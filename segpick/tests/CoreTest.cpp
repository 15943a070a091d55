/*
 * Checks the core's functions mostly against tables of inputs and expected results: the code
 * label, the segment masks, the program's title, lower-casing, the settings path and the UTF-8 and
 * UTF-16 conversions. The tests on the SettingsFolder fixture put files at its m_path and load
 * them from there, so they cover the loader's size limit and its answer for a missing file
 * together with the parsing. The settings location is one parameterised test with a table for each
 * platform; its facts are given as plain data, so the choice is tested without probing the disk or
 * the environment.
 */
#include "core/FileSystem.h"
#include "core/LowerCase.h"
#include "core/ProgramFile.h"
#include "core/SegmentCode.h"
#include "core/SettingsLocation.h"
#include "core/WideText.h"

#include "SettingsFolder.h"
#include "TestTables.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

// The core's rules, and its file code through nothing but std::filesystem: these build and run
// on every system the program builds for.
namespace segpick {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SettingsLocation. Inside the unnamed namespace below it would not be found, and a failed
// comparison would not print in this form.
void PrintTo(const SettingsLocation& location, std::ostream* out) {
    *out << '"' << location.path << '"' << (location.makeFolder ? ", folder made" : "")
         << (location.loadOnly ? ", load only" : "");
}

namespace {

namespace fs = std::filesystem;
using displaytools::FormatSettings;
using test::Names;
using test::ReadFile;
using test::SettingsFolder;
using test::WriteFile;

TEST(CodeLabel, ShowsTheNumberInDecimalAndHex) {
    struct Case {
        // An int, so that the trace message prints a number; a std::uint8_t would be streamed as a
        // character. The values must stay within 0 to 255 because the call narrows them.
        int code;
        bool invert;
        const char* text;
    };
    // Inverting flips all eight bits, which is 255 minus the code: 84 gives 171, or 0xAB. The hex
    // part keeps two digits (10 gives 0x0A), while the decimal part is not padded.
    const Case cases[] = {
        {0, false, "0. ,   0x00"},     {16, false, "16. ,   0x10"},   {10, false, "10. ,   0x0A"},
        {100, false, "100. ,   0x64"}, {171, false, "171. ,   0xAB"}, {255, false, "255. ,   0xFF"},
        {16, true, "239. ,   0xEF"},   {0, true, "255. ,   0xFF"},    {255, true, "0. ,   0x00"},
        {84, true, "171. ,   0xAB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << (c.invert ? " inverted" : ""));
        EXPECT_EQ(CodeLabelText(static_cast<std::uint8_t>(c.code), c.invert), c.text);
    }
}

TEST(Segments, TogglingComposesTheCodeFromTheMasks) {
    // Segments C, E, D, F and G with the initial masks.
    std::uint8_t code = 0;
    // The masks are 1, 2, 8, 32 and 128, so the code grows 1, 3, 11, 43, 171. They share no bits,
    // so another order of presses would end at the same code.
    for (const std::size_t segment : {2U, 4U, 3U, 5U, 6U}) {
        code = ToggledCode(code, kInitialMasks[segment]);
    }
    EXPECT_EQ(code, 171);
    // Spells the lit segments as letters by position, with a dot for a dark one, so that one
    // comparison covers all the segments and a failure shows which one is wrong.
    const std::string lit = [&] {
        std::string s;
        for (std::size_t i = 0; i < kSegmentCount; ++i) {
            s += IsSegmentLit(code, kInitialMasks[i]) ? static_cast<char>('A' + i) : '.';
        }
        return s;
    }();
    // The dark segments are the first, second and eighth: their masks 16, 64 and 4 have no bit in
    // 171.
    EXPECT_EQ(lit, "..CDEFG.");

    EXPECT_EQ(ToggledCode(code, kInitialMasks[2]), 170) << "a second press clears the bit";
    // Masks from a hand-edited file need not be single bits.
    EXPECT_EQ(ToggledCode(0b0101, 0b0011), 0b0110);
    // One shared bit is enough to count as lit; the code need not hold the whole mask.
    EXPECT_TRUE(IsSegmentLit(0b0010, 0b0011));
    // A zero mask, which a missing or malformed number in the file gives, shares no bit with any
    // code. Its segment stays dark, and toggling it leaves the code as it was.
    EXPECT_FALSE(IsSegmentLit(0xFF, 0));
    EXPECT_EQ(ToggledCode(0x5A, 0), 0x5A);
}

TEST(Segments, MaskToBitOnlyKnowsSingleBits) {
    // The counter is wider than a mask on purpose: a std::uint8_t would wrap from 255 to 0 and the
    // loop would not end.
    for (unsigned mask = 0; mask < 256; ++mask) {
        // A mask of 128 gives bit 7. Both 0, with no bit set, and 3, with two, give -1.
        const int expected = std::popcount(mask) == 1 ? std::countr_zero(mask) : -1;
        EXPECT_EQ(BitOfMask(static_cast<std::uint8_t>(mask)), expected) << "mask " << mask;
    }
}

TEST(Paths, ApplicationTitleFromProgramFile) {
    // The title ends at the first dot of the file name, so "Seg.Pick.exe" gives "Seg"; dots in
    // folder names do not count. The first letter keeps its case and is not raised, as
    // "segPick_Window_Test" shows.
    const std::pair<const char*, const char*> cases[] = {
        {"SegPick.exe", "Segpick"},      {"C:/Tools/SegPick.exe", "Segpick"},
        {"/usr/bin/segpick", "segpick"}, {"/opt/v1.2/SEGPICK", "Segpick"},
        {"/opt/Seg.Pick.exe", "Seg"},    {"/opt/x/segPick_Window_Test", "segpick_window_test"},
    };
    for (const auto& [path, title] : cases) {
        EXPECT_EQ(ApplicationTitle(path), title) << path;
    }
}

// Every letter after the first is lowered, not only A to Z; bytes that are no UTF-8 pass
// unchanged and the letters around them are still lowered.
TEST(Paths, ApplicationTitleLowersEveryLetter) {
    // The literals are split after a hex escape where the next letter is C, since C is a hex digit
    // and would be read as part of the escape. The broken inputs are a lone lead byte, an overlong
    // form and a character cut off at the end of the name.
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
        EXPECT_EQ(ApplicationTitle(path), title) << path;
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
        // Compared as numbers so that a failure shows code points; std::hex affects only the added
        // message.
        EXPECT_EQ(static_cast<unsigned>(ToLowerCase(upper)), static_cast<unsigned>(lower))
            << std::hex << static_cast<unsigned>(upper);
    }
}

TEST(Paths, SettingsFileBesideTheProgram) {
    // Only the last extension is replaced, unlike the title, which is cut at the first dot:
    // "seg.pick.bin" keeps "seg.pick". A name that starts with its only dot is all extension, so
    // ".hidden" becomes ".sav".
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
        EXPECT_EQ(SettingsPathFor(program), settings) << program;
    }
}

TEST_F(SettingsFolder, LoadGivesNothingWhenThereIsNoFile) {
    // std::nullopt keeps "no file" apart from a file without usable values, which parses to zero
    // masks and no inversion.
    EXPECT_EQ(LoadSettingsFile(m_path.string()), std::nullopt);
    fs::create_directory(m_path);
    EXPECT_EQ(LoadSettingsFile(m_path.string()), std::nullopt) << "a folder is no settings file";
}

TEST_F(SettingsFolder, SaveThenLoadThroughTheFile) {
    const Settings saved{{1, 1, 2, 4, 8, 16, 32, 64}, true};
    // An ASSERT, because the checks after it mean nothing if no file was written.
    ASSERT_TRUE(SaveSettingsFile({m_path.string()}, saved));
    EXPECT_EQ(ReadFile(m_path), FormatSettings(saved));
    EXPECT_EQ(LoadSettingsFile(m_path.string()), saved);
    // The save must leave nothing else in the folder, such as a temporary file.
    EXPECT_EQ(Entries(), Names{"segpick.sav"});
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
        WriteFile(m_path, text);
        EXPECT_EQ(LoadSettingsFile(m_path.string()), (Settings{kInitialMasks, c.invert})) << c.name;
    }
    // A number cut by the limit keeps only the digits before it.
    WriteFile(m_path, std::string(kMiB - 2, ' ') + "1234\r\nTRUE\r\n");
    // The padding leaves room for two bytes, so "12" is read and "34" is not. The other seven
    // masks and the flag have no data left and stay 0 and false.
    EXPECT_EQ(LoadSettingsFile(m_path.string()), (Settings{{12}, false}));
}

struct ChoiceCase {
    // Also becomes part of the test's name, so it must be unique within the table and hold only
    // letters and digits.
    const char* name;
    LocationFacts facts;
    SettingsLocation location;
};

// Shows a parameter by its name; without it GoogleTest would fall back to dumping the bytes of the
// struct.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

class LocationChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(LocationChoice, BesideTheProgramWhereItCanBeKept) {
    EXPECT_EQ(ChooseSettingsLocation(GetParam().facts), GetParam().location);
}

#if defined(_WIN32)
// Windows has no XDG folders: the per-user place is under %APPDATA%.
const ChoiceCase kChoiceCases[] = {
    {"WritableFolder",
     {"C:\\Tools\\segpick.exe", true, false, "C:\\Users\\u\\AppData\\Roaming", std::nullopt},
     {"C:\\Tools\\segpick.sav"}},
    {"WritableFileOnly",
     {"C:\\Program Files\\Display tools\\segpick.exe", false, true, "C:\\AppData", std::nullopt},
     {"C:\\Program Files\\Display tools\\segpick.sav"}},
    {"SystemInstall",
     {"C:\\Program Files\\Display tools\\segpick.exe", false, false,
      "C:\\Users\\u\\AppData\\Roaming\\", std::nullopt},
     {"C:\\Users\\u\\AppData\\Roaming\\segpick\\segpick.sav", true}},
    {"NetworkShare",
     {"\\\\server\\tools\\segpick.exe", false, false, "D:\\Profile", std::nullopt},
     {"D:\\Profile\\segpick\\segpick.sav", true}},
    {"AppDataRelative",
     {"C:\\Program Files\\segpick.exe", false, false, "Roaming", std::nullopt},
     {"C:\\Program Files\\segpick.sav", false, true}},
    {"AppDataUnset",
     {"C:\\Program Files\\segpick.exe", false, false, std::nullopt, std::nullopt},
     {"C:\\Program Files\\segpick.sav", false, true}},
    {"ProgramUnknown", {"", true, true, "C:\\AppData", std::nullopt}, {}},
    {"ProgramPathRelative", {"bin\\segpick.exe", true, true, "C:\\AppData", std::nullopt}, {}},
};
#else
// The facts are, in order, program path, folder writable, file beside it writable, config home and
// home; the result is path, make folder, load only, and {} is the empty path. "UsrLookalike" holds
// because the prefix tested is "/usr/" with its closing slash. For "/x/.." the folder text is
// empty, so joining gives "/segpick/segpick.sav" with a single leading slash.
const ChoiceCase kChoiceCases[] = {
    {"WritableFolder",
     {"/opt/seg/segpick", true, false, "/x", "/home/u"},
     {"/opt/seg/segpick.sav"}},
    {"WritableFileOnly",
     {"/opt/seg/segpick", false, true, "/x", "/home/u"},
     {"/opt/seg/segpick.sav"}},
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
    // Nowhere to save: the file beside the program is only read, under /usr too.
    {"NoHomeAtAll",
     {"/opt/seg/segpick", false, false, "", "home"},
     {"/opt/seg/segpick.sav", false, true}},
    // /usr holds the system's read-only data: nothing is written there, whatever the rights.
    {"UnderUsrWithWritableFolder",
     {"/usr/bin/segpick", true, false, "/home/u/cfg", "/home/u"},
     {"/home/u/cfg/segpick/segpick.sav", true}},
    {"UnderUsrWithWritableFile",
     {"/usr/bin/segpick", false, true, std::nullopt, "/home/u"},
     {"/home/u/.config/segpick/segpick.sav", true}},
    {"UnderUsrLocal",
     {"/usr/local/bin/segpick", true, true, "/cfg", "/home/u"},
     {"/cfg/segpick/segpick.sav", true}},
    {"UnderUsrWithNoHome",
     {"/usr/bin/segpick", true, true, "", "home"},
     {"/usr/bin/segpick.sav", false, true}},
    {"UsrLookalike", {"/usr2/segpick", true, false, "/cfg", "/home/u"}, {"/usr2/segpick.sav"}},
    // The folders to make are those of the path as its text resolves it, "." and ".." included.
    {"XdgWithDotDot",
     {"/usr/bin/segpick", false, false, "/h/deep/nothere/../cfg", "/h"},
     {"/h/deep/cfg/segpick/segpick.sav", true}},
    {"XdgWithDotsAndDoubledSlashes",
     {"/usr/bin/segpick", false, false, "//h/./a/b/../../cfg/.//", "/h"},
     {"/h/cfg/segpick/segpick.sav", true}},
    {"XdgAboveTheRoot",
     {"/usr/bin/segpick", false, false, "/../../cfg", "/h"},
     {"/cfg/segpick/segpick.sav", true}},
    {"XdgIsTheRoot",
     {"/usr/bin/segpick", false, false, "/x/..", "/h"},
     {"/segpick/segpick.sav", true}},
    {"HomeWithDotDot",
     {"/usr/bin/segpick", false, false, std::nullopt, "/home/u/tmp/.."},
     {"/home/u/.config/segpick/segpick.sav", true}},
    {"HomeIsTheRoot",
     {"/usr/bin/segpick", false, false, std::nullopt, "/"},
     {"/.config/segpick/segpick.sav", true}},
    {"ProgramUnknown", {"", true, true, "/cfg", "/home/u"}, {}},
    {"ProgramPathRelative", {"bin/segpick", true, true, "/cfg", "/home/u"}, {}},
};
#endif

INSTANTIATE_TEST_SUITE_P(Settings, LocationChoice, testing::ValuesIn(kChoiceCases),
                         [](const auto& row) { return std::string(row.param.name); });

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
        EXPECT_EQ(ToUtf16(utf8), utf16) << utf8;
        EXPECT_EQ(ToUtf8(utf16), utf8) << utf8;
    }
    // In order: a lead byte without its followers, overlong forms of "/" in two and three bytes,
    // U+110000 just past the last code point, a four-byte character cut short, a continuation byte
    // alone, and a byte UTF-8 does not use.
    const std::string_view invalid[] = {
        "caf\xE9", "\xC0\xAF", "\xE0\x80\xAF", "\xF4\x90\x80\x80", "\xF0\x9F\x98", "\x80", "\xFF"};
    for (const auto text : invalid) {
        EXPECT_EQ(ToUtf16(text), std::nullopt) << testing::PrintToString(text);
    }
}

} // namespace
} // namespace segpick

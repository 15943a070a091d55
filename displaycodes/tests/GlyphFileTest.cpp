#include "glyphs/GlyphFile.h"

#include "cli/Program.h"
#include "lcd/CgramFont.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

using namespace displaycodes;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// A bell taller than the font's, a cell as the text preview draws it, and its rows by hand.
constexpr const char* kBellRows = "..#..\n"
                                  ".###.\n"
                                  ".###.\n"
                                  ".###.\n"
                                  ".###.\n"
                                  "#####\n"
                                  ".....\n"
                                  "..#..\n";
constexpr GlyphRows kBell{0x04, 0x0E, 0x0E, 0x0E, 0x0E, 0x1F, 0x00, 0x04};
// A framed dot, for the private-use character U+E000.
constexpr const char* kFrameRows = "#####\n"
                                   "#...#\n"
                                   "#.#.#\n"
                                   "#...#\n"
                                   "#####\n"
                                   ".....\n"
                                   ".....\n"
                                   ".....\n";
constexpr GlyphRows kFrame{0x1F, 0x11, 0x15, 0x11, 0x1F, 0x00, 0x00, 0x00};
// A Ж of its own: a wide one, unlike the font's.
constexpr const char* kWideZheRows = "#.#.#\n"
                                     "#.#.#\n"
                                     ".###.\n"
                                     ".###.\n"
                                     "#.#.#\n"
                                     "#.#.#\n"
                                     "#.#.#\n"
                                     ".....\n";
constexpr GlyphRows kWideZhe{0x15, 0x15, 0x0E, 0x0E, 0x15, 0x15, 0x15, 0x00};

std::string Glyph(const std::string& head, const char* rows) {
    return head + ":\n" + rows;
}

ProgramResult RunArgs(std::vector<std::string> args, std::string input = "") {
    return RunProgram(args, [&input](std::string&) { return std::optional<std::string>(input); });
}

// The error of reading `first` as g.txt, then `second` (if any) as h.txt.
std::string ReadError(const std::string& first, const char* second) {
    GlyphFiles files;
    std::optional<Diagnostic> error = files.Read(first, "g.txt");
    if (!error && second != nullptr) {
        error = files.Read(second, "h.txt");
    }
    return error ? DiagnosticText(*error, "") : "no error";
}

struct BadGlyphFile {
    const char* name;
    std::string text;
    const char* second; // a file read after it, or nullptr
    const char* error;  // FILE:LINE:COL: message
};

void PrintTo(const BadGlyphFile& row, std::ostream* out) {
    *out << row.name;
}

class BadGlyphFiles : public testing::TestWithParam<BadGlyphFile> {};

const std::string kRowForm = "a row is 5 cells, '#' lit or '.' unlit";

} // namespace

// Each error at its place: the first bad cell, or where a short row ends; a glyph's first line
// for what its character is; the line where a row is missing or one too many stands.
TEST_P(BadGlyphFiles, NameTheFirstErrorAtItsPlace) {
    EXPECT_EQ(ReadError(GetParam().text, GetParam().second), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadGlyphFiles,
    testing::Values(
        BadGlyphFile{"BadCell", "A:\n..x..\n", nullptr,
                     "g.txt:2:3: 'x' is no cell; a row is 5 cells, '#' lit or '.' unlit"},
        BadGlyphFile{"BadCellOfTwoBytes", "A:\n.ж...\n", nullptr,
                     "g.txt:2:2: 'ж' is no cell; a row is 5 cells, '#' lit or '.' unlit"},
        BadGlyphFile{"SpaceInARow", "A:\n.. ..\n", nullptr,
                     "g.txt:2:3: ' ' is no cell; a row is 5 cells, '#' lit or '.' unlit"},
        BadGlyphFile{"ShortRow", "A:\n#####\n.#\n", nullptr,
                     "g.txt:3:3: row of 2 cells; a row is 5 cells, '#' lit or '.' unlit"},
        BadGlyphFile{"HashAloneIsARowNotAComment", "A:\n#\n", nullptr,
                     "g.txt:2:2: row of 1 cell; a row is 5 cells, '#' lit or '.' unlit"},
        BadGlyphFile{"LongRow", "A:\n#.#.#.\n", nullptr,
                     "g.txt:2:6: row of more than 5 cells; a row is 5 cells, '#' lit or '.' "
                     "unlit"},
        BadGlyphFile{"BomAndCrlfCountNoColumn",
                     "\xEF\xBB\xBF"
                     "A:\r\n..x..\r\n",
                     nullptr, "g.txt:2:3: 'x' is no cell; a row is 5 cells, '#' lit or '.' unlit"},
        BadGlyphFile{"InvalidUtf8", "A:\n..\xFF..\n", nullptr, "g.txt:2:3: invalid UTF-8"},
        BadGlyphFile{"RowsBeforeAnyCharacter", "#####\n", nullptr,
                     "g.txt:1:1: a glyph starts with its character and ':'"}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    RowCounts, BadGlyphFiles,
    testing::Values(BadGlyphFile{"SevenRowsThenABlankLine",
                                 "A:\n#####\n#####\n#####\n#####\n#####\n#####\n"
                                 "#####\n\nB:\n",
                                 nullptr, "g.txt:9:1: glyph U+0041 'A' has 7 rows; a glyph has 8"},
                    BadGlyphFile{"OneRowAtTheEnd", "🔔:\n..#..", nullptr,
                                 "g.txt:3:1: glyph U+1F514 '🔔' has 1 row; a glyph has 8"},
                    BadGlyphFile{"NextCharacterTooSoon", "A:\n#####\n#####\nB:\n", nullptr,
                                 "g.txt:4:1: glyph U+0041 'A' has 2 rows; a glyph has 8"},
                    BadGlyphFile{"NineRows", Glyph("A", kBellRows) + ".....\n", nullptr,
                                 "g.txt:10:1: glyph U+0041 'A' has more than 8 rows"},
                    BadGlyphFile{"NineRowsAroundAComment", Glyph("A", kBellRows) + "# x\n.....\n",
                                 nullptr, "g.txt:11:1: glyph U+0041 'A' has more than 8 rows"}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Characters, BadGlyphFiles,
    testing::Values(
        BadGlyphFile{"TwoCharacters", "ab:\n", nullptr,
                     "g.txt:1:2: more than one character before ':' ('ab'); a glyph is one "
                     "character's, which U+XXXX may name"},
        BadGlyphFile{"LetterAndVariationSelector", "\u2764\uFE0F:\n", nullptr,
                     "g.txt:1:2: more than one character before ':' ('❤<U+FE0F>'); a glyph is "
                     "one character's, which U+XXXX may name"},
        BadGlyphFile{"NoCharacter", ":\n", nullptr, "g.txt:1:1: no character before ':'"},
        BadGlyphFile{"ThreeHexDigits", "U+041:\n", nullptr,
                     "g.txt:1:3: 'U+041' is no code point: give U+ and 4 to 6 hex digits"},
        BadGlyphFile{"SevenHexDigits", "U+0000041:\n", nullptr,
                     "g.txt:1:3: 'U+0000041' is no code point: give U+ and 4 to 6 hex digits"},
        BadGlyphFile{"NotHex", "U+00G1:\n", nullptr,
                     "g.txt:1:3: 'U+00G1' is no code point: give U+ and 4 to 6 hex digits"},
        BadGlyphFile{"PastTheLastCodePoint", "U+110000:\n", nullptr,
                     "g.txt:1:1: U+110000 is past U+10FFFF, the last code point"},
        BadGlyphFile{"Zero", "U+0000:\n", nullptr,
                     "g.txt:1:1: U+0000 is a control character, which shows no glyph"},
        BadGlyphFile{"TabItself", "\t:\n", nullptr,
                     "g.txt:1:1: U+0009 is a control character, which shows no glyph"},
        BadGlyphFile{"C1Control", "U+0085:\n", nullptr,
                     "g.txt:1:1: U+0085 is a control character, which shows no glyph"},
        BadGlyphFile{"Surrogate", "U+DC00:\n", nullptr,
                     "g.txt:1:1: U+DC00 is a surrogate, which is no character"},
        BadGlyphFile{"CombiningAcute", "\u0301:\n", nullptr,
                     "g.txt:1:1: U+0301 is a combining mark, which has no glyph of its own"},
        BadGlyphFile{"CombiningMarkForSymbols", "U+20D7:\n", nullptr,
                     "g.txt:1:1: U+20D7 is a combining mark, which has no glyph of its own"}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Repeated, BadGlyphFiles,
    testing::Values(
        BadGlyphFile{"InOneFile",
                     Glyph("A", kBellRows) + "\n" + Glyph("B", kBellRows) + "\n" +
                         Glyph("A", kBellRows),
                     nullptr, "g.txt:21:1: second glyph U+0041 'A'; the first is at g.txt:1:1"},
        BadGlyphFile{"WrittenBothWays", Glyph("🔔", kBellRows) + "\n" + Glyph("U+1f514", kBellRows),
                     nullptr, "g.txt:11:1: second glyph U+1F514 '🔔'; the first is at g.txt:1:1"},
        // The second glyph's line comes before the bad row, which is not reached then.
        BadGlyphFile{"BeforeALaterError",
                     Glyph("Ж", kBellRows) + "\n" + Glyph("Ж", kBellRows) + "\nB:\n.#\n", nullptr,
                     "g.txt:11:1: second glyph U+0416 'Ж'; the first is at g.txt:1:1"},
        BadGlyphFile{"InTheNextFile", Glyph("B", kBellRows) + "\n" + Glyph("Ж", kBellRows),
                     "# mine\n\nЖ:\n",
                     "h.txt:3:1: second glyph U+0416 'Ж'; the first is at "
                     "g.txt:11:1"}),
    [](const auto& row) { return std::string(row.param.name); });

// The form that the text preview draws a cell in, with what a file may hold around it: a BOM,
// CRLF, comments, blank lines, spaces after a line, glyphs named by U+XXXX.
TEST(GlyphFile, ReadsCellsAsThePreviewDrawsThem) {
    std::string crlf;
    for (const char c : Glyph("🔔", kBellRows)) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const std::string text = "\xEF\xBB\xBF# icons\n" + crlf + "\n\n# private use\nU+e000:  \n" +
                             std::string(kFrameRows) + "# \n" + Glyph("Ж", kWideZheRows);
    GlyphFiles files;
    ASSERT_FALSE(files.Read(text, "icons.txt").has_value());
    ASSERT_EQ(files.Glyphs().size(), 3U);
    const UserGlyph& bell = files.Glyphs()[0];
    EXPECT_EQ(bell.character, U'\U0001F514');
    EXPECT_EQ(bell.rows, kBell);
    EXPECT_EQ(PlaceText(bell.place), "icons.txt:2:1");
    EXPECT_EQ(files.Glyphs()[1].character, U'\uE000');
    EXPECT_EQ(files.Glyphs()[1].rows, kFrame);
    EXPECT_EQ(PlaceText(files.Glyphs()[1].place), "icons.txt:14:1");
    EXPECT_EQ(files.Glyphs()[2].character, U'Ж');
    EXPECT_EQ(files.Glyphs()[2].rows, kWideZhe);
    EXPECT_EQ(PlaceText(files.Glyphs()[2].place), "icons.txt:24:1");

    // Files of nothing but comments and blank lines add nothing, and are no error.
    EXPECT_FALSE(files.Read("", "empty.txt").has_value());
    EXPECT_FALSE(files.Read("# none yet\n\n", "comments.txt").has_value());
    EXPECT_EQ(files.Glyphs().size(), 3U);
}

// The set is the font with the files' glyphs: sorted as the font, each character once, a
// file's glyph in place of the font's.
TEST(GlyphFile, SetIsTheFontWithTheFilesGlyphsInPlace) {
    GlyphFiles files;
    ASSERT_FALSE(files.Read(Glyph("🔔", kBellRows) + "\n" + Glyph("Ж", kWideZheRows), "a.txt"));
    ASSERT_FALSE(files.Read(Glyph("U+E000", kFrameRows), "b.txt"));
    const GlyphSet set = files.MakeSet();
    const std::span<const FontGlyph> font = CgramFont();
    // The font's own bell and Ж are replaced; U+E000 is new.
    ASSERT_NE(FindFontGlyph(U'\U0001F514'), nullptr);
    ASSERT_NE(FindFontGlyph(U'Ж'), nullptr);
    ASSERT_EQ(FindFontGlyph(U'\uE000'), nullptr);
    ASSERT_EQ(set.glyphs.size(), font.size() + 1);
    ASSERT_EQ(set.places.size(), set.glyphs.size());
    std::size_t fromFiles = 0;
    for (std::size_t g = 0; g < set.glyphs.size(); ++g) {
        const FontGlyph& glyph = set.glyphs[g];
        if (g > 0) {
            EXPECT_LT(set.glyphs[g - 1].character, glyph.character);
        }
        const std::string_view source = set.places[g].source;
        if (glyph.character == U'\U0001F514' || glyph.character == U'Ж' ||
            glyph.character == U'\uE000') {
            ++fromFiles;
            EXPECT_EQ(source, glyph.character == U'\uE000' ? "b.txt" : "a.txt");
            EXPECT_EQ(glyph.rows, glyph.character == U'Ж'        ? kWideZhe
                                  : glyph.character == U'\uE000' ? kFrame
                                                                 : kBell);
        } else {
            EXPECT_EQ(source, "");
            const FontGlyph* own = FindFontGlyph(glyph.character);
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(glyph.rows, own->rows);
        }
    }
    EXPECT_EQ(fromFiles, 3U);
}

// A glyph is named by 16 bits in each use: the font and the files hold 65536 at most. One in
// place of the font's takes no more room.
TEST(GlyphFile, HoldsAtMostAGlyphForEachSixteenBitIndex) {
    const std::size_t room = kMostGlyphs - CgramFont().size();
    ASSERT_EQ(kMostGlyphs, 65536U);
    std::string text;
    for (std::size_t g = 0; g < room; ++g) {
        std::string hex = "F0000";
        const auto point = static_cast<unsigned>(0xF0000 + g);
        for (std::size_t d = 0; d < 5; ++d) {
            hex[4 - d] = "0123456789ABCDEF"[(point >> (4 * d)) & 0xFU];
        }
        text += "U+" + hex + ":\n" + kBellRows;
    }
    GlyphFiles files;
    ASSERT_FALSE(files.Read(text, "many.txt").has_value());
    // The font's own characters: still room.
    ASSERT_FALSE(files.Read(Glyph("Ж", kWideZheRows) + Glyph("§", kBellRows), "font.txt"));
    EXPECT_EQ(files.MakeSet().glyphs.size(), kMostGlyphs);
    const std::optional<Diagnostic> error = files.Read("# one more\nU+10FFFD:\n", "more.txt");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(DiagnosticText(*error, ""),
              "more.txt:2:1: too many glyphs: the font and the glyph files hold at most 65536 "
              "together");
}

namespace {

// A folder of its own for each test's files.
class GlyphRun : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::temp_directory_path() / (std::string("displaycodes glyphs ") + test->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Writes `content` to the folder's file `name`; its path, as the command line takes it.
    std::string Put(const std::string& name, const std::string& content) const {
        const fs::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << content;
        return Utf8(path);
    }

    static std::string Utf8(const fs::path& path) {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }

    fs::path m_folder;
};

std::string Slurp(const std::string& path) {
    std::ifstream file(fs::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A header's comment of a slot's dots: its rows, each under " *   ".
std::string CommentDots(const char* rows) {
    std::string text;
    for (const char* row = rows; *row != '\0'; row += 6) {
        text += "     *   " + std::string(row, 5) + "\n";
    }
    return text;
}

Json RowsJson(const GlyphRows& rows) {
    return Json(std::vector<int>(rows.begin(), rows.end()));
}

// The bell, the framed dot, a Ж of its own and an A, which ROM a00 shows itself (line 31).
std::string IconsFile() {
    return Glyph("🔔", kBellRows) + "\n" + Glyph("U+E000", kFrameRows) + "\n" +
           Glyph("Ж", kWideZheRows) + "\n" + Glyph("A", kBellRows);
}

constexpr const char* kStatusMessages = "[status]\n"
                                        "ring = Ring 🔔\n"
                                        "icon = \uE000 Ж A §\n";

} // namespace

// A user's glyph is a custom character of its screen as a font glyph is, in the order of first
// use: the bell slot 0, U+E000 slot 1, the file's Ж slot 2 in place of the font's, the font's §
// slot 3; A stays the ROM's 0x41, with a note that its glyph is never used, which --strict lets
// pass.
TEST_F(GlyphRun, UsersGlyphsAreCustomCharactersInEveryOutput) {
    const std::string icons = Put("icons.txt", IconsFile());
    const std::string messages = Put("status.txt", kStatusMessages);
    const std::vector<std::string> base{"--rom=a00", "--glyphs=" + icons, "-i", messages};
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), base.begin(), base.end());
        return RunArgs(args);
    };

    const ProgramResult hex = run({"lcd", "--format=hex", "--strict"});
    ASSERT_EQ(hex.status, 0) << hex.err;
    EXPECT_EQ(hex.out, "52 69 6E 67 20 08\n09 20 0A 20 41 20 0B\n");
    EXPECT_EQ(hex.err, "displaycodes: note: " + icons +
                           ":31:1: glyph U+0041 'A' is never used: ROM a00 has the character\n"
                           "displaycodes: note: codes 0x08-0x0B are custom characters; "
                           "--format=header gives their dots\n");

    const ProgramResult header = run({"lcd", "--format=header"});
    ASSERT_EQ(header.status, 0) << header.err;
    EXPECT_NE(header.out.find("/* slot 0, code 0x08: U+1F514 '🔔'\n" + CommentDots(kBellRows) +
                              "     */\n    {0x04, 0x0E, 0x0E, 0x0E, 0x0E, 0x1F, 0x00, 0x04},"),
              std::string::npos)
        << header.out;
    EXPECT_NE(header.out.find("/* slot 2, code 0x0A: U+0416 'Ж'\n" + CommentDots(kWideZheRows) +
                              "     */\n    {0x15, 0x15, 0x0E, 0x0E, 0x15, 0x15, 0x15, 0x00},"),
              std::string::npos)
        << header.out;

    const ProgramResult json = run({"lcd", "--format=json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const Json cgram = Json::parse(json.out)["screens"][0]["customCharacters"];
    ASSERT_EQ(cgram.size(), 4U) << json.out;
    EXPECT_EQ(cgram[0]["text"], "🔔");
    EXPECT_EQ(cgram[0]["rows"], RowsJson(kBell));
    EXPECT_EQ(cgram[0]["source"], icons);
    EXPECT_EQ(cgram[1]["character"], "U+E000");
    EXPECT_EQ(cgram[1]["rows"], RowsJson(kFrame));
    EXPECT_EQ(cgram[1]["source"], icons);
    EXPECT_EQ(cgram[2]["rows"], RowsJson(kWideZhe));
    EXPECT_EQ(cgram[2]["source"], icons);
    // The font's glyph names no file.
    EXPECT_EQ(cgram[3]["text"], "§");
    EXPECT_FALSE(cgram[3].contains("source"));
    // The pool says the same of each glyph.
    const ProgramResult pooled = run({"lcd", "--format=json", "--cgram-pool"});
    ASSERT_EQ(pooled.status, 0) << pooled.err;
    const Json pool = Json::parse(pooled.out)["cgramPool"];
    ASSERT_EQ(pool.size(), 4U) << pooled.out;
    for (std::size_t g = 0; g < pool.size(); ++g) {
        Json slotless = cgram[g];
        slotless.erase("slot");
        slotless.erase("code");
        EXPECT_EQ(pool[g], slotless) << g;
    }

    // The preview draws the file's dots: the second row's first cell is the framed dot, its
    // third the wide Ж.
    const ProgramResult preview = run({"preview", "--format=text"});
    ASSERT_EQ(preview.status, 0) << preview.err;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < preview.out.size();) {
        const std::size_t end = preview.out.find('\n', at);
        lines.push_back(preview.out.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_GE(lines.size(), 19U) << preview.out;
    EXPECT_EQ(lines[0], "[status]");
    for (std::size_t r = 0; r < 8; ++r) {
        EXPECT_EQ(lines[1 + r].substr(30, 5), std::string(kBellRows + 6 * r, 5)) << r;
        EXPECT_EQ(lines[10 + r].substr(0, 5), std::string(kFrameRows + 6 * r, 5)) << r;
        EXPECT_EQ(lines[10 + r].substr(12, 5), std::string(kWideZheRows + 6 * r, 5)) << r;
    }
}

// Glyphs of two files in one run, each named with its file. A screen of more glyphs than its
// 8 slots keeps those without a last resort: the file's Ö, whose last resort is ö, loses its
// slot and is written as ö (0xEF) on ROM a00, whatever stands before it in the set (the file's
// ¤, which the font lacks).
TEST_F(GlyphRun, TwoFilesAndMoreGlyphsThanSlots) {
    std::string frames;
    for (char digit = '1'; digit <= '8'; ++digit) {
        frames += Glyph(std::string("U+E00") + digit, kFrameRows) + "\n";
    }
    const std::string bells = Put("bells.txt", Glyph("🔔", kBellRows));
    const std::string others =
        Put("others.txt", frames + Glyph("¤", kFrameRows) + "\n" + Glyph("Ö", kBellRows));
    const ProgramResult json = RunArgs({"lcd", "--rom=a00", "--format=json", "--glyphs", bells,
                                        "--glyphs=" + others, "🔔\uE001", "x\uE002"});
    ASSERT_EQ(json.status, 0) << json.err;
    const Json document = Json::parse(json.out);
    const Json cgram = document["screens"][0]["customCharacters"];
    ASSERT_EQ(cgram.size(), 3U);
    EXPECT_EQ(cgram[0]["source"], bells);
    EXPECT_EQ(cgram[1]["source"], others);
    EXPECT_EQ(cgram[2]["source"], others);
    EXPECT_EQ(document["screens"][0]["messages"][1]["codes"], Json({0x78, 0x0A}));

    const std::string all = "Ö\uE001\uE002\uE003\uE004\uE005\uE006\uE007\uE008";
    const ProgramResult hex =
        RunArgs({"lcd", "--rom=a00", "--format=hex", "--glyphs=" + others, all});
    EXPECT_EQ(hex.out, "EF 08 09 0A 0B 0C 0D 0E 0F\n");
    EXPECT_EQ(hex.err, "displaycodes: argument 1:1: warning: U+00D6 'Ö' is not in ROM a00 "
                       "and all 8 custom characters are taken; written as 'ö' (0xEF)\n"
                       "displaycodes: note: codes 0x08-0x0F are custom characters; "
                       "--format=header gives their dots\n");
}

// A bad glyph file stops the run as a bad messages file does: status 2, the place in GNU form,
// and no output written, a file of the old content left as it is.
TEST_F(GlyphRun, AnErrorWritesNothing) {
    const std::string bad = Put("bad.txt", "# icons\n🔔:\n..#..\n.##\n");
    const std::string out = Put("out.h", "old");
    for (const char* command : {"lcd", "preview"}) {
        const ProgramResult result = RunArgs(
            {command, "--glyphs=" + bad, "-o", out,
             "--format=" + std::string(command == std::string("lcd") ? "header" : "text"), "🔔"});
        EXPECT_EQ(result.status, 2) << command;
        EXPECT_EQ(result.err, "displaycodes: " + bad +
                                  ":4:4: row of 3 cells; a row is 5 cells, '#' lit or '.' unlit\n"
                                  "Try 'displaycodes --help'.\n")
            << command;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Slurp(out), "old") << command;
    }
    const std::string missing = Utf8(m_folder / "none.txt");
    const ProgramResult result = RunArgs({"lcd", "--glyphs=" + missing, "-o", out, "x"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "displaycodes: cannot read '" + missing +
                              "': No such file or directory\nTry 'displaycodes --help'.\n");
    EXPECT_EQ(Slurp(out), "old");
    // Nor is a glyph file replaced by the output.
    const std::string icons = Put("icons.txt", Glyph("🔔", kBellRows));
    const std::string sameError = "displaycodes: output file '" + icons + "' is the glyph file '" +
                                  icons + "'\nTry 'displaycodes --help'.\n";
    for (const char* command : {"lcd", "preview"}) {
        const ProgramResult same =
            RunArgs({command, "--glyphs=" + bad, "--glyphs=" + icons, "-o", icons, "🔔"});
        EXPECT_EQ(same.status, 2) << command;
        EXPECT_EQ(same.err, sameError) << command;
    }
    EXPECT_EQ(Slurp(icons), Glyph("🔔", kBellRows));
    // Digits take no glyphs.
    EXPECT_EQ(RunArgs({"preview", "--segments", "--glyphs=" + bad, "1"}).status, 2);
}

// The guard of a header changes with the dots the glyph files put in it, and only then: a file
// whose glyphs the texts never use leaves the header as it was.
TEST_F(GlyphRun, GuardChangesWithTheDotsTheFilesGive) {
    const std::string zhe = Put("zhe.txt", Glyph("Ж", kWideZheRows));
    const std::string a = Put("a.txt", Glyph("A", kBellRows) + "\n" + Glyph("U+E000", kFrameRows));
    const std::vector<std::string> base{"lcd", "--rom=a00", "--format=header", "-o", "-", "Жар"};
    const auto with = [&](const std::string& file) {
        std::vector<std::string> args = base;
        args.push_back("--glyphs=" + file);
        return RunArgs(args);
    };
    const ProgramResult plain = RunArgs(base);
    const ProgramResult wide = with(zhe);
    const ProgramResult unused = with(a);
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(wide.status, 0);
    ASSERT_EQ(unused.status, 0);
    const auto guard = [](const std::string& header) {
        const std::size_t at = header.find("#ifndef ");
        return header.substr(at, header.find('\n', at) - at);
    };
    EXPECT_NE(guard(wide.out), guard(plain.out));
    EXPECT_EQ(unused.out, plain.out);
}

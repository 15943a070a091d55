/*
 * Checks the preview of character displays and segment digits by running the program in memory and
 * reading its output back into something comparable: dots per cell from text, digit shapes, pixels
 * from PNG and rectangles from SVG. Expected values come from other routes than the preview's own
 * output, such as glyph tables in TSV files, the hex codes of lcd, a direct ConvertLcd call and
 * drawings typed in by hand. The helpers that read tables and text previews report bad data and
 * carry on, so tests that index into parsed results assert the sizes first.
 */
#include "cli/Program.h"
#include "lcd/CgramFont.h"
#include "lcd/LcdConvert.h"
#include "messages/MessagesFile.h"
#include "preview/CellGlyph.h"
#include "text/Unicode.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace displaycodes;

namespace {

// The reader hands back `input` whatever the arguments are, so a test with `-i -` gets its file
// from memory. It captures the parameter by reference, which holds only while RunProgram is
// running; the reader must not be kept beyond this call.
ProgramResult RunArgs(std::vector<std::string> args, std::string input = "") {
    return RunProgram(args, [&input](std::string&) { return std::optional<std::string>(input); });
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    // An empty field between two tabs is kept, but a tab at the very end of the line adds no last
    // empty field. Callers that need a fixed number of columns must check or pad.
    while (std::getline(stream, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

// The project's copy of a ROM's dots, read as plain text: the code, then its eight rows in hex.
std::vector<GlyphRows> ReadGlyphTsv(const std::string& name) {
    std::ifstream file(std::string(DISPLAYCODES_GLYPH_DIR) + "/" + name);
    EXPECT_TRUE(file) << name;
    std::vector<GlyphRows> glyphs;
    std::string line;
    std::getline(file, line);
    // The header pins the column order the loop below relies on. These checks are EXPECT rather
    // than ASSERT because ASSERT returns without a value and cannot be used in a function that
    // returns one.
    EXPECT_EQ(line, "code\trow0\trow1\trow2\trow3\trow4\trow5\trow6\trow7");
    while (std::getline(file, line)) {
        const std::vector<std::string> fields = Fields(line);
        EXPECT_EQ(fields.size(), 9U) << line;
        // The code column must equal the number of glyphs read so far: 00 on the first line, 01 on
        // the second. A gap, a duplicate or a swapped line would shift the index, and the vector
        // is indexed by code.
        EXPECT_EQ(std::stoul(fields[0], nullptr, 16), glyphs.size()) << line;
        GlyphRows rows{};
        // The second condition keeps a short line from being read past its end; its remaining rows
        // stay blank after the column count has already been reported.
        for (std::size_t r = 0; r < rows.size() && r + 1 < fields.size(); ++r) {
            rows[r] = static_cast<std::uint8_t>(std::stoul(fields[r + 1], nullptr, 16));
        }
        glyphs.push_back(rows);
    }
    EXPECT_EQ(glyphs.size(), 256U) << name;
    // Callers index with any byte value, so the size is forced to 256 even after a failed count.
    glyphs.resize(256);
    return glyphs;
}

// The character of each code in the project's copy of a ROM table (its second column).
std::vector<std::string> ReadRomCharacters(const std::string& name) {
    std::ifstream file(std::string(DISPLAYCODES_ROM_DIR) + "/" + name);
    EXPECT_TRUE(file) << name;
    std::vector<std::string> characters;
    std::string line;
    // The header is dropped unread; the loop counts only lines of codes.
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::vector<std::string> fields = Fields(line);
        // Pads a line with fewer columns, so that the fourth one, the status, can be read below. A
        // missing status is then empty and the character counts as not settled.
        fields.resize(4);
        // A code whose glyph the sources dispute shows nothing lcd writes.
        characters.push_back(fields[3] == "settled" || fields[3] == "reading" ? fields[1] : "");
    }
    EXPECT_EQ(characters.size(), 256U) << name;
    characters.resize(256);
    return characters;
}

// Turns a glyph into a picture such as "#...#|" for a row of 0x11, eight rows in one string.
// Comparing pictures instead of bytes makes a failed test show both shapes.
std::string Line(const GlyphRows& rows) {
    std::string text;
    for (const std::uint8_t row : rows) {
        // Bit 4 is the leftmost of the five dots and bit 0 the rightmost. Bits 5 to 7 are not
        // shown, so a difference there goes unseen.
        for (int bit = 4; bit >= 0; --bit) {
            text += ((row >> bit) & 1U) != 0 ? '#' : '.';
        }
        text += '|';
    }
    return text;
}

// A text preview read back by its rules: "[NAME]", then for each display row eight lines of
// cells of five dots with one space between cells, then a blank line.
struct ReadScreen {
    std::string name;
    std::vector<std::vector<GlyphRows>> cells; // [row][column]
};

std::vector<ReadScreen> ReadTextPreview(const std::string& text, std::size_t columns,
                                        std::size_t rows) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    std::vector<ReadScreen> screens;
    std::size_t at = 0;
    while (at < lines.size()) {
        // `head` stays valid because `lines` no longer grows, and `screen` below because no other
        // screen is added until its rows are done.
        const std::string& head = lines[at++];
        EXPECT_TRUE(head.size() >= 2 && head.front() == '[' && head.back() == ']') << head;
        ReadScreen& screen = screens.emplace_back();
        screen.name = head.substr(1, head.size() - 2);
        for (std::size_t row = 0; row < rows; ++row) {
            std::vector<GlyphRows> cells(columns, GlyphRows{});
            for (std::size_t dotRow = 0; dotRow < 8; ++dotRow) {
                // Running out of lines ends the reading at once; the unfinished row is left out,
                // so the caller sees fewer rows than it asked for.
                if (at >= lines.size()) {
                    ADD_FAILURE() << "cut short";
                    return screens;
                }
                const std::string& dots = lines[at++];
                // Each cell takes five dots and a space, without a space after the last: 20
                // columns give 20 * 6 - 1 = 119 characters.
                EXPECT_EQ(dots.size(), columns * 6 - 1) << dots;
                // Cell c starts at character c * 6 and the space before it is at c * 6 - 1. The
                // bound on c * 6 + 4 keeps a line that is too short from being read past its end.
                for (std::size_t c = 0; c < columns && c * 6 + 4 < dots.size(); ++c) {
                    if (c != 0) {
                        EXPECT_EQ(dots[c * 6 - 1], ' ') << dots;
                    }
                    for (std::size_t d = 0; d < 5; ++d) {
                        const char dot = dots[c * 6 + d];
                        EXPECT_TRUE(dot == '#' || dot == '.') << dots;
                        if (dot == '#') {
                            // The leftmost dot becomes bit 4, the order Line uses: "#...#" sets
                            // 0x10 and 0x01, giving 0x11.
                            cells[c][dotRow] |= static_cast<std::uint8_t>(1U << (4 - d));
                        }
                    }
                }
            }
            EXPECT_TRUE(at < lines.size() && lines[at].empty()) << "no blank line after a row";
            ++at;
            screen.cells.push_back(std::move(cells));
        }
    }
    return screens;
}

// The codes of each message as `lcd --format=hex` prints them.
std::vector<std::vector<std::uint8_t>> HexCodes(const std::string& out) {
    std::vector<std::vector<std::uint8_t>> messages;
    std::stringstream stream(out);
    std::string line;
    while (std::getline(stream, line)) {
        // An entry is added before any code is parsed, so an empty line still counts as a message
        // and the index of a line stays the index of its message.
        std::vector<std::uint8_t>& codes = messages.emplace_back();
        std::stringstream hex(line);
        std::string code;
        while (hex >> code) {
            codes.push_back(static_cast<std::uint8_t>(std::stoul(code, nullptr, 16)));
        }
    }
    return messages;
}

// An outlined cell in text: its edge dots.
constexpr GlyphRows kFrame{0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

} // namespace

namespace {

struct GlyphTableCase {
    const char* name;
    RomName rom;
    const char* file;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the same namespace
// as the struct. Without it a failing case would be printed as raw bytes. The other case structs
// below have one for the same reason.
void PrintTo(const GlyphTableCase& row, std::ostream* out) {
    *out << row.name;
}

} // namespace

class BuiltInGlyphTable : public testing::TestWithParam<GlyphTableCase> {};

TEST_P(BuiltInGlyphTable, AreTheProjectsCopyCodeForCode) {
    const auto [name, rom, file] = GetParam();
    const std::vector<GlyphRows> expected = ReadGlyphTsv(file);
    const std::span<const GlyphRows> glyphs = BuiltInGlyphs(rom);
    // Has to stop the test: the loop indexes the span with every code up to 255.
    ASSERT_EQ(glyphs.size(), 256U);
    for (std::size_t code = 0; code < 256; ++code) {
        EXPECT_EQ(Line(glyphs[code]), Line(expected[code])) << "code " << code;
        // RomGlyph is asked only from 0x10 on, since the codes below it stand for custom
        // characters, whose dots belong to a screen's plan and not to the ROM.
        if (code >= 0x10) {
            EXPECT_EQ(Line(RomGlyph(rom, static_cast<std::uint8_t>(code)).rows),
                      Line(expected[code]))
                << "code " << code;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, BuiltInGlyphTable,
    testing::Values(GlyphTableCase{"a00", RomName::A00, "hd44780_a00_glyphs.tsv"},
                    GlyphTableCase{"a02", RomName::A02, "hd44780_a02_glyphs.tsv"}),
    [](const auto& row) { return std::string(row.param.name); });

// An empty span is how BuiltInGlyphs says that a ROM has no dots of its own. PreviewCyrillic below
// checks what is drawn in that case.
TEST(BuiltInGlyphTableCyrillic, HasNoTableOfItsOwn) {
    EXPECT_TRUE(BuiltInGlyphs(RomName::Cyrillic).empty());
}

namespace {

// A file of messages on one ROM: the preview's cells against the codes lcd writes for it and
// the custom characters its plan defines.
struct ScreensCase {
    const char* name;
    RomName rom;
    std::vector<std::string> options;
    const char* file;
};

void PrintTo(const ScreensCase& row, std::ostream* out) {
    *out << row.name;
}

} // namespace

class PreviewCells : public testing::TestWithParam<ScreensCase> {};

TEST_P(PreviewCells, ShowTheRomsDotsAndThePlansCustomCharacters) {
    const ScreensCase& c = GetParam();
    const std::string rom(RomNameText(c.rom));
    // The case's options are appended to this command and to lcd alike, so both convert the same
    // text in the same way and their cells can be compared one to one.
    std::vector<std::string> args{"preview", "--rom=" + rom, "--size=20x4", "-i", "-"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramResult preview = RunArgs(args, c.file);
    ASSERT_EQ(preview.status, 0) << preview.err;

    std::vector<std::string> lcdArgs{"lcd", "--rom=" + rom, "--format=hex", "-i", "-"};
    lcdArgs.insert(lcdArgs.end(), c.options.begin(), c.options.end());
    const std::vector<std::vector<std::uint8_t>> codes = HexCodes(RunArgs(lcdArgs, c.file).out);

    // The hex output gives codes but not the dots of the custom characters, nor which messages
    // share a screen. The file is therefore converted a second time through the library, whose
    // result holds the plans.
    const MessagesResult file = ParseMessagesFile(c.file, "test", InputEncoding::Utf8);
    ASSERT_FALSE(file.error);
    LcdOptions options;
    options.rom = c.rom;
    const auto given = [&](const char* option) {
        return std::find(c.options.begin(), c.options.end(), option) != c.options.end();
    };
    // The options struct has to repeat what the command line asked for. An option added to a case
    // that changes the conversion needs its counterpart here, or the plans will not match the
    // printed codes.
    options.cgram = !given("--no-cgram");
    std::vector<Screen> fileScreens = file.screens;
    // Rebuilds by hand the screens this option should produce: one for each message, named after
    // it, starting at message m and holding 1. For the messages a, b and c that makes three
    // screens of one row.
    if (given("--screen-per-message")) {
        fileScreens.clear();
        for (std::size_t m = 0; m < file.messages.size(); ++m) {
            fileScreens.push_back(Screen{file.messages[m].name, file.messages[m].place, m, 1});
        }
    }
    const LcdResult result = ConvertLcd(file.messages, fileScreens, options);
    // Lets codes[m] below be indexed with message numbers taken from the plans.
    ASSERT_EQ(codes.size(), result.MessageCount());

    // Only these two tables are known here; a case on any ROM other than A00 would be compared
    // with A02's dots.
    const std::vector<GlyphRows> glyphs =
        ReadGlyphTsv(c.rom == RomName::A00 ? "hd44780_a00_glyphs.tsv" : "hd44780_a02_glyphs.tsv");
    const std::vector<ReadScreen> screens = ReadTextPreview(preview.out, 20, 4);
    ASSERT_EQ(screens.size(), result.screens.size());
    std::size_t customCells = 0;
    for (std::size_t s = 0; s < screens.size(); ++s) {
        const ScreenPlan& plan = result.screens[s];
        EXPECT_EQ(screens[s].name, plan.name);
        for (std::size_t row = 0; row < 4; ++row) {
            // Message numbers run through the whole file, not through one screen: if the first
            // screen holds two messages, row 1 of the second screen is message 3.
            const std::size_t m = plan.firstMessage + row;
            const bool hasMessage = row < plan.messageCount;
            for (std::size_t column = 0; column < 20; ++column) {
                // hasMessage has to be tested first, because on a row past the screen's last
                // message m may belong to the next screen or lie past the end of `codes`. Rows
                // without a message and cells after the end of a text are expected as 0x20, a
                // space.
                const bool hasCode = hasMessage && column < codes[m].size();
                const std::uint8_t code = hasCode ? codes[m][column] : 0x20;
                GlyphRows expected = glyphs[code];
                // Codes 0x08 to 0x0F select the screen's custom characters, counted from 0x08:
                // code 0x0A is cgram[2]. The assertion catches a code for which the plan defines
                // no character, before it is indexed.
                if (code >= 0x08 && code <= 0x0F) {
                    ASSERT_LT(code - 0x08U, plan.cgram.size());
                    expected = plan.cgram[code - 0x08U].rows;
                    ++customCells;
                }
                EXPECT_EQ(Line(screens[s].cells[row][column]), Line(expected))
                    << "screen " << s << " row " << row << " column " << column << " code "
                    << int{code};
            }
        }
    }
    const bool cgram = options.cgram;
    // Keeps the comparison from passing without having met a custom character. A new case must
    // therefore need at least one within the 20 x 4 cells drawn, unless it turns them off, when
    // there must be none.
    EXPECT_EQ(customCells > 0, cgram) << "the file should need custom characters";
}

// The files cover screens with fewer messages than rows, whose other rows must be blank, and a
// text past the edge: of the 36 characters in "The line is longer than twenty cells" only "The
// line is longer t" is drawn and compared.
INSTANTIATE_TEST_SUITE_P(Files, PreviewCells,
                         testing::Values(ScreensCase{"A00",
                                                     RomName::A00,
                                                     {},
                                                     "# a thermostat's texts\n"
                                                     "[main]\n"
                                                     "title = Temp 25°C ¥100 →\n"
                                                     "russian = Жук ест мёд\n"
                                                     "[settings]\n"
                                                     "accents = Élan, Ölfarbe, Zoë\n"
                                                     "units = 5µs ±1 ½\n"
                                                     "[empty_rows]\n"
                                                     "one = Ёж\n"},
                                         ScreensCase{"A00CutAtTheEdge",
                                                     RomName::A00,
                                                     {},
                                                     "[first]\n"
                                                     "long = The line is longer than twenty cells\n"
                                                     "[second]\n"
                                                     "kana = ｱｲｳ カタカナ Жёлтый\n"},
                                         ScreensCase{"A00ScreenPerMessage",
                                                     RomName::A00,
                                                     {"--screen-per-message"},
                                                     "a = Жук\n"
                                                     "b = Ёж ÆØÅ\n"
                                                     "c = plain\n"},
                                         ScreensCase{"A00WithoutCustomCharacters",
                                                     RomName::A00,
                                                     {"--no-cgram"},
                                                     "russian = Жук ест мёд\n"},
                                         ScreensCase{"A02",
                                                     RomName::A02,
                                                     {},
                                                     "[greeting]\n"
                                                     "greeting = Grüße, Señor!\n"
                                                     "cyrillic = Жёлтый ЩИТ\n"
                                                     "[signs]\n"
                                                     "signs = 25° ±1 € ½\n"
                                                     "arrows = ▶ ◀ ↑ ↓ ≤ ≥\n"
                                                     "more = Ω √ ∞ ≠\n"
                                                     "last = ЁЖ\n"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PreviewCyrillic, DrawsA00sLettersTheFontsRussianLettersAndFramesTheRest) {
    const std::string file = "a = Привет, «мир» №5\nb = Ёлка ↑ 25 ½ {x}\n";
    // No ROM is named, here or for lcd below, so the test also holds the default to be the
    // Cyrillic ROM, whose character table it reads the codes against.
    const ProgramResult preview = RunArgs({"preview", "--size=20x2", "-i", "-"}, file);
    ASSERT_EQ(preview.status, 0) << preview.err;
    const auto codes = HexCodes(RunArgs({"lcd", "--format=hex", "-i", "-"}, file).out);
    ASSERT_EQ(codes.size(), 2U);
    const std::vector<std::string> cyrillic = ReadRomCharacters("hd44780_cyrillic.tsv");
    const std::vector<std::string> a00 = ReadRomCharacters("hd44780_a00.tsv");
    const std::vector<GlyphRows> a00Glyphs = ReadGlyphTsv("hd44780_a00_glyphs.tsv");
    const std::vector<ReadScreen> screens = ReadTextPreview(preview.out, 20, 2);
    ASSERT_EQ(screens.size(), 1U);
    int shared = 0;
    int russian = 0;
    int framed = 0;
    for (std::size_t row = 0; row < 2; ++row) {
        // Runs over all codes of a message, not just those drawn, so both texts have to fit the 20
        // columns the preview was read with. They are 16 and 15 characters long.
        for (std::size_t column = 0; column < codes[row].size(); ++column) {
            const std::uint8_t code = codes[row][column];
            if (code < 0x10) {
                continue; // a custom character, as on every ROM
            }
            std::u32string character;
            ASSERT_FALSE(DecodeUtf8(cyrillic[code], character));
            GlyphRows expected = kFrame;
            // Where the Cyrillic and A00 tables give the same character for a code in this range,
            // A00's dots stand in for it. This is tested before the letters, and what neither
            // branch takes keeps the frame set above.
            if (code >= 0x20 && code <= 0x7D && cyrillic[code] == a00[code]) {
                expected = a00Glyphs[code];
                ++shared;
            } else if (character.size() == 1 && ((character[0] >= U'А' && character[0] <= U'я') ||
                                                 character[0] == U'Ё' || character[0] == U'ё')) {
                // Ё and ё are tested on their own because they lie outside the unbroken run from А
                // to я. The size test comes first, so character[0] is not read for a code without
                // a character.
                expected = FindFontGlyph(character[0])->rows;
                ++russian;
            } else {
                ++framed;
            }
            EXPECT_EQ(Line(screens[0].cells[row][column]), Line(expected))
                << "row " << row << " column " << column << " code " << int{code};
        }
    }
    // The three counts show that the two texts reach every branch above; a changed text that lost
    // its framed characters, for instance, would fail here and not pass unnoticed.
    EXPECT_GT(shared, 0);
    EXPECT_GT(russian, 0);
    EXPECT_GT(framed, 0);

    // The caption that says so, in the pictures only.
    const ProgramResult svg = RunArgs({"preview", "--format=svg", "-i", "-"}, file);
    EXPECT_NE(svg.out.find("Russian letters drawn from displaycodes' font; the module's may "
                           "differ by a dot"),
              std::string::npos);
    EXPECT_EQ(RunArgs({"preview", "--format=svg", "--rom=a00", "x"}).out.find("Russian letters"),
              std::string::npos);
}

namespace {

// A00's glyphs, drawn by hand from its character table.
using HandGlyph = std::array<const char*, 8>;
constexpr HandGlyph kA00H{"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "....."};
// The small letter, code 0x69, as in "Hi"; it is also what ï falls back to in the LastResort case.
constexpr HandGlyph kA00I{"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", "....."};
constexpr HandGlyph kA00Question{".###.", "#...#", "....#", "...#.",
                                 "..#..", ".....", "..#..", "....."};

// `second` is the glyph expected in the second cell, after an H that is the same in every case,
// and `err` is the whole of the expected error output, empty when nothing is warned about.
struct TextCase {
    const char* name;
    std::vector<std::string> args;
    HandGlyph second;
    const char* err;
};

void PrintTo(const TextCase& row, std::ostream* out) {
    *out << row.name;
}

} // namespace

class PreviewText : public testing::TestWithParam<TextCase> {};

// The dots alone: a cell that warned looks as the same code does anywhere.
TEST_P(PreviewText, IsEachCellsDotsRowByRow) {
    // H, the second glyph and six blank cells.
    std::string expected = "[]\n";
    // Builds one line per dot row: H, the second glyph and six blank cells, 5 + 1 + 5 + 6 * 6 = 47
    // characters, which is 8 * 6 - 1. The name in the heading is empty because the text comes from
    // an argument.
    for (std::size_t r = 0; r < 8; ++r) {
        expected += std::string(kA00H[r]) + " " + GetParam().second[r] +
                    " ..... ..... ..... ..... ..... .....\n";
    }
    expected += "\n";
    std::vector<std::string> args{"preview", "--rom=a00", "--size=8x1"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ProgramResult result = RunArgs(args);
    // A warning alone leaves the status at 0 and the picture complete.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, GetParam().err);
    EXPECT_EQ(result.out, expected);
}

// The same ï goes two ways: with fallbacks it is written as i, without them as a question mark.
// Custom characters are off in both, as one could otherwise draw the ï itself. "1:2" in the
// warnings is the first argument, second character.
INSTANTIATE_TEST_SUITE_P(
    Cells, PreviewText,
    testing::Values(TextCase{"Plain", {"Hi"}, kA00I, ""},
                    TextCase{"LastResort",
                             {"--no-cgram", "Hï"},
                             kA00I,
                             "displaycodes: argument 1:2: warning: U+00EF 'ï' is not in ROM "
                             "a00; written as 'i' (0x69)\n"},
                    TextCase{"QuestionMark",
                             {"--no-cgram", "--no-fallbacks", "Hï"},
                             kA00Question,
                             "displaycodes: argument 1:2: warning: U+00EF 'ï' is not in ROM "
                             "a00; written as 0x3F\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PreviewLayout, CutsALineAtTheEdgeAndDrawsNoRowPastTheLast) {
    const std::string file = "title = ABCDEFGHIJ\nsecond = x\nthird = y\n";
    const ProgramResult result = RunArgs({"preview", "--rom=a00", "--size=8x1", "-i", "-"}, file);
    EXPECT_EQ(result.status, 0);
    // The first warning points at the first character that does not fit: the value starts in
    // column 9 of its line, so the ninth character, I, is in column 17. The second points at the
    // first message without a row.
    EXPECT_EQ(result.err,
              "displaycodes: <stdin>:1:17: warning: message 'title' is 10 characters; the line "
              "holds 8\n"
              "displaycodes: <stdin>:2:1: warning: the screen has 3 messages and the display 1 "
              "row; 'second' and 1 more are not drawn\n");
    // What is drawn is the first eight characters alone.
    EXPECT_EQ(result.out, RunArgs({"preview", "--rom=a00", "--size=8x1", "ABCDEFGH"}).out);

    // One undrawn message is named without a count, and the rows are now plural. The warning is
    // searched for and not compared whole, because the title still gives its own warning about the
    // edge.
    const ProgramResult two = RunArgs({"preview", "--size=8x2", "-i", "-"}, file);
    EXPECT_NE(two.err.find("the screen has 3 messages and the display 2 rows; 'third' is not "
                           "drawn\n"),
              std::string::npos)
        << two.err;

    // With --strict the same warnings become a failure, and nothing may be written to the output,
    // not even the part that fits.
    const ProgramResult strict =
        RunArgs({"preview", "--rom=a00", "--size=8x1", "--strict", "-i", "-"}, file);
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.out, "");
}

TEST(PreviewLayout, CountsCellsNotCodePoints) {
    // A letter and its combining mark are one cell; "ﬁ" is two, the second past the edge.
    EXPECT_EQ(RunArgs({"preview", "--rom=a00", "--size=8x1", "abcdefgu\u0308"}).err, "");
    // Seven letters and a ligature of two cells make 9 characters for a line of 8. The place, 1:8,
    // counts characters of the argument, so it is the ligature itself.
    EXPECT_EQ(RunArgs({"preview", "--rom=a00", "--size=8x1", "abcdefg\uFB01"}).err,
              "displaycodes: argument 1:8: warning: message 'message1' is 9 characters; the "
              "line holds 8\n");
}

namespace {

struct PreviewDigitsCase {
    const char* name;
    std::vector<std::string> args;
    const char* expected;
};

void PrintTo(const PreviewDigitsCase& row, std::ostream* out) {
    *out << row.name;
}

} // namespace

class PreviewDigits : public testing::TestWithParam<PreviewDigitsCase> {};

TEST_P(PreviewDigits, ShowWhatTheBytesLight) {
    // --segments switches from a character display to digits. Each is drawn three characters wide
    // and three lines high, followed by a column for its dot, with one space between digits and a
    // blank line after each text.
    std::vector<std::string> args{"preview", "--segments"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ProgramResult result = RunArgs(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, GetParam().expected);
}

// Each digit drawn by hand: 1 2. 3 4, then H E L P.
constexpr const char* kTwelveAndHelp = "      _    _       \n"
                                       "  |   _|   _|  |_| \n"
                                       "  |  |_ .  _|    | \n"
                                       "\n"
                                       "      _         _  \n"
                                       "|_|  |_   |    |_| \n"
                                       "| |  |_   |_   |   \n"
                                       "\n";

// The first three cases expect one and the same drawing although wiring, polarity and sending
// order differ: the preview has to undo them all when it turns bytes back into segments. "12.34"
// fills four digits, not five, as the point lights the dot of the 2.
INSTANTIATE_TEST_SUITE_P(
    Wirings, PreviewDigits,
    testing::Values(PreviewDigitsCase{"ScrambledCommonAnode",
                                      {"--wiring=a=3,b=0,c=6,d=5,e=4,f=2,g=1,dp=7", "--anode",
                                       "12.34", "HELP"},
                                      kTwelveAndHelp},
                    PreviewDigitsCase{"SentInAnotherOrder",
                                      {"--wiring=a=3,b=0,c=6,d=5,e=4,f=2,g=1,dp=7", "--anode",
                                       "--positions=2,0,3,1", "12.34", "HELP"},
                                      kTwelveAndHelp},
                    PreviewDigitsCase{"DefaultWiring", {"12.34", "HELP"}, kTwelveAndHelp},
                    PreviewDigitsCase{"EightWithItsDot", {"8."}, " _  \n|_| \n|_|.\n\n"},
                    // Segment g shares a's bit, so the module lights both for a minus.
                    PreviewDigitsCase{"SharedBitLightsBoth",
                                      {"--wiring=a=0,b=1,c=2,d=3,e=4,f=5,g=0", "-"},
                                      " _  \n _  \n    \n\n"},
                    // f is wired to nothing: an 8 lacks it.
                    PreviewDigitsCase{"UnwiredSegmentStaysDark",
                                      {"--wiring=a=0,b=1,c=2,d=3,e=4,g=6,dp=7", "8"},
                                      " _  \n _| \n|_| \n\n"}),
    [](const auto& row) { return std::string(row.param.name); });

namespace {

struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // RGB

    // Coordinates are cut down to whole pixels, so a centre such as 5.5 reads pixel 5. In a
    // picture 100 wide, At(5.5, 2) starts at byte (2 * 100 + 5) * 3 = 615. There is no bounds
    // check; the point has to lie inside the picture. The channels are returned as int so that
    // differences can be negative.
    [[nodiscard]] std::array<int, 3> At(double x, double y) const {
        const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                       3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

DecodedPng DecodePng(const std::string& bytes) {
    DecodedPng png;
    int channels = 0;
    // The 3 asks stb_image for RGB whatever channels the file has, which At's arithmetic depends
    // on. The deleter gives the buffer back to stb_image, also if copying it throws.
    std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &png.width, &png.height, &channels,
                              3),
        stbi_image_free);
    // When decoding fails `pixels` stays empty, so callers assert on the width before they read a
    // pixel.
    if (data) {
        png.pixels.assign(data.get(), data.get() + static_cast<std::size_t>(png.width) *
                                                       static_cast<std::size_t>(png.height) * 3);
    }
    return png;
}

// The number in `attribute="..."` of the svg element.
double SvgSize(const std::string& svg, const std::string& attribute) {
    // The leading space keeps "width" from matching the end of a longer attribute such as
    // stroke-width. Only the first match counts, so the text passed in has to begin with the
    // element that is meant.
    const std::size_t at = svg.find(" " + attribute + "=\"");
    // Skips the space, the name, the equals sign and the quote: for width 5 + 3 = 8 characters. A
    // missing attribute gives -1, which no real size equals.
    return at == std::string::npos ? -1 : std::stod(svg.substr(at + attribute.size() + 3));
}

struct PictureCase {
    const char* name;
    const char* colors;
    bool darkDots; // dark dots on a light panel, or light ones on a dark panel
};

void PrintTo(const PictureCase& row, std::ostream* out) {
    *out << row.name;
}

} // namespace

class PreviewPicture : public testing::TestWithParam<PictureCase> {};

TEST_P(PreviewPicture, PngShowsTheGlyphsDotsInTheModulesPitch) {
    // Two texts make two rows, so the cells to check are 0,0 and 0,1 beside each other and 1,0
    // below; these show the pitch in both directions.
    const std::vector<std::string> args{"preview",    "--rom=a00",
                                        "--size=8x2", std::string("--colors=") + GetParam().colors,
                                        "AA",         "A"};
    std::vector<std::string> pngArgs = args;
    pngArgs.emplace_back("--format=png");
    const ProgramResult png = RunArgs(pngArgs);
    ASSERT_EQ(png.status, 0) << png.err;
    const DecodedPng image = DecodePng(png.out);
    ASSERT_GT(image.width, 0) << stbi_failure_reason();
    std::vector<std::string> svgArgs = args;
    svgArgs.emplace_back("--format=svg");
    const ProgramResult svg = RunArgs(svgArgs);
    // PNG and SVG have to agree in size, because positions measured in one format are relied on
    // for the other.
    EXPECT_EQ(image.width, SvgSize(svg.out, "width"));
    EXPECT_EQ(image.height, SvgSize(svg.out, "height"));

    // At 20 pixels a millimetre, inside the margin and the glass's edge: dots of 0.55 x 0.65 mm
    // 0.60 x 0.70 mm apart, cells 3.55 x 5.95 mm apart. A dot is lit where A00's A has one, else
    // as faint as the glass; so is the gap beside it.
    const GlyphRows a = ReadGlyphTsv("hd44780_a00_glyphs.tsv")[0x41];
    // The margin of 24 pixels and the glass edge of 36 put the first dot at 60. At 20 pixels a
    // millimetre a dot is 11 x 13 pixels, the dots are 12 x 14 apart and the cells 71 x 119.
    constexpr double kFirstDot = 24 + 36;
    // A spot at 50,50 lies on the glass but outside the first cell, and serves as the reference
    // the dots and gaps are measured against.
    const auto glass = image.At(kFirstDot - 10, kFirstDot - 10);
    // Adds up three channels, which is why the limits below are written as 3 times a difference
    // per channel: 3 * 25 for "as faint as the glass" and 3 * 80 for "clearly lit".
    const auto brightness = [](const std::array<int, 3>& rgb) { return rgb[0] + rgb[1] + rgb[2]; };
    const auto lighter = [&](double x, double y) {
        return brightness(image.At(x, y)) - brightness(glass);
    };
    for (const auto& [cellRow, cellColumn] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}}) {
        const double left = kFirstDot + cellColumn * 71;
        const double top = kFirstDot + cellRow * 119;
        for (std::size_t row = 0; row < 8; ++row) {
            // Half of a dot's 13 pixels, so that the sample falls in its middle; the 5.5 added to
            // x below is half of its 11.
            const double y = top + static_cast<double>(row) * 14 + 6.5;
            for (std::size_t column = 0; column < 5; ++column) {
                const double x = left + static_cast<double>(column) * 12;
                const int dot = lighter(x + 5.5, y);
                const bool lit = ((a[row] >> (4 - column)) & 1U) != 0;
                const std::string where = "cell " + std::to_string(cellRow) + "," +
                                          std::to_string(cellColumn) + " row " +
                                          std::to_string(row) + " column " + std::to_string(column);
                if (!lit) {
                    EXPECT_LT(std::abs(dot), 3 * 25) << where;
                } else if (GetParam().darkDots) {
                    EXPECT_LT(dot, -3 * 80) << where;
                } else {
                    EXPECT_GT(dot, 3 * 80) << where;
                }
                // A dot covers pixels 0 to 10 of its pitch of 12, so x + 11.5 falls on the single
                // pixel of gap beside it. Downwards, 6.5 + 7 = 13.5 falls on the one left free by
                // 13 pixels of dot in a pitch of 14.
                EXPECT_LT(std::abs(lighter(x + 11.5, y)), 3 * 25) << "the gap after " << where;
                EXPECT_LT(std::abs(lighter(x + 5.5, y + 7)), 3 * 25) << "the gap under " << where;
            }
        }
    }
    // Checks the panel's hue by the order of its channels and not by exact values, so a shade can
    // be adjusted without touching the test.
    const auto [r, g, b] = glass;
    if (GetParam().darkDots) {
        EXPECT_TRUE(g > r && r > b) << "not yellow-green: " << r << "," << g << "," << b;
    } else {
        EXPECT_TRUE(b > g && g > r) << "not blue: " << r << "," << g << "," << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Colors, PreviewPicture,
                         testing::Values(PictureCase{"Green", "green", true},
                                         PictureCase{"Blue", "blue", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PreviewPictureSvg, DrawsEachDotOnceAndNamesNoFont) {
    // "A" on an 8x1 display: 40 dots a cell, those of A00's A lit.
    const ProgramResult svg =
        RunArgs({"preview", "--rom=a00", "--size=8x1", "--format=svg", "--dots=round", "A"});
    ASSERT_EQ(svg.status, 0);
    // rfind with position 0 can only match at the start, so this tests how the document begins.
    EXPECT_EQ(svg.out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0U);
    EXPECT_EQ(svg.out.substr(svg.out.size() - 7), "</svg>\n");
    std::size_t dots = 0;
    std::size_t lit = 0;
    // With round dots each one is an ellipse, so counting these elements counts the dots.
    // Searching on from at + 1 moves past the present match.
    for (std::size_t at = svg.out.find("<ellipse"); at != std::string::npos;
         at = svg.out.find("<ellipse", at + 1)) {
        ++dots;
        const std::size_t fill = svg.out.find("fill=\"#", at);
        const std::string colour = svg.out.substr(fill + 7, 6);
        // `fill` + 7 skips the text up to and including the hash, and the first two hex digits are
        // red. Lit dots are told apart by being dark, so this count depends on the default colours
        // having dark dots.
        lit += std::stoul(colour.substr(0, 2), nullptr, 16) < 0x60 ? 1 : 0;
    }
    std::size_t inGlyph = 0;
    const GlyphRows a = ReadGlyphTsv("hd44780_a00_glyphs.tsv")[0x41];
    for (const std::uint8_t row : a) {
        inGlyph += static_cast<std::size_t>(std::popcount(row));
    }
    // All eight cells count, not only the one with the letter: unlit dots are drawn too, 8 * 40 =
    // 320 in total.
    EXPECT_EQ(dots, 8U * 40U);
    EXPECT_EQ(lit, inGlyph);
}

namespace {

// A rectangle of an SVG, as it writes one: x, y, width, height.
using SvgBox = std::array<double, 4>;

// The filled rectangles of `svg` in `colour` ("#9c00a8").
std::vector<SvgBox> SvgRectangles(const std::string& svg, const std::string& colour) {
    std::vector<SvgBox> boxes;
    std::stringstream lines(svg);
    std::string line;
    while (std::getline(lines, line)) {
        // Depends on the SVG having each rectangle at the start of a line of its own, with its
        // attributes on that same line. A layout change there would make this find nothing.
        if (line.rfind("<rect ", 0) != 0 || line.find("fill=\"" + colour + "\"") == line.npos) {
            continue;
        }
        SvgBox box{};
        const std::array<const char*, 4> names{"x", "y", "width", "height"};
        for (std::size_t k = 0; k < names.size(); ++k) {
            box[k] = SvgSize(line, names[k]);
        }
        boxes.push_back(box);
    }
    // Sorted by x, then y, width and height, so that comparisons do not depend on the order of
    // drawing. The expected list has to be sorted in the same way.
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

// The corners of the cell at `row`, `column` of a display at the picture's top left without a
// name: the first cell's dots start at 60 (margin 24, glass 36), cells are 71 x 119 pixels
// apart and their dots 59 x 111. Each corner is two arms of 14 x 2 pixels a pixel off the dots.
std::vector<SvgBox> CornersOf(std::size_t row, std::size_t column) {
    // The 3 is one free pixel plus an arm 2 thick. For cell 0,0 the box runs from 57 to 122 across
    // and 57 to 174 down: the arm covers 57 and 58, pixel 59 is free and the dots start at 60.
    const double left = 60 + 71 * static_cast<double>(column) - 3;
    const double top = 60 + 119 * static_cast<double>(row) - 3;
    const double right = left + 59 + 6;
    const double bottom = top + 111 + 6;
    // Four horizontal arms, then four vertical ones. The two arms of a corner overlap in a square
    // of 2 x 2. Exact comparison works because every value is a whole number.
    return {{left, top, 14, 2},       {left, bottom - 2, 14, 2},
            {right - 14, top, 14, 2}, {right - 14, bottom - 2, 14, 2},
            {left, top, 2, 14},       {left, bottom - 14, 2, 14},
            {right - 2, top, 2, 14},  {right - 2, bottom - 14, 2, 14}};
}

constexpr const char* kMarkLegend =
    "Cells marked at their corners: written by a last resort or as '?'";
// PreviewMarks names no colours, so this is the mark on the default panel. MarkPixelsCase has the
// same colour as RGB numbers for green; the two have to change together.
constexpr const char* kGreenMark = "#9c00a8";

// Rows and columns in `marked` count from 0. `framed` has a default so that cases without framed
// cells can leave it out.
struct MarkCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::pair<std::size_t, std::size_t>> marked; // row, column
    std::size_t framed = 0; // cells whose dots no source gives, in the outline's red
};

void PrintTo(const MarkCase& row, std::ostream* out) {
    *out << row.name;
}

} // namespace

class PreviewMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(PreviewMarks, CornerTheCellsOfLastResortsAndQuestionMarksThatAreDrawn) {
    // Custom characters are turned off so that a letter the ROM lacks has to fall back to a last
    // resort or a question mark, which is what earns a mark.
    std::vector<std::string> args{"preview", "--format=svg", "--no-cgram"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ProgramResult svg = RunArgs(args);
    ASSERT_EQ(svg.status, 0) << svg.err;
    std::vector<SvgBox> expected;
    for (const auto& [row, column] : GetParam().marked) {
        const std::vector<SvgBox> corners = CornersOf(row, column);
        expected.insert(expected.end(), corners.begin(), corners.end());
    }
    std::sort(expected.begin(), expected.end());
    // Comparing the full lists also rules out marks in the wrong cell or drawn twice. One marked
    // cell accounts for eight rectangles, and a case with none expects an empty list.
    EXPECT_EQ(SvgRectangles(svg.out, kGreenMark), expected);
    // The legend has to appear exactly when a drawn cell is marked, so a warning about a cell past
    // the edge or the last row must not bring it up. The caption for framed cells is held to the
    // same rule below.
    EXPECT_EQ(svg.out.find(kMarkLegend) != std::string::npos, !GetParam().marked.empty());
    std::size_t framed = 0;
    for (std::size_t at = svg.out.find("stroke=\"#c8281e\""); at != std::string::npos;
         at = svg.out.find("stroke=\"#c8281e\"", at + 1)) {
        ++framed;
    }
    EXPECT_EQ(framed, GetParam().framed);
    EXPECT_EQ(svg.out.find("Framed cells") != std::string::npos, GetParam().framed != 0);
}

// Cells are counted as drawn, not as typed: in the third case the second ° is the last of eight
// cells, column 7, in row 1, so its left corner arms start at 60 + 71 * 7 - 3 = 554.
INSTANTIATE_TEST_SUITE_P(
    Screens, PreviewMarks,
    testing::Values(
        // Both draw ö, 0xEF; only Ö warned.
        MarkCase{"OnlyTheCellThatWarned", {"--rom=a00", "--size=8x2", "Öl", "öl"}, {{0, 0}}},
        MarkCase{"NoWarningNoMark", {"--rom=a00", "--size=8x2", "öl", "öl"}, {}},
        MarkCase{"QuestionMarksAndARowsLastCell",
                 {"--rom=a02", "--size=8x2", "a", "°bcdefg°"},
                 {{1, 0}, {1, 7}}},
        // "ﬁ" takes two cells: Ö, the second character, is in the third.
        MarkCase{"AfterALookalikeOfTwoCells", {"--rom=a00", "--size=8x1", "ﬁÖ"}, {{0, 2}}},
        MarkCase{"PastTheEdge", {"--rom=a00", "--size=8x1", "abcdefghÖ"}, {}},
        MarkCase{"PastTheLastRow", {"--rom=a00", "--size=8x1", "a", "Ö"}, {}},
        // « and » have no dots in any source: framed; Ö is written as O: marked.
        MarkCase{"BesideFramedCells", {"--rom=cyrillic", "--size=8x1", "«Ö»"}, {{0, 1}}, 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PreviewMarks, TheLegendStandsUnderEachScreenWithAMarkedCell) {
    const std::string file = "[one]\na = öl\n[two]\nb = Öl\n[three]\nc = Öl\n";
    const ProgramResult svg = RunArgs(
        {"preview", "--format=svg", "--rom=a00", "--no-cgram", "--size=8x1", "-i", "-"}, file);
    ASSERT_EQ(svg.status, 0) << svg.err;
    const std::size_t two = svg.out.find(">two</text>");
    const std::size_t three = svg.out.find(">three</text>");
    // Has to be asserted before the order is compared: if the heading were missing, `three` would
    // be the largest possible value and the test that the first legend comes before it would prove
    // nothing.
    ASSERT_NE(three, std::string::npos);
    const std::size_t first = svg.out.find(kMarkLegend);
    const std::size_t second = svg.out.find(kMarkLegend, first + 1);
    // Only screens two and three have a letter that is written by a last resort. The first legend
    // must therefore come after the heading of two, which rules out screen one, and before that of
    // three.
    EXPECT_TRUE(first > two && first < three) << svg.out;
    // npos is greater than any position, so "after three" alone would also hold for a legend that
    // was not found.
    EXPECT_TRUE(second > three && second != std::string::npos) << svg.out;
    EXPECT_EQ(svg.out.find(kMarkLegend, second + 1), std::string::npos);
}

namespace {

struct MarkPixelsCase {
    const char* name;
    const char* colors;
    std::array<int, 3> mark;
};

void PrintTo(const MarkPixelsCase& row, std::ostream* out) {
    *out << row.name;
}

} // namespace

class PreviewMarkPixels : public testing::TestWithParam<MarkPixelsCase> {};

TEST_P(PreviewMarkPixels, CornerTheCellOutsideItsDots) {
    // The two texts put a marked ö, written for Ö, directly above an unmarked ö that is otherwise
    // the same. The lower row then shows what the upper one should look like without its mark.
    const ProgramResult png =
        RunArgs({"preview", "--format=png", "--rom=a00", "--no-cgram", "--size=8x2",
                 std::string("--colors=") + GetParam().colors, "Öl", "öl"});
    ASSERT_EQ(png.status, 0) << png.err;
    const DecodedPng image = DecodePng(png.out);
    ASSERT_GT(image.width, 0) << stbi_failure_reason();
    const auto glass = image.At(50, 50);
    const std::array<int, 3> mark = GetParam().mark;
    // The cell's dots span 60-118 x 60-170; the corners lie 1 to 3 pixels outside them.
    const std::vector<std::pair<double, double>> corners{
        {57, 57},  {70, 58},  {58, 70},  {121, 57},  {108, 58},  {121, 70},
        {57, 173}, {70, 172}, {58, 160}, {121, 173}, {108, 172}, {121, 160}};
    // Each corner is sampled three times: at its outermost pixel and at the far end of both arms.
    // An arm of 14 from 57 ends at 70, and the right one runs from 108 to 121.
    for (const auto& [x, y] : corners) {
        EXPECT_EQ(image.At(x, y), mark) << x << "," << y;
        // The same place around the unmarked ö under it is glass.
        EXPECT_EQ(image.At(x, y + 119), glass) << x << "," << y + 119;
    }
    // Between the arms, and the pixel between a corner and the dots, are glass.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {72, 58}, {107, 58}, {58, 72}, {58, 159}, {90, 173}, {59, 64}, {64, 59}, {119, 64}}) {
        // Points such as 107 and 159 lie just before an arm begins, and those at 59 and 119 in the
        // free pixel beside the dots, so an arm that is too long or too thick is caught.
        EXPECT_EQ(image.At(x, y), glass) << x << "," << y;
    }
    // The dots are ö's, pixel for pixel, as in the row under them.
    for (double y = 60; y < 171; ++y) {
        for (double x = 60; x < 119; ++x) {
            // ASSERT stops at the first differing pixel; the area has 59 * 111 = 6549 of them, and
            // a wrong glyph would otherwise report a great many.
            ASSERT_EQ(image.At(x, y), image.At(x, y + 119)) << x << "," << y;
        }
    }
}

// Each panel has its own mark colour, and both are compared exactly, so a blended or shaded mark
// would fail.
INSTANTIATE_TEST_SUITE_P(Colors, PreviewMarkPixels,
                         testing::Values(MarkPixelsCase{"Green", "green", {0x9C, 0x00, 0xA8}},
                                         MarkPixelsCase{"Blue", "blue", {0xFF, 0xE0, 0x30}}),
                         [](const auto& row) { return std::string(row.param.name); });

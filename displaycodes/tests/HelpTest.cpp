/*
 * Runs the program in-process with --help and checks the text it prints. HelpLines cuts that text
 * into lines, and EntryText joins the wrapped lines of one entry again, so that the HelpEntry
 * table can compare whole texts wherever their lines break. The plain tests after the table look
 * at the layout as such: the usage lines, the section an option stands in and the width of the
 * lines. Each call of a helper runs the program afresh, so the tests share no state and can run in
 * any order.
 */
#include "cli/Program.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace displaycodes;

namespace {

// Only the output is kept; the status and the error text are dropped, so a failed run shows up as
// text that the tests don't find.
std::string Help() {
    return RunProgram(std::vector<std::string>{"--help"}, {}).out;
}

std::vector<std::string> HelpLines() {
    std::vector<std::string> lines;
    std::istringstream in(Help());
    // Blank lines stay in the list as empty strings: EntryText ends an entry at one, and the
    // section test ends a section there.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The text of an option or a command in the help, its wrapped lines joined by one space:
// from the line whose head is `head` up to the next entry, blank line or heading. `after` is
// a heading the entry comes under, for an option that several commands have.
std::string EntryText(std::string_view head, std::string_view after = {}) {
    const std::vector<std::string> lines = HelpLines();
    std::size_t i = 0;
    // The heading must be the whole line, not a part of it. With an empty `after` the loop doesn't
    // run and the search starts at the top; with a heading that isn't there, i runs to the end and
    // the result is empty.
    while (!after.empty() && i < lines.size() && lines[i] != after) {
        ++i;
    }
    // The head must stand at the very start of the line, blanks included, so "      --pages"
    // doesn't stop at the line of "      --preview-pages". The first such line wins.
    while (i < lines.size() && lines[i].find(head) != 0) {
        ++i;
    }
    // An entry that isn't found gives an empty text, which differs from each text in the table, so
    // the row fails instead of reading past the last line.
    if (i == lines.size()) {
        return {};
    }
    std::string text = lines[i].substr(head.size());
    // A wrapped line stands further in than any head.
    for (++i; i < lines.size() && !lines[i].empty() && lines[i].find_first_not_of(' ') > 8; ++i) {
        // At least nine blanks make a wrapped line. An option's head has six and a command's two,
        // so either ends the entry, as does "  or:" after the line of "Usage: ".
        text += " " + lines[i].substr(lines[i].find_first_not_of(' '));
    }
    // Cuts the gap between the head and its text, also where the text starts only on the next
    // line. The entry must have some text: with blanks alone, substr would get npos and throw.
    return text.substr(text.find_first_not_of(' '));
}

// One row of the table. It holds bare pointers, so its strings must outlive the tests, as literals
// do.
struct HelpEntry {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Written with the blanks before it, since EntryText matches from the first column.
    const char* head;
    const char* under; // the heading it comes under, or empty
    // The compiler joins neighbouring literals with nothing between them, so a piece that ends
    // between two words needs its own blank at the end.
    const char* text;  // the entry's whole text, its lines joined
};

// GoogleTest finds this by the argument's namespace. Without it, a failing row would be printed as
// the raw bytes of its pointers.
void PrintTo(const HelpEntry& entry, std::ostream* out) {
    *out << entry.name;
}

class HelpEntryTest : public testing::TestWithParam<HelpEntry> {};

// Each list of names in the help is made from the tables the options take them from: every
// command, format, ROM and size stands there, each default marked.
TEST_P(HelpEntryTest, ListsEveryNameTheOptionTakes) {
    const HelpEntry& entry = GetParam();
    EXPECT_EQ(EntryText(entry.head, entry.under), entry.text);
}

// An option that stands under several headings needs its heading here: --rom=NAME is listed for
// lcd and preview and again for rom, and without headings both rows would read whichever comes
// first.
INSTANTIATE_TEST_SUITE_P(
    Help, HelpEntryTest,
    testing::Values(
        HelpEntry{"Usage", "Usage: ", "", "displaycodes lcd [OPTION]... [TEXT]..."},
        HelpEntry{"UsageOfRom", "  or:  displaycodes rom", "",
                  "[--rom=NAME] [--format=FORMAT] [-o FILE]"},
        HelpEntry{"CommandPreview", "  preview", "Commands:",
                  "the screens of texts on an LCD, drawn dot for dot, or with --segments the "
                  "digits that their bytes light, to check them by eye"},
        HelpEntry{"Formats", "      --format=FORMAT", "Options of lcd, segments and preview:",
                  "lcd: c-string (default), c-array, hex, header, extern-header, source or "
                  "json; segments: c-array (default), hex, header, extern-header or source; "
                  "preview: text, svg or png (default: from the name of -o FILE, .svg or .png; "
                  "else text)"},
        HelpEntry{"Header", "      --header=NAME", "",
                  "lcd and segments: the header that --format=source includes, written by "
                  "--format=extern-header with the same options"},
        HelpEntry{"CgramPool", "      --cgram-pool", "",
                  "lcd: with --format=header, extern-header, source or json, or --header-output, "
                  "hold each custom character of all screens once, in a pool, and give each "
                  "screen an index into it"},
        HelpEntry{"HeaderOutput", "      --header-output=FILE", "",
                  "lcd and segments: write the header that --format=extern-header writes to "
                  "FILE and, from the same run, the source to --source-output's FILE, which "
                  "includes it by its file name (or by --header=NAME); instead of -o and "
                  "--format"},
        HelpEntry{"PreviewOutput", "      --preview-output=FILE", "",
                  "lcd: also draw the screens, as preview does, into FILE (.txt, .svg or .png), "
                  "with preview's --size, --colors and --dots; without --width the texts are "
                  "checked against the --size"},
        HelpEntry{"Encodings", "      --input-encoding=ENC", "", "utf-8 (default) or windows-1251"},
        HelpEntry{"Roms", "      --rom=NAME", "Options of lcd and preview:",
                  "the character ROM: cyrillic (default), a00 (Japanese) or a02 (European)"},
        HelpEntry{"Glyphs", "      --glyphs=FILE", "Options of lcd and preview:",
                  "take custom characters from the glyphs of FILE too, each in place of the "
                  "font's of its character; may be given more than once"},
        HelpEntry{"Width", "      --width=N", "Options of lcd:",
                  "warn of a message longer than N cells (1-40); preview warns of one longer "
                  "than its --size"},
        HelpEntry{"PreviewPages", "      --preview-pages", "",
                  "lcd: --preview-output=DIR/0001.EXT is the first of pages, as preview --pages "
                  "writes them"},
        HelpEntry{"Pages", "      --pages", "Options of preview:",
                  "with -o DIR/0001.EXT, write pages of 16 screens (or messages of --segments) "
                  "each, DIR/0001.EXT, DIR/0002.EXT, and so on, and remove an earlier run's "
                  "pages past them; one picture past 33554432 PNG pixels, 1048576 SVG shapes or "
                  "64 MiB of text is refused"},
        HelpEntry{"Sizes", "      --size=COLSxROWS", "",
                  "the display: 8x1, 8x2, 16x1, 16x2 (default), 16x4, 20x2, 20x4, 24x2, 40x2 or "
                  "40x4"},
        HelpEntry{"Colors", "      --colors=COLORS", "",
                  "green (default: dark dots on yellow-green) or blue (white dots on blue)"},
        HelpEntry{"Dots", "      --dots=SHAPE", "", "square (default) or round dots"},
        HelpEntry{"RomsOfRom", "      --rom=NAME",
                  "Options of rom:", "cyrillic (default), a00 or a02"},
        HelpEntry{"RomFormats", "      --format=FORMAT", "Options of rom:",
                  "table (default): each code, its character, code points and status: settled, "
                  "reading, blank or doubtful (lcd writes a doubtful code only as a listed "
                  "look-alike); c-array: a C header with the codes 0x10-0xFF as one array"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Help, NamesEachCommandOnceInTheUsageAndOnceInTheList) {
    const std::string help = Help();
    for (const char* command : {"lcd", "segments", "rom", "preview"}) {
        const std::string usage = "displaycodes " + std::string(command) + " [";
        EXPECT_NE(help.find(usage), std::string::npos) << command;
        // Searches again from one past the first hit. If there was no hit, npos + 1 wraps to 0 and
        // this search finds nothing either, so only the check above fails.
        EXPECT_EQ(help.find(usage, help.find(usage) + 1), std::string::npos) << command;
        // The line break and the two blanks tie the match to the list of commands; a usage line
        // has "displaycodes" before the name.
        EXPECT_NE(help.find("\n  " + std::string(command) + " "), std::string::npos) << command;
    }
}

// Each option stands under the commands that take it: preview takes no --width.
TEST(Help, ListsAnOptionOnlyForTheCommandsThatTakeIt) {
    const std::vector<std::string> lines = HelpLines();
    std::string section;
    std::vector<std::string> sections;
    for (const std::string& line : lines) {
        // rfind with position 0 can match only at the start, so it is a test for a prefix that
        // doesn't scan the line.
        if (line.rfind("Options of ", 0) == 0) {
            section = line;
        } else if (line.empty()) {
            // After a blank line no section is open, so an option found there would be recorded
            // with an empty name and fail the comparison.
            section.clear();
        } else if (line.rfind("      --width=N", 0) == 0) {
            sections.push_back(section);
        }
    }
    // Comparing the whole list checks two things at once: the option is listed once, and under
    // this heading.
    EXPECT_EQ(sections, std::vector<std::string>{"Options of lcd:"});
    // The parser must agree with the help: preview refuses the option with status 2.
    EXPECT_EQ(RunProgram(std::vector<std::string>{"preview", "--width=3", "x"}, {}).status, 2);
}

TEST(Help, LinesFitEightyColumns) {
    for (const std::string& line : HelpLines()) {
        // size() counts bytes, so a character outside ASCII would count as more than one column.
        EXPECT_LE(line.size(), 80U) << line;
        // The empty check must come first, since back() on an empty string is undefined.
        EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
    }
}

} // namespace

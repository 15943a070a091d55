/*
 * Builds the whole help as one string, a function for each section, which HelpText joins in a
 * fixed order. A section fills names, limits and format names from the program's own tables and
 * constants into its texts with Fill, then lays them out through Entry or Paragraph, which both
 * end in Wrapped. Nothing is kept between calls. Some facts are written out in the texts by hand,
 * so a change elsewhere may need one here too.
 */
#include "cli/Help.h"

#include "cli/ChoiceList.h"
#include "cli/Commands.h"
#include "cli/LcdCommand.h"
#include "cli/PreviewCommand.h"
#include "cli/Program.h"
#include "cli/RomCommand.h"
#include "cli/SegmentsCommand.h"
#include "io/Files.h"
#include "output/Formats.h"

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace displaycodes {

namespace {

// Holds for the texts that Wrapped breaks; the usage lines are written as they are, and a single
// word longer than this is not split.
constexpr std::size_t kWidth = 80;          // the help's lines at most
// A head of up to 28 characters shares its line with the text. The longest one here, "
// --preview-output=FILE", has 27.
constexpr std::size_t kOptionColumn = 29;   // where an option's text starts
// Leaves room for a name of 10 characters after its two spaces; "  segments" takes 10 of the 12 in
// all.
constexpr std::size_t kCommandColumn = 13;  // where a command's summary starts
constexpr std::size_t kContinuedIndent = 2; // a wrapped line's indent past its column

// `pattern` with each "{}" replaced by the next of `parts`.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> parts) {
    // The parts may be views of temporaries made in the call, such as the result of Names; these
    // live until the caller's full expression ends, and by then their characters are copied into
    // this string.
    std::string text;
    const auto* part = parts.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // At the last character compare sees one character only, so it cannot match or read past
        // the end. With the parts used up a "{}" stays as text: "{}: {}" with the one part "lcd"
        // gives "lcd: {}". Parts left over are dropped without a word, so a pattern and its list
        // have to be changed together.
        if (pattern.compare(i, 2, "{}") == 0 && part != parts.end()) {
            text += *part++;
            // Skips the "}"; the loop's own step skips the "{".
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

// `head` padded to `column`, then `text` wrapped at kWidth, each further line indented by
// `indent`. A head as wide as the column starts the text on a line of its own.
std::string Wrapped(std::string_view head, std::string_view text, std::size_t column,
                    std::size_t indent) {
    std::string out(head);
    // The test for an empty head is for Paragraph, whose column is 0: without it every paragraph
    // would begin with an empty line. The 1 keeps at least one space between head and text.
    if (!out.empty() && out.size() + 1 > column) {
        out += '\n';
        out.append(column, ' ');
    } else {
        // Cannot wrap below zero: a head that gets here is empty or shorter than the column.
        out.append(column - out.size(), ' ');
    }
    // Widths are counted from here, so the head and its padding count towards the first line.
    std::size_t lineStart = out.rfind('\n') + 1; // npos + 1 is 0
    bool first = true;
    std::size_t at = 0;
    while (at < text.size()) {
        // Words end at a space only. Two spaces in a row make an empty word between them, so both
        // are kept unless the line breaks there.
        const std::size_t space = text.find(' ', at);
        const std::size_t end = space == std::string_view::npos ? text.size() : space;
        const std::string_view word = text.substr(at, end - at);
        // The 1 is the space before the word. On a line of 74 characters a word of 5 makes 80 and
        // stays, while one of 6 would make 81 and starts the next line. The first word is exempt,
        // as a break before it would leave the head without text.
        if (!first && out.size() - lineStart + 1 + word.size() > kWidth) {
            out += '\n';
            lineStart = out.size();
            out.append(indent, ' ');
        } else if (!first) {
            out += ' ';
        }
        out += word;
        first = false;
        // After the last word this is past the end of the text, which ends the loop; one space at
        // the end of the text is dropped.
        at = end + 1;
    }
    return out + '\n';
}

// An option's or a command's line: its text from `column`, wrapped a little further in.
std::string Entry(std::string_view head, std::string_view text, std::size_t column) {
    // An option's further lines start after 31 spaces and a command's after 15, so they stand
    // apart from the first line of the text.
    return Wrapped(head, text, column, column + kContinuedIndent);
}

// A paragraph wrapped at kWidth from the margin.
std::string Paragraph(std::string_view text) {
    return Wrapped("", text, 0, 0);
}

// "a (default), b or c": the names a list of choices shows, the default marked; each name
// with its `about` in parentheses where it has one ("a02 (European)").
template <typename T>
std::string ChoicesText(std::span<const Choice<T>> choices, std::string_view defaultName) {
    std::vector<std::string> items;
    // The names come from ListedNames, not from the choices directly, so what the help leaves out
    // of a list is decided there. The description is then looked up again by name, as ListedNames
    // gives names alone.
    for (const std::string& name : ListedNames(choices)) {
        std::string item = name;
        std::string_view about;
        for (const Choice<T>& choice : choices) {
            // Keeps what was found when a later choice has another name; with no match, or a match
            // without a description, it stays empty.
            about = choice.name == name ? choice.about : about;
        }
        // With "European" as its description, "a02" becomes "a02 (default: European)" as the
        // default and "a02 (European)" otherwise; without one, "a02 (default)" or plain "a02". A
        // default that is not among the listed names leaves none marked.
        if (name == defaultName) {
            item += about.empty() ? " (default)" : " (default: " + std::string(about) + ")";
        } else if (!about.empty()) {
            item += " (" + std::string(about) + ")";
        }
        items.push_back(std::move(item));
    }
    return ListText(items);
}
template <typename T> std::string ChoicesText(std::span<const Choice<T>> choices) {
    // For lists that put their default first. The list must not be empty, as front() has no
    // meaning then.
    return ChoicesText(choices, choices.front().name);
}

// "a (default), b or c": a command's formats, its default marked.
std::string FormatsText(std::span<const FormatRow> formats) {
    // Names and rows are walked with one index, so this relies on FormatNames giving one name for
    // each row, in the same order.
    std::vector<std::string> items = FormatNames(formats);
    for (std::size_t i = 0; i < formats.size(); ++i) {
        items[i] += formats[i].isDefault ? " (default)" : "";
    }
    return ListText(items);
}

// "lcd, segments and preview".
std::string Names(std::initializer_list<std::string_view> names) {
    const std::vector<std::string> items(names.begin(), names.end());
    // The other lists here leave the last joining word to ListText, which suits alternatives
    // ("or"); these commands all apply together.
    return ListText(items, "and");
}

std::string UsageAndCommands() {
    std::string text;
    for (const CommandRow& row : CommandTable()) {
        // The text is empty only for the first row, which gets "Usage:". Both starts are 7
        // characters wide, so the program's name stands in the same column on each line.
        text += Fill(text.empty() ? "Usage: {} {} {}\n" : "  or:  {} {} {}\n",
                     {kProgramName, row.name, row.usage});
    }
    text += Paragraph("Turn texts into the codes that a character LCD or a seven-segment "
                      "display shows them by, for a firmware build. Each TEXT is one message; "
                      "more come from a file with -i.");
    text += "\nCommands:\n";
    // A command added to the table shows up here and in the usage lines by itself; its options
    // still need a section below.
    for (const CommandRow& row : CommandTable()) {
        text += Entry("  " + std::string(row.name), row.summary, kCommandColumn);
    }
    return text;
}

// The files of a build's one run, instead of -o.
std::string BuildOutputHelp() {
    // Has no heading, as InputAndOutputHelp puts these entries under its own, which names three
    // commands. That is why --header-output, --preview-output and --preview-pages begin with the
    // commands they belong to.
    std::string text;
    // The format's name is taken from the LCD formats though the text speaks for segments too, so
    // the two commands have to call this format the same.
    text += Entry("      --header-output=FILE",
                  Fill("{}: write the header that --format={} writes to FILE and, from the same "
                       "run, the source to --source-output's FILE, which includes it by its file "
                       "name (or by --header=NAME); instead of -o and --format",
                       {Names({kLcdName, kSegmentsName}), RowOf(LcdFormat::ExternHeader).name}),
                  kOptionColumn);
    text += Entry("      --source-output=FILE",
                  Fill("the source that --format={} writes, beside --header-output's header",
                       {RowOf(LcdFormat::Source).name}),
                  kOptionColumn);
    text += Entry("      --preview-output=FILE",
                  Fill("{}: also draw the screens, as {} does, into FILE (.{}, .{} or .{}), with "
                       "{}'s --size, --colors and --dots; without --width the texts are checked "
                       "against the --size",
                       {kLcdName, kPreviewName, RowOf(PreviewFormat::Text).extension,
                        RowOf(PreviewFormat::Svg).extension, RowOf(PreviewFormat::Png).extension,
                        kPreviewName}),
                  kOptionColumn);
    // "EXT" is printed as it is, standing for whichever extension the user picks.
    text += Entry("      --preview-pages",
                  Fill("{}: --preview-output=DIR/{} is the first of pages, as {} --pages writes "
                       "them",
                       {kLcdName, PageFileName(1, "EXT"), kPreviewName}),
                  kOptionColumn);
    return text;
}

std::string InputAndOutputHelp() {
    // The newline in front sets the section off from the one before; the sections after this one
    // do the same.
    std::string text =
        "\n" + Fill("Options of {}:\n", {Names({kLcdName, kSegmentsName, kPreviewName})});
    // The shift turns bytes into MiB, rounded down: a limit of 16777216 would print as 16, and so
    // would anything up to 1 MiB more.
    text += Entry("  -i, --input=FILE",
                  Fill("read messages from FILE ('-' for standard input), of at most {} MiB: "
                       "one 'NAME = TEXT' a line, '[NAME]' starts a screen; blank lines and "
                       "lines starting with '#' are skipped",
                       {std::to_string(kInputLimit >> 20)}),
                  kOptionColumn);
    text += Entry("  -o, --output=FILE",
                  "write to FILE ('-' for standard output), replaced atomically; a file that "
                  "already holds the same bytes is left untouched",
                  kOptionColumn);
    // Preview's names go through FormatNames without a mark, since its default depends on the
    // output file's name; the format used when the name does not decide is given at the end. The
    // other two have a fixed default, which FormatsText marks.
    text += Entry(
        "      --format=FORMAT",
        Fill("{}: {}; {}: {}; {}: {} (default: from the name of -o FILE, .{} or .{}; else {})",
             {kLcdName, FormatsText(kLcdFormats), kSegmentsName, FormatsText(kSegmentFormats),
              kPreviewName, ListText(FormatNames(kPreviewFormats)),
              RowOf(PreviewFormat::Svg).extension, RowOf(PreviewFormat::Png).extension,
              RowOf(DefaultFormat<PreviewFormat>()).name}),
        kOptionColumn);
    text += Entry("      --header=NAME",
                  Fill("{}: the header that --format={} includes, written by --format={} "
                       "with the same options",
                       {Names({kLcdName, kSegmentsName}), RowOf(LcdFormat::Source).name,
                        RowOf(LcdFormat::ExternHeader).name}),
                  kOptionColumn);
    text += BuildOutputHelp();
    text += Entry(
        "      --prefix=PREFIX",
        Fill("{}: put PREFIX before every name in a header", {Names({kLcdName, kSegmentsName})}),
        kOptionColumn);
    text +=
        Entry("      --cgram-pool",
              Fill("{}: with --format={}, {}, {} or {}, or --header-output, hold each custom "
                   "character of all screens once, in a pool, and give each screen an index into "
                   "it",
                   {kLcdName, RowOf(LcdFormat::Header).name, RowOf(LcdFormat::ExternHeader).name,
                    RowOf(LcdFormat::Source).name, RowOf(LcdFormat::Json).name}),
              kOptionColumn);
    // The span is spelled out because the template deduces T from it, and an array is not
    // converted to a span during deduction.
    text +=
        Entry("      --input-encoding=ENC",
              ChoicesText(std::span<const Choice<InputEncoding>>(kEncodingChoices)), kOptionColumn);
    text += Entry("      --strict",
                  Fill("fail with status {}, writing nothing, on any warning",
                       {std::to_string(kExitWarnings)}),
                  kOptionColumn);
    return text;
}

std::string ConversionHelp() {
    // The span made below only refers to these choices, so the vector has to live until the text
    // is built.
    const std::vector<Choice<RomName>> roms = RomChoices();
    std::string text = "\n" + Fill("Options of {}:\n", {Names({kLcdName, kPreviewName})});
    text += Entry("      --rom=NAME",
                  "the character ROM: " + ChoicesText(std::span<const Choice<RomName>>(roms)),
                  kOptionColumn);
    // This and the next two switch off the steps in the order Closing tells them: look-alikes,
    // custom characters, then other letters.
    text += Entry("      --no-lookalikes", "never write a character as another of the same shape",
                  kOptionColumn);
    text += Entry("      --no-cgram", "never define custom characters", kOptionColumn);
    text += Entry("      --no-fallbacks",
                  "never write a letter as its other case or without its marks", kOptionColumn);
    text += Entry("      --screen-per-message", "make every message a screen of its own",
                  kOptionColumn);
    text += Entry("      --glyphs=FILE",
                  "take custom characters from the glyphs of FILE too, each in place of the "
                  "font's of its character; may be given more than once",
                  kOptionColumn);
    return text;
}

// lcd's own: preview checks its texts against its --size.
std::string LcdHelp() {
    std::string text = "\n" + Fill("Options of {}:\n", {kLcdName});
    // The upper end follows kMaxWidth; the lower end, 1, is part of the text.
    text += Entry("      --width=N",
                  Fill("warn of a message longer than N cells (1-{}); {} warns of one longer "
                       "than its --size",
                       {std::to_string(kMaxWidth), kPreviewName}),
                  kOptionColumn);
    return text;
}

std::string WiringHelp() {
    std::string text =
        "\n" + Fill("Options of {} --segments:\n", {Names({kSegmentsName, kPreviewName})});
    // The default is written out here, while the commands start from kDefaultWiring: a change of
    // the one needs a change of the other.
    text += Entry("      --wiring=LIST",
                  "the port bit of each segment, as a=0,b=1,c=2,d=3,e=4,f=5,g=6,dp=7 (the "
                  "default); a segment left out is not driven, and segments may share a bit",
                  kOptionColumn);
    text += Entry("      --settings=FILE",
                  "take the wiring and polarity from a segpick settings file", kOptionColumn);
    // By the default wiring, segments b and c alone are bits 1 and 2, so 0x06; complemented, that
    // is 0xF9.
    text += Entry("      --anode", "common anode: every byte complemented", kOptionColumn);
    text +=
        Entry("      --cathode", "common cathode, whatever the settings file says", kOptionColumn);
    text += Entry("      --positions=LIST", "the order in which the positions are sent, as 2,1,0",
                  kOptionColumn);
    // Stands under a heading that also names preview, so the text says that it is for segments
    // alone.
    text += Entry("      --digits",
                  Fill("{}: print the table of the digits 0-F instead of texts, in any of "
                       "its formats; a header names it <PREFIX>digits",
                       {kSegmentsName}),
                  kOptionColumn);
    return text;
}

std::string PreviewHelp() {
    const std::vector<Choice<std::size_t>> sizes = SizeChoices();
    std::string text = "\n" + Fill("Options of {}:\n", {kPreviewName});
    // The default is picked by index and not as the first, so SizeChoices has to list the sizes in
    // the order that kDefaultDisplaySize counts in.
    text += Entry("      --size=COLSxROWS",
                  "the display: " + ChoicesText(std::span<const Choice<std::size_t>>(sizes),
                                                sizes[kDefaultDisplaySize].name),
                  kOptionColumn);
    text += Entry("      --segments", "draw the seven-segment digits of the texts instead",
                  kOptionColumn);
    text +=
        Entry("      --colors=COLORS",
              ChoicesText(std::span<const Choice<PreviewColors>>(kColorChoices)), kOptionColumn);
    // The last word follows the whole list, so it reads as part of the final choice.
    text +=
        Entry("      --dots=SHAPE",
              ChoicesText(std::span<const Choice<DotShape>>(kDotChoices)) + " dots", kOptionColumn);
    // The cast prints the pixel limit as a whole number whatever type the constant has;
    // std::to_string would give a floating-point value six decimals. The first page's name is
    // passed twice, for the -o example and for the list of pages.
    text += Entry(
        "      --pages",
        Fill("with -o DIR/{}, write pages of {} screens (or messages of --segments) "
             "each, DIR/{}, DIR/{}, and so on, and remove an earlier run's pages past "
             "them; one picture past {} PNG pixels, {} SVG shapes or {} MiB of text is "
             "refused",
             {PageFileName(1, "EXT"), std::to_string(kPageScreens), PageFileName(1, "EXT"),
              PageFileName(2, "EXT"), std::to_string(static_cast<long long>(kLargestPngPixels)),
              std::to_string(kLargestSvgShapes), std::to_string(kLargestTextBytes >> 20)}),
        kOptionColumn);
    return text;
}

std::string RomHelp() {
    std::vector<std::string> statuses;
    // The order here is the order in the help. A status added to RomStatus is not picked up by
    // itself and has to be listed.
    for (const RomStatus status :
         {RomStatus::Settled, RomStatus::Reading, RomStatus::Blank, RomStatus::Doubtful}) {
        statuses.emplace_back(RomStatusText(status));
    }
    std::string text = "\n" + Fill("Options of {}:\n", {kRomName});
    std::vector<Choice<RomName>> names = RomChoices();
    // Clears the descriptions in this copy only, so the default shows as "(default)" and the rest
    // as bare names, while ConversionHelp asks for a list of its own.
    for (Choice<RomName>& name : names) {
        name.about = {}; // said under lcd's --rom
    }
    text += Entry("      --rom=NAME", ChoicesText(std::span<const Choice<RomName>>(names)),
                  kOptionColumn);
    // Given again because the full entry stands under a heading that does not name this command.
    text +=
        Entry("  -o, --output=FILE", Fill("write to FILE, as for {}", {kLcdName}), kOptionColumn);
    // The default is marked in the text and not read from the formats' rows, so moving it to
    // another format means changing this line as well.
    text += Entry("      --format=FORMAT",
                  Fill("{} (default): each code, its character, code points and status: {} "
                       "({} writes a doubtful code only as a listed look-alike); {}: a C "
                       "header with the codes 0x10-0xFF as one array",
                       {RowOf(RomFormat::Table).name, ListText(statuses), kLcdName,
                        RowOf(RomFormat::CArray).name}),
                  kOptionColumn);
    return text;
}

std::string Closing() {
    std::string text = "\n";
    text += Entry("  -h, --help", "display this help and exit", kOptionColumn);
    text += Entry("      --version", "output version information and exit", kOptionColumn);
    text += "\n";
    // On an HD44780 the codes 0x08-0x0F reach the same 8 characters as 0x00-0x07, so the one at
    // index 3 is 0x0B, and none of them is the zero that ends a C string. The order told here is
    // the conversion's, and has to follow it.
    text += Paragraph(
        "Each character of an LCD text becomes the ROM's own code; else a look-alike that the "
        "ROM shows; else one of its screen's 8 custom characters (codes 0x08-0x0F) from a "
        "--glyphs file or the program's own font; else, with a warning, the letter in the other "
        "case or without its "
        "marks where the ROM shows that, or '?' (0x3F). Warnings and errors name the file, line "
        "and column.");
    text += "\n";
    // Only "{}" is replaced, so <PREFIX> and S reach the reader as they stand: --prefix=ui_ gives
    // ui_cgram and ui_CGRAM_COUNT. These names and the two macros are typed out, so renaming them
    // in the generated headers means editing this text.
    text += Paragraph(Fill(
        "A {} defines every table static, one copy in each file that uses it; {} declares them "
        "and {} defines them once for the program. Every table is declared through "
        "DISPLAYCODES_CONST (default const) and DISPLAYCODES_PLACE (default empty), which a "
        "firmware may define, as -DDISPLAYCODES_CONST='const __flash' for flash on AVR. An LCD "
        "header always has a custom-character table and its count: <PREFIX>cgram and "
        "<PREFIX>CGRAM_COUNT, or with screens <PREFIX>S_cgram and <PREFIX>S_CGRAM_COUNT for "
        "each S; with --cgram-pool, the pool <PREFIX>cgram_pool and <PREFIX>CGRAM_POOL_COUNT, "
        "and each screen's <PREFIX>S_cgram_pool_index, <PREFIX>CGRAM_POOL_FREE for a slot it "
        "leaves free.",
        {RowOf(LcdFormat::Header).name, RowOf(LcdFormat::ExternHeader).name,
         RowOf(LcdFormat::Source).name}));
    text += "\n";
    // One status covers both a strict run's warnings and a failed write, so a script cannot tell
    // these apart by the number.
    text += Paragraph(Fill("Exit status: 0 if all went well, {} if --strict met a warning or the "
                           "output could not be written, {} for a usage error or bad input.",
                           {std::to_string(kExitWarnings), std::to_string(kExitUsage)}));
    return text;
}

} // namespace

std::string HelpText() {
    // RomHelp points back to what is said of --rom and -o above, so it has to come after those
    // sections. The calls share no state, so the order in which they are evaluated does not
    // matter, only that in which they are joined.
    return UsageAndCommands() + InputAndOutputHelp() + ConversionHelp() + LcdHelp() + WiringHelp() +
           PreviewHelp() + RomHelp() + Closing();
}

} // namespace displaycodes

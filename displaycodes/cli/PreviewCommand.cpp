/*
 * Turns messages into a preview: the screens of an LCD conversion or, with `--segments`, lit
 * digits, as text, SVG or PNG. RunPreviewCommand settles the format, paths and wiring before it
 * reads the messages, then PreviewLcdScreens or PreviewDigits converts them and wraps the result
 * in a Drawing. Deliver checks that drawing's ranges against the format's limit and leaves
 * closures in the CommandOutput, so the picture is made when the output is written, not here.
 * Those closures run after the functions that built them have returned, and so share ownership of
 * the screens or digit lines they draw.
 */
#include "cli/PreviewCommand.h"

#include "cli/Choices.h"
#include "cli/Commands.h"
#include "io/Files.h"
#include "lcd/LcdConvert.h"
#include "preview/Picture.h"
#include "preview/SegmentPreview.h"
#include "segments/SegmentText.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace displaycodes {

namespace {

// The format --format gives, else the one of the output file's extension (the default where it
// has none).
std::optional<PreviewFormat> ChosenFormat(const PreviewCommandOptions& options,
                                          std::string& error) {
    // `options.format` holds the default even when `--format` was not given, so the option's count
    // is what tells a chosen format from an untouched one.
    if (options.formatGiven != nullptr && options.formatGiven->count() > 0) {
        return options.format;
    }
    // Standard output has no name to read an extension from.
    if (!options.output.ToFile()) {
        return DefaultFormat<PreviewFormat>();
    }
    const std::string& path = options.output.path;
    if (std::optional<PreviewFormat> format = PreviewFormatOfName(path)) {
        return format;
    }
    // The error lists the formats twice, by name for `--format` and by dotted extension for the
    // file name, both from kPreviewFormats.
    error = "cannot tell a format from the name '" + path +
            "'; give --format=" + ListText(FormatNames(kPreviewFormats)) + ", or name it " +
            ListText(FormatNames(kPreviewFormats, &FormatRow::extension, "."));
    return std::nullopt;
}

// A preview made a range of its screens (or lines of digits) at a time: how much a range
// makes, past its format's limit or not, and its writer, which may run more than once.
struct Drawing {
    // Screens or digit lines in the whole drawing; a ScreenRange passed to the two functions below
    // must lie within it.
    std::size_t count = 0;
    // Gives the error text for a range past the limit, std::nullopt for one that fits. It works
    // from sizes and layout alone, so it can run before anything is drawn.
    std::function<std::optional<std::string>(ScreenRange)> tooLarge;
    std::function<void(ScreenRange, TextOut&)> write;
};

// Pixels as the error counts them, whole.
std::string Count(double value) {
    // The cast drops a fraction rather than rounding: 1234.9 gives "1234".
    return std::to_string(static_cast<long long>(value));
}

// `least` where the size is the least the picture can take, not its own.
std::optional<std::string> TextLimitError(std::size_t bytes, std::string_view least = {}) {
    // The limit itself is still allowed; one byte more is an error.
    if (bytes <= kLargestTextBytes) {
        return std::nullopt;
    }
    return "a text of " + std::string(least) + std::to_string(bytes) +
           " bytes is past the limit of " + std::to_string(kLargestTextBytes) + " bytes";
}

// SVG is limited by its number of shapes, and every other format that comes here by its pixels.
// Text must not come here: callers branch to TextLimitError first.
std::optional<std::string> PictureLimitError(PreviewFormat format, const PictureLayout& layout,
                                             std::string_view least = {}) {
    if (format == PreviewFormat::Svg) {
        if (layout.shapes <= kLargestSvgShapes) {
            return std::nullopt;
        }
        return "an SVG of " + std::string(least) + std::to_string(layout.shapes) +
               " shapes is past the limit of " + std::to_string(kLargestSvgShapes) + " shapes";
    }
    if (layout.width * layout.height <= kLargestPngPixels) {
        return std::nullopt;
    }
    return "a PNG of " + std::string(least) + Count(layout.width) + "x" + Count(layout.height) +
           " pixels is past the limit of " + Count(kLargestPngPixels) + " pixels";
}

// A writer's piece handed on once the buffer holds enough.
PieceMade Spill(TextOut& out) {
    // Holds `out` by reference, so the returned function must not be kept beyond the write it was
    // made for.
    return [&out] { out.Spill(); };
}

// A PNG as the output takes it; made again for each write, the last one kept for the write
// after a compare. One that cannot be made stops the write.
std::function<void(ScreenRange, TextOut&)> PngWriter(std::function<RgbImage(ScreenRange)> draw) {
    // The cache sits behind a shared_ptr because std::function may be copied: each copy then finds
    // the PNG that another one made.
    struct Last {
        // No range starts at SIZE_MAX, so the first call draws.
        std::size_t first = SIZE_MAX;
        std::string png;
    };
    return
        [draw = std::move(draw), last = std::make_shared<Last>()](ScreenRange range, TextOut& out) {
            // The start alone identifies a range, since a drawing is written either whole or as
            // pages with different starts. Comparing page 1 and then writing it draws once; page 2
            // starts at kPageScreens and replaces the kept PNG. A caller that used two lengths
            // from the same start would get the first one's picture.
            if (last->first != range.first || last->png.empty()) {
                last->png = PngBytes(draw(range));
                last->first = range.first;
            }
            // An empty PNG stands for a failure. Setting `failed` makes the writer's caller report
            // it instead of accepting an empty file, and a later call tries to draw again.
            if (last->png.empty()) {
                out.failed = true;
                return;
            }
            out.Put(last->png);
        };
}

// The folder keeps its separator, so a file name can be appended directly: "out/0001.png" gives
// "out/", and "0001.png" gives an empty string.
std::string Folder(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The pages of a drawing, each checked against the limit before any is drawn, and the steps
// around them: their folder made, the pages of an earlier run past them removed.
void DeliverPages(const std::shared_ptr<const Drawing>& drawing, const PreviewPlace& place,
                  std::string_view extension, CommandOutput& output) {
    const std::string folder = Folder(place.firstPage);
    // Rounds up, with at least one page so that an empty drawing still writes a file. If
    // kPageScreens were 100, 250 screens would give (250 + 99) / 100 = 3 pages.
    const std::size_t pages =
        std::max<std::size_t>(1, (drawing->count + kPageScreens - 1) / kPageScreens);
    for (std::size_t page = 0; page < pages; ++page) {
        const std::size_t first = page * kPageScreens;
        // The last page takes what is left, which may be less than a full page; for an empty
        // drawing that is a range of 0 from 0.
        const ScreenRange range{first, std::min(kPageScreens, drawing->count - first)};
        std::string path = folder + PageFileName(page + 1, extension);
        // One page past its limit fails the whole run. The pages queued so far are dropped, so the
        // output holds an error and no files.
        if (auto error = drawing->tooLarge(range)) {
            output.error = "page '" + path + "': " + *error;
            output.files.clear();
            return;
        }
        // Page names are derived here, so a later page can fall on an input file even where the
        // first page, checked by the command, does not.
        if (auto error = place.inputError(path)) {
            output.error = std::move(error);
            output.files.clear();
            return;
        }
        // Each page's writer shares the one drawing and differs only in its range.
        output.files.push_back(
            {std::move(path), [drawing, range](TextOut& out) { drawing->write(range, out); }});
    }
    // Run before the first page is written. An empty folder means the current directory, where
    // there is nothing to make.
    output.beforeFiles = [folder] { return folder.empty() ? std::nullopt : MakeFolder(folder); };
    // Run after the pages are written, so the closure copies what it needs. `extension` is a view
    // and only the view is copied: the text it refers to must outlive this step. The predicate
    // marks the files the command reads, so that clearing old pages does not remove one of them.
    output.afterFiles = [folder, extension, pages, inputError = place.inputError] {
        return RemovePagesPast(
            folder.empty() ? "." : folder, extension, pages,
            [&inputError](const std::string& path) { return inputError(path).has_value(); });
    };
}

// The drawing into the output, or into pages, once every picture is known to be within its
// limit; else its error. `items` says what a page holds: "screens".
void Deliver(Drawing made, const PreviewPlace& place, PreviewFormat format, std::string_view items,
             CommandOutput& output) {
    // Moved to shared ownership because the closures set below outlive this call.
    auto drawing = std::make_shared<const Drawing>(std::move(made));
    if (place.pages) {
        DeliverPages(drawing, place, RowOf(format).extension, output);
        return;
    }
    // Without pages the whole drawing is one range and must fit by itself; the error therefore
    // offers pages as the way out, naming the option the calling command uses for them.
    if (auto error = drawing->tooLarge({0, drawing->count})) {
        output.error = *error + "; draw fewer " + std::string(items) + ", or write pages of " +
                       std::to_string(kPageScreens) + " " + std::string(items) + " with " +
                       std::string(place.pagesOption);
        return;
    }
    output.write = [drawing](TextOut& out) { drawing->write({0, drawing->count}, out); };
}

// The screens, kept with the result they are drawn from.
struct HeldScreens {
    // Must stay declared before `screens`: members are initialized in declaration order, and
    // `screens` is built from `*result`.
    std::shared_ptr<const LcdResult> result;
    LcdScreens screens;

    HeldScreens(std::shared_ptr<const LcdResult> held, const MessageList& messages,
                const LcdDrawing& drawing)
        : result(std::move(held)), screens(*result, messages, drawing.size, drawing.rom) {}
};

// Builds the limit check and the writer for the chosen format. The closures capture `held` and
// copies of the style and format, never `drawing` itself, which may be a temporary of the caller.
Drawing LcdDrawingOf(const std::shared_ptr<const HeldScreens>& held, const LcdDrawing& drawing) {
    Drawing made;
    made.count = held->screens.Count();
    const PictureStyle style = drawing.style;
    // Text has no layout or style, so it is settled first; what remains is SVG or PNG, both
    // limited by the picture's layout.
    if (RowOf(drawing.format).kind == FormatKind::Text) {
        made.tooLarge = [held](ScreenRange range) {
            return TextLimitError(LcdTextSize(held->screens, range));
        };
        // Spill lets the writer hand on finished pieces, so a long text need not be held whole in
        // the buffer.
        made.write = [held](ScreenRange range, TextOut& out) {
            WriteLcdText(held->screens, range, out.buffer, Spill(out));
        };
        return made;
    }
    made.tooLarge = [held, style, format = drawing.format](ScreenRange range) {
        return PictureLimitError(format, LayOutLcdPicture(held->screens, range, style));
    };
    if (drawing.format == PreviewFormat::Svg) {
        const std::string title =
            CommandLineText(kPreviewName, {}) + ", " + LcdPictureTitle(held->screens.Rom());
        made.write = [held, style, title](ScreenRange range, TextOut& out) {
            WriteLcdSvg(held->screens, range, style, title, out.buffer, Spill(out));
        };
    } else {
        // A PNG cannot be passed on in pieces as the text and SVG are here: it is drawn whole,
        // then encoded by PngWriter.
        made.write = PngWriter([held, style](ScreenRange range) {
            return DrawLcdPicture(held->screens, range, style);
        });
    }
    return made;
}

// Whether a file to write is one the command reads: the messages, the settings, a glyph file.
std::function<std::optional<std::string>(const std::string&)>
InputCheck(const PreviewCommandOptions& options) {
    // Copies the paths instead of referring to `options`, because the check is also kept for the
    // step that runs after the files are written.
    return [input = options.input, settings = options.wiring.settings,
            glyphs = options.conversion.glyphFiles](const std::string& path) {
        if (auto error = OutputIsAnInputError(path, input, settings)) {
            return error;
        }
        return OutputIsAGlyphFileError(path, glyphs);
    };
}

PreviewPlace PlaceOf(const PreviewCommandOptions& options) {
    return {options.pages, options.output.path, "--pages", InputCheck(options)};
}

// Converts the messages as `lcd` would and draws the result. The conversion's warnings and the
// preview's own are gathered apart and joined at the end, so that their order in `output` does not
// depend on the order of the work.
void PreviewLcdScreens(const PreviewCommandOptions& options, MessagesInput& input,
                       const UserGlyphs& glyphs, PreviewFormat format, CommandOutput& output) {
    const ConversionOptions& conversion = options.conversion;
    // Changes the input's screens, so it has to come before the conversion that reads them.
    if (conversion.screenPerMessage) {
        MakeScreenPerMessage(input);
    }
    // The display's line is the width the conversion checks, as lcd --width does.
    const DisplaySize size = kDisplaySizes[options.size];
    LcdOptions lcd = ToLcdOptions(conversion);
    // Set after ToLcdOptions, so the display's columns replace whatever width that gave.
    lcd.width = size.columns;
    // A borrowed pointer: `glyphs` stays the owner and must live through the conversion.
    lcd.glyphs = glyphs.set.get();
    auto result = std::make_shared<LcdResult>(ConvertLcd(input.messages, input.screens, lcd));
    output.notes = UnusedGlyphNotes(glyphs, lcd);
    // Laid out before the warnings are taken from the result: the cells they name are marked.
    CommandOutput drawn;
    DrawLcdScreens(result, input.messages, {size, lcd.rom, options.style, format}, PlaceOf(options),
                   drawn);
    // Empties the warnings of the very result that the deferred drawing shares. Whatever the
    // drawing needs from them has to be collected while DrawLcdScreens runs, not when the picture
    // is written.
    MergeWarnings(std::move(input.warnings), std::move(result->warnings),
                  input.warningsNotKept + result->warningsNotKept, output);
    // The preview's own warnings go last, after those of the input and the conversion.
    output.warnings.insert(output.warnings.end(), drawn.warnings.begin(), drawn.warnings.end());
    output.error = std::move(drawn.error);
    output.write = std::move(drawn.write);
    output.files = std::move(drawn.files);
    output.beforeFiles = std::move(drawn.beforeFiles);
    output.afterFiles = std::move(drawn.afterFiles);
}

// The counterpart of LcdDrawingOf for digits, where a range counts lines, one for each DigitLine.
Drawing DigitsDrawingOf(std::vector<DigitLine> digits, const PictureStyle& style,
                        PreviewFormat format) {
    auto lines = std::make_shared<const std::vector<DigitLine>>(std::move(digits));
    // Gives a view into the shared lines, not a copy. Each closure below holds `part`, and through
    // it the lines, so the view stays valid while one of them runs.
    const auto part = [lines](ScreenRange range) {
        return std::span<const DigitLine>(*lines).subspan(range.first, range.count);
    };
    Drawing made;
    made.count = lines->size();
    if (RowOf(format).kind == FormatKind::Text) {
        made.tooLarge = [part](ScreenRange range) {
            return TextLimitError(SegmentTextSize(part(range)));
        };
        made.write = [part](ScreenRange range, TextOut& out) {
            // Lines are turned into text one at a time, with a chance to spill after each, so the
            // buffer does not have to hold the text of the whole range.
            for (const DigitLine& line : part(range)) {
                out.buffer += SegmentPreviewText(std::span<const DigitLine>(&line, 1));
                out.Spill();
            }
        };
        return made;
    }
    made.tooLarge = [part, format](ScreenRange range) {
        return PictureLimitError(format, LayOutSegmentPicture(part(range)));
    };
    // Built on each call rather than kept, since a Picture is needed only while its range is being
    // written.
    const auto picture = [part, style](ScreenRange range) {
        Picture drawn = SegmentPreviewPicture(part(range), style);
        drawn.title = CommandLineText(kPreviewName, {}) + ", " + drawn.title;
        return drawn;
    };
    if (format == PreviewFormat::Svg) {
        made.write = [picture](ScreenRange range, TextOut& out) {
            out.Put(SvgText(picture(range)));
        };
    } else {
        made.write =
            PngWriter([picture](ScreenRange range) { return DrawPicture(picture(range)); });
    }
    return made;
}

// The fewest digits a text can light: a position is a character, or one and the dot after it.
std::size_t FewestDigits(std::string_view text, InputEncoding encoding) {
    // Counts bytes, which are the characters in an encoding other than UTF-8. In UTF-8 the
    // continuation bytes, 10xxxxxx in binary, are left out: "é" is C3 A9, of which only C3 counts,
    // so it is one character.
    std::size_t characters = text.size();
    if (encoding == InputEncoding::Utf8) {
        characters = static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
        }));
    }
    // Rounds up, as an odd character still needs a position. "1.5." has 4 characters and gives (4
    // + 1) / 2 = 2, its true count; "1234" also gives 2 though it lights 4, which is fine for a
    // lower bound.
    return (characters + 1) / 2;
}

// The error of digits past the limit whatever their dots, found from the texts' lengths before
// the conversion, which a message of millions of characters makes dear: all the messages in
// one picture, or with pages each message alone, which its page holds at the least.
std::optional<std::string> FewestDigitsError(const PreviewCommandOptions& options,
                                             const MessageList& messages, PreviewFormat format) {
    // Uses the same limits as the finished drawing, but on sizes alone, and words the figure as
    // "at least" because the real picture may be larger.
    const auto error = [format](std::span<const DigitLineSize> lines) {
        if (RowOf(format).kind == FormatKind::Text) {
            return TextLimitError(SegmentTextSize(lines), "at least ");
        }
        return PictureLimitError(format, LayOutSegmentPicture(lines), "at least ");
    };
    std::vector<DigitLineSize> lines;
    std::optional<std::string> found;
    messages.ForEachEntry([&](const MessageList::Entry& entry) {
        const DigitLineSize line{{}, FewestDigits(entry.text, entry.encoding)};
        // Without pages the sizes are collected and judged together after the loop. With pages
        // each message is judged alone, and `lines` stays empty.
        if (!options.pages) {
            lines.push_back(line);
        } else if (auto alone = error({&line, 1})) {
            found = "message '" + std::string(entry.name) + "': " + *alone;
        }
        // Turns false at the first message past the limit.
        return !found;
    });
    // The test of `pages` comes first, so an error found for a single message is not overwritten
    // by the assignment.
    if (!options.pages && (found = error(lines))) {
        *found += "; draw fewer messages, or write pages of " + std::to_string(kPageScreens) +
                  " messages with --pages";
    }
    return found;
}

void PreviewDigits(const PreviewCommandOptions& options, const MessagesInput& input,
                   const ChosenWiring& chosen, PreviewFormat format, CommandOutput& output) {
    // Has to precede both the copy of the messages and their conversion, the two costly steps it
    // exists to avoid. Passing it does not mean the picture fits: Deliver checks the real sizes
    // again.
    if (auto error = FewestDigitsError(options, input.messages, format)) {
        output.error = std::move(error);
        return;
    }
    const std::vector<Message> messages = input.messages.ToVector();
    SegmentResult result = ConvertSegments(messages, chosen.wiring, chosen.order);
    if (result.error) {
        output.error = DiagnosticText(*result.error, "");
        return;
    }
    // As segments gives them: the file's own, then the texts'.
    AppendWarnings(input.warnings, input.warningsNotKept, output);
    AppendWarnings(result.warnings, result.warningsNotKept, output);
    // The digit lines are moved into the drawing, so the writers depend on neither `result` nor
    // `messages` once this function returns.
    Drawing drawing = DigitsDrawingOf(
        PreviewSegments(result, messages, chosen.wiring, chosen.order), options.style, format);
    Deliver(std::move(drawing), PlaceOf(options), format, "messages", output);
}

} // namespace

std::optional<PreviewFormat> PreviewFormatOfName(const std::string& path) {
    // The folder is cut off first, so a dot in it is not taken for an extension: "v1.2/out" has
    // none.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A dot at the start of the name begins no extension, so ".png" counts as having none. A dot
    // at the end leaves an empty one, and both cases give the default format.
    std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
    // Only ASCII letters are lowered, independent of the locale: "A.PNG" matches "png".
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (extension.empty()) {
        return DefaultFormat<PreviewFormat>();
    }
    for (const FormatRow& row : kPreviewFormats) {
        if (row.extension == extension) {
            return static_cast<PreviewFormat>(row.value);
        }
    }
    return std::nullopt;
}

// Accepts the bare page name or the name straight after a separator. "0001.png" and "out/0001.png"
// pass for PNG, while "x0001.png" fails: it ends in the right name, but its folder is 0 characters
// long where 1 is needed. The comparison is exact, so "0001.PNG" fails too, though its extension
// picks the PNG format.
std::optional<std::string> FirstPageError(const std::string& path, PreviewFormat format,
                                          std::string_view option) {
    const std::string name = PageFileName(1, RowOf(format).extension);
    // The size test must come first, since the subtractions below it are unsigned and would wrap
    // for a shorter path.
    if (path.size() >= name.size() &&
        path.compare(path.size() - name.size(), name.size(), name) == 0 &&
        (path.size() == name.size() || Folder(path).size() == path.size() - name.size())) {
        return std::nullopt;
    }
    return std::string(option) + " takes the first page's name, " + name +
           " in the pages' folder, not '" + path + "'";
}

// The warnings are added before Deliver runs, so they reach the output even when the picture turns
// out to be past its limit.
void DrawLcdScreens(std::shared_ptr<const LcdResult> result, const MessageList& messages,
                    const LcdDrawing& drawing, const PreviewPlace& place, CommandOutput& output) {
    auto held = std::make_shared<const HeldScreens>(std::move(result), messages, drawing);
    const std::vector<Diagnostic>& warnings = held->screens.Warnings();
    output.warnings.insert(output.warnings.end(), warnings.begin(), warnings.end());
    Deliver(LcdDrawingOf(held, drawing), place, drawing.format, "screens", output);
}

std::vector<Choice<std::size_t>> SizeChoices() {
    // Static, so the texts are made once and remain valid for choices that outlive this call.
    static const std::array<std::string, kDisplaySizes.size()> names = [] {
        std::array<std::string, kDisplaySizes.size()> texts;
        for (std::size_t i = 0; i < kDisplaySizes.size(); ++i) {
            texts[i] = DisplaySizeText(kDisplaySizes[i]);
        }
        return texts;
    }();
    std::vector<Choice<std::size_t>> choices;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The value is the index into kDisplaySizes, which is what `options.size` stores.
        choices.push_back({names[i], i});
    }
    return choices;
}

void DeclarePreviewCommand(CLI::App& command, PreviewCommandOptions& options) {
    AddInputOptions(command, options.input, options.output);
    AddOutputOptions(command, options.output);
    // Kept so that ChosenFormat can later ask whether the option was given.
    options.formatGiven = command.add_option("--format", options.format)
                              ->transform(Choices<PreviewFormat>(
                                  "format", FormatChoices<PreviewFormat>(), kPreviewName));
    command.add_option("--colors", options.style.colors)
        ->transform(Choices<PreviewColors>("colors", kColorChoices));
    // Needs the option that AddOutputOptions declares, so that call has to come earlier.
    command.add_flag("--pages", options.pages)->needs(options.output.given);

    // The LCD's options, which digits take none of, in a group (AddConversionOptions) with
    // --segments, which CLI11 then checks after them, as it names the pair.
    CLI::App& lcd = *command.add_option_group("conversion");
    // Collects each option that makes sense for the LCD alone, so the loop below can exclude them
    // all from `--segments`. A new LCD option has to join this list to be refused there.
    std::vector<CLI::Option*> lcdOnly = AddConversionOptions(lcd, options.conversion);
    lcdOnly.push_back(lcd.add_option("--size", options.size)
                          ->transform(Choices<std::size_t>("size", SizeChoices())));
    lcdOnly.push_back(lcd.add_option("--dots", options.style.dots)
                          ->transform(Choices<DotShape>("dots", kDotChoices)));

    CLI::Option* segments = lcd.add_flag("--segments", options.segments);
    for (CLI::Option* option : lcdOnly) {
        segments->excludes(option);
    }
    // The wiring options work the other way round: giving one without `--segments` is a parse
    // error.
    for (CLI::Option* option : AddWiringOptions(command, options.wiring)) {
        option->needs(segments);
    }
}

// Goes from checks of the options to reading files, and returns at the first error. The messages
// are read last, so a wrong option is reported without consuming the input.
CommandOutput RunPreviewCommand(const PreviewCommandOptions& options,
                                const InputReader& readInput) {
    CommandOutput output;
    // Checked before anything is read or written, since an output that is also an input would be
    // replaced by the preview.
    if (auto error = OutputIsAnInputError(options.output, options.input, options.wiring.settings)) {
        output.error = std::move(error);
        return output;
    }
    if (auto error = OutputIsAGlyphFileError(options.output, options.conversion.glyphFiles)) {
        output.error = std::move(error);
        return output;
    }
    std::string formatError;
    const std::optional<PreviewFormat> format = ChosenFormat(options, formatError);
    if (!format) {
        output.error = std::move(formatError);
        return output;
    }
    // Comes after the format is settled, because the required name carries that format's
    // extension.
    if (options.pages) {
        if (auto error = FirstPageError(options.output.path, *format, "-o with --pages")) {
            output.error = std::move(error);
            return output;
        }
    }
    ChosenWiring chosen;
    if (options.segments) {
        chosen = ChooseWiring(options.wiring);
        // Taken before the error is looked at, so a run that fails here still shows the warning.
        if (chosen.warning) {
            output.warnings.push_back(std::move(*chosen.warning));
        }
        if (chosen.error) {
            output.error = std::move(chosen.error);
            return output;
        }
    }
    UserGlyphs glyphs;
    // `glyphs` is a local that owns what was read; PreviewLcdScreens borrows from it for the
    // conversion.
    if (auto error = ReadGlyphFiles(options.conversion.glyphFiles, glyphs)) {
        output.error = std::move(error);
        return output;
    }
    MessagesInput input = ReadMessages(options.input, readInput);
    if (input.error) {
        output.error = std::move(input.error);
        return output;
    }
    if (options.segments) {
        PreviewDigits(options, input, chosen, *format, output);
    } else {
        PreviewLcdScreens(options, input, glyphs, *format, output);
    }
    return output;
}

} // namespace displaycodes

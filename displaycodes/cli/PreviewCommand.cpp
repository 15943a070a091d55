#include "cli/PreviewCommand.h"

#include "cli/Choices.h"
#include "cli/Commands.h"
#include "lcd/LcdConvert.h"
#include "preview/Picture.h"
#include "preview/SegmentPreview.h"
#include "segments/SegmentText.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace displaycodes {

namespace {

// The largest picture a PNG is drawn for, in pixels: about 100 MB of them in memory, some eighty
// screens of 16x2.
constexpr double kLargestPng = 1 << 25;

// The format --format gives, else the one of the output file's extension (the default where it
// has none).
std::optional<PreviewFormat> ChosenFormat(const PreviewCommandOptions& options,
                                          std::string& error) {
    if (options.formatGiven != nullptr && options.formatGiven->count() > 0) {
        return options.format;
    }
    if (!options.output.ToFile()) {
        return DefaultFormat<PreviewFormat>();
    }
    const std::string& path = options.output.path;
    if (std::optional<PreviewFormat> format = PreviewFormatOfName(path)) {
        return format;
    }
    error = "cannot tell a format from the name '" + path +
            "'; give --format=" + ListText(FormatNames(kPreviewFormats)) + ", or name it " +
            ListText(FormatNames(kPreviewFormats, &FormatRow::extension, "."));
    return std::nullopt;
}

// The preview, made whole: it is drawn for a display's few lines. It is handed on as it is at
// each write.
void SetContent(std::string content, CommandOutput& output) {
    output.write = [made = std::make_shared<const std::string>(std::move(content))](TextOut& out) {
        out.Put(*made);
    };
}

// The picture in the chosen format, or why there is none.
void WritePicture(Picture picture, PreviewFormat format, CommandOutput& output) {
    picture.title = CommandLineText(kPreviewName, {}) + ", " + picture.title;
    if (format == PreviewFormat::Svg) {
        SetContent(SvgText(picture), output);
        return;
    }
    if (picture.width * picture.height > kLargestPng) {
        output.error = "a PNG of " + std::to_string(static_cast<long long>(picture.width)) + "x" +
                       std::to_string(static_cast<long long>(picture.height)) +
                       " pixels is too large; draw fewer screens, or write svg or text";
        return;
    }
    std::string png = PngBytes(DrawPicture(picture));
    if (png.empty()) {
        output.error = "the PNG could not be made";
        return;
    }
    SetContent(std::move(png), output);
}

void PreviewLcdScreens(const PreviewCommandOptions& options, MessagesInput& input,
                       const UserGlyphs& glyphs, PreviewFormat format, CommandOutput& output) {
    const ConversionOptions& conversion = options.conversion;
    if (conversion.screenPerMessage) {
        MakeScreenPerMessage(input);
    }
    // The display's line is the width the conversion checks, as lcd --width does.
    const DisplaySize size = kDisplaySizes[options.size];
    LcdOptions lcd = ToLcdOptions(conversion);
    lcd.width = size.columns;
    lcd.glyphs = glyphs.set.get();
    LcdResult result = ConvertLcd(input.messages, input.screens, lcd);
    output.notes = UnusedGlyphNotes(glyphs, lcd);
    // Drawn before the warnings are taken from the result: the cells they name are marked.
    CommandOutput drawn;
    DrawLcdScreens(result, input.messages.ToVector(), {size, lcd.rom, options.style, format},
                   drawn);
    MergeWarnings(std::move(input.warnings), std::move(result.warnings),
                  input.warningsNotKept + result.warningsNotKept, output);
    output.warnings.insert(output.warnings.end(), drawn.warnings.begin(), drawn.warnings.end());
    output.error = std::move(drawn.error);
    output.write = std::move(drawn.write);
}

void PreviewDigits(const PreviewCommandOptions& options, const MessagesInput& input,
                   const ChosenWiring& chosen, PreviewFormat format, CommandOutput& output) {
    const std::vector<Message> messages = input.messages.ToVector();
    SegmentResult result = ConvertSegments(messages, chosen.wiring, chosen.order);
    if (result.error) {
        output.error = DiagnosticText(*result.error, "");
        return;
    }
    // As segments gives them: the file's own, then the texts'.
    AppendWarnings(input.warnings, input.warningsNotKept, output);
    AppendWarnings(result.warnings, result.warningsNotKept, output);
    const std::vector<DigitLine> lines =
        PreviewSegments(result, messages, chosen.wiring, chosen.order);
    if (RowOf(format).kind == FormatKind::Text) {
        SetContent(SegmentPreviewText(lines), output);
    } else {
        WritePicture(SegmentPreviewPicture(lines, options.style), format, output);
    }
}

} // namespace

std::optional<PreviewFormat> PreviewFormatOfName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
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

void DrawLcdScreens(const LcdResult& result, std::span<const Message> messages,
                    const LcdDrawing& drawing, CommandOutput& output) {
    const LcdPreview preview = PreviewLcd(result, messages, drawing.size, drawing.rom);
    output.warnings.insert(output.warnings.end(), preview.warnings.begin(), preview.warnings.end());
    if (RowOf(drawing.format).kind == FormatKind::Text) {
        SetContent(LcdPreviewText(preview), output);
    } else {
        WritePicture(LcdPreviewPicture(preview, drawing.style), drawing.format, output);
    }
}

std::vector<Choice<std::size_t>> SizeChoices() {
    static const std::array<std::string, kDisplaySizes.size()> names = [] {
        std::array<std::string, kDisplaySizes.size()> texts;
        for (std::size_t i = 0; i < kDisplaySizes.size(); ++i) {
            texts[i] = DisplaySizeText(kDisplaySizes[i]);
        }
        return texts;
    }();
    std::vector<Choice<std::size_t>> choices;
    for (std::size_t i = 0; i < names.size(); ++i) {
        choices.push_back({names[i], i});
    }
    return choices;
}

void DeclarePreviewCommand(CLI::App& command, PreviewCommandOptions& options) {
    AddInputOptions(command, options.input, options.output);
    AddOutputOptions(command, options.output);
    options.formatGiven = command.add_option("--format", options.format)
                              ->transform(Choices<PreviewFormat>(
                                  "format", FormatChoices<PreviewFormat>(), kPreviewName));
    command.add_option("--colors", options.style.colors)
        ->transform(Choices<PreviewColors>("colors", kColorChoices));

    // The LCD's options, which digits take none of, in a group (AddConversionOptions) with
    // --segments, which CLI11 then checks after them, as it names the pair.
    CLI::App& lcd = *command.add_option_group("conversion");
    std::vector<CLI::Option*> lcdOnly = AddConversionOptions(lcd, options.conversion);
    lcdOnly.push_back(lcd.add_option("--size", options.size)
                          ->transform(Choices<std::size_t>("size", SizeChoices())));
    lcdOnly.push_back(lcd.add_option("--dots", options.style.dots)
                          ->transform(Choices<DotShape>("dots", kDotChoices)));

    CLI::Option* segments = lcd.add_flag("--segments", options.segments);
    for (CLI::Option* option : lcdOnly) {
        segments->excludes(option);
    }
    for (CLI::Option* option : AddWiringOptions(command, options.wiring)) {
        option->needs(segments);
    }
}

CommandOutput RunPreviewCommand(const PreviewCommandOptions& options,
                                const InputReader& readInput) {
    CommandOutput output;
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
    ChosenWiring chosen;
    if (options.segments) {
        chosen = ChooseWiring(options.wiring);
        if (chosen.warning) {
            output.warnings.push_back(std::move(*chosen.warning));
        }
        if (chosen.error) {
            output.error = std::move(chosen.error);
            return output;
        }
    }
    UserGlyphs glyphs;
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

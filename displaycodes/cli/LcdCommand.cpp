#include "cli/LcdCommand.h"

#include "cli/Choices.h"
#include "cli/Commands.h"
#include "cli/PreviewCommand.h"
#include "lcd/LcdConvert.h"
#include "output/CNames.h"
#include "output/CgramPool.h"
#include "output/LcdJson.h"
#include "output/LcdOutput.h"

#include "codes/HexText.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace displaycodes {

namespace {

// The messages and their conversion, which outlive the command for the output made as it is
// written.
using Converted = std::pair<MessageList, LcdResult>;

// The options as the header's comment records them, in a fixed order.
std::vector<std::string> LcdCommandLineOptions(const LcdCommandOptions& options) {
    const ConversionOptions& conversion = options.conversion;
    std::vector<std::string> commandOptions{"--rom=" + std::string(RomNameText(conversion.rom))};
    if (conversion.noLookalikes) {
        commandOptions.emplace_back("--no-lookalikes");
    }
    if (conversion.noCgram) {
        commandOptions.emplace_back("--no-cgram");
    }
    if (conversion.noFallbacks) {
        commandOptions.emplace_back("--no-fallbacks");
    }
    if (conversion.screenPerMessage) {
        commandOptions.emplace_back("--screen-per-message");
    }
    if (options.width != 0) {
        commandOptions.push_back("--width=" + std::to_string(options.width));
    }
    if (!options.prefix.empty()) {
        commandOptions.push_back("--prefix=" + options.prefix);
    }
    if (options.cgramPool) {
        commandOptions.emplace_back("--cgram-pool");
    }
    return commandOptions;
}

HeaderInfo LcdHeaderInfo(const LcdCommandOptions& options) {
    return CommandHeaderInfo(kLcdName, options.output, options.prefix, options.include, "LCD_H",
                             LcdCommandLineOptions(options));
}

// The warnings of the file and of its conversion, in the order of the text, into `output`.
void TakeWarnings(MessagesInput& input, LcdResult& result, CommandOutput& output) {
    MergeWarnings(std::move(input.warnings), std::move(result.warnings),
                  input.warningsNotKept + result.warningsNotKept, output);
    result.warnings.clear();
}

// The messages read and converted, the texts checked against `width` (0: none), or the error in
// `output`.
std::shared_ptr<Converted> ReadAndConvert(const LcdCommandOptions& options,
                                          const InputReader& readInput, std::size_t width,
                                          MessagesInput& input, LcdOptions& lcd,
                                          CommandOutput& output) {
    UserGlyphs glyphs;
    if (auto error = ReadGlyphFiles(options.conversion.glyphFiles, glyphs)) {
        output.error = std::move(error);
        return nullptr;
    }
    // The converter checks the texts as it reads them: one pass over them fewer.
    input = ReadMessages(options.input, readInput, TextCheck::Later);
    if (input.error) {
        output.error = std::move(input.error);
        return nullptr;
    }
    if (options.conversion.screenPerMessage) {
        MakeScreenPerMessage(input);
    }
    lcd = ToLcdOptions(options.conversion);
    lcd.width = width;
    lcd.glyphs = glyphs.set.get();
    // Under --strict the first warning fails the run: the walk stops there.
    lcd.stopAtWarning = options.output.strict;
    lcd.keptWarnings = options.output.strict ? 1 : kKeptWarnings;
    auto converted = std::make_shared<Converted>(std::move(input.messages), LcdResult{});
    converted->second = ConvertLcd(converted->first, input.screens, lcd);
    // The plan holds the dots it takes: the set is no more needed.
    lcd.glyphs = nullptr;
    if (converted->second.error) {
        output.error = DiagnosticText(*converted->second.error, "");
        return nullptr;
    }
    if (converted->second.stopped) {
        // --strict met a warning: nothing is made of what was converted so far.
        TakeWarnings(input, converted->second, output);
        return nullptr;
    }
    output.notes = UnusedGlyphNotes(glyphs, lcd);
    return converted;
}

// What the glyph files put in a header, for its guard: the custom characters that take a
// file's glyph, which the rest of the input does not give. A run that uses none of them, or
// has no files, keeps the guard it has without them.
void HashGlyphFiles(const LcdCommandOptions& options, const LcdResult& result, GuardHash& hash) {
    if (options.conversion.glyphFiles.empty()) {
        return;
    }
    for (std::size_t s = 0; s < result.screens.size(); ++s) {
        const ScreenPlan plan = result.screens[s];
        const std::vector<CustomCharacter>& cgram = plan.cgram;
        for (std::size_t slot = 0; slot < cgram.size(); ++slot) {
            if (!cgram[slot].source.empty()) {
                const GlyphRows& rows = cgram[slot].rows;
                hash.AddNumber(s).AddNumber(slot).AddNumber(cgram[slot].character);
                hash.Add(std::string_view(reinterpret_cast<const char*>(rows.data()), rows.size()));
            }
        }
    }
}

// The formats that hold custom characters' dots, which --cgram-pool changes: the C files and
// the JSON.
bool TakesCgramPool(const FormatRow& format) {
    return format.form || format.kind == FormatKind::Json;
}

std::optional<std::string> CgramPoolFormatError(const LcdCommandOptions& options) {
    if (!options.cgramPool || TakesCgramPool(RowOf(options.format))) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const FormatRow& row : kLcdFormats) {
        if (TakesCgramPool(row)) {
            names.emplace_back(row.name);
        }
    }
    return "--cgram-pool applies to --format=" + ListText(names, "and") + " only";
}

// A pool of more glyphs than an index byte can name, which only many screens make.
std::optional<std::string> CgramPoolSizeError(const LcdCommandOptions& options,
                                              const LcdResult& result) {
    if (!options.cgramPool) {
        return std::nullopt;
    }
    return CgramPoolError(MakeCgramPool(result.screens));
}

// Where a format gives no custom character's dots, which codes stand for them.
std::optional<std::string> CustomCharacterNote(const LcdResult& result, const FormatRow& format) {
    std::size_t slots = 0;
    for (const ScreenPlan& plan : result.screens) {
        slots = std::max(slots, plan.cgram.size());
    }
    if (slots == 0 || format.form) {
        return std::nullopt;
    }
    return "codes 0x08-0x" +
           displaytools::HexDigits(static_cast<std::uint8_t>(kCgramMirror + slots - 1)) +
           " are custom characters; --format=" + std::string(RowOf(LcdFormat::Header).name) +
           " gives their dots";
}

// A C file of the build's run: the names checked for its form and file, or the error.
std::optional<std::string> AddCFile(const LcdCommandOptions& options, LcdFormat format,
                                    const std::string& path, const std::string& include,
                                    const std::shared_ptr<Converted>& converted,
                                    const MessagesInput& input, CommandOutput& output) {
    HeaderInfo header = CommandHeaderInfo(kLcdName, path, options.prefix, include, "LCD_H",
                                          LcdCommandLineOptions(options));
    const FormatRow& row = RowOf(format);
    const CgramLayout layout = options.cgramPool ? CgramLayout::Pool : CgramLayout::PerScreen;
    CheckedOutput checked = CheckOutput(
        converted->first, input.screens,
        {row, options.prefix, LcdOwnNames(options.prefix, input.screens, layout), header.guardStem},
        row.arrays ? FirstEmptyMessage(converted->second.ends) : std::nullopt);
    if (checked.nameError) {
        return std::move(checked.nameError);
    }
    if (checked.emptyArray) {
        return std::move(checked.emptyArray);
    }
    header.input = checked.input;
    HashGlyphFiles(options, converted->second, header.input);
    output.files.push_back({path, [converted, format, header, layout](TextOut& out) {
                                WriteLcd(converted->second, converted->first, format, header, out,
                                         layout);
                            }});
    return std::nullopt;
}

// What -o and --format exclude among the other options, before any input is read.
std::optional<std::string> OptionsError(const LcdCommandOptions& options, const FormatRow& format) {
    if (auto error = CheckHeaderOption(format.form, options.include)) {
        return error;
    }
    if (auto error = CgramPoolFormatError(options)) {
        return error;
    }
    if (auto error = OutputIsAnInputError(options.output, options.input)) {
        return error;
    }
    return OutputIsAGlyphFileError(options.output, options.conversion.glyphFiles);
}

// What the build's files exclude or need, before any input is read: `include` the header's
// name as the source includes it, `previewFormat` the preview's from its name.
std::optional<std::string> BuildFilesError(const LcdCommandOptions& options,
                                           const std::string& include,
                                           const std::optional<PreviewFormat>& previewFormat) {
    const BuildOutputs& files = options.files;
    if (auto error = BuildOutputsError(files, options.input)) {
        return error;
    }
    for (const std::string* path : {&files.header, &files.source, &files.preview}) {
        if (auto error = OutputIsAGlyphFileError(*path, options.conversion.glyphFiles)) {
            return error;
        }
    }
    if (files.source.empty() && !options.include.empty()) {
        return "--header applies to --format=" + std::string(kSourceFormat) +
               " and --source-output only";
    }
    if (std::string error = files.source.empty() ? "" : HeaderNameError(include); !error.empty()) {
        return error;
    }
    if (!files.preview.empty() && !previewFormat) {
        return "cannot tell a preview's format from the name '" + files.preview + "'; name it " +
               ListText(FormatNames(kPreviewFormats, &FormatRow::extension, "."));
    }
    if (files.previewPages) {
        return FirstPageError(files.preview, *previewFormat,
                              "--preview-output with --preview-pages");
    }
    return std::nullopt;
}

// The build's preview of the one conversion, into a file or into pages.
void DrawBuildPreview(const LcdCommandOptions& options, const std::shared_ptr<Converted>& converted,
                      RomName rom, PreviewFormat format, CommandOutput& drawn) {
    const BuildOutputs& files = options.files;
    const PreviewPlace place{
        files.previewPages, files.preview, "--preview-pages",
        [input = options.input, glyphs = options.conversion.glyphFiles](const std::string& path) {
            if (auto error = OutputIsAnInputError(path, input)) {
                return error;
            }
            return OutputIsAGlyphFileError(path, glyphs);
        }};
    DrawLcdScreens(
        std::shared_ptr<const LcdResult>(converted, &converted->second), converted->first,
        {kDisplaySizes[options.previewSize], rom, options.previewStyle, format}, place, drawn);
}

// --header-output, --source-output and --preview-output: every file from the one conversion.
// With a preview and no --width, the texts are checked against the display's line, as preview
// checks them.
CommandOutput RunLcdBuild(const LcdCommandOptions& options, const InputReader& readInput) {
    CommandOutput output;
    const auto fail = [&output](std::string error) {
        output.error = std::move(error);
        output.files.clear();
        return std::move(output);
    };
    const BuildOutputs& files = options.files;
    const std::string include = SourceInclude(files, options.include);
    // Set in a branch, not by a conditional: GCC then sees it set wherever it is read.
    std::optional<PreviewFormat> previewFormat;
    if (!files.preview.empty()) {
        previewFormat = PreviewFormatOfName(files.preview);
    }
    if (auto error = BuildFilesError(options, include, previewFormat)) {
        return fail(std::move(*error));
    }
    const DisplaySize size = kDisplaySizes[options.previewSize];
    MessagesInput input;
    LcdOptions lcd;
    const std::shared_ptr<Converted> converted = ReadAndConvert(
        options, readInput, options.width == 0 && previewFormat ? size.columns : options.width,
        input, lcd, output);
    if (!converted) {
        return output;
    }
    if (auto error = CgramPoolSizeError(options, converted->second)) {
        return fail(std::move(*error));
    }
    if (!files.header.empty()) {
        for (const auto& [format, path, included] :
             {std::tuple{LcdFormat::ExternHeader, files.header, std::string()},
              std::tuple{LcdFormat::Source, files.source, include}}) {
            if (auto error = AddCFile(options, format, path, included, converted, input, output)) {
                return fail(std::move(*error));
            }
        }
    }
    // Laid out before the warnings are taken from the result: the cells they name are marked.
    CommandOutput drawn;
    if (previewFormat) {
        DrawBuildPreview(options, converted, lcd.rom,
                         previewFormat.value_or(DefaultFormat<PreviewFormat>()), drawn);
    }
    TakeWarnings(input, converted->second, output);
    output.warnings.insert(output.warnings.end(), drawn.warnings.begin(), drawn.warnings.end());
    if (drawn.error) {
        return fail(std::move(*drawn.error));
    }
    if (drawn.write) {
        output.files.push_back({files.preview, std::move(drawn.write)});
    }
    std::move(drawn.files.begin(), drawn.files.end(), std::back_inserter(output.files));
    output.beforeFiles = std::move(drawn.beforeFiles);
    output.afterFiles = std::move(drawn.afterFiles);
    return output;
}

// The build's files and the preview's options, which need --preview-output; the files exclude
// -o and `format`.
void DeclareBuildOutputs(CLI::App& command, LcdCommandOptions& options, CLI::Option* format) {
    const std::vector<CLI::Option*> files =
        AddBuildOutputOptions(command, options.files, true, {options.output.given, format});
    CLI::Option* preview = files.back();
    command.add_option("--size", options.previewSize)
        ->transform(Choices<std::size_t>("size", SizeChoices()))
        ->needs(preview);
    command.add_option("--colors", options.previewStyle.colors)
        ->transform(Choices<PreviewColors>("colors", kColorChoices))
        ->needs(preview);
    command.add_option("--dots", options.previewStyle.dots)
        ->transform(Choices<DotShape>("dots", kDotChoices))
        ->needs(preview);
}

} // namespace

void DeclareLcdCommand(CLI::App& command, LcdCommandOptions& options) {
    AddInputOptions(command, options.input, options.output);
    AddOutputOptions(command, options.output);
    CLI::Option* format =
        command.add_option("--format", options.format)
            ->transform(Choices<LcdFormat>("format", FormatChoices<LcdFormat>(), kLcdName));
    // The options in groups, each a parser of its own, as the conversion's are
    // (AddConversionOptions): a start matches each new option against fewer.
    CLI::App& c = *command.add_option_group("c files");
    AddPrefixOption(c, options.prefix);
    AddHeaderOption(c, options.include);
    c.add_flag("--cgram-pool", options.cgramPool);
    AddConversionOptions(*command.add_option_group("conversion"), options.conversion);
    command.add_option("--width", options.width)
        ->check(CLI::Validator(
            [](const std::string& value) -> std::string {
                const bool digits = !value.empty() && value.size() <= 2 &&
                                    value.find_first_not_of("0123456789") == std::string::npos;
                if (digits && std::stoul(value) >= 1 && std::stoul(value) <= kMaxWidth) {
                    return {};
                }
                return "invalid width '" + value + "' (choose a number from 1 to " +
                       std::to_string(kMaxWidth) + ")";
            },
            ""));
    DeclareBuildOutputs(*command.add_option_group("build files"), options, format);
}

CommandOutput RunLcdCommand(const LcdCommandOptions& options, const InputReader& readInput) {
    if (options.files.Given()) {
        return RunLcdBuild(options, readInput);
    }
    CommandOutput output;
    const auto fail = [&output](std::string error) {
        output.error = std::move(error);
        return std::move(output);
    };
    const FormatRow& format = RowOf(options.format);
    if (auto error = OptionsError(options, format)) {
        return fail(std::move(*error));
    }
    MessagesInput input;
    LcdOptions lcd;
    const std::shared_ptr<Converted> converted =
        ReadAndConvert(options, readInput, options.width, input, lcd, output);
    if (!converted) {
        return output;
    }
    const auto& [messages, result] = *converted;
    HeaderInfo header = LcdHeaderInfo(options);
    // The screens' names too make names in a header.
    const CgramLayout layout = options.cgramPool ? CgramLayout::Pool : CgramLayout::PerScreen;
    const OwnNames own =
        format.form ? LcdOwnNames(options.prefix, input.screens, layout) : OwnNames{};
    CheckedOutput checked =
        CheckOutput(messages, input.screens, {format, options.prefix, own, header.guardStem},
                    format.arrays ? FirstEmptyMessage(result.ends) : std::nullopt);
    if (checked.nameError) {
        return fail(std::move(*checked.nameError));
    }
    TakeWarnings(input, converted->second, output);
    if (checked.emptyArray) {
        return fail(std::move(*checked.emptyArray));
    }
    if (auto error = CgramPoolSizeError(options, result)) {
        return fail(std::move(*error));
    }
    if (format.kind == FormatKind::Json) {
        const LcdJsonInfo info{lcd, options.conversion.screenPerMessage, options.cgramPool,
                               output.warningsNotKept};
        output.write = [converted, info, warnings = output.warnings](TextOut& out) {
            WriteLcdJson(converted->second, converted->first, warnings, info, out);
        };
        return output;
    }
    header.input = checked.input;
    HashGlyphFiles(options, result, header.input);
    output.write = [converted, format = options.format, header, layout](TextOut& out) {
        WriteLcd(converted->second, converted->first, format, header, out, layout);
    };
    if (auto note = CustomCharacterNote(result, format)) {
        output.notes.push_back(std::move(*note));
    }
    return output;
}

} // namespace displaycodes

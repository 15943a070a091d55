#include "cli/Command.h"

#include "cli/Choices.h"
#include "cli/Program.h"
#include "output/Formats.h"
#include "text/Unicode.h"

#include "codes/SettingsFile.h"
#include "fileio/AtomicFile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iterator>

namespace displaycodes {

std::string CommandOutput::Text() const {
    if (!write) {
        return {};
    }
    TextOut out;
    write(out);
    return std::move(out.buffer);
}

bool OutputOptions::ToFile() const {
    return given != nullptr && given->count() > 0 && path != "-";
}

void AddOutputOptions(CLI::App& command, OutputOptions& options) {
    options.given = command.add_option("-o,--output", options.path)
                        ->type_name("FILE")
                        ->check(NotEmpty("output file name"));
}

void AddInputOptions(CLI::App& command, InputOptions& input, OutputOptions& output) {
    input.given = command.add_option("-i,--input", input.path)
                      ->type_name("FILE")
                      ->check(NotEmpty("input file name"));
    command.add_option("--input-encoding", input.encoding)
        ->transform(Choices<InputEncoding>("input encoding", kEncodingChoices));
    command.add_flag("--strict", output.strict);
    command.add_option("TEXT", input.texts);
}

std::vector<Choice<RomName>> RomChoices() {
    std::vector<Choice<RomName>> choices;
    choices.reserve(kRoms.size());
    for (const RomInfo& info : kRoms) {
        choices.push_back({info.name, info.rom, info.about});
    }
    return choices;
}

CLI::Option* AddRomOption(CLI::App& command, RomName& rom) {
    return command.add_option("--rom", rom)->transform(Choices<RomName>("ROM", RomChoices()));
}

void AddPrefixOption(CLI::App& command, std::string& prefix) {
    command.add_option("--prefix", prefix)
        ->check(CLI::Validator(
            [](const std::string& value) -> std::string {
                if (value.empty() || IsCIdentifier(value)) {
                    return {};
                }
                return "invalid prefix '" + value + "': it must start a C identifier";
            },
            ""));
}

// The third characters of C's trigraphs: "??=" is '#', "??/" a backslash, ...
constexpr std::string_view kTrigraphEnds = "=(/)'<!>-";

std::string HeaderNameError(const std::string& value) {
    if (value.empty()) {
        return "empty header name";
    }
    // C leaves the meaning of ' \\ // and /* between the quotes undefined.
    const bool bad = std::any_of(value.begin(), value.end(),
                                 [](char c) {
                                     return c == '"' || c == '\'' || c == '\\' ||
                                            static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
                                 }) ||
                     value.find("//") != std::string::npos || value.find("/*") != std::string::npos;
    if (bad) {
        return "invalid header name '" + value +
               "': no quote, backslash, control character, '//' or '/*' can be in an #include";
    }
    // A compiler that reads trigraphs (C before C23, gcc -trigraphs) takes "??/" for a
    // backslash, "??=" for '#' and so on, and no escape can stand in a header name.
    for (std::size_t at = value.find("??"); at != std::string::npos;
         at = value.find("??", at + 1)) {
        if (at + 2 < value.size() && kTrigraphEnds.find(value[at + 2]) != std::string_view::npos) {
            return "invalid header name '" + value + "': '" + value.substr(at, 3) +
                   "' is a trigraph, which C before C23 reads as another character";
        }
    }
    return {};
}

void AddHeaderOption(CLI::App& command, std::string& include) {
    command.add_option("--header", include)
        ->type_name("NAME")
        ->check(CLI::Validator(HeaderNameError, ""));
}

std::optional<std::string> CheckHeaderOption(std::optional<CForm> form,
                                             const std::string& include) {
    const bool source = form == CForm::Source;
    if (source && include.empty()) {
        return "--format=" + std::string(kSourceFormat) +
               " needs --header=NAME, the header that declares its tables";
    }
    if (!source && !include.empty()) {
        return "--header applies to --format=" + std::string(kSourceFormat) + " only";
    }
    return std::nullopt;
}

std::optional<std::string> OutputIsAnInputError(const OutputOptions& output,
                                                const InputOptions& input,
                                                const std::string& settings) {
    if (!output.ToFile()) {
        return std::nullopt;
    }
    return OutputIsAnInputError(output.path, input, settings);
}

std::optional<std::string> OutputIsAnInputError(const std::string& path, const InputOptions& input,
                                                const std::string& settings) {
    if (input.given != nullptr && input.given->count() > 0) {
        const bool standardInput = input.path == "-";
        if (standardInput ? displaytools::IsStandardInput(path)
                          : displaytools::SameFile(input.path, path)) {
            return "output file '" + path + "' is the input file '" +
                   (standardInput ? std::string("<stdin>") : input.path) + "'";
        }
    }
    if (!settings.empty() && displaytools::SameFile(settings, path)) {
        return "output file '" + path + "' is the settings file '" + settings + "'";
    }
    return std::nullopt;
}

std::optional<std::string> OutputIsAGlyphFileError(const std::string& output,
                                                   const std::vector<std::string>& glyphFiles) {
    if (output.empty()) {
        return std::nullopt;
    }
    for (const std::string& path : glyphFiles) {
        if (displaytools::SameFile(path, output)) {
            std::string error = "output file '";
            error += output;
            error += "' is the glyph file '" + path + "'";
            return error;
        }
    }
    return std::nullopt;
}

std::optional<std::string> OutputIsAGlyphFileError(const OutputOptions& output,
                                                   const std::vector<std::string>& glyphFiles) {
    return OutputIsAGlyphFileError(output.ToFile() ? output.path : std::string(), glyphFiles);
}

HeaderInfo CommandHeaderInfo(std::string_view command, const OutputOptions& output,
                             std::string_view prefix, std::string_view include,
                             std::string_view usualName, const std::vector<std::string>& options) {
    return CommandHeaderInfo(command, output.ToFile() ? output.path : std::string(), prefix,
                             include, usualName, options);
}

HeaderInfo CommandHeaderInfo(std::string_view command, const std::string& path,
                             std::string_view prefix, std::string_view include,
                             std::string_view usualName, const std::vector<std::string>& options) {
    HeaderInfo header;
    header.guardStem =
        !path.empty() ? GuardStem(path) : GuardStem(std::string(prefix) + std::string(usualName));
    header.prefix = prefix;
    header.include = include;
    header.command = CommandLineText(command, options);
    header.maker = CommandLineText(command, {});
    return header;
}

std::vector<CLI::Option*> AddConversionOptions(CLI::App& group, ConversionOptions& options) {
    return {AddRomOption(group, options.rom),
            group.add_flag("--no-lookalikes", options.noLookalikes),
            group.add_flag("--no-cgram", options.noCgram),
            group.add_flag("--no-fallbacks", options.noFallbacks),
            group.add_flag("--screen-per-message", options.screenPerMessage),
            group.add_option("--glyphs", options.glyphFiles)
                ->type_name("FILE")
                ->allow_extra_args(false)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                ->check(NotEmpty("glyph file name"))};
}

LcdOptions ToLcdOptions(const ConversionOptions& options) {
    LcdOptions lcd;
    lcd.rom = options.rom;
    lcd.lookalikes = !options.noLookalikes;
    lcd.cgram = !options.noCgram;
    lcd.fallbacks = !options.noFallbacks;
    return lcd;
}

namespace {

// One glyph file's glyphs after those before; the error as ReadGlyphFiles gives it.
std::optional<std::string> ReadGlyphFile(const std::string& path, GlyphFiles& files) {
    std::string error;
    // The messages' limit: a file of this size is no glyph file either.
    const std::optional<std::string> bytes = ReadWholeFile(path, kInputLimit, error);
    if (!bytes) {
        return "cannot read '" + path + "': " + error;
    }
    if (auto bad = files.Read(*bytes, KeepSourceName(path))) {
        return DiagnosticText(*bad, "");
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> ReadGlyphFiles(const std::vector<std::string>& paths,
                                          UserGlyphs& glyphs) {
    if (paths.empty()) {
        return std::nullopt;
    }
    for (const std::string& path : paths) {
        if (auto error = ReadGlyphFile(path, glyphs.files)) {
            return error;
        }
    }
    glyphs.set = std::make_shared<const GlyphSet>(glyphs.files.MakeSet());
    return std::nullopt;
}

std::vector<std::string> UnusedGlyphNotes(const UserGlyphs& glyphs, const LcdOptions& options) {
    std::vector<std::string> notes;
    if (!options.cgram) {
        return notes;
    }
    const std::string rom = "ROM " + std::string(RomNameText(options.rom));
    const std::span<const UserGlyph> all = glyphs.files.Glyphs();
    std::vector<char32_t> characters;
    characters.reserve(all.size());
    for (const UserGlyph& glyph : all) {
        characters.push_back(glyph.character);
    }
    const std::vector<WithoutGlyph> ways = ShownWithoutGlyph(characters, options);
    for (std::size_t g = 0; g < all.size(); ++g) {
        const UserGlyph& glyph = all[g];
        const WithoutGlyph shown = ways[g];
        if (shown != WithoutGlyph::None) {
            notes.push_back(PlaceText(glyph.place) + ": glyph " + CharacterName(glyph.character) +
                            " is never used: " + rom +
                            (shown == WithoutGlyph::RomCode ? " has the character"
                                                            : " shows a look-alike of it"));
        }
    }
    return notes;
}

std::vector<CLI::Option*> AddWiringOptions(CLI::App& command, WiringOptions& options) {
    CLI::Option* wiring = command.add_option("--wiring", options.wiring)->check(NotEmpty("wiring"));
    CLI::Option* settings =
        command.add_option("--settings", options.settings)->check(NotEmpty("settings file name"));
    wiring->excludes(settings);
    CLI::Option* anode = command.add_flag("--anode", options.anode);
    CLI::Option* cathode = command.add_flag("--cathode", options.cathode);
    anode->excludes(cathode);
    CLI::Option* positions =
        command.add_option("--positions", options.positions)->check(NotEmpty("positions"));
    return {wiring, settings, anode, cathode, positions};
}

ChosenWiring ChooseWiring(const WiringOptions& options) {
    ChosenWiring chosen;
    if (!options.settings.empty()) {
        // The file's first MiB, as segpick reads it; no FIFO is waited for.
        const std::optional<std::string> bytes =
            ReadFileStart(options.settings, displaytools::kSettingsDataLimit);
        if (!bytes) {
            chosen.error = "cannot read settings file '" + options.settings + "'";
            return chosen;
        }
        chosen.wiring = WiringFromSettings(displaytools::ParseSettings(*bytes));
        chosen.fromSettings = true;
        if (std::all_of(chosen.wiring.masks.begin(), chosen.wiring.masks.end(),
                        [](std::uint8_t mask) { return mask == 0; })) {
            chosen.warning = Diagnostic{SourcePlace{KeepSourceName(options.settings), 1, 1},
                                        "the settings file drives no segment; every position "
                                        "is written with all segments off"};
        }
    } else if (!options.wiring.empty()) {
        Parsed<SegmentWiring> parsed = ParseWiring(options.wiring);
        if (!parsed.value) {
            chosen.error = parsed.error;
            return chosen;
        }
        chosen.wiring = *parsed.value;
    }
    if (options.anode) {
        chosen.wiring.anode = true;
    }
    if (options.cathode) {
        chosen.wiring.anode = false;
    }
    if (!options.positions.empty()) {
        Parsed<PositionOrder> parsed = ParsePositions(options.positions);
        if (!parsed.value) {
            chosen.error = parsed.error;
            return chosen;
        }
        chosen.order = std::move(parsed.value);
    }
    return chosen;
}

namespace {

// The -i file's messages, screens and warnings into `result`; false with its error.
bool ReadInputFile(const InputOptions& options, const InputReader& readInput, TextCheck check,
                   MessagesInput& result) {
    std::string error;
    const bool standardInput = options.path == "-";
    const std::string source = standardInput ? "<stdin>" : options.path;
    std::optional<std::string> bytes =
        standardInput ? readInput(error) : ReadWholeFile(options.path, kInputLimit, error);
    if (!bytes) {
        result.error = "cannot read '" + source + "': " + error;
        return false;
    }
    MessagesFileResult file = ReadMessagesFile(std::move(*bytes), source, options.encoding, check);
    if (file.error) {
        result.error = DiagnosticText(*file.error, "");
        return false;
    }
    result.messages = std::move(file.messages);
    result.screens = std::move(file.screens);
    result.warnings = std::move(file.warnings);
    result.warningsNotKept = file.warningsNotKept;
    return true;
}

// Each TEXT argument a message after the file's; false with the first one's error.
// Arguments come in the system's own encoding, which is UTF-8 here and converted from UTF-16
// on Windows: --input-encoding is the files'.
bool AppendArguments(const InputOptions& options, MessagesInput& result) {
    for (std::size_t i = 0; i < options.texts.size(); ++i) {
        MessagesResult argument = ArgumentMessage(options.texts[i], i + 1, InputEncoding::Utf8);
        if (argument.error) {
            result.error = DiagnosticText(*argument.error, "");
            return false;
        }
        result.messages.Append(std::move(argument.messages.front()));
    }
    return true;
}

// TEXT arguments join the one screen of a file without screens (or make it, without a file);
// after a file with screens they are the screen "arguments" of their own, so that they change
// no plan of the file's screens; a file's screen of that name is an error.
void PlaceArguments(const InputOptions& options, std::size_t fileMessages, MessagesInput& result) {
    ScreenList& screens = result.screens;
    if (screens.empty()) {
        screens.Append(Screen{{}, SourcePlace{}, 0, 0});
    } else if (!screens.Name(screens.size() - 1).empty() && !options.texts.empty()) {
        for (std::size_t s = 0; s < screens.size(); ++s) {
            if (screens.Name(s) == kArgumentsScreen) {
                result.error = DiagnosticText(
                    Diagnostic{screens.Place(s), "screen '" + std::string(kArgumentsScreen) +
                                                     "' is the TEXT arguments' own; give the "
                                                     "file's screen another name"},
                    "");
                return;
            }
        }
        screens.Append(Screen{std::string(kArgumentsScreen), result.messages.At(fileMessages).place,
                              fileMessages, 0});
    }
    screens.EndLastAt(result.messages.size());
}

} // namespace

MessagesInput ReadMessages(const InputOptions& options, const InputReader& readInput,
                           TextCheck check) {
    MessagesInput result;
    const bool fromFile = options.given != nullptr && options.given->count() > 0;
    if (!fromFile && options.texts.empty()) {
        result.error = "nothing to convert: give a TEXT or -i FILE";
        return result;
    }
    if (fromFile && !ReadInputFile(options, readInput, check, result)) {
        return result;
    }
    const std::size_t fileMessages = result.messages.size();
    if (AppendArguments(options, result)) {
        PlaceArguments(options, fileMessages, result);
    }
    return result;
}

void MakeScreenPerMessage(MessagesInput& input) {
    std::vector<Screen> screens;
    screens.reserve(input.messages.size());
    input.messages.ForEach(
        [&](const Message& message, std::size_t m) {
            screens.push_back(Screen{
                message.name,
                SourcePlace{message.place.source, message.place.line, message.nameColumn}, m, 1});
        },
        MessageList::Text::None);
    input.screens = ScreenList(std::move(screens));
}

std::vector<Diagnostic> MergeWarnings(std::vector<Diagnostic> file,
                                      std::vector<Diagnostic> messages) {
    std::vector<Diagnostic> merged;
    merged.reserve(file.size() + messages.size());
    auto next = messages.begin();
    for (Diagnostic& warning : file) {
        while (next != messages.end() && next->place.source == warning.place.source &&
               next->place.line <= warning.place.line) {
            merged.push_back(std::move(*next++));
        }
        merged.push_back(std::move(warning));
    }
    merged.insert(merged.end(), std::make_move_iterator(next),
                  std::make_move_iterator(messages.end()));
    return merged;
}

void MergeWarnings(std::vector<Diagnostic> file, std::vector<Diagnostic> messages,
                   std::size_t notKept, CommandOutput& output) {
    output.warnings = MergeWarnings(std::move(file), std::move(messages));
    output.warningsNotKept = notKept;
    if (output.warnings.size() > kKeptWarnings) {
        output.warningsNotKept += output.warnings.size() - kKeptWarnings;
        output.warnings.resize(kKeptWarnings);
    }
}

void AppendWarnings(const std::vector<Diagnostic>& warnings, std::size_t notKept,
                    CommandOutput& output) {
    const std::size_t room = output.warningsNotKept != 0
                                 ? 0
                                 : kKeptWarnings - std::min(kKeptWarnings, output.warnings.size());
    const std::size_t taken = std::min(room, warnings.size());
    output.warnings.insert(output.warnings.end(), warnings.begin(),
                           warnings.begin() + static_cast<std::ptrdiff_t>(taken));
    output.warningsNotKept += warnings.size() - taken + notKept;
}

std::string CommandLineText(std::string_view command, const std::vector<std::string>& options) {
    std::string text = std::string(kProgramName) + " " + std::string(command);
    for (const std::string& option : options) {
        text += " " + option;
    }
    return text;
}

} // namespace displaycodes

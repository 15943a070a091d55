#pragma once

#include "cli/ChoiceList.h"
#include "glyphs/GlyphFile.h"
#include "io/Files.h"
#include "lcd/LcdConvert.h"
#include "messages/Message.h"
#include "messages/MessagesFile.h"
#include "output/CHeader.h"
#include "roms/Rom.h"
#include "segments/Wiring.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace displaycodes {

// What every command takes: where its output goes and whether a warning fails it.
struct OutputOptions {
    std::string path;            // "-" for standard output, as when -o is not given
    CLI::Option* given{nullptr}; // -o as declared; its count says whether it came
    bool strict = false;

    [[nodiscard]] bool ToFile() const;
};

// Where the messages come from, for the commands that convert texts.
struct InputOptions {
    std::string path;
    CLI::Option* given{nullptr};
    InputEncoding encoding = InputEncoding::Utf8;
    std::vector<std::string> texts;
};

// An output made as it is written, in pieces; it may be run more than once and gives the same
// bytes each time.
using OutputWriter = std::function<void(TextOut&)>;

// One of the files that a run writes beside each other (--header-output and its kin).
struct FileOutput {
    std::string path;
    OutputWriter write;
};

// What a command made: the output, its warnings and notes, or the one error that stops it.
struct CommandOutput {
    // The output to -o or standard output. Unset for a command that stops with an error.
    OutputWriter write;
    // The files of a run that writes several instead, in the order they are written.
    std::vector<FileOutput> files;
    // Steps of such a run, where it has them: before the first file (a folder made) and after
    // the last is written (a preview's stale pages removed), each giving the error that stops it.
    std::function<std::optional<std::string>()> beforeFiles;
    std::function<std::optional<std::string>()> afterFiles;
    // The first kKeptWarnings in the order of the text, and how many more there were.
    std::vector<Diagnostic> warnings;
    std::size_t warningsNotKept = 0;
    std::vector<std::string> notes;
    std::optional<std::string> error;

    // The whole output as one text.
    [[nodiscard]] std::string Text() const;
};

// The names --input-encoding takes, the default first.
inline constexpr Choice<InputEncoding> kEncodingChoices[] = {
    {"utf-8", InputEncoding::Utf8},
    {"UTF-8", InputEncoding::Utf8},
    {"windows-1251", InputEncoding::Windows1251},
    {"cp1251", InputEncoding::Windows1251},
};
// The names --rom takes (kRoms), the default first.
[[nodiscard]] std::vector<Choice<RomName>> RomChoices();

// -o, on every command.
void AddOutputOptions(CLI::App& command, OutputOptions& options);
// -i, --input-encoding, --strict and the TEXT arguments.
void AddInputOptions(CLI::App& command, InputOptions& input, OutputOptions& output);
// --rom=NAME: cyrillic, a00 or a02.
CLI::Option* AddRomOption(CLI::App& command, RomName& rom);
// --prefix=PREFIX, empty or the start of a C identifier.
void AddPrefixOption(CLI::App& command, std::string& prefix);

// --header=NAME, the header that --format=source includes: a name that fits between the
// quotes of an #include.
void AddHeaderOption(CLI::App& command, std::string& include);
// Why a header's name cannot stand between the quotes of an #include; empty where it can.
[[nodiscard]] std::string HeaderNameError(const std::string& value);
// The error where --format=source lacks --header or another format has it.
[[nodiscard]] std::optional<std::string> CheckHeaderOption(std::optional<CForm> form,
                                                           const std::string& include);

// What a C output of `command` says of itself: its guard's stem from the output file's name,
// or for standard output from the command's usual one ("LCD_H" with the prefix before it);
// the prefix and the included header; and the command line with `options` as its first
// comment records them.
[[nodiscard]] HeaderInfo CommandHeaderInfo(std::string_view command, const OutputOptions& output,
                                           std::string_view prefix, std::string_view include,
                                           std::string_view usualName,
                                           const std::vector<std::string>& options);
// The same for the output file `path`, empty for standard output.
[[nodiscard]] HeaderInfo CommandHeaderInfo(std::string_view command, const std::string& path,
                                           std::string_view prefix, std::string_view include,
                                           std::string_view usualName,
                                           const std::vector<std::string>& options);

// How the LCD commands (lcd, preview) convert: the ROM and the steps a character may take.
struct ConversionOptions {
    RomName rom = kRoms.front().rom;
    bool noLookalikes = false;
    bool noCgram = false;
    bool noFallbacks = false;
    bool screenPerMessage = false;
    std::vector<std::string> glyphFiles; // --glyphs, in the order given
};

// --rom, --no-lookalikes, --no-cgram, --no-fallbacks, --screen-per-message, --glyphs, into
// `group`, a command's option group (CLI11 matches a new option's names against every option
// of its parser, so a start that declares a command's options in groups matches far fewer);
// the options declared, for a command that excludes them.
std::vector<CLI::Option*> AddConversionOptions(CLI::App& group, ConversionOptions& options);
// Without the glyph files' set, which ReadGlyphFiles makes.
[[nodiscard]] LcdOptions ToLcdOptions(const ConversionOptions& options);

// The glyphs of the --glyphs files and the set they make with the font, which the LCD
// options point to; no set where no file is given, so that the run takes the font as it is.
struct UserGlyphs {
    GlyphFiles files;
    std::shared_ptr<const GlyphSet> set;
};
// Reads the files in the order given into `glyphs`: the first error, a file's place in it as a
// messages file's, or why a file cannot be read.
[[nodiscard]] std::optional<std::string> ReadGlyphFiles(const std::vector<std::string>& paths,
                                                        UserGlyphs& glyphs);
// A note for each glyph of the files that a run of `options` never uses, as the ROM shows its
// character or a look-alike: "glyphs.txt:4:1: glyph U+0041 'A' is never used: ROM a00 has the
// character". None where the run takes no custom characters at all.
[[nodiscard]] std::vector<std::string> UnusedGlyphNotes(const UserGlyphs& glyphs,
                                                        const LcdOptions& options);

// How the seven-segment commands (segments, preview --segments) find the port byte of a digit
// and the order of the positions.
struct WiringOptions {
    std::string wiring;
    std::string settings;
    bool anode = false;
    bool cathode = false;
    std::string positions;
};

// --wiring, --settings, --anode, --cathode, --positions; the options declared.
std::vector<CLI::Option*> AddWiringOptions(CLI::App& command, WiringOptions& options);

// The wiring and polarity the options give (a segpick settings file, a --wiring list or the
// default, then --anode or --cathode over either) and the sending order, or the one error.
struct ChosenWiring {
    SegmentWiring wiring = kDefaultWiring;
    bool fromSettings = false;
    std::optional<PositionOrder> order;
    std::optional<Diagnostic> warning;
    std::optional<std::string> error;
};
[[nodiscard]] ChosenWiring ChooseWiring(const WiringOptions& options);

// Reading the messages: the file given with -i (if any), then each TEXT argument. After a
// file with screens the TEXT arguments are a screen of their own, kArgumentsScreen.
inline constexpr std::string_view kArgumentsScreen = "arguments";
struct MessagesInput {
    MessageList messages;
    ScreenList screens;
    std::vector<Diagnostic> warnings; // the first kKeptWarnings, and how many more there were
    std::size_t warningsNotKept = 0;
    std::optional<std::string> error;
};
[[nodiscard]] MessagesInput ReadMessages(const InputOptions& options, const InputReader& readInput,
                                         TextCheck check = TextCheck::Now);

// The error of an output file that is also a file the command reads: the messages (-i, standard
// input too) or the `settings` file, which replacing the output would lose. Links are followed.
// std::nullopt when the output is none of them.
[[nodiscard]] std::optional<std::string> OutputIsAnInputError(const OutputOptions& output,
                                                              const InputOptions& input,
                                                              const std::string& settings = {});
// The same for the output file `path`.
[[nodiscard]] std::optional<std::string> OutputIsAnInputError(const std::string& path,
                                                              const InputOptions& input,
                                                              const std::string& settings = {});

// The same for the --glyphs files, which replacing the output would lose too: `output` a file
// written, or empty for none (standard output).
[[nodiscard]] std::optional<std::string>
OutputIsAGlyphFileError(const std::string& output, const std::vector<std::string>& glyphFiles);
[[nodiscard]] std::optional<std::string>
OutputIsAGlyphFileError(const OutputOptions& output, const std::vector<std::string>& glyphFiles);

// --screen-per-message: every message a screen of its own, under its name.
void MakeScreenPerMessage(MessagesInput& input);

// The file's own warnings (empty screens) among those of its messages, in the order of its
// lines; the messages' come in file order, then the TEXT arguments'.
[[nodiscard]] std::vector<Diagnostic> MergeWarnings(std::vector<Diagnostic> file,
                                                    std::vector<Diagnostic> messages);
// The same into the output's warnings, of which the first kKeptWarnings stay: each list is the
// first of its own, so these are the first of all. `notKept` counts those the lists left out.
void MergeWarnings(std::vector<Diagnostic> file, std::vector<Diagnostic> messages,
                   std::size_t notKept, CommandOutput& output);
// `warnings`, the first of a list of which `notKept` more were left out, after the output's:
// only counted where the output already left some out or holds kKeptWarnings.
void AppendWarnings(const std::vector<Diagnostic>& warnings, std::size_t notKept,
                    CommandOutput& output);

// The command line as a header's comment gives it: the command and its options in a fixed
// order, with no file names, so the same options give the same bytes.
[[nodiscard]] std::string CommandLineText(std::string_view command,
                                          const std::vector<std::string>& options);

} // namespace displaycodes

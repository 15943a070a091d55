#pragma once

#include "cli/Command.h"
#include "output/Formats.h"
#include "preview/LcdPreview.h"
#include "preview/PreviewStyle.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace displaycodes {

// The names --colors and --dots take, each default first, and --size's, in the order of
// kDisplaySizes (the default kDefaultDisplaySize).
inline constexpr Choice<PreviewColors> kColorChoices[] = {
    {"green", PreviewColors::Green, "dark dots on yellow-green"},
    {"blue", PreviewColors::Blue, "white dots on blue"},
};
inline constexpr Choice<DotShape> kDotChoices[] = {
    {"square", DotShape::Square},
    {"round", DotShape::Round},
};
[[nodiscard]] std::vector<Choice<std::size_t>> SizeChoices();

struct PreviewCommandOptions {
    InputOptions input;
    OutputOptions output;
    ConversionOptions conversion;
    WiringOptions wiring;
    bool segments = false;
    bool pages = false;                     // --pages: -o names the first page, DIR/0001.EXT
    std::size_t size = kDefaultDisplaySize; // in kDisplaySizes
    PreviewFormat format = DefaultFormat<PreviewFormat>();
    CLI::Option* formatGiven{nullptr}; // --format as declared; else the output file's name says
    PictureStyle style;
};

// The format a preview file's name gives by its extension, as -o FILE picks it: the default
// where it has none, std::nullopt where no format has it.
[[nodiscard]] std::optional<PreviewFormat> PreviewFormatOfName(const std::string& path);

// How the screens are drawn: the display, the ROM whose dots show, the picture's look and the
// format.
struct LcdDrawing {
    DisplaySize size;
    RomName rom;
    PictureStyle style;
    PreviewFormat format;
};

// Where a preview goes: into one output, or with `pages` into pages of kPageScreens screens
// (or lines of digits) each beside `firstPage`, "DIR/0001.png", which names them all.
// `pagesOption` is the option that asks for pages, for an error that names it.
struct PreviewPlace {
    bool pages = false;
    std::string firstPage;
    std::string_view pagesOption;
    // Whether a page would be a file the command reads, which it must neither replace nor
    // remove: the error that says so.
    std::function<std::optional<std::string>(const std::string& path)> inputError;
};

// The error of a first page that is not named "0001.EXT" for the format's extension.
[[nodiscard]] std::optional<std::string>
FirstPageError(const std::string& path, PreviewFormat format, std::string_view option);

// The screens of a conversion drawn into `output`, the preview's own warnings (a screen of more
// messages than the display's rows) after those there; or the error of a picture past its
// format's limit, before anything is drawn. Without pages `output.write` draws the picture as it
// is written, from `result`, which it keeps; with pages, `output.files` each page. lcd's
// --preview-output draws its one conversion so, as preview draws its own.
void DrawLcdScreens(std::shared_ptr<const LcdResult> result, const MessageList& messages,
                    const LcdDrawing& drawing, const PreviewPlace& place, CommandOutput& output);

// `displaycodes preview`: draws the screens that lcd's codes show, dot for dot, or with
// --segments the digits that segments' bytes light.
void DeclarePreviewCommand(CLI::App& command, PreviewCommandOptions& options);
[[nodiscard]] CommandOutput RunPreviewCommand(const PreviewCommandOptions& options,
                                              const InputReader& readInput);

} // namespace displaycodes

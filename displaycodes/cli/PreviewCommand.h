#pragma once

#include "cli/Command.h"
#include "output/Formats.h"
#include "preview/LcdPreview.h"
#include "preview/PreviewStyle.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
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

// The screens of a conversion drawn into `output`, the preview's own warnings (a screen of more
// messages than the display's rows) after those there; or the error of a picture that cannot be
// made. lcd's --preview-output draws its one conversion so, as preview draws its own.
void DrawLcdScreens(const LcdResult& result, std::span<const Message> messages,
                    const LcdDrawing& drawing, CommandOutput& output);

// `displaycodes preview`: draws the screens that lcd's codes show, dot for dot, or with
// --segments the digits that segments' bytes light.
void DeclarePreviewCommand(CLI::App& command, PreviewCommandOptions& options);
[[nodiscard]] CommandOutput RunPreviewCommand(const PreviewCommandOptions& options,
                                              const InputReader& readInput);

} // namespace displaycodes

#pragma once

#include "cli/Command.h"
#include "output/Formats.h"
#include "preview/LcdPreview.h"
#include "preview/PreviewStyle.h"

#include <cstddef>

namespace displaycodes {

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

// `displaycodes preview`: draws the screens that lcd's codes show, dot for dot, or with
// --segments the digits that segments' bytes light.
CLI::App* AddPreviewCommand(CLI::App& app, PreviewCommandOptions& options);
[[nodiscard]] CommandOutput RunPreviewCommand(const PreviewCommandOptions& options,
                                              const InputReader& readInput);

} // namespace displaycodes

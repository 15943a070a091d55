#pragma once

#include "cli/BuildOutputs.h"
#include "cli/Command.h"
#include "output/Formats.h"
#include "preview/LcdPreview.h"
#include "preview/PreviewStyle.h"
#include "roms/Rom.h"

#include <cstddef>
#include <string>

namespace displaycodes {

// The longest line of a character LCD controller, in cells.
inline constexpr std::size_t kMaxWidth = 40;

struct LcdCommandOptions {
    InputOptions input;
    OutputOptions output;
    ConversionOptions conversion;
    LcdFormat format = DefaultFormat<LcdFormat>();
    std::string prefix;
    std::string include;
    std::size_t width = 0;  // --width=N, 1-40; 0 where not given
    bool cgramPool = false; // --cgram-pool: the screens' glyphs as one pool
    // A build's files in one run instead of -o, and the preview's display and look.
    BuildOutputs files;
    std::size_t previewSize = kDefaultDisplaySize; // --size, in kDisplaySizes
    PictureStyle previewStyle;                     // --colors, --dots
};

// `displaycodes lcd`: declares its options on `command`, which fill `options` as it parses.
void DeclareLcdCommand(CLI::App& command, LcdCommandOptions& options);
[[nodiscard]] CommandOutput RunLcdCommand(const LcdCommandOptions& options,
                                          const InputReader& readInput);

} // namespace displaycodes

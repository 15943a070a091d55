#pragma once

#include "cli/Command.h"
#include "convert/LcdOutput.h"
#include "convert/Rom.h"

#include <string>

namespace displaycodes {

struct LcdCommandOptions {
    InputOptions input;
    OutputOptions output;
    RomName rom = RomName::Cyrillic;
    LcdFormat format = LcdFormat::CString;
    std::string prefix;
    bool noLookalikes = false;
    bool noCgram = false;
};

// `displaycodes lcd`: declares its options on `app`, which fill `options` as it parses.
CLI::App* AddLcdCommand(CLI::App& app, LcdCommandOptions& options);
[[nodiscard]] CommandOutput RunLcdCommand(const LcdCommandOptions& options,
                                          const InputReader& readInput);

} // namespace displaycodes

#pragma once

#include "cli/Command.h"
#include "output/Formats.h"

#include <string>

namespace displaycodes {

struct SegmentsCommandOptions {
    InputOptions input;
    OutputOptions output;
    SegmentFormat format = DefaultFormat<SegmentFormat>();
    std::string prefix;
    std::string include;
    WiringOptions wiring;
    bool digits = false;
};

// `displaycodes segments`: declares its options on `app`, which fill `options` as it parses.
CLI::App* AddSegmentsCommand(CLI::App& app, SegmentsCommandOptions& options);
[[nodiscard]] CommandOutput RunSegmentsCommand(const SegmentsCommandOptions& options,
                                               const InputReader& readInput);

} // namespace displaycodes

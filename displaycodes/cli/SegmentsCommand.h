#pragma once

#include "cli/BuildOutputs.h"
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
    BuildOutputs files; // a build's header and C file in one run instead of -o
};

// `displaycodes segments`: declares its options on `command`, which fill `options` as it parses.
void DeclareSegmentsCommand(CLI::App& command, SegmentsCommandOptions& options);
[[nodiscard]] CommandOutput RunSegmentsCommand(const SegmentsCommandOptions& options,
                                               const InputReader& readInput);

} // namespace displaycodes

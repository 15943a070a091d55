#pragma once

#include "cli/Command.h"
#include "output/SegmentOutput.h"

#include <string>

namespace displaycodes {

// The names --format takes, the default first.
inline constexpr Choice<SegmentFormat> kSegmentFormatChoices[] = {
    {"c-array", SegmentFormat::CArray}, {"hex", SegmentFormat::Hex},
    {"header", SegmentFormat::Header},  {"extern-header", SegmentFormat::ExternHeader},
    {"source", SegmentFormat::Source},
};

struct SegmentsCommandOptions {
    InputOptions input;
    OutputOptions output;
    SegmentFormat format = SegmentFormat::CArray;
    std::string prefix;
    std::string include;
    WiringOptions wiring;
    bool digits = false;
};

// `displaycodes segments`: declares its options on `command`, which fill `options` as it parses.
void DeclareSegmentsCommand(CLI::App& command, SegmentsCommandOptions& options);
[[nodiscard]] CommandOutput RunSegmentsCommand(const SegmentsCommandOptions& options,
                                               const InputReader& readInput);

} // namespace displaycodes

#pragma once

#include "io/Files.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace displaycodes {

inline constexpr std::string_view kProgramName = "displaycodes";

// Exit statuses: 1 when --strict met a warning or the output could not be written, 2 for
// a usage or input error. Nothing is written unless the status is 0.
inline constexpr int kExitWarnings = 1;
inline constexpr int kExitUsage = 2;

struct ProgramResult {
    int status = 0;
    std::string out;           // for standard output (empty when written to a file or given out)
    std::string err;           // for standard error
    bool outputFailed = false; // the standard output given took not all
};

// Takes a piece of standard output; false when it could not be written.
using StandardOutput = std::function<bool(std::string_view)>;

// Runs the command line `args` (without the program name); files named by -i, --settings
// and -o are read and written here, standard input through `readInput`.
// The program's own standard output and error, for a run that writes as it goes.
struct ProgramStreams {
    StandardOutput out;
    StandardOutput err;
};

// With `streams`, what goes to standard output is handed to streams->out in pieces, as it is
// made, once standard error's text so far has gone to streams->err; what goes to standard
// error after that stays in the result.
[[nodiscard]] ProgramResult RunProgram(std::span<const std::string> args,
                                       const InputReader& readInput,
                                       const ProgramStreams* streams = nullptr);

} // namespace displaycodes

#pragma once

#include "io/Files.h"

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
    std::string out; // for standard output (empty when written to a file)
    std::string err; // for standard error
};

// Runs the command line `args` (without the program name); files named by -i, --settings
// and -o are read and written here, standard input through `readInput`.
[[nodiscard]] ProgramResult RunProgram(std::span<const std::string> args,
                                       const InputReader& readInput);

} // namespace displaycodes

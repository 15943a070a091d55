#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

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

// Reads all of standard input, or std::nullopt with the reason in its argument.
using InputReader = std::function<std::optional<std::string>(std::string& error)>;

// Runs the command line `args` (without the program name); files named by -i, --settings
// and -o are read and written here, standard input through `readInput`.
[[nodiscard]] ProgramResult RunProgram(std::span<const std::string> args,
                                       const InputReader& readInput);

} // namespace displaycodes

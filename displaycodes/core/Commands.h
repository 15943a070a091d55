#pragma once

#include "core/Message.h"
#include "core/Program.h"

#include <optional>
#include <string>
#include <vector>

namespace displaycodes {

// Every option of every command, as the command line gave it.
struct CommandOptions {
    std::string input;
    std::string output;
    std::string format;
    std::string prefix;
    std::string inputEncoding = "utf-8";
    bool strict = false;
    std::vector<std::string> texts;
    std::string rom = "cyrillic";
    bool noLookalikes = false;
    bool noCgram = false;
    std::string wiring;
    std::string settings;
    bool anode = false;
    bool cathode = false;
    bool digits = false;
    std::string positions;
};

// What a command made: the output, its warnings and notes, or the one error that stops it.
struct CommandOutput {
    std::string content;
    std::vector<Diagnostic> warnings;
    std::vector<std::string> notes;
    std::optional<std::string> error;
};

// A messages file of this size is no messages file; a device without end is caught by it.
inline constexpr std::size_t kInputLimit = std::size_t{256} << 20;

// Reading the messages: the file given with -i (if any), then each TEXT argument.
struct MessagesInput {
    std::vector<Message> messages;
    std::optional<std::string> error;
};
[[nodiscard]] MessagesInput ReadMessages(const CommandOptions& options,
                                         const InputReader& readInput);

// A --prefix, or an error.
[[nodiscard]] std::optional<std::string> PrefixError(const std::string& prefix);

// The command line as a header's comment gives it: the command and its options in a fixed
// order, with no file names, so the same options give the same bytes.
[[nodiscard]] std::string CommandLineText(std::string_view command,
                                          const std::vector<std::string>& options);

[[nodiscard]] CommandOutput RunLcdCommand(const CommandOptions& options,
                                          const InputReader& readInput);
[[nodiscard]] CommandOutput RunSegmentsCommand(const CommandOptions& options,
                                               const InputReader& readInput);
[[nodiscard]] CommandOutput RunRomCommand(const CommandOptions& options);

} // namespace displaycodes

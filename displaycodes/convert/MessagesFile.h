#pragma once

#include "convert/Message.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace displaycodes {

enum class InputEncoding { Utf8, Windows1251 };

// Messages, or the first error that stops reading them.
struct MessagesResult {
    std::vector<Message> messages;
    std::vector<Screen> screens; // the file's screens in order; one unnamed where it has none
    std::vector<Diagnostic> warnings;
    std::optional<Diagnostic> error;
};

// A messages file: each line that is not blank and does not start with "#" is
// "NAME = TEXT", NAME a C identifier, TEXT everything after the first "=" trimmed of spaces
// and tabs, or "[NAME]", which starts the screen NAME: the messages up to the next such line
// are shown together. A file with screens has every message in one; a screen without
// messages is a warning. `source` names the file in diagnostics.
[[nodiscard]] MessagesResult ParseMessagesFile(std::string_view bytes, const std::string& source,
                                               InputEncoding encoding);

// The TEXT argument numbered `number` (from 1): the message "message<number>".
[[nodiscard]] MessagesResult ArgumentMessage(std::string_view bytes, std::size_t number,
                                             InputEncoding encoding);

[[nodiscard]] bool IsCIdentifier(std::string_view text);

// An error where two messages share a name, or where a name with its prefix is no name a C
// or C++ compiler takes (a keyword, or one the header itself uses).
[[nodiscard]] std::optional<Diagnostic> CheckNames(const std::vector<Message>& messages,
                                                   std::string_view prefix,
                                                   const std::vector<std::string>& taken);

} // namespace displaycodes

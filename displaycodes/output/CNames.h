#pragma once

#include "messages/Message.h"
#include "messages/MessagesFile.h"
#include "output/CHeader.h"
#include "output/Formats.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace displaycodes {

// The names of a C output's tables are the messages' with the prefix, and C decides which it
// takes.

// An error where two messages share a name, or where a name with the prefix is a keyword of C
// or C++.
[[nodiscard]] std::optional<Diagnostic> CheckNames(const MessageList& messages,
                                                   std::string_view prefix);

// Where a header's own C text comes from, for the name checks: a name it defines besides the
// messages, what that is, and the place that made it (none where the prefix alone does).
struct OwnName {
    std::string name;
    std::string what;
    std::optional<SourcePlace> place;
};

// A name that a header defines for each named screen S, <prefix>S<suffix>, "what of screen
// 'S'" at the screen's place.
struct ScreenOwnName {
    std::string_view suffix;
    std::string_view what;
};

// All of a header's own names: those it defines once, and those of each named screen of
// `screens`, which are made only where a check needs one, so that many screens cost no list
// of names.
struct OwnNames {
    std::vector<OwnName> once;
    ScreenList screens;
    std::vector<ScreenOwnName> perScreen;
};

// The one error that stops a C output, or none: two messages of one name, a keyword, and a
// name (with the prefix) that is one the header defines itself, its guard's stem, in the
// DISPLAYCODES_ macros' space, a <stdint.h> name, or reserved to the compiler; the header's
// own names are checked for the last two as well.
[[nodiscard]] std::optional<std::string> CheckHeaderNames(const MessageList& messages,
                                                          std::string_view prefix,
                                                          const OwnNames& own,
                                                          std::string_view guardStem);

// The first message without codes, where each message's codes end at `ends`.
[[nodiscard]] std::optional<std::size_t> FirstEmptyMessage(std::span<const std::size_t> ends);
[[nodiscard]] std::optional<std::size_t> FirstEmptyMessage(std::span<const std::uint32_t> ends);

// A run's output as its checks see it: its format (a C form, arrays), the prefix of its names,
// the names it defines itself besides the messages' and the stem of its guard.
struct OutputChecks {
    FormatRow format;
    std::string_view prefix;
    OwnNames own;
    std::string_view guardStem;
};

// What the checks found, each error for its command to place among its own, and what a
// header's guard hashes of the input.
struct CheckedOutput {
    std::optional<std::string> nameError;  // CheckHeaderNames for a C file, else a twin name
    std::optional<std::string> emptyArray; // a message without codes, for a format of arrays
    GuardHash input;                       // the screens and the messages as given
};

// The one check of a run's output before it is made: for a C file its names, in one walk of
// the messages that hashes them for the guard too, and for any other format two messages of
// one name; for a format that writes each message as a C array, `firstEmpty`
// (FirstEmptyMessage), as '{}' is no C before C23.
[[nodiscard]] CheckedOutput CheckOutput(const MessageList& messages, const ScreenList& screens,
                                        const OutputChecks& checks,
                                        std::optional<std::size_t> firstEmpty);

} // namespace displaycodes

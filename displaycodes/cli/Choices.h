#pragma once

#include "cli/ChoiceList.h"

#include <CLI/CLI.hpp>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace displaycodes {

// A CLI11 transform from the names an option takes to its values, with the program's own
// message for any other name, its list made from the choices: "invalid ROM 'a01' (choose
// cyrillic, a00 or a02)", or for a `command`'s own option "invalid format 'x' for rom
// (choose table or c-array)".
template <typename T>
CLI::Validator Choices(std::string what, std::span<const Choice<T>> choices,
                       std::string_view command = {}) {
    std::string tail = command.empty() ? std::string() : " for " + std::string(command);
    tail += " (choose " + ListText(ListedNames(choices)) + ")";
    return CLI::Validator(
        [what = std::move(what), choices = std::vector<Choice<T>>(choices.begin(), choices.end()),
         tail = std::move(tail)](std::string& value) -> std::string {
            for (const Choice<T>& choice : choices) {
                if (choice.name == value) {
                    value = std::to_string(static_cast<long long>(choice.value));
                    return {};
                }
            }
            return "invalid " + what + " '" + value + "'" + tail;
        },
        "");
}

// An empty value given as --opt= or as '': an error where the value names a file.
inline CLI::Validator NotEmpty(std::string what) {
    return CLI::Validator(
        [what = std::move(what)](const std::string& value) -> std::string {
            return value.empty() ? "empty " + what : std::string();
        },
        "");
}

} // namespace displaycodes

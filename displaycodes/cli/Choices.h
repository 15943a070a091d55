#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <utility>
#include <vector>

namespace displaycodes {

// A CLI11 transform from the names an option takes to its values, with the program's own
// message for any other name: "invalid ROM 'a01'" and `tail`, " (choose cyrillic, a00 or a02)".
template <typename T>
CLI::Validator Choices(std::string what, std::vector<std::pair<std::string, T>> names,
                       std::string tail) {
    return CLI::Validator(
        [what = std::move(what), names = std::move(names),
         tail = std::move(tail)](std::string& value) -> std::string {
            for (const auto& [name, item] : names) {
                if (name == value) {
                    value = std::to_string(static_cast<long long>(item));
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

#pragma once

#include "output/Formats.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace displaycodes {

// A name an option takes and the value it stands for; `about` is what the help says of it.
// A value's first name is the one listed; later ones are other spellings ("UTF-8").
template <typename T> struct Choice {
    std::string_view name;
    T value;
    std::string_view about = {};
};

// "a, b or c": a list as the help and the messages run it on, `conjunction` before its last.
[[nodiscard]] inline std::string ListText(std::span<const std::string> items,
                                          std::string_view conjunction = "or") {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            text += i + 1 == items.size() ? " " + std::string(conjunction) + " " : ", ";
        }
        text += items[i];
    }
    return text;
}

// The names `choices` lists, each value's first.
template <typename T>
[[nodiscard]] std::vector<std::string> ListedNames(std::span<const Choice<T>> choices) {
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        bool first = true;
        for (std::size_t j = 0; j < i && first; ++j) {
            first = !(choices[j].value == choices[i].value);
        }
        if (first) {
            listed.emplace_back(choices[i].name);
        }
    }
    return listed;
}

// The names --format takes, from the table of formats, each with its value.
template <typename Format> [[nodiscard]] std::vector<Choice<Format>> FormatChoices() {
    std::vector<Choice<Format>> choices;
    for (const FormatRow& row : FormatsOf(CommandOf(Format{}))) {
        choices.push_back({row.name, static_cast<Format>(row.value)});
    }
    return choices;
}

// The formats' names, or another field of each row, each after `before`: for a list of them.
[[nodiscard]] inline std::vector<std::string>
FormatNames(std::span<const FormatRow> rows, std::string_view FormatRow::*field = &FormatRow::name,
            std::string_view before = {}) {
    std::vector<std::string> names;
    for (const FormatRow& row : rows) {
        names.push_back(std::string(before) + std::string(row.*field));
    }
    return names;
}

} // namespace displaycodes

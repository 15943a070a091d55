/*
 * Joins one chosen field of the given format rows into a phrase that lists the choices.
 */
#include "output/Formats.h"

namespace displaycodes {

std::string ChoiceText(std::span<const FormatRow> rows, std::string_view FormatRow::*field,
                       std::string_view before) {
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i != 0) {
            // Three rows give "a, b or c", two "a or b".
            text += i + 1 == rows.size() ? " or " : ", ";
        }
        text += before;
        text += rows[i].*field;
    }
    return text;
}

} // namespace displaycodes

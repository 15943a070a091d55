/*
 * Builds the place and message text of a diagnostic as "source:line:column: kind: text"; a line of
 * 0 is left out with its colon, and so is an empty kind.
 */
#include "core/Message.h"

#include <string_view>

namespace displaycodes {

std::string PlaceText(const SourcePlace& place) {
    std::string text = place.source;
    if (place.line != 0) {
        text += ':';
        text += std::to_string(place.line);
    }
    text += ':';
    text += std::to_string(place.column);
    return text;
}

std::string DiagnosticText(const Diagnostic& diagnostic, std::string_view kind) {
    std::string text = PlaceText(diagnostic.place);
    text += ": ";
    if (!kind.empty()) {
        text += kind;
        text += ": ";
    }
    text += diagnostic.text;
    return text;
}

} // namespace displaycodes

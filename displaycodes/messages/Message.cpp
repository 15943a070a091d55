#include "messages/Message.h"

#include <deque>
#include <mutex>
#include <string_view>
#include <utility>

namespace displaycodes {

std::string_view KeepSourceName(std::string name) {
    // A deque never moves what it holds, so every view stays valid.
    static std::mutex mutex;
    static std::deque<std::string> names;
    const std::lock_guard lock(mutex);
    for (const std::string& kept : names) {
        if (kept == name) {
            return kept;
        }
    }
    return names.emplace_back(std::move(name));
}

std::string PlaceText(const SourcePlace& place) {
    std::string text(place.source);
    if (place.line != 0) {
        text += ':';
        text += std::to_string(place.line);
    }
    text += ':';
    text += std::to_string(place.column);
    return text;
}

std::string_view DiagnosticKindText(DiagnosticKind kind) {
    switch (kind) {
    case DiagnosticKind::Unknown:
        return "unknown";
    case DiagnosticKind::Fallback:
        return "fallback";
    case DiagnosticKind::TooLong:
        return "too-long";
    case DiagnosticKind::EmptyScreen:
        return "empty-screen";
    case DiagnosticKind::Other:
        break;
    }
    return "other";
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

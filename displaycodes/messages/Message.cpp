/*
 * Keeps source names for the whole run, hands out a message's text in bounded pieces, and words
 * places and diagnostics. A SourcePlace holds only a view, so a name built at run time must go
 * through KeepSourceName first. PlaceText then makes the prefix that DiagnosticText puts before
 * the kind and the text.
 */
#include "messages/Message.h"

#include "text/Unicode.h"

#include <algorithm>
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
    // An equal name gets the view already kept, so repeated calls add nothing.
    for (const std::string& kept : names) {
        if (kept == name) {
            return kept;
        }
    }
    return names.emplace_back(std::move(name));
}

void ForEachTextPiece(const Message& message,
                      const std::function<void(std::u32string_view)>& visit) {
    constexpr std::size_t kPiece = std::size_t{1} << 14;
    // An empty text also comes here, and visits nothing.
    if (message.utf8.empty()) {
        const std::u32string_view text = message.text;
        for (std::size_t at = 0; at < text.size(); at += kPiece) {
            visit(text.substr(at, kPiece));
        }
        return;
    }
    std::string_view bytes = message.utf8;
    std::u32string piece;
    while (!bytes.empty()) {
        // A character of three bytes at offset 16383 moves the end from 16384 to 16383 and opens
        // the next piece whole.
        std::size_t end = std::min(kPiece, bytes.size());
        // Back to the start of a character: no piece ends inside one.
        while (end < bytes.size() && end > 0 &&
               (static_cast<unsigned char>(bytes[end]) & 0xC0U) == 0x80U) {
            --end;
        }
        piece.clear();
        (void)DecodeUtf8(bytes.substr(0, end), piece);
        visit(piece);
        bytes.remove_prefix(end);
    }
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
    // Leaves the switch, so a value outside the enum also reads "other".
    case DiagnosticKind::Other:
        break;
    }
    return "other";
}

std::string DiagnosticText(const Diagnostic& diagnostic, std::string_view kind) {
    std::string text = PlaceText(diagnostic.place);
    text += ": ";
    // An empty kind drops its label and colon: "messages.txt:3:7: text".
    if (!kind.empty()) {
        text += kind;
        text += ": ";
    }
    text += diagnostic.text;
    return text;
}

} // namespace displaycodes

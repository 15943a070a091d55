#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace displaycodes {

// Where a character came from, for messages in the form editors jump to: "messages.txt:3:7"
// for a file, "argument 2:7" for a TEXT argument (line 0). Columns count code points from 1.
struct SourcePlace {
    std::string_view source; // a literal, or a name kept by KeepSourceName
    std::size_t line = 0;
    std::size_t column = 1;
};

[[nodiscard]] std::string PlaceText(const SourcePlace& place);

// A source's name, kept for the rest of the run, so that each of a file's many messages
// refers to it instead of holding a copy.
[[nodiscard]] std::string_view KeepSourceName(std::string name);

// One text to convert: its C name, its characters, and the place of its first character.
struct Message {
    std::string name;
    std::u32string text;
    SourcePlace place;
    std::size_t nameColumn = 1;
    // On a walk that leaves `text` empty for speed: the text's UTF-8 bytes as the file has them.
    std::string_view utf8{};
};

// A message's text a piece at a time, each piece whole characters: its UTF-8 bytes decoded
// piece by piece where the walk gave those (they decode, as the walk checked), else `text` in
// pieces, so that a long text is never held decoded whole. Each piece is valid during the
// call only.
void ForEachTextPiece(const Message& message,
                      const std::function<void(std::u32string_view)>& visit);

// Messages that the display shows together, and that so share its custom characters: the
// messages firstMessage .. firstMessage + messageCount - 1 of a run.
struct Screen {
    std::string name; // empty for the one screen of a file that declares none
    SourcePlace place;
    std::size_t firstMessage = 0;
    std::size_t messageCount = 0;
};

// What a warning is about, for tools that read warnings as data (--format=json).
enum class DiagnosticKind : std::uint8_t {
    Other,
    Unknown,     // a character written as "?"
    Fallback,    // a character written as its other case or its letter without marks
    TooLong,     // a message longer than the display's line
    EmptyScreen, // a screen without messages
};

// "unknown", "fallback", "too-long", "empty-screen", "other".
[[nodiscard]] std::string_view DiagnosticKindText(DiagnosticKind kind);

// The cell that a message's codes show a character in: message number `message` of the run,
// its codes' cell number `cell`. A character may take several cells ("ﬁ" as "fi") and two code
// points one (a letter and its mark), so a column does not say which cell it is.
struct CellPlace {
    std::size_t message = 0;
    std::size_t cell = 0;

    friend bool operator==(const CellPlace&, const CellPlace&) = default;
};

// A warning or an error, with the place it concerns; a warning about one character also says
// which it is and what was written for it.
struct Diagnostic {
    SourcePlace place;
    std::string text;
    DiagnosticKind kind = DiagnosticKind::Other;
    std::optional<char32_t> character{};
    std::u32string writtenText{}; // what the display shows instead ("ö", "?")
    std::vector<std::uint8_t> writtenCodes{};
    std::optional<CellPlace> writtenCell{}; // the cell that shows writtenCodes, where it is one
};

// A run keeps its first warnings, in the order of the text, and only counts the rest, as a
// compiler does: an input that warns on every line then costs no more than one that warns
// a thousand times.
inline constexpr std::size_t kKeptWarnings = 1000;

// "displaycodes: messages.txt:3:7: warning: ..." without the program name.
[[nodiscard]] std::string DiagnosticText(const Diagnostic& diagnostic, std::string_view kind);

} // namespace displaycodes

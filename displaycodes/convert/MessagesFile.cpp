/*
 * Reads messages and the screens that group them from the bytes of a text file, or a single
 * message from an argument, and checks names before they are used in C code. ParseMessagesFile
 * walks the file once, line by line, and stops at the first error; lines with a usable name take a
 * short path, and the rest are sorted out as blank, comment, screen or mistake. Names, texts and
 * lines are views into the input until they are stored, so columns come from pointer differences.
 * A screen holds no messages itself, only a range of indexes into the message list. CheckNames is
 * a separate pass, since keywords and repeated names depend on the prefix and the full list.
 */
#include "convert/MessagesFile.h"

#include "convert/Unicode.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>

namespace displaycodes {

namespace {

// The UTF-8 byte order mark, dropped only at the very start of a UTF-8 file.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Only space and tab count, so a carriage return inside a line is kept as part of its text.
[[nodiscard]] bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the same buffer, even when it is empty. The parser relies on this when
// it subtracts data pointers to find a column, so a trimmed copy would break the positions.
[[nodiscard]] std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The characters of valid `bytes`: in UTF-8 each starts with a byte that is no continuation.
[[nodiscard]] std::size_t CountCharacters(std::string_view bytes, InputEncoding encoding) {
    // Any encoding but UTF-8 is taken as one byte per character, matching Decode, which reads it
    // as Windows-1251.
    if (encoding != InputEncoding::Utf8) {
        return bytes.size();
    }
    return static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [](char c) {
        // Continuation bytes have 10 as their top two bits. For C3 A9, one character, C3 is
        // counted and A9 is not, as A9 & C0 is 80.
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80;
    }));
}

// Appends the characters of `bytes`; on an error, the byte offset of the bad byte.
std::optional<DecodeError> Decode(std::string_view bytes, InputEncoding encoding,
                                  std::u32string& out) {
    return encoding == InputEncoding::Utf8 ? DecodeUtf8(bytes, out) : DecodeWindows1251(bytes, out);
}

// Windows-1251 leaves just the byte 0x98 without a character, so its message can name the byte.
[[nodiscard]] std::string InvalidText(InputEncoding encoding) {
    return encoding == InputEncoding::Utf8 ? "invalid UTF-8"
                                           : "byte 0x98 is not a Windows-1251 character";
}

// Keywords of C (to C23) and C++ (to C++20): a name among them does not compile.
constexpr std::string_view kKeywords[] = {"_Alignas",
                                          "_Alignof",
                                          "_Atomic",
                                          "_BitInt",
                                          "_Bool",
                                          "_Complex",
                                          "_Decimal128",
                                          "_Decimal32",
                                          "_Decimal64",
                                          "_Generic",
                                          "_Imaginary",
                                          "_Noreturn",
                                          "_Static_assert",
                                          "_Thread_local",
                                          "alignas",
                                          "alignof",
                                          "and",
                                          "and_eq",
                                          "asm",
                                          "auto",
                                          "bitand",
                                          "bitor",
                                          "bool",
                                          "break",
                                          "case",
                                          "catch",
                                          "char",
                                          "char16_t",
                                          "char32_t",
                                          "char8_t",
                                          "class",
                                          "co_await",
                                          "co_return",
                                          "co_yield",
                                          "compl",
                                          "concept",
                                          "const",
                                          "const_cast",
                                          "consteval",
                                          "constexpr",
                                          "constinit",
                                          "continue",
                                          "decltype",
                                          "default",
                                          "delete",
                                          "do",
                                          "double",
                                          "dynamic_cast",
                                          "else",
                                          "enum",
                                          "explicit",
                                          "export",
                                          "extern",
                                          "false",
                                          "float",
                                          "for",
                                          "friend",
                                          "goto",
                                          "if",
                                          "inline",
                                          "int",
                                          "long",
                                          "mutable",
                                          "namespace",
                                          "new",
                                          "noexcept",
                                          "not",
                                          "not_eq",
                                          "nullptr",
                                          "operator",
                                          "or",
                                          "or_eq",
                                          "private",
                                          "protected",
                                          "public",
                                          "register",
                                          "reinterpret_cast",
                                          "requires",
                                          "restrict",
                                          "return",
                                          "short",
                                          "signed",
                                          "sizeof",
                                          "static",
                                          "static_assert",
                                          "static_cast",
                                          "struct",
                                          "switch",
                                          "template",
                                          "this",
                                          "thread_local",
                                          "throw",
                                          "true",
                                          "try",
                                          "typedef",
                                          "typeid",
                                          "typename",
                                          "typeof"};
constexpr std::string_view kMoreKeywords[] = {"typeof_unqual", "union",   "unsigned",
                                              "using",         "virtual", "void",
                                              "volatile",      "wchar_t", "while"};

// An exact, case-sensitive match against both tables: "int" is found, "Int" is not. CheckNames
// passes the name with its prefix already on.
[[nodiscard]] bool IsKeyword(std::string_view name) {
    return std::find(std::begin(kKeywords), std::end(kKeywords), name) != std::end(kKeywords) ||
           std::find(std::begin(kMoreKeywords), std::end(kMoreKeywords), name) !=
               std::end(kMoreKeywords);
}

} // namespace

// Letters are compared as ASCII ranges, so the locale has no say and a byte above 0x7F fails.
// Keywords pass here on purpose of order: "int" may still become a valid name once a prefix is
// added, which CheckNames decides.
bool IsCIdentifier(std::string_view text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

// On an error the result also holds the messages and screens read before it, so callers must look
// at `error` before using them. On success there is at least one screen, and the screens' ranges
// cover the messages in file order without gaps.
MessagesResult ParseMessagesFile(std::string_view bytes, const std::string& sourceName,
                                 InputEncoding encoding) {
    MessagesResult result;
    const std::string_view source = KeepSourceName(sourceName);
    // Removed before the first line is read, so that its columns start after the mark and its name
    // is not spoiled by three extra bytes. In Windows-1251 the same bytes are ordinary characters
    // and stay.
    if (encoding == InputEncoding::Utf8 && bytes.substr(0, kBom.size()) == kBom) {
        bytes.remove_prefix(kBom.size());
    }
    // Each line's bytes must decode, the name's as well as the text's, and the first bad byte
    // of a line is its error, whatever else is wrong with it. A message's text is decoded
    // straight into it; any other line only into `scratch`.
    std::u32string scratch;
    // Where each screen was declared, for a second one of the same name.
    std::unordered_map<std::string, SourcePlace> screenPlaces;
    // Raised before a line is looked at, so the first line is 1; 0 is left to mean a place without
    // a line.
    std::size_t lineNumber = 0;
    while (!bytes.empty()) {
        // Empty lines, counted without a search each.
        const std::size_t empty = std::min(bytes.find_first_not_of('\n'), bytes.size());
        // For "\n\nA=1" two line ends are skipped here and the increment below makes A's line
        // number 3. If only line ends are left, the search finds nothing and the minimum takes the
        // whole rest.
        lineNumber += empty;
        bytes.remove_prefix(empty);
        if (bytes.empty()) {
            break;
        }
        ++lineNumber;
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // Moves past the line end too, or to the end of the input when the last line has none.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        // Drops the one '\r' of a CRLF line end. An empty CRLF line is not caught by the skip
        // above, but becomes empty here and is passed over as blank.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Returns a copy of the result with the error set, for the caller to return at once. It
        // always uses the current line number, so an error about an earlier line has to be built
        // by hand.
        auto error = [&](std::size_t column, std::string text) {
            result.error = Diagnostic{SourcePlace{source, lineNumber, column}, std::move(text)};
            return result;
        };
        // Appends the characters of `part`, which starts at `offset` in the line; on an error,
        // the column of the bad byte.
        auto decodeAll = [&](std::string_view part, std::size_t offset,
                             std::u32string& out) -> std::optional<std::size_t> {
            // Offsets count from 0 and columns from 1: a bad byte at offset 2 of a part that
            // starts at offset 7 is reported in column 10.
            if (const auto bad = Decode(part, encoding, out)) {
                return offset + bad->offset + 1;
            }
            return std::nullopt;
        };
        // A part of the line that is no identifier, as UTF-8 whatever the file's encoding, from
        // the decoded line: blanks before it are ASCII, a character each.
        auto shown = [&](std::string_view part) {
            // Needs `scratch` to hold the whole decoded line and `part` to be a view into `line`.
            // The byte offset serves as a character index only because everything before the part
            // is ASCII; in "  é1 = x" it is 2, and two characters are taken from there.
            const auto from = static_cast<std::size_t>(part.data() - line.data());
            return ShownText(
                std::u32string_view(scratch).substr(from, CountCharacters(part, encoding)));
        };
        const std::string_view trimmed = Trim(line);
        // The first '=' splits the line, so "A = b=c" gives the name A and the text "b=c". Without
        // one the name is empty and fails the identifier test below.
        const std::size_t equals = line.find('=');
        const std::string_view name =
            equals == std::string_view::npos ? std::string_view() : Trim(line.substr(0, equals));
        // A line whose name is an identifier skips this block, and so is decoded only once, in its
        // text.
        if (trimmed.empty() || trimmed.front() == '#' || !IsCIdentifier(name)) {
            scratch.clear();
            // Comes before the comment test, so a bad byte is an error in a comment line as well.
            // It also fills `scratch` for the messages that quote the line.
            if (const auto bad = decodeAll(line, 0, scratch)) {
                return error(*bad, InvalidText(encoding));
            }
            if (trimmed.empty() || trimmed.front() == '#') {
                continue;
            }
            const auto indent = static_cast<std::size_t>(trimmed.data() - line.data());
            if (trimmed.front() == '[') {
                if (trimmed.size() < 2 || trimmed.back() != ']') {
                    // Points just after the last character that is not blank: "[AB" without indent
                    // gives column 4. Characters are counted rather than bytes, because the name
                    // may not be ASCII.
                    return error(indent + CountCharacters(trimmed, encoding) + 1,
                                 "expected ']' to end the screen name");
                }
                // Blanks inside the brackets are allowed: "[ MENU ]" names the screen MENU, in
                // column 3. With nothing inside, the column is the one right after '['.
                const std::string_view screen = Trim(trimmed.substr(1, trimmed.size() - 2));
                // Before the name there are only blanks and '[': ASCII.
                const std::size_t column =
                    screen.empty() ? indent + 2
                                   : static_cast<std::size_t>(screen.data() - line.data()) + 1;
                if (!IsCIdentifier(screen)) {
                    return error(column, screen.empty()
                                             ? "expected a screen name between '[' and ']'"
                                             : "'" + shown(screen) + "' is not a C identifier");
                }
                // Once a file has a screen, each message must belong to one. The error is placed
                // at the first message, not at this line, as that is what has to move.
                if (result.screens.empty() && !result.messages.empty()) {
                    const Message& first = result.messages.front();
                    result.error = Diagnostic{
                        SourcePlace{first.place.source, first.place.line, first.nameColumn},
                        "message '" + first.name +
                            "' comes before the first screen; a file with screens puts every "
                            "message under a [NAME] line"};
                    return result;
                }
                const SourcePlace place{source, lineNumber, column};
                // On a repeated name emplace leaves the stored entry alone, so `it` still gives
                // the first place for the message.
                const auto [it, fresh] = screenPlaces.emplace(std::string(screen), place);
                if (!fresh) {
                    return error(column, "screen '" + std::string(screen) +
                                             "' is defined twice (first at " +
                                             PlaceText(it->second) + ")");
                }
                // A screen's count is known only when the next one starts. If the last screen
                // began at message 2 and there are now 5, it gets 3, and the new screen starts at
                // 5 with a count of 0 until it is closed in turn.
                if (!result.screens.empty()) {
                    Screen& last = result.screens.back();
                    last.messageCount = result.messages.size() - last.firstMessage;
                }
                result.screens.push_back(
                    Screen{std::string(screen), place, result.messages.size(), 0});
                continue;
            }
            // Must come before the test for an empty name, as a line without '=' has an empty name
            // too. "hello" is told the expected form, "= x" that its name is missing, and "1A = x"
            // that 1A is no identifier.
            if (equals == std::string_view::npos) {
                return error(indent + 1, "expected NAME = TEXT");
            }
            return error(indent + 1, name.empty() ? "expected a name before '='"
                                                  : "'" + shown(name) + "' is not a C identifier");
        }
        // The text may be empty: "A =" makes a message without characters. Quotes and backslashes
        // are not treated specially here and stay in the text.
        const std::string_view text = Trim(line.substr(equals + 1));
        const auto textStart = static_cast<std::size_t>(text.data() - line.data());
        // Before the text there are only blanks, the name, '=' and blanks, all ASCII, and after
        // it blanks: byte offsets are columns there, and only the text needs decoding.
        Message message;
        // Decoded before the message joins the list, so a text that fails halfway leaves no
        // partial message behind. The name was already found to be ASCII.
        if (const auto bad = decodeAll(text, textStart, message.text)) {
            return error(*bad, InvalidText(encoding));
        }
        message.name = std::string(name);
        // `place` points at the text and `nameColumn` at the name, so that each kind of error can
        // mark its own part. For "  A = hi" the name is in column 3 and the text in column 7.
        message.place = SourcePlace{source, lineNumber, textStart + 1};
        message.nameColumn = static_cast<std::size_t>(name.data() - line.data()) + 1;
        result.messages.push_back(std::move(message));
    }
    if (result.screens.empty()) {
        result.screens.push_back(Screen{{}, SourcePlace{source, 0, 1}, 0, result.messages.size()});
        return result;
    }
    // No further screen line follows to close the last screen, so its count is set here. This must
    // come before the loop below, which would otherwise take it for empty.
    Screen& last = result.screens.back();
    last.messageCount = result.messages.size() - last.firstMessage;
    for (const Screen& screen : result.screens) {
        // An empty screen is only a warning, and stays in the list with a count of 0.
        if (screen.messageCount == 0) {
            Diagnostic warning{screen.place, "screen '" + screen.name + "' has no messages"};
            warning.kind = DiagnosticKind::EmptyScreen;
            result.warnings.push_back(std::move(warning));
        }
    }
    return result;
}

MessagesResult ArgumentMessage(std::string_view bytes, std::size_t number, InputEncoding encoding) {
    MessagesResult result;
    Message message;
    message.place = SourcePlace{KeepSourceName("argument " + std::to_string(number)), 0, 1};
    if (const auto bad = Decode(bytes, encoding, message.text)) {
        // Returned before the message is added, so a failed argument leaves the list empty.
        result.error = Diagnostic{SourcePlace{message.place.source, 0, bad->offset + 1},
                                  InvalidText(encoding)};
        return result;
    }
    message.name = "message" + std::to_string(number);
    result.messages.push_back(std::move(message));
    return result;
}

// Returns the first problem in list order, or nothing if the names can be used. For each message
// the keyword test comes first, then the taken names, then repeats. The places given are those of
// the names, not of the texts.
std::optional<Diagnostic> CheckNames(const std::vector<Message>& messages, std::string_view prefix,
                                     const std::vector<std::string>& taken) {
    // Holds pointers into `messages`, which does not change during the check.
    std::unordered_map<std::string, const Message*> seen;
    seen.reserve(messages.size());
    for (const Message& message : messages) {
        const SourcePlace place{message.place.source, message.place.line, message.nameColumn};
        const std::string full = std::string(prefix) + message.name;
        // Tested with the prefix on, as that is the name the C code gets: "do" is refused with an
        // empty prefix but passes as "lcd_do".
        if (IsKeyword(full)) {
            return Diagnostic{place, "'" + full +
                                         "' is a keyword of C or C++; choose "
                                         "another name or a --prefix"};
        }
        // Also compared with the prefix on, so `taken` must hold full names.
        if (std::find(taken.begin(), taken.end(), full) != taken.end()) {
            return Diagnostic{place, "'" + full + "' is the name of the custom-character table"};
        }
        // The bare name is enough as a key, because the same prefix goes before each name. The map
        // keeps the first message of a name, which the error then points back to.
        const auto [it, fresh] = seen.emplace(message.name, &message);
        if (!fresh) {
            const Message& first = *it->second;
            return Diagnostic{place, "'" + message.name + "' is defined twice (first at " +
                                         PlaceText(SourcePlace{first.place.source, first.place.line,
                                                               first.nameColumn}) +
                                         ")"};
        }
    }
    return std::nullopt;
}

} // namespace displaycodes

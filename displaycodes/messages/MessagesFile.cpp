#include "messages/MessagesFile.h"

#include "text/Unicode.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>

namespace displaycodes {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

[[nodiscard]] bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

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
    if (encoding != InputEncoding::Utf8) {
        return bytes.size();
    }
    return static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80;
    }));
}

// Appends the characters of `bytes`; on an error, the byte offset of the bad byte.
std::optional<DecodeError> Decode(std::string_view bytes, InputEncoding encoding,
                                  std::u32string& out) {
    return encoding == InputEncoding::Utf8 ? DecodeUtf8(bytes, out) : DecodeWindows1251(bytes, out);
}

[[nodiscard]] std::optional<DecodeError> CheckWindows1251(std::string_view bytes) {
    const std::size_t bad = bytes.find('\x98');
    return bad == std::string_view::npos ? std::nullopt : std::optional(DecodeError{bad});
}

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

[[nodiscard]] bool IsKeyword(std::string_view name) {
    return std::find(std::begin(kKeywords), std::end(kKeywords), name) != std::end(kKeywords) ||
           std::find(std::begin(kMoreKeywords), std::end(kMoreKeywords), name) !=
               std::end(kMoreKeywords);
}

} // namespace

bool IsCIdentifier(std::string_view text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

namespace {

// A file's lines, one at a time, with their numbers.
struct LineCursor {
    std::string_view bytes;
    std::size_t offset = 0;
    std::size_t lineNumber = 0;

    // The next line that is not empty, without its "\r\n" or "\n"; false at the end.
    bool Next(std::string_view& line, std::size_t& lineStart) {
        // Empty lines, counted without a search each.
        while (offset < bytes.size() && bytes[offset] == '\n') {
            ++offset;
            ++lineNumber;
        }
        if (offset == bytes.size()) {
            return false;
        }
        ++lineNumber;
        lineStart = offset;
        const void* found = std::memchr(bytes.data() + offset, '\n', bytes.size() - offset);
        const std::size_t end =
            found == nullptr
                ? bytes.size()
                : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
        line = bytes.substr(offset, end - offset);
        offset = end == bytes.size() ? end : end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        return true;
    }
};

// A message line's name and text, where the line is one: a name that is a C identifier
// before its first "=".
struct MessageLine {
    std::string_view name;
    std::string_view text;
};
[[nodiscard]] std::optional<MessageLine> AsMessageLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view name = Trim(line.substr(0, equals));
    if (!IsCIdentifier(name)) {
        return std::nullopt;
    }
    return MessageLine{name, Trim(line.substr(equals + 1))};
}

// Every this many messages the list keeps where the line of one starts, so that a walk from any
// message reads only a few lines before it.
constexpr std::size_t kCheckpointEvery = 256;
constexpr std::uint32_t kExtraKey = 0x80000000U;

// Where a walk ended: the next message's index, and the cursor before its line. A walk from
// there (a screen after the one before) starts there.
struct WalkEnd {
    std::size_t index = 0;
    std::size_t offset = 0;
    std::size_t lineNumber = 0;
};

} // namespace

struct FileMessages {
    struct Checkpoint {
        std::size_t offset;     // of the line of message kCheckpointEvery * k
        std::size_t lineNumber; // of the line before it
    };
    std::string bytes;
    std::size_t start = 0; // after a byte-order mark
    std::string_view source;
    InputEncoding encoding = InputEncoding::Utf8;
    std::size_t count = 0;
    std::vector<Checkpoint> checkpoints;
    mutable WalkEnd lastWalk;
    bool textsChecked = true;
};

namespace {

// The first message text between `from` and `upTo` that is not UTF-8, as the reader's error.
std::optional<Diagnostic> FirstBadText(std::string_view bytes, std::size_t from, std::size_t upTo,
                                       std::string_view source) {
    LineCursor cursor{bytes.substr(0, upTo), from, 0};
    std::string_view line;
    std::size_t lineStart = 0;
    while (cursor.Next(line, lineStart)) {
        if (const std::optional<MessageLine> parts = AsMessageLine(line)) {
            if (const auto bad = CheckUtf8(parts->text)) {
                const auto textStart = static_cast<std::size_t>(parts->text.data() - line.data());
                return Diagnostic{
                    SourcePlace{source, cursor.lineNumber, textStart + bad->offset + 1},
                    InvalidText(InputEncoding::Utf8)};
            }
        }
    }
    return std::nullopt;
}

} // namespace

bool MessageList::TextsChecked() const {
    return !m_file || m_file->textsChecked;
}

MessageList::MessageList(std::vector<Message> messages) : m_extra(std::move(messages)) {}

std::size_t MessageList::FileCount() const {
    return m_file ? m_file->count : 0;
}

namespace {

// Calls `visit` with the parts of messages first .. end - 1 of the file, each with its line and
// the line's number; returns the index after the last one visited.
template <typename Visit>
std::size_t WalkFile(const FileMessages& file, std::size_t first, std::size_t end, Visit&& visit,
                     WalkEnd* resume = nullptr) {
    const FileMessages::Checkpoint& checkpoint = file.checkpoints[first / kCheckpointEvery];
    LineCursor cursor{file.bytes, checkpoint.offset, checkpoint.lineNumber};
    std::size_t m = first / kCheckpointEvery * kCheckpointEvery;
    if (resume != nullptr && resume->index <= first && resume->index > m) {
        cursor.offset = resume->offset;
        cursor.lineNumber = resume->lineNumber;
        m = resume->index;
    }
    std::string_view line;
    std::size_t lineStart = 0;
    end = std::min(end, file.count);
    while (m < end) {
        if (!cursor.Next(line, lineStart)) {
            break;
        }
        // The file was read once, so each line is a message, a screen, a comment or blank, and
        // its first character other than a blank tells which.
        const std::size_t lead = line.find_first_not_of(" \t");
        if (lead == std::string_view::npos || line[lead] == '#' || line[lead] == '[') {
            continue;
        }
        const std::size_t equals = line.find('=', lead);
        const std::optional<MessageLine> parts =
            MessageLine{Trim(line.substr(lead, equals - lead)), Trim(line.substr(equals + 1))};
        if (m >= first) {
            visit(*parts, line, cursor.lineNumber, m);
        }
        ++m;
        if (m == end && resume != nullptr) {
            *resume = WalkEnd{m, cursor.offset, cursor.lineNumber};
        }
    }
    return m;
}

// A hash of a name for the table of names seen (FNV-1a).
[[nodiscard]] std::size_t NameHash(std::string_view name) {
    std::uint32_t hash = 2166136261U;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    }
    return hash;
}

} // namespace

void MessageList::ForEach(std::size_t first, std::size_t count, const Visitor& visit,
                          Text text) const {
    const std::size_t end = std::min(first + count, size());
    std::size_t index = first;
    if (index < end && index < FileCount()) {
        const FileMessages& file = *m_file;
        Message message;
        message.place.source = file.source;
        index = WalkFile(
            file, index, end,
            [&](const MessageLine& parts, std::string_view line, std::size_t lineNumber,
                std::size_t m) {
                message.name.assign(parts.name);
                message.nameColumn = static_cast<std::size_t>(parts.name.data() - line.data()) + 1;
                message.place.line = lineNumber;
                message.place.column =
                    static_cast<std::size_t>(parts.text.data() - line.data()) + 1;
                message.text.clear();
                message.utf8 = {};
                if (text == Text::Utf8 && file.encoding == InputEncoding::Utf8) {
                    message.utf8 = parts.text;
                } else if (text != Text::None) {
                    // Read once already: it decodes.
                    (void)Decode(parts.text, file.encoding, message.text);
                }
                visit(message, m);
            },
            &m_file->lastWalk);
    }
    for (; index < end; ++index) {
        visit(m_extra[index - FileCount()], index);
    }
}

std::size_t MessageList::TextSizeHint() const {
    std::size_t size = m_file ? m_file->bytes.size() : 0;
    for (const Message& message : m_extra) {
        size += message.text.size();
    }
    return size;
}

Message MessageList::At(std::size_t index) const {
    Message found;
    ForEach(index, 1, [&](const Message& message, std::size_t) { found = message; });
    return found;
}

std::vector<Message> MessageList::ToVector() const {
    std::vector<Message> messages;
    messages.reserve(size());
    ForEach([&](const Message& message, std::size_t) { messages.push_back(message); });
    return messages;
}

MessagesFileResult ReadMessagesFile(std::string bytesIn, const std::string& sourceName,
                                    InputEncoding encoding, TextCheck check) {
    MessagesFileResult result;
    auto file = std::make_shared<FileMessages>();
    file->textsChecked = check == TextCheck::Now || encoding != InputEncoding::Utf8;
    file->bytes = std::move(bytesIn);
    file->source = KeepSourceName(sourceName);
    file->encoding = encoding;
    const std::string_view source = file->source;
    const std::string_view all = file->bytes;
    if (encoding == InputEncoding::Utf8 && all.substr(0, kBom.size()) == kBom) {
        file->start = kBom.size();
    }
    LineCursor cursor{all, file->start, 0};
    // Each line's bytes must decode, the name's as well as the text's, and the first bad byte
    // of a line is its error, whatever else is wrong with it.
    std::u32string scratch;
    // Where each screen was declared, for a second one of the same name.
    std::unordered_map<std::string, SourcePlace> screenPlaces;
    // The first message, for the error of one before the first screen.
    std::string firstName;
    SourcePlace firstPlace;
    std::size_t count = 0;
    std::string_view line;
    std::size_t lineStart = 0;
    while (true) {
        if (!cursor.Next(line, lineStart)) {
            break;
        }
        const std::size_t lineNumber = cursor.lineNumber;
        // An error of the file's form; where the texts are left to their reader, a text before
        // it that does not decode is the first error.
        auto fail = [&](Diagnostic diagnostic) {
            result.error = std::move(diagnostic);
            if (!file->textsChecked) {
                if (auto earlier = FirstBadText(all, file->start, lineStart, source)) {
                    result.error = std::move(earlier);
                }
            }
            return result;
        };
        auto error = [&](std::size_t column, std::string text) {
            return fail(Diagnostic{SourcePlace{source, lineNumber, column}, std::move(text)});
        };
        auto decodeAll = [&](std::string_view part, std::size_t offset,
                             std::u32string& out) -> std::optional<std::size_t> {
            if (const auto bad = Decode(part, encoding, out)) {
                return offset + bad->offset + 1;
            }
            return std::nullopt;
        };
        if (const std::optional<MessageLine> parts = AsMessageLine(line)) {
            // Before the text there are only blanks, the name, '=' and blanks, all ASCII, and
            // after it blanks: byte offsets are columns there, and only the text needs decoding.
            const auto textStart = static_cast<std::size_t>(parts->text.data() - line.data());
            if (file->textsChecked) {
                if (const auto bad = encoding == InputEncoding::Utf8
                                         ? CheckUtf8(parts->text)
                                         : CheckWindows1251(parts->text)) {
                    return error(textStart + bad->offset + 1, InvalidText(encoding));
                }
            }
            if (count % kCheckpointEvery == 0) {
                file->checkpoints.push_back(FileMessages::Checkpoint{lineStart, lineNumber - 1});
            }
            if (count == 0) {
                firstName = std::string(parts->name);
                firstPlace =
                    SourcePlace{source, lineNumber,
                                static_cast<std::size_t>(parts->name.data() - line.data()) + 1};
            }
            ++count;
            continue;
        }
        // A part of the line that is no identifier, as UTF-8 whatever the file's encoding, from
        // the decoded line: blanks before it are ASCII, a character each.
        auto shown = [&](std::string_view part) {
            const auto from = static_cast<std::size_t>(part.data() - line.data());
            return QuotedText(
                std::u32string_view(scratch).substr(from, CountCharacters(part, encoding)));
        };
        const std::string_view trimmed = Trim(line);
        scratch.clear();
        if (const auto bad = decodeAll(line, 0, scratch)) {
            return error(*bad, InvalidText(encoding));
        }
        if (trimmed.empty() || trimmed.front() == '#') {
            continue;
        }
        const auto indent = static_cast<std::size_t>(trimmed.data() - line.data());
        if (trimmed.front() == '[') {
            if (trimmed.size() < 2 || trimmed.back() != ']') {
                return error(indent + CountCharacters(trimmed, encoding) + 1,
                             "expected ']' to end the screen name");
            }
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
            if (result.screens.empty() && count != 0) {
                return fail(Diagnostic{
                    firstPlace, "message '" + firstName +
                                    "' comes before the first screen; a file with screens puts "
                                    "every message under a [NAME] line"});
            }
            const SourcePlace place{source, lineNumber, column};
            const auto [it, fresh] = screenPlaces.emplace(std::string(screen), place);
            if (!fresh) {
                return error(column, "screen '" + std::string(screen) +
                                         "' is defined twice (first at " + PlaceText(it->second) +
                                         ")");
            }
            if (!result.screens.empty()) {
                Screen& last = result.screens.back();
                last.messageCount = count - last.firstMessage;
            }
            result.screens.push_back(Screen{std::string(screen), place, count, 0});
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return error(indent + 1, "expected NAME = TEXT");
        }
        const std::string_view name = Trim(line.substr(0, equals));
        return error(indent + 1, name.empty() ? "expected a name before '='"
                                              : "'" + shown(name) + "' is not a C identifier");
    }
    file->count = count;
    file->checkpoints.shrink_to_fit();
    result.messages.m_file = std::move(file);
    if (result.screens.empty()) {
        result.screens.push_back(Screen{{}, SourcePlace{source, 0, 1}, 0, count});
        return result;
    }
    Screen& last = result.screens.back();
    last.messageCount = count - last.firstMessage;
    for (const Screen& screen : result.screens) {
        if (screen.messageCount == 0) {
            Diagnostic warning{screen.place, "screen '" + screen.name + "' has no messages"};
            warning.kind = DiagnosticKind::EmptyScreen;
            result.warnings.push_back(std::move(warning));
        }
    }
    return result;
}

MessagesResult ParseMessagesFile(std::string_view bytes, const std::string& source,
                                 InputEncoding encoding) {
    MessagesFileResult file = ReadMessagesFile(std::string(bytes), source, encoding);
    MessagesResult result;
    result.error = std::move(file.error);
    if (!result.error) {
        result.messages = file.messages.ToVector();
        result.screens = std::move(file.screens);
        result.warnings = std::move(file.warnings);
    }
    return result;
}

MessagesResult ArgumentMessage(std::string_view bytes, std::size_t number, InputEncoding encoding) {
    MessagesResult result;
    Message message;
    message.place = SourcePlace{KeepSourceName("argument " + std::to_string(number)), 0, 1};
    if (const auto bad = Decode(bytes, encoding, message.text)) {
        result.error = Diagnostic{SourcePlace{message.place.source, 0, bad->offset + 1},
                                  InvalidText(encoding)};
        return result;
    }
    message.name = "message" + std::to_string(number);
    result.messages.push_back(std::move(message));
    return result;
}

std::optional<Diagnostic> CheckNames(const MessageList& messages, std::string_view prefix,
                                     const std::vector<std::string>& taken) {
    // The names seen so far, in an open table of keys: a file message's name by its offset in
    // the file's bytes, any other by its index with kExtraKey; 0 is an empty slot. Four bytes a
    // slot, at most half of them full, keep a file of many short messages small.
    const FileMessages* file = messages.m_file.get();
    const std::size_t fileCount = messages.FileCount();
    std::size_t capacity = 16;
    while (capacity < messages.size() * 2) {
        capacity *= 2;
    }
    std::vector<std::uint32_t> table(capacity, 0);
    auto nameOf = [&](std::uint32_t key) -> std::string_view {
        if ((key & kExtraKey) != 0) {
            return messages.m_extra[key & ~kExtraKey].name;
        }
        const std::string_view rest = std::string_view(file->bytes).substr(key - 1);
        const auto end = std::find_if(rest.begin(), rest.end(), [](char c) {
            return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '_');
        });
        return rest.substr(0, static_cast<std::size_t>(end - rest.begin()));
    };
    // The place of a name seen before: found again from its offset, for the error only.
    auto placeOf = [&](std::uint32_t key) -> SourcePlace {
        if ((key & kExtraKey) != 0) {
            const Message& message = messages.m_extra[key & ~kExtraKey];
            return SourcePlace{message.place.source, message.place.line, message.nameColumn};
        }
        const std::string_view before = std::string_view(file->bytes).substr(0, key - 1);
        const std::size_t lineStart = before.rfind('\n') + 1; // npos + 1 is 0
        return SourcePlace{
            file->source,
            static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1,
            before.size() - lineStart + 1};
    };
    std::optional<Diagnostic> problem;
    std::string full;
    auto check = [&](std::string_view name, const SourcePlace& place, std::uint32_t key) {
        full.assign(prefix);
        full += name;
        if (IsKeyword(full)) {
            problem = Diagnostic{place, "'" + full +
                                            "' is a keyword of C or C++; choose "
                                            "another name or a --prefix"};
            return;
        }
        if (std::find(taken.begin(), taken.end(), full) != taken.end()) {
            problem = Diagnostic{place, "'" + full + "' is the name of the custom-character table"};
            return;
        }
        std::size_t slot = NameHash(name) & (capacity - 1);
        while (table[slot] != 0) {
            if (nameOf(table[slot]) == name) {
                problem =
                    Diagnostic{place, "'" + std::string(name) + "' is defined twice (first at " +
                                          PlaceText(placeOf(table[slot])) + ")"};
                return;
            }
            slot = (slot + 1) & (capacity - 1);
        }
        table[slot] = key;
    };
    if (fileCount != 0) {
        WalkFile(*file, 0, fileCount,
                 [&](const MessageLine& parts, std::string_view line, std::size_t lineNumber,
                     std::size_t) {
                     if (problem) {
                         return;
                     }
                     const auto offset =
                         static_cast<std::size_t>(parts.name.data() - file->bytes.data());
                     check(
                         parts.name,
                         SourcePlace{file->source, lineNumber,
                                     static_cast<std::size_t>(parts.name.data() - line.data()) + 1},
                         static_cast<std::uint32_t>(offset + 1));
                 });
    }
    for (std::size_t e = 0; e < messages.m_extra.size() && !problem; ++e) {
        const Message& message = messages.m_extra[e];
        check(message.name,
              SourcePlace{message.place.source, message.place.line, message.nameColumn},
              kExtraKey | static_cast<std::uint32_t>(e));
    }
    return problem;
}

} // namespace displaycodes

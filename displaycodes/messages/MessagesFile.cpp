#include "messages/MessagesFile.h"

#include "text/Unicode.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <optional>

namespace displaycodes {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

[[nodiscard]] bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A byte of a C identifier.
[[nodiscard]] bool IsNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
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
// The bit of a NameKey that says a message made in memory: a file's key, its name's offset,
// stays below it, as the input limit does.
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

// Every this many screens the list keeps the line of one, so that a screen's line is a count
// of the few lines before it.
constexpr std::size_t kScreenLineEvery = 256;

struct FileScreens {
    struct Held {
        std::uint32_t nameOffset;   // in the file's bytes: the input limit keeps it in 32 bits
        std::uint32_t firstMessage; // fewer than the bytes
    };
    std::shared_ptr<const FileMessages> file;
    // A deque grows without moving what it holds: no second copy while the file is read.
    std::deque<Held> screens;
    std::vector<std::uint32_t> lines; // of screen kScreenLineEvery * k

    [[nodiscard]] std::string_view Name(std::size_t s) const {
        const std::string_view rest = std::string_view(file->bytes).substr(screens[s].nameOffset);
        const auto end = std::find_if_not(rest.begin(), rest.end(), IsNameByte);
        return rest.substr(0, static_cast<std::size_t>(end - rest.begin()));
    }

    // The name's line from the last kept one before it, and its column: before a screen's
    // name there are only blanks and '[', ASCII, a column each.
    [[nodiscard]] SourcePlace Place(std::size_t s) const {
        const std::size_t from = s / kScreenLineEvery * kScreenLineEvery;
        const std::string_view bytes = file->bytes;
        const std::size_t offset = screens[s].nameOffset;
        const auto* const begin = bytes.begin() + screens[from].nameOffset;
        const auto* const at = bytes.begin() + offset;
        const std::size_t line =
            lines[s / kScreenLineEvery] + static_cast<std::size_t>(std::count(begin, at, '\n'));
        const std::size_t newline = bytes.substr(0, offset).rfind('\n');
        const std::size_t lineStart = newline == std::string_view::npos ? file->start : newline + 1;
        return SourcePlace{file->source, line, offset - lineStart + 1};
    }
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

namespace {

// The first screen whose name one before it has too, and that one: an open table of the
// screens' indexes (plus one, 0 a free slot), at most half full, which holds no copy of a name
// and is made only once the screens are known: some 8 to 16 bytes a screen, for as long as
// the search takes.
std::optional<std::pair<std::size_t, std::size_t>> FirstTwin(const FileScreens& screens) {
    constexpr std::size_t kFirstSize = 16;
    std::size_t capacity = kFirstSize;
    while (capacity < screens.screens.size() * 2) {
        capacity *= 2;
    }
    std::vector<std::uint32_t> slots(capacity, 0);
    const std::size_t mask = capacity - 1;
    for (std::size_t s = 0; s < screens.screens.size(); ++s) {
        const std::string_view name = screens.Name(s);
        std::size_t slot = std::hash<std::string_view>{}(name)&mask;
        for (; slots[slot] != 0; slot = (slot + 1) & mask) {
            if (screens.Name(slots[slot] - 1) == name) {
                return std::pair{s, std::size_t{slots[slot] - 1}};
            }
        }
        slots[slot] = static_cast<std::uint32_t>(s + 1);
    }
    return std::nullopt;
}

// One reading of a messages file: each line's form is checked once, the screens gathered, and
// where every kCheckpointEvery-th message's line starts kept in the file's checkpoints.
class FileReader {
public:
    FileReader(FileMessages& file, FileScreens& screens, MessagesFileResult& result)
        : m_file(file), m_result(result), m_cursor{file.bytes, file.start, 0}, m_screens(screens) {}

    // Reads every line; false at the first error, which the result then holds. A message line,
    // by far the most, takes only the steps in the loop.
    [[nodiscard]] bool ReadLines() {
        while (m_cursor.Next(m_line, m_lineStart)) {
            const std::optional<MessageLine> parts = AsMessageLine(m_line);
            if (!parts) {
                if (!ReadOtherLine()) {
                    return false;
                }
                continue;
            }
            if (m_file.textsChecked && !CheckText(parts->text)) {
                return false;
            }
            if (m_count % kCheckpointEvery == 0) {
                m_file.checkpoints.push_back(
                    FileMessages::Checkpoint{m_lineStart, m_cursor.lineNumber - 1});
            }
            if (m_count == 0) {
                m_firstName = std::string(parts->name);
                m_firstPlace =
                    SourcePlace{m_file.source, m_cursor.lineNumber,
                                static_cast<std::size_t>(parts->name.data() - m_line.data()) + 1};
            }
            ++m_count;
        }
        return CheckTwins();
    }

    [[nodiscard]] std::size_t Count() const { return m_count; }

private:
    // Before a message's text there are only blanks, the name, '=' and blanks, all ASCII, and
    // after it blanks: byte offsets are columns there, and only the text needs checking.
    [[nodiscard]] bool CheckText(std::string_view text) {
        if (const auto bad =
                m_file.encoding == InputEncoding::Utf8 ? CheckUtf8(text) : CheckWindows1251(text)) {
            const auto textStart = static_cast<std::size_t>(text.data() - m_line.data());
            return Error(textStart + bad->offset + 1, InvalidText(m_file.encoding));
        }
        return true;
    }

    // Any other line must decode, the name's bytes as well as the text's, and the first bad
    // byte of a line is its error, whatever else is wrong with it. Then it is blank, a comment
    // or a screen's, or an error.
    [[nodiscard]] bool ReadOtherLine() {
        const std::string_view trimmed = Trim(m_line);
        m_scratch.clear();
        if (const auto bad = Decode(m_line, m_file.encoding, m_scratch)) {
            return Error(bad->offset + 1, InvalidText(m_file.encoding));
        }
        if (trimmed.empty() || trimmed.front() == '#') {
            return true;
        }
        const auto indent = static_cast<std::size_t>(trimmed.data() - m_line.data());
        if (trimmed.front() == '[') {
            return ReadScreen(trimmed, indent);
        }
        const std::size_t equals = m_line.find('=');
        if (equals == std::string_view::npos) {
            return Error(indent + 1, "expected NAME = TEXT");
        }
        const std::string_view name = Trim(m_line.substr(0, equals));
        return Error(indent + 1, name.empty() ? "expected a name before '='"
                                              : "'" + QuotedPart(name) + "' is not a C identifier");
    }

    // A "[NAME]" line, `indent` blanks in: it ends the screen before it and starts its own.
    [[nodiscard]] bool ReadScreen(std::string_view trimmed, std::size_t indent) {
        if (trimmed.size() < 2 || trimmed.back() != ']') {
            return Error(indent + CountCharacters(trimmed, m_file.encoding) + 1,
                         "expected ']' to end the screen name");
        }
        const std::string_view screen = Trim(trimmed.substr(1, trimmed.size() - 2));
        // Before the name there are only blanks and '[': ASCII.
        const std::size_t column =
            screen.empty() ? indent + 2
                           : static_cast<std::size_t>(screen.data() - m_line.data()) + 1;
        if (!IsCIdentifier(screen)) {
            return Error(column, screen.empty()
                                     ? "expected a screen name between '[' and ']'"
                                     : "'" + QuotedPart(screen) + "' is not a C identifier");
        }
        if (m_screens.screens.empty() && m_count != 0) {
            return Fail(
                Diagnostic{m_firstPlace, "message '" + m_firstName +
                                             "' comes before the first screen; a file with screens "
                                             "puts every message under a [NAME] line"});
        }
        if (m_screens.screens.size() % kScreenLineEvery == 0) {
            m_screens.lines.push_back(static_cast<std::uint32_t>(m_cursor.lineNumber));
        }
        m_screens.screens.push_back(
            FileScreens::Held{static_cast<std::uint32_t>(screen.data() - m_file.bytes.data()),
                              static_cast<std::uint32_t>(m_count)});
        return true;
    }

    // The first screen of a name that one before it has too, the file's error where no other
    // comes before it: found once the screens are read, or at an error of the form after them.
    [[nodiscard]] bool CheckTwins() {
        const auto twin = FirstTwin(m_screens);
        if (!twin) {
            return true;
        }
        const SourcePlace place = m_screens.Place(twin->first);
        return Fail(Diagnostic{place, "screen '" + std::string(m_screens.Name(twin->first)) +
                                          "' is defined twice (first at " +
                                          PlaceText(m_screens.Place(twin->second)) + ")"},
                    m_screens.screens[twin->first].nameOffset + 1 - place.column);
    }

    // An error of the file's form on the line at `lineStart`; where the texts are left to their
    // reader, a text before it that does not decode is the first error.
    [[nodiscard]] bool Fail(Diagnostic diagnostic, std::size_t lineStart) {
        m_result.error = std::move(diagnostic);
        if (!m_file.textsChecked) {
            if (auto earlier = FirstBadText(m_file.bytes, m_file.start, lineStart, m_file.source)) {
                m_result.error = std::move(earlier);
            }
        }
        return false;
    }

    // An error on the line being read, or a twin before it.
    [[nodiscard]] bool Fail(Diagnostic diagnostic) {
        return CheckTwins() && Fail(std::move(diagnostic), m_lineStart);
    }

    [[nodiscard]] bool Error(std::size_t column, std::string text) {
        return Fail(
            Diagnostic{SourcePlace{m_file.source, m_cursor.lineNumber, column}, std::move(text)});
    }

    // A part of the line that is no identifier, as UTF-8 whatever the file's encoding, from the
    // decoded line: blanks before it are ASCII, a character each.
    [[nodiscard]] std::string QuotedPart(std::string_view part) const {
        const auto from = static_cast<std::size_t>(part.data() - m_line.data());
        return QuotedText(
            std::u32string_view(m_scratch).substr(from, CountCharacters(part, m_file.encoding)));
    }

    FileMessages& m_file;
    MessagesFileResult& m_result;
    LineCursor m_cursor;
    std::string_view m_line;
    std::size_t m_lineStart = 0;
    std::size_t m_count = 0;
    // The line decoded, for the names in its errors.
    std::u32string m_scratch;
    // The screens declared so far.
    FileScreens& m_screens;
    // The first message, for the error of one before the first screen.
    std::string m_firstName;
    SourcePlace m_firstPlace;
};

// The last screen's share of the `count` messages and a warning for each screen without any;
// a file that declares none has one unnamed screen of them all.
void EndScreens(MessagesFileResult& result, std::string_view source, std::size_t count) {
    ScreenList& screens = result.screens;
    if (screens.empty()) {
        screens.Append(Screen{{}, SourcePlace{source, 0, 1}, 0, count});
        return;
    }
    screens.EndLastAt(count);
    for (std::size_t s = 0; s < screens.size(); ++s) {
        if (screens.MessageCount(s) == 0 && result.warnings.size() == kKeptWarnings) {
            ++result.warningsNotKept;
        } else if (screens.MessageCount(s) == 0) {
            Diagnostic warning{screens.Place(s),
                               "screen '" + std::string(screens.Name(s)) + "' has no messages"};
            warning.kind = DiagnosticKind::EmptyScreen;
            result.warnings.push_back(std::move(warning));
        }
    }
}

} // namespace

MessagesFileResult ReadMessagesFile(std::string bytesIn, const std::string& sourceName,
                                    InputEncoding encoding, TextCheck check) {
    MessagesFileResult result;
    auto file = std::make_shared<FileMessages>();
    file->textsChecked = check == TextCheck::Now || encoding != InputEncoding::Utf8;
    file->bytes = std::move(bytesIn);
    file->source = KeepSourceName(sourceName);
    file->encoding = encoding;
    if (encoding == InputEncoding::Utf8 &&
        std::string_view(file->bytes).substr(0, kBom.size()) == kBom) {
        file->start = kBom.size();
    }
    auto screens = std::make_shared<FileScreens>();
    screens->file = file;
    FileReader reader(*file, *screens, result);
    if (!reader.ReadLines()) {
        return result;
    }
    file->count = reader.Count();
    file->checkpoints.shrink_to_fit();
    const std::string_view source = file->source;
    result.messages.m_file = std::move(file);
    if (!screens->screens.empty()) {
        result.screens.m_file = std::move(screens);
    }
    EndScreens(result, source, reader.Count());
    return result;
}

MessagesResult ParseMessagesFile(std::string_view bytes, const std::string& source,
                                 InputEncoding encoding) {
    MessagesFileResult file = ReadMessagesFile(std::string(bytes), source, encoding);
    MessagesResult result;
    result.error = std::move(file.error);
    if (!result.error) {
        result.messages = file.messages.ToVector();
        result.screens.assign(file.screens.begin(), file.screens.end());
        result.warnings = std::move(file.warnings);
        result.warningsNotKept = file.warningsNotKept;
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

ScreenList::ScreenList(std::vector<Screen> screens)
    : m_extra(std::make_shared<std::vector<Screen>>(std::move(screens))) {}

std::vector<Screen>& ScreenList::OwnExtra() {
    if (!m_extra) {
        m_extra = std::make_shared<std::vector<Screen>>();
    } else if (m_extra.use_count() > 1) {
        m_extra = std::make_shared<std::vector<Screen>>(*m_extra);
    }
    return *m_extra;
}

std::size_t ScreenList::FileCount() const {
    return m_file ? m_file->screens.size() : 0;
}

std::string_view ScreenList::Name(std::size_t s) const {
    return s < FileCount() ? m_file->Name(s) : std::string_view((*m_extra)[s - FileCount()].name);
}

SourcePlace ScreenList::Place(std::size_t s) const {
    return s < FileCount() ? m_file->Place(s) : (*m_extra)[s - FileCount()].place;
}

std::size_t ScreenList::FirstMessage(std::size_t s) const {
    return s < FileCount() ? m_file->screens[s].firstMessage
                           : (*m_extra)[s - FileCount()].firstMessage;
}

// A file's screen holds the messages up to the next one's first.
std::size_t ScreenList::MessageCount(std::size_t s) const {
    if (s >= FileCount()) {
        return (*m_extra)[s - FileCount()].messageCount;
    }
    const std::size_t next = s + 1 < FileCount() ? m_file->screens[s + 1].firstMessage : m_fileEnd;
    return next - m_file->screens[s].firstMessage;
}

void ScreenList::EndLastAt(std::size_t end) {
    if (ExtraCount() != 0) {
        Screen& last = OwnExtra().back();
        last.messageCount = end - last.firstMessage;
    } else if (FileCount() != 0) {
        m_fileEnd = end;
    }
}

void MessageList::ForEachEntry(const std::function<bool(const Entry&)>& visit) const {
    bool going = true;
    if (FileCount() != 0) {
        const FileMessages& file = *m_file;
        WalkFile(file, 0, file.count,
                 [&](const MessageLine& parts, std::string_view line, std::size_t lineNumber,
                     std::size_t) {
                     if (!going) {
                         return;
                     }
                     const auto offset =
                         static_cast<std::size_t>(parts.name.data() - file.bytes.data());
                     going = visit(Entry{
                         parts.name, parts.text, file.encoding,
                         SourcePlace{file.source, lineNumber,
                                     static_cast<std::size_t>(parts.name.data() - line.data()) + 1},
                         static_cast<NameKey>(offset + 1)});
                 });
    }
    std::string text;
    for (std::size_t e = 0; e < m_extra.size() && going; ++e) {
        const Message& message = m_extra[e];
        text = ToUtf8(message.text);
        going =
            visit(Entry{message.name, text, InputEncoding::Utf8,
                        SourcePlace{message.place.source, message.place.line, message.nameColumn},
                        kExtraKey | static_cast<NameKey>(e)});
    }
}

// A file message's key is the offset of its name in the file's bytes, plus 1; a message made
// in memory's is its index with kExtraKey.
std::string_view MessageList::NameOf(NameKey key) const {
    if ((key & kExtraKey) != 0) {
        return m_extra[key & ~kExtraKey].name;
    }
    const std::string_view rest = std::string_view(m_file->bytes).substr(key - 1);
    const auto end = std::find_if(rest.begin(), rest.end(), [](char c) {
        return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '_');
    });
    return rest.substr(0, static_cast<std::size_t>(end - rest.begin()));
}

// Found again from the key's offset: a count of the lines before it.
SourcePlace MessageList::NamePlace(NameKey key) const {
    if ((key & kExtraKey) != 0) {
        const Message& message = m_extra[key & ~kExtraKey];
        return SourcePlace{message.place.source, message.place.line, message.nameColumn};
    }
    const std::string_view before = std::string_view(m_file->bytes).substr(0, key - 1);
    const std::size_t lineStart = before.rfind('\n') + 1; // npos + 1 is 0
    return SourcePlace{m_file->source,
                       static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1,
                       before.size() - lineStart + 1};
}

} // namespace displaycodes

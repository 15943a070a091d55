#pragma once

#include "messages/IndexIterator.h"
#include "messages/Message.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace displaycodes {

enum class InputEncoding { Utf8, Windows1251 };

struct FileMessages;
struct FileScreens;
class MessageList;
struct MessagesFileResult;
// When a UTF-8 file's texts are checked: as they are read, or Later, by the first walk that
// takes them as UTF-8 (Message::utf8), which must then stop at the first that does not decode.
// A Later check still gives a text's error before any error of the file's form after it.
enum class TextCheck { Now, Later };
[[nodiscard]] MessagesFileResult ReadMessagesFile(std::string bytes, const std::string& source,
                                                  InputEncoding encoding,
                                                  TextCheck check = TextCheck::Now);

// The messages of a run. Those of a file are kept as the file's own bytes and decoded again
// each time they are walked, one at a time into one Message, so that a file of many short
// messages costs little more than its size; the TEXT arguments, and messages made in memory,
// are kept as they are, after the file's.
class MessageList {
public:
    MessageList() = default;
    // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions): a vector is a list
    MessageList(std::vector<Message> messages);

    [[nodiscard]] std::size_t size() const { return FileCount() + m_extra.size(); }
    [[nodiscard]] bool empty() const { return size() == 0; }

    // What a walk gives of each text: decoded, as its UTF-8 bytes where it has them (Message::
    // utf8; else decoded), or nothing.
    enum class Text { Decoded, Utf8, None };
    // Calls `visit` with messages first .. first + count - 1 in order, and each one's index. The
    // Message is valid during the call only.
    using Visitor = std::function<void(const Message&, std::size_t)>;
    void ForEach(std::size_t first, std::size_t count, const Visitor& visit,
                 Text text = Text::Decoded) const;
    void ForEach(const Visitor& visit, Text text = Text::Decoded) const {
        ForEach(0, size(), visit, text);
    }

    [[nodiscard]] Message At(std::size_t index) const;
    // Whether every text is known to decode; else the first walk of Text::Utf8 finds out.
    [[nodiscard]] bool TextsChecked() const;
    // About as many characters as the texts have: the bytes they were read from.
    [[nodiscard]] std::size_t TextSizeHint() const;
    [[nodiscard]] std::vector<Message> ToVector() const;
    void Append(Message message) { m_extra.push_back(std::move(message)); }

    // A message as the list holds it, for a walk that decodes and copies nothing: its name, its
    // text's bytes as given and their encoding (the file's, or UTF-8 for a message made in
    // memory), the place of its name, and a key of 32 bits, never 0, that NameOf and
    // NamePlace take back: a table of many names holds their keys and no copy of them.
    using NameKey = std::uint32_t;
    struct Entry {
        std::string_view name;
        std::string_view text;
        InputEncoding encoding = InputEncoding::Utf8;
        SourcePlace place;
        NameKey key = 0;
    };
    // Calls `visit` with each message in order, as long as it returns true. The views are valid
    // during the call only.
    void ForEachEntry(const std::function<bool(const Entry&)>& visit) const;
    [[nodiscard]] std::string_view NameOf(NameKey key) const;
    [[nodiscard]] SourcePlace NamePlace(NameKey key) const;

private:
    friend MessagesFileResult ReadMessagesFile(std::string, const std::string&, InputEncoding,
                                               TextCheck);
    [[nodiscard]] std::size_t FileCount() const;

    std::shared_ptr<const FileMessages> m_file;
    std::vector<Message> m_extra;
};

// The screens of a run. Those of a file are kept as two numbers each, where the name starts
// in the file's bytes and the first message, with the line of every 256th screen: a screen's
// name, place and count of messages are found again from those, so that a file of many short
// screens costs little more than its size. Screens made in memory (the TEXT arguments', the
// one of a file without screens) are kept as they are, after the file's.
class ScreenList {
public:
    ScreenList() = default;
    // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions): a vector is a list
    ScreenList(std::vector<Screen> screens);

    [[nodiscard]] std::size_t size() const { return FileCount() + ExtraCount(); }
    [[nodiscard]] bool empty() const { return size() == 0; }

    // Screen `s`'s name (valid as long as the list), the place of its name, and its messages.
    [[nodiscard]] std::string_view Name(std::size_t s) const;
    [[nodiscard]] SourcePlace Place(std::size_t s) const;
    [[nodiscard]] std::size_t FirstMessage(std::size_t s) const;
    [[nodiscard]] std::size_t MessageCount(std::size_t s) const;
    // All of it as one Screen, its name copied.
    [[nodiscard]] Screen operator[](std::size_t s) const {
        return Screen{std::string(Name(s)), Place(s), FirstMessage(s), MessageCount(s)};
    }
    [[nodiscard]] Screen front() const { return (*this)[0]; }
    [[nodiscard]] Screen back() const { return (*this)[size() - 1]; }

    void Append(Screen screen) { OwnExtra().push_back(std::move(screen)); }
    // The last screen ends before message `end`.
    void EndLastAt(std::size_t end);

    // The screens in order, each made as operator[] makes it.
    using Iterator = IndexIterator<ScreenList, Screen>;
    [[nodiscard]] Iterator begin() const { return {this, 0}; }
    [[nodiscard]] Iterator end() const { return {this, size()}; }

private:
    friend MessagesFileResult ReadMessagesFile(std::string, const std::string&, InputEncoding,
                                               TextCheck);
    [[nodiscard]] std::size_t FileCount() const;
    [[nodiscard]] std::size_t ExtraCount() const { return m_extra ? m_extra->size() : 0; }

    std::shared_ptr<const FileScreens> m_file;
    std::size_t m_fileEnd = 0; // the message after the file's last screen
    // Shared by the copies, a copy of its own once a copy changes it: a converter's result
    // keeps the list, and a screen for each message is as many as the messages.
    std::shared_ptr<std::vector<Screen>> m_extra;
    [[nodiscard]] std::vector<Screen>& OwnExtra();
};

// A messages file read as a MessageList, or the first error that stops reading it.
struct MessagesFileResult {
    MessageList messages;
    ScreenList screens;               // the file's screens in order; one unnamed where it has none
    std::vector<Diagnostic> warnings; // the first kKeptWarnings
    std::size_t warningsNotKept = 0;
    std::optional<Diagnostic> error;
};

// Messages, or the first error that stops reading them.
struct MessagesResult {
    std::vector<Message> messages;
    std::vector<Screen> screens;      // the file's screens in order; one unnamed where it has none
    std::vector<Diagnostic> warnings; // the first kKeptWarnings
    std::size_t warningsNotKept = 0;
    std::optional<Diagnostic> error;
};

// A messages file: each line that is not blank and does not start with "#" is
// "NAME = TEXT", NAME a C identifier, TEXT everything after the first "=" trimmed of spaces
// and tabs, or "[NAME]", which starts the screen NAME: the messages up to the next such line
// are shown together. A file with screens has every message in one; a screen without
// messages is a warning. `source` names the file in diagnostics. (ReadMessagesFile is
// declared above.)
// The same, with the messages as a vector.
[[nodiscard]] MessagesResult ParseMessagesFile(std::string_view bytes, const std::string& source,
                                               InputEncoding encoding);

// The TEXT argument numbered `number` (from 1): the message "message<number>".
[[nodiscard]] MessagesResult ArgumentMessage(std::string_view bytes, std::size_t number,
                                             InputEncoding encoding);

[[nodiscard]] bool IsCIdentifier(std::string_view text);

} // namespace displaycodes

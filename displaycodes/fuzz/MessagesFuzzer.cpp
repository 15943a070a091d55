// The messages-file reader alone over any bytes: the first byte picks the encoding, the rest
// is the file. What it reads has to be what it would read again from its own lines.
#include "FuzzCheck.h"
#include "messages/MessagesFile.h"
#include "text/Unicode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace displaycodes;

namespace {

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const InputEncoding encoding =
        (data[0] & 1U) != 0 ? InputEncoding::Windows1251 : InputEncoding::Utf8;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    // The same bytes as a TEXT argument: an error exactly where they do not decode.
    std::u32string decoded;
    const bool valid = encoding == InputEncoding::Utf8 ? !DecodeUtf8(bytes, decoded)
                                                       : !DecodeWindows1251(bytes, decoded);
    const MessagesResult argument = ArgumentMessage(bytes, 3, encoding);
    FUZZ_CHECK(argument.error.has_value() != valid);
    if (valid) {
        FUZZ_CHECK(argument.messages.size() == 1 && argument.messages[0].text == decoded);
    }

    const MessagesResult file = ParseMessagesFile(bytes, "f", encoding);
    // A line break is no part of any character, so a file read whole decodes whole.
    FUZZ_CHECK(file.error || valid);
    if (file.error) {
        FUZZ_CHECK(file.error->place.line >= 1);
        FUZZ_CHECK(file.error->place.column >= 1);
        FUZZ_CHECK(file.error->place.source == "f");
        FUZZ_CHECK(!file.error->text.empty());
        return 0;
    }

    // The screens cover the messages in order, each once: one unnamed, or all named.
    std::size_t next = 0;
    FUZZ_CHECK(!file.screens.empty());
    const bool named = !file.screens.front().name.empty();
    for (const Screen& screen : file.screens) {
        FUZZ_CHECK(screen.firstMessage == next);
        FUZZ_CHECK(named ? IsCIdentifier(screen.name) : file.screens.size() == 1);
        next += screen.messageCount;
    }
    FUZZ_CHECK(next == file.messages.size());
    for (const Diagnostic& warning : file.warnings) {
        FUZZ_CHECK(warning.place.source == "f" && warning.place.line >= 1);
    }

    std::size_t lastLine = 0;
    std::string lines;
    for (const Screen& screen : file.screens) {
        if (named) {
            lines += "[" + screen.name + "]\r\n";
        }
        for (std::size_t m = screen.firstMessage; m < screen.firstMessage + screen.messageCount;
             ++m) {
            const Message& message = file.messages[m];
            FUZZ_CHECK(IsCIdentifier(message.name));
            FUZZ_CHECK(message.place.line > lastLine);
            FUZZ_CHECK(message.nameColumn >= 1 && message.nameColumn < message.place.column);
            lastLine = message.place.line;
            const std::u32string& text = message.text;
            FUZZ_CHECK(text.find(U'\n') == std::u32string::npos);
            FUZZ_CHECK(text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back())));
            for (const char32_t c : text) {
                FUZZ_CHECK(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
            }
            // CRLF ends, so a text that ends in a carriage return keeps it.
            lines += message.name + " = " + ToUtf8(text) + "\r\n";
        }
    }

    // Its own screens and messages written out as UTF-8 read back as the same.
    const MessagesResult again = ParseMessagesFile(lines, "g", InputEncoding::Utf8);
    FUZZ_CHECK(!again.error);
    FUZZ_CHECK(again.messages.size() == file.messages.size());
    FUZZ_CHECK(again.screens.size() == file.screens.size());
    for (std::size_t k = 0; k < file.screens.size(); ++k) {
        FUZZ_CHECK(again.screens[k].name == file.screens[k].name);
        FUZZ_CHECK(again.screens[k].firstMessage == file.screens[k].firstMessage);
        FUZZ_CHECK(again.screens[k].messageCount == file.screens[k].messageCount);
    }
    FUZZ_CHECK(again.warnings.size() == file.warnings.size());
    for (std::size_t m = 0; m < file.messages.size(); ++m) {
        FUZZ_CHECK(again.messages[m].name == file.messages[m].name);
        FUZZ_CHECK(again.messages[m].text == file.messages[m].text);
    }
    return 0;
}

#pragma once

#include "messages/Message.h"
#include "messages/MessagesFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace displaycodes {

// The C forms of a run's tables: a header that defines them all (static, so each file that
// uses a table has a copy), a header that only declares them, and the C file that defines
// them once for a whole program.
enum class CForm { Header, ExternHeader, Source };

// What a C output says of itself: the stem of its include guard, the prefix of its names, the
// command and options that made it (never a date or a file name, so the same input gives the
// same bytes), and for a source, the header it includes.
struct HeaderInfo {
    std::string guardStem;
    std::string prefix;
    std::string command;
    std::string include;
};

// Output made in pieces: text goes into `buffer`, and Spill hands it on once it holds enough, so
// that an output of any size passes through a small buffer. `write` returns false when it
// cannot take more; nothing is handed on after that. Without `write` the text stays in the
// buffer.
struct TextOut {
    using Writer = std::function<bool(std::string_view)>;
    std::string buffer;
    const Writer* write = nullptr;
    bool failed = false;

    static constexpr std::size_t kSpillSize = std::size_t{1} << 16;
    void Spill() {
        if (write != nullptr && buffer.size() >= kSpillSize) {
            Flush();
        }
    }
    void Flush() {
        if (write != nullptr) {
            failed = failed || !(*write)(buffer);
            buffer.clear();
        }
    }
};

// The usual guard of a file's base name: "out/lcd-texts.h" gives LCD_TEXTS_H, letters other
// than ASCII and other signs one '_' each.
[[nodiscard]] std::string GuardStem(std::string_view path);

// DISPLAYCODES_, the stem, and a hash of the header's other bytes in eight hex digits, so
// that no header of the firmware's own (lcd.h with LCD_H) and no other generated header of
// the same name shares it, while the same input gives the same guard in any folder.
[[nodiscard]] std::string HeaderGuard(std::string_view stem, std::string_view content);

// The default of each placement macro, which a firmware may define before the include.
inline constexpr std::string_view kConstMacro = "DISPLAYCODES_CONST";
inline constexpr std::string_view kPlaceMacro = "DISPLAYCODES_PLACE";

// One table in the form, through the placement macros:
//   Header:       static DISPLAYCODES_CONST char name[] DISPLAYCODES_PLACE = "...";
//   ExternHeader: extern DISPLAYCODES_CONST char name[7] DISPLAYCODES_PLACE;
//   Source:       DISPLAYCODES_CONST char name[7] DISPLAYCODES_PLACE = "...";
[[nodiscard]] std::string TableText(CForm form, std::string_view type, std::string_view name,
                                    std::string_view dimensions, std::string_view initializer);

// The whole output around `body`: `comment` first; a header's guard, <stdint.h>, the
// placement macros' defaults (and C linkage for C++ where it only declares); a source's
// include of its header.
[[nodiscard]] std::string WrapOutput(CForm form, std::string_view comment, std::string_view body,
                                     const HeaderInfo& info);
// The same into `out`, with the body written by `body`; for a header it is written twice, once
// for the guard's hash.
void WriteWrapped(CForm form, std::string_view comment, const std::function<void(TextOut&)>& body,
                  const HeaderInfo& info, TextOut& out);

// Where a header's own C text comes from, for the name checks: a name it defines besides the
// messages, what that is, and the place that made it (none where the prefix alone does).
struct OwnName {
    std::string name;
    std::string what;
    std::optional<SourcePlace> place;
};

// The one error that stops a C output, or none: two messages of one name, a keyword, and a
// name (with the prefix) that is one the header defines itself, its guard's stem, in the
// DISPLAYCODES_ macros' space, a <stdint.h> name, or reserved to the compiler; the header's
// own names are checked for the last two as well.
[[nodiscard]] std::optional<std::string> CheckHeaderNames(const MessageList& messages,
                                                          std::string_view prefix,
                                                          std::span<const OwnName> own,
                                                          std::string_view guardStem);

// An error at the place of the first message without codes, for a form that writes each as a
// C array: "{}" is no C before C23. `ends` says where each message's codes end.
[[nodiscard]] std::optional<std::string> CheckNoEmptyArray(const MessageList& messages,
                                                           std::span<const std::size_t> ends);
[[nodiscard]] std::optional<std::string> CheckNoEmptyArray(const MessageList& messages,
                                                           std::span<const std::uint32_t> ends);

} // namespace displaycodes

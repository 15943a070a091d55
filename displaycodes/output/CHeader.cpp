#include "output/CHeader.h"

#include "messages/MessagesFile.h"

#include "codes/HexText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

namespace displaycodes {

namespace {

constexpr std::string_view kOwnSpace = "DISPLAYCODES_";

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The names <stdint.h> defines, and those C keeps for its later versions of it: typedefs
// u?int..._t, macros U?INT..._MIN, _MAX, _WIDTH or _C.
bool IsStdintName(std::string_view name) {
    const std::string_view type = StartsWith(name, "u") ? name.substr(1) : name;
    if (StartsWith(type, "int") && EndsWith(type, "_t")) {
        return true;
    }
    const std::string_view macro = StartsWith(name, "U") ? name.substr(1) : name;
    if (StartsWith(macro, "INT")) {
        for (const std::string_view end : {"_MIN", "_MAX", "_WIDTH", "_C"}) {
            if (EndsWith(macro, end)) {
                return true;
            }
        }
    }
    static constexpr std::array<std::string_view, 14> kLimits{
        "PTRDIFF_MIN",      "PTRDIFF_MAX", "PTRDIFF_WIDTH", "SIG_ATOMIC_MIN", "SIG_ATOMIC_MAX",
        "SIG_ATOMIC_WIDTH", "SIZE_MAX",    "SIZE_WIDTH",    "WCHAR_MIN",      "WCHAR_MAX",
        "WCHAR_WIDTH",      "WINT_MIN",    "WINT_MAX",      "WINT_WIDTH"};
    return std::find(kLimits.begin(), kLimits.end(), name) != kLimits.end();
}

// Why a name at file scope belongs to the compiler and its library, or empty: C keeps every
// name that starts with '_' there, and C++ every name with "__" anywhere.
std::string ReservedReason(std::string_view name) {
    if (StartsWith(name, "_")) {
        return "it starts with '_'";
    }
    if (name.find("__") != std::string_view::npos) {
        return "it holds '__'";
    }
    return {};
}

// What is wrong with a name in a header, whoever made it, or empty.
std::string NameProblem(std::string_view name) {
    if (const std::string reason = ReservedReason(name); !reason.empty()) {
        return "'" + std::string(name) + "' is a reserved identifier (" + reason + ")";
    }
    if (IsStdintName(name)) {
        return "'" + std::string(name) + "' is a name of <stdint.h>, which the header includes";
    }
    return {};
}

constexpr std::uint32_t kFnvBasis = 2166136261U;

std::uint32_t Fnv1a(std::string_view bytes, std::uint32_t hash = kFnvBasis) {
    for (const char c : bytes) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619U;
    }
    return hash;
}

} // namespace

std::string GuardStem(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    std::string stem;
    for (const char c : path) {
        if (c >= 'a' && c <= 'z') {
            stem += static_cast<char>(c - 'a' + 'A');
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            stem += c;
        } else if (stem.empty() || stem.back() != '_') {
            stem += '_';
        }
    }
    while (!stem.empty() && stem.front() == '_') {
        stem.erase(0, 1);
    }
    return stem;
}

namespace {

std::string GuardOfHash(std::string_view stem, std::uint32_t hash) {
    std::string guard(kOwnSpace);
    if (!stem.empty()) {
        guard += stem;
        guard += '_';
    }
    for (unsigned shift = 32; shift > 0; shift -= 8) {
        guard += displaytools::HexDigits(static_cast<std::uint8_t>(hash >> (shift - 8)));
    }
    return guard;
}

} // namespace

std::string HeaderGuard(std::string_view stem, std::string_view content) {
    return GuardOfHash(stem, Fnv1a(content));
}

std::string TableText(CForm form, std::string_view type, std::string_view name,
                      std::string_view dimensions, std::string_view initializer) {
    std::string text;
    switch (form) {
    case CForm::Header:
        text = "static ";
        break;
    case CForm::ExternHeader:
        text = "extern ";
        break;
    case CForm::Source:
        break;
    }
    text += kConstMacro;
    text += ' ';
    text += type;
    text += ' ';
    text += name;
    text += dimensions;
    text += ' ';
    text += kPlaceMacro;
    if (form != CForm::ExternHeader) {
        text += " = ";
        text += initializer;
    }
    text += ";\n";
    return text;
}

void WriteWrapped(CForm form, std::string_view comment, const std::function<void(TextOut&)>& body,
                  const HeaderInfo& info, TextOut& out) {
    out.buffer += comment;
    if (form == CForm::Source) {
        out.buffer += "#include \"" + info.include + "\"\n";
        body(out);
        return;
    }
    std::string before =
        "\n#include <stdint.h>\n\n"
        "/* Where the tables go: a firmware may define these before the include,\n"
        " * as DISPLAYCODES_CONST const __flash (AVR, GNU C) or DISPLAYCODES_PLACE\n"
        " * PROGMEM (AVR, C or C++). */\n"
        "#ifndef DISPLAYCODES_CONST\n#define DISPLAYCODES_CONST const\n#endif\n"
        "#ifndef DISPLAYCODES_PLACE\n#define DISPLAYCODES_PLACE\n#endif\n";
    std::string after;
    if (form == CForm::ExternHeader) {
        before += "\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n";
        after = "\n#ifdef __cplusplus\n}\n#endif\n";
    }
    // The guard hashes the comment and all that it guards: the body is made once for that,
    // through a small buffer, and once more for the output.
    std::uint32_t hash = Fnv1a(comment);
    hash = Fnv1a(before, hash);
    const TextOut::Writer hashing = [&hash](std::string_view piece) {
        hash = Fnv1a(piece, hash);
        return true;
    };
    TextOut hashed;
    hashed.write = &hashing;
    body(hashed);
    hashed.Flush();
    hash = Fnv1a(after, hash);
    const std::string guard = GuardOfHash(info.guardStem, hash);
    out.buffer += "#ifndef " + guard + "\n#define " + guard + "\n";
    out.buffer += before;
    body(out);
    out.buffer += after;
    out.buffer += "\n#endif /* " + guard + " */\n";
}

std::string WrapOutput(CForm form, std::string_view comment, std::string_view body,
                       const HeaderInfo& info) {
    TextOut out;
    WriteWrapped(
        form, comment, [body](TextOut& to) { to.buffer += body; }, info, out);
    return std::move(out.buffer);
}

std::optional<std::string> CheckHeaderNames(const MessageList& messages, std::string_view prefix,
                                            std::span<const OwnName> own,
                                            std::string_view guardStem) {
    std::unordered_map<std::string, const OwnName*> owned;
    for (const OwnName& name : own) {
        std::string problem = NameProblem(name.name);
        if (problem.empty() && !owned.emplace(name.name, &name).second) {
            problem = "'" + name.name + "' would be defined twice";
        }
        if (!problem.empty()) {
            if (name.place) {
                return DiagnosticText(Diagnostic{*name.place, problem}, "");
            }
            return "with --prefix=" + std::string(prefix) + ", " + name.what + " " + problem;
        }
    }
    if (auto clash = CheckNames(messages, prefix, {})) {
        return DiagnosticText(*clash, "");
    }
    std::optional<std::string> error;
    messages.ForEach(
        [&](const Message& message, std::size_t) {
            if (error) {
                return;
            }
            const std::string full = std::string(prefix) + message.name;
            std::string problem;
            bool prefixHelps = prefix.empty();
            if (const auto found = owned.find(full); found != owned.end()) {
                problem = "'" + full + "' is the name of " + found->second->what;
                prefixHelps = false;
            } else if (StartsWith(full, kOwnSpace)) {
                problem = "'" + full +
                          "' is in the space of the header's own macros (DISPLAYCODES_...: its "
                          "include guard and the placement macros)";
            } else if (full == guardStem) {
                problem = "'" + full +
                          "' is the include guard that a header of this file's name "
                          "usually has";
            } else {
                problem = NameProblem(full);
                prefixHelps = prefixHelps && message.name.find("__") == std::string::npos;
            }
            if (!problem.empty()) {
                error = DiagnosticText(
                    Diagnostic{
                        SourcePlace{message.place.source, message.place.line, message.nameColumn},
                        problem + "; choose another name" + (prefixHelps ? " or a --prefix" : "")},
                    "");
            }
        },
        MessageList::Text::None);
    return error;
}

namespace {

template <typename End>
std::optional<std::string> FirstEmptyArray(const MessageList& messages, std::span<const End> ends) {
    for (std::size_t m = 0; m < messages.size() && m < ends.size(); ++m) {
        if (ends[m] == (m == 0 ? 0 : ends[m - 1])) {
            return DiagnosticText(Diagnostic{messages.At(m).place,
                                             "an empty text makes no C array ('{}' is no C "
                                             "before C23)"},
                                  "");
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> CheckNoEmptyArray(const MessageList& messages,
                                             std::span<const std::size_t> ends) {
    return FirstEmptyArray(messages, ends);
}

std::optional<std::string> CheckNoEmptyArray(const MessageList& messages,
                                             std::span<const std::uint32_t> ends) {
    return FirstEmptyArray(messages, ends);
}

} // namespace displaycodes

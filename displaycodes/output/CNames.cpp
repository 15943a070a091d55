#include "output/CNames.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace displaycodes {

namespace {

// Every keyword of C23 (ISO/IEC 9899:2024, 6.4.1) and of C++20 (ISO/IEC 14882:2020, [lex.key]:
// its keywords and its alternative tokens, which C's <iso646.h> makes macros of): a name among
// them does not compile.
constexpr std::array<std::string_view, 109> kKeywords{"_Alignas",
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
                                                      "typeof",
                                                      "typeof_unqual",
                                                      "union",
                                                      "unsigned",
                                                      "using",
                                                      "virtual",
                                                      "void",
                                                      "volatile",
                                                      "wchar_t",
                                                      "while",
                                                      "xor",
                                                      "xor_eq"};
static_assert(std::is_sorted(kKeywords.begin(), kKeywords.end()));

bool IsKeyword(std::string_view name) {
    return std::binary_search(kKeywords.begin(), kKeywords.end(), name);
}

// The names <stdint.h> defines, and those C keeps for its later versions of it: typedefs
// u?int..._t, macros U?INT..._MIN, _MAX, _WIDTH or _C.
bool IsStdintName(std::string_view name) {
    const std::string_view type = name.starts_with("u") ? name.substr(1) : name;
    if (type.starts_with("int") && type.ends_with("_t")) {
        return true;
    }
    const std::string_view macro = name.starts_with("U") ? name.substr(1) : name;
    if (macro.starts_with("INT")) {
        for (const std::string_view end : {"_MIN", "_MAX", "_WIDTH", "_C"}) {
            if (macro.ends_with(end)) {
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
    if (name.starts_with("_")) {
        return "it starts with '_'";
    }
    if (name.find("__") != std::string_view::npos) {
        return "it holds '__'";
    }
    return {};
}

#include "output/AvrNames.inc"

// Whether `names`, each followed by a line end and sorted by their bytes, holds `name`: a
// search by halves, each step from the line end before the middle byte.
bool InSortedLines(std::string_view names, std::string_view name) {
    std::size_t low = 0;             // the start of a line
    std::size_t high = names.size(); // the end of the last line in the range, past its '\n'
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::size_t before =
            middle == 0 ? std::string_view::npos : names.rfind('\n', middle - 1);
        const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
        const std::size_t end = names.find('\n', start);
        const std::string_view line = names.substr(start, end - start);
        if (line == name) {
            return true;
        }
        if (line < name) {
            low = end + 1;
        } else {
            high = start;
        }
    }
    return false;
}

// Whether one of a table's parts, each sorted lines of `lengths[p]` bytes, holds `name`.
template <std::size_t kParts, std::size_t kWidth>
bool InSortedParts(const char (&parts)[kParts][kWidth], const std::size_t (&lengths)[kParts],
                   std::string_view name) {
    for (std::size_t p = 0; p < kParts; ++p) {
        if (InSortedLines({parts[p], lengths[p]}, name)) {
            return true;
        }
    }
    return false;
}

// The avr-libc header that brings `name` into a firmware's C files, or empty: a build with
// docs/firmware.md's -include avr/pgmspace.h, or one that includes <avr/io.h> first, would
// take the table's name for its macro, function or type.
std::string_view AvrLibcHeaderOf(std::string_view name) {
    if (InSortedParts(kAvrIoNames, kAvrIoNamesLengths, name)) {
        return "<avr/io.h>";
    }
    if (InSortedParts(kAvrPgmspaceNames, kAvrPgmspaceNamesLengths, name)) {
        return "<avr/pgmspace.h>";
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
    if (const std::string_view header = AvrLibcHeaderOf(name); !header.empty()) {
        return "'" + std::string(name) + "' is a name of avr-libc's " + std::string(header);
    }
    return {};
}

// A name in the space of the header's own macros: its guard, or a macro of a later version.
std::string MacroSpaceProblem(std::string_view name) {
    return "'" + std::string(name) +
           "' is in the space of the header's own macros (DISPLAYCODES_...: its include guard "
           "and the placement macros)";
}

// A hash of a name for the table of names seen (FNV-1a).
std::size_t NameHash(std::string_view name) {
    return GuardHash().Add(name).Value();
}

// The names seen so far, in an open table of their keys (0 an empty slot). Four bytes a slot,
// at most half of them full, keep a file of many short messages small.
class SeenNames {
public:
    explicit SeenNames(const MessageList& messages) : m_messages(messages) {
        std::size_t capacity = kSmallest;
        while (capacity < messages.size() * 2) {
            capacity *= 2;
        }
        m_slots.assign(capacity, 0);
    }

    // The key of the message that had `name` before, or 0 where none had; else it is kept.
    MessageList::NameKey Insert(std::string_view name, MessageList::NameKey key) {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = NameHash(name) & mask;
        while (m_slots[slot] != 0) {
            if (m_messages.NameOf(m_slots[slot]) == name) {
                return m_slots[slot];
            }
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = key;
        return 0;
    }

private:
    static constexpr std::size_t kSmallest = 16;
    const MessageList& m_messages;
    std::vector<MessageList::NameKey> m_slots;
};

// What no C output takes of a message's name, `full` with the prefix: a keyword, or main.
std::optional<Diagnostic> KeywordOf(const MessageList::Entry& entry, std::string_view full) {
    if (IsKeyword(full)) {
        return Diagnostic{entry.place, "'" + std::string(full) +
                                           "' is a keyword of C or C++; choose another name or "
                                           "a --prefix"};
    }
    // A table named main is an error in C++ and a warning of C's -Wall, at file scope.
    if (full == "main") {
        return Diagnostic{entry.place, "'main' is the name of the program's entry function; "
                                       "choose another name or a --prefix"};
    }
    return std::nullopt;
}

// What no output takes of a message's name: a name that an earlier message has; and where
// `cNames` says so, a keyword (KeywordOf).
std::optional<Diagnostic> ClashOf(const MessageList::Entry& entry, std::string_view full,
                                  SeenNames& seen, const MessageList& messages, bool cNames) {
    if (cNames) {
        if (auto keyword = KeywordOf(entry, full)) {
            return keyword;
        }
    }
    if (const MessageList::NameKey first = seen.Insert(entry.name, entry.key); first != 0) {
        return Diagnostic{entry.place, "'" + std::string(entry.name) +
                                           "' is defined twice (first at " +
                                           PlaceText(messages.NamePlace(first)) + ")"};
    }
    return std::nullopt;
}

// The named screens of a header's own names by their names: an open table of their indexes
// (plus one, 0 a free slot), at most half full, which holds no copy of a name.
class ScreensByName {
public:
    explicit ScreensByName(const ScreenList& screens) : m_screens(screens) {
        std::size_t capacity = kSmallest;
        while (capacity < screens.size() * 2) {
            capacity *= 2;
        }
        m_slots.assign(capacity, 0);
    }

    // The screen of `name`, or nullopt.
    [[nodiscard]] std::optional<std::size_t> Find(std::string_view name) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = NameHash(name) & mask; m_slots[slot] != 0;
             slot = (slot + 1) & mask) {
            if (m_screens.Name(m_slots[slot] - 1) == name) {
                return m_slots[slot] - 1;
            }
        }
        return std::nullopt;
    }

    // The screen of the same name seen before `index`, or nullopt where it is the first; it
    // is kept then.
    std::optional<std::size_t> Insert(std::size_t index) {
        const std::string_view name = m_screens.Name(index);
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = NameHash(name) & mask;
        for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
            if (m_screens.Name(m_slots[slot] - 1) == name) {
                return m_slots[slot] - 1;
            }
        }
        m_slots[slot] = static_cast<std::uint32_t>(index + 1);
        return std::nullopt;
    }

private:
    static constexpr std::size_t kSmallest = 16;
    const ScreenList& m_screens;
    std::vector<std::uint32_t> m_slots;
};

// A screen's own name: what it is, "the slot mask of screen 'menu'".
std::string ScreenNameWhat(const ScreenOwnName& own, const Screen& screen) {
    return std::string(own.what) + " of screen '" + screen.name + "'";
}

// What a header adds to those rules: its own names, its guard's stem, its macros' space.
struct HeaderRules {
    std::string_view prefix;
    const std::unordered_map<std::string, const OwnName*>& owned;
    const OwnNames& own;
    const ScreensByName& screens;
    std::string_view guardStem;
};

// What the header's own name `full` is, where it is one: a name it defines once, or one of a
// named screen's; empty where it is none.
std::string OwnNameWhat(const std::string& full, const HeaderRules& rules) {
    if (const auto found = rules.owned.find(full); found != rules.owned.end()) {
        return found->second->what;
    }
    const std::string_view name = full;
    for (const ScreenOwnName& own : rules.own.perScreen) {
        if (name.size() <= rules.prefix.size() + own.suffix.size() ||
            !name.starts_with(rules.prefix) || !name.ends_with(own.suffix)) {
            continue;
        }
        const std::string_view screen =
            name.substr(rules.prefix.size(), name.size() - rules.prefix.size() - own.suffix.size());
        if (const auto s = rules.screens.Find(screen)) {
            return ScreenNameWhat(own, rules.own.screens[*s]);
        }
    }
    return {};
}

// What a header does not take of a message's name, `full` with the prefix, as the error.
std::optional<std::string> HeaderProblemOf(const MessageList::Entry& entry, const std::string& full,
                                           const HeaderRules& rules) {
    std::string problem;
    bool prefixHelps = rules.prefix.empty();
    if (const std::string what = OwnNameWhat(full, rules); !what.empty()) {
        problem = "'" + full + "' is the name of " + what;
        prefixHelps = false;
    } else if (full.starts_with(kOwnMacroSpace)) {
        problem = MacroSpaceProblem(full);
    } else if (full == rules.guardStem) {
        problem =
            "'" + full + "' is the include guard that a header of this file's name usually has";
    } else {
        problem = NameProblem(full);
        prefixHelps = prefixHelps && entry.name.find("__") == std::string_view::npos;
    }
    if (problem.empty()) {
        return std::nullopt;
    }
    return DiagnosticText(Diagnostic{entry.place, problem + "; choose another name" +
                                                      (prefixHelps ? " or a --prefix" : "")},
                          "");
}

// The error of a named screen's own names, or none, in the order of the screens: a name that C
// does not take, or one that a screen of the same name before it defines too. A screen's
// names never meet those defined once, nor another screen's but of the same name.
std::optional<std::string> ScreenNamesProblem(std::string_view prefix, const OwnNames& own,
                                              ScreensByName& screens) {
    std::string full;
    for (std::size_t s = 0; s < own.screens.size(); ++s) {
        const std::string_view screen = own.screens.Name(s);
        if (screen.empty()) {
            continue;
        }
        const bool twin = screens.Insert(s).has_value();
        for (const ScreenOwnName& name : own.perScreen) {
            full.assign(prefix);
            full += screen;
            full += name.suffix;
            // A screen's name makes these: DISPLAYCODES_X_cgram is the macros' space too.
            std::string problem =
                full.starts_with(kOwnMacroSpace) ? MacroSpaceProblem(full) : NameProblem(full);
            if (problem.empty() && twin) {
                problem = "'" + full + "' would be defined twice";
            }
            if (!problem.empty()) {
                return DiagnosticText(Diagnostic{own.screens.Place(s), problem}, "");
            }
        }
    }
    return std::nullopt;
}

// The error of a header's own names, or none; `owned` gets each defined once with what it is,
// `screens` each named screen.
std::optional<std::string> OwnNamesProblem(std::string_view prefix, const OwnNames& own,
                                           std::unordered_map<std::string, const OwnName*>& owned,
                                           ScreensByName& screens) {
    for (const OwnName& name : own.once) {
        // The prefix makes these: DISPLAYCODES_cgram is the macros' space too.
        std::string problem = name.name.starts_with(kOwnMacroSpace) ? MacroSpaceProblem(name.name)
                                                                    : NameProblem(name.name);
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
    return ScreenNamesProblem(prefix, own, screens);
}

// The messages as given, for the guard: the same names and texts give the same hash, whatever
// else the file holds (comments, blank lines, spaces around '=').
void HashEntry(GuardHash& hash, const MessageList::Entry& entry) {
    hash.AddNumber(static_cast<std::uint64_t>(entry.encoding));
    hash.AddNumber(entry.name.size()).Add(entry.name);
    hash.AddNumber(entry.text.size()).Add(entry.text);
}

void HashScreens(GuardHash& hash, const ScreenList& screens) {
    hash.AddNumber(screens.size());
    for (std::size_t s = 0; s < screens.size(); ++s) {
        const std::string_view name = screens.Name(s);
        hash.AddNumber(name.size()).Add(name);
        hash.AddNumber(screens.FirstMessage(s)).AddNumber(screens.MessageCount(s));
    }
}

// The first problems of one walk of the names: a clash, which stops it, and the first that a
// header has with a name (with `rules`); each name hashed into `hash` where given.
struct NameWalk {
    std::optional<Diagnostic> clash;
    std::optional<std::string> headerProblem;
};
NameWalk WalkNames(const MessageList& messages, std::string_view prefix, const HeaderRules* rules,
                   GuardHash* hash, bool cNames = true) {
    NameWalk found;
    SeenNames seen(messages);
    std::string full;
    messages.ForEachEntry([&](const MessageList::Entry& entry) {
        full.assign(prefix);
        full += entry.name;
        found.clash = ClashOf(entry, full, seen, messages, cNames);
        if (found.clash) {
            return false;
        }
        if (rules != nullptr && !found.headerProblem) {
            found.headerProblem = HeaderProblemOf(entry, full, *rules);
        }
        if (hash != nullptr) {
            HashEntry(*hash, entry);
        }
        return true;
    });
    return found;
}

// CheckHeaderNames, hashing the names and texts into `hash` where given. The header's own
// names come first, then a clash of any message, then the first name a header does not take.
std::optional<std::string> CheckHeaderNamesHashing(const MessageList& messages,
                                                   std::string_view prefix, const OwnNames& own,
                                                   std::string_view guardStem, GuardHash* hash) {
    std::unordered_map<std::string, const OwnName*> owned;
    ScreensByName screens(own.screens);
    if (auto problem = OwnNamesProblem(prefix, own, owned, screens)) {
        return problem;
    }
    const HeaderRules rules{prefix, owned, own, screens, guardStem};
    NameWalk found = WalkNames(messages, prefix, &rules, hash);
    if (found.clash) {
        return DiagnosticText(*found.clash, "");
    }
    return std::move(found.headerProblem);
}

template <typename End> std::optional<std::size_t> FirstEmpty(std::span<const End> ends) {
    for (std::size_t m = 0; m < ends.size(); ++m) {
        if (ends[m] == (m == 0 ? 0 : ends[m - 1])) {
            return m;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Diagnostic> CheckNames(const MessageList& messages, std::string_view prefix) {
    return WalkNames(messages, prefix, nullptr, nullptr).clash;
}

std::optional<std::string> CheckHeaderNames(const MessageList& messages, std::string_view prefix,
                                            const OwnNames& own, std::string_view guardStem) {
    return CheckHeaderNamesHashing(messages, prefix, own, guardStem, nullptr);
}

std::optional<std::size_t> FirstEmptyMessage(std::span<const std::size_t> ends) {
    return FirstEmpty(ends);
}

std::optional<std::size_t> FirstEmptyMessage(std::span<const std::uint32_t> ends) {
    return FirstEmpty(ends);
}

CheckedOutput CheckOutput(const MessageList& messages, const ScreenList& screens,
                          const OutputChecks& checks, std::optional<std::size_t> firstEmpty) {
    CheckedOutput checked;
    if (checks.format.form) {
        HashScreens(checked.input, screens);
        checked.nameError = CheckHeaderNamesHashing(messages, checks.prefix, checks.own,
                                                    checks.guardStem, &checked.input);
    } else if (auto twin = WalkNames(messages, checks.prefix, nullptr, nullptr, false).clash) {
        // Names are unique in every format: JSON's readers key on them, and a header made
        // from the same file later must not fail.
        checked.nameError = DiagnosticText(*twin, "");
    }
    if (checks.format.arrays && firstEmpty && *firstEmpty < messages.size()) {
        checked.emptyArray =
            DiagnosticText(Diagnostic{messages.At(*firstEmpty).place,
                                      "an empty text makes no C array ('{}' is no C before C23)"},
                           "");
    }
    return checked;
}

} // namespace displaycodes

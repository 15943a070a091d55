#include "output/CHeader.h"

#include "codes/HexText.h"

#include <initializer_list>

namespace displaycodes {

namespace {

constexpr std::uint32_t kFnvPrime = 16777619U;
constexpr unsigned kByteBits = 8;
constexpr unsigned kHashBits = 32;

// What a header holds before its tables: <stdint.h> for their element types, and the placement
// macros' defaults where the firmware has not defined them.
constexpr std::string_view kStdint = "\n#include <stdint.h>\n\n";
constexpr std::string_view kPlacementComment =
    "/* Where the tables go: a firmware may define these before the include,\n"
    " * as DISPLAYCODES_CONST const __flash (AVR, GNU C) or DISPLAYCODES_PLACE\n"
    " * PROGMEM (AVR, C or C++). */\n";
constexpr std::string_view kConstDefault = "const";

// A header that only declares gives its tables C linkage for C++, whose definitions are C's.
constexpr std::string_view kCLinkageStart = "\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n";
constexpr std::string_view kCLinkageEnd = "\n#ifdef __cplusplus\n}\n#endif\n";

void AppendMacroDefault(std::string& out, std::string_view macro, std::string_view value) {
    out += "#ifndef ";
    out += macro;
    out += "\n#define ";
    out += macro;
    if (!value.empty()) {
        out += ' ';
        out += value;
    }
    out += "\n#endif\n";
}

// All that a header's form holds between its guard and its tables.
std::string HeaderStart(CForm form) {
    std::string start(kStdint);
    start += kPlacementComment;
    AppendMacroDefault(start, kConstMacro, kConstDefault);
    AppendMacroDefault(start, kPlaceMacro, "");
    if (form == CForm::ExternHeader) {
        start += kCLinkageStart;
    }
    return start;
}

// A table's text before its name, and from after its name up to its initializer, which a
// header that only declares has not.
void AppendTableStart(std::string& out, CForm form, std::string_view type) {
    switch (form) {
    case CForm::Header:
        out += "static ";
        break;
    case CForm::ExternHeader:
        out += "extern ";
        break;
    case CForm::Source:
        break;
    }
    out += kConstMacro;
    out += ' ';
    out += type;
    out += ' ';
}

void AppendTableEnd(std::string& out, CForm form, std::string_view dimensions) {
    out += dimensions;
    out += ' ';
    out += kPlaceMacro;
    if (form != CForm::ExternHeader) {
        out += " = ";
    }
}

void AppendTableHead(std::string& out, CForm form, std::string_view type, std::string_view name,
                     std::string_view dimensions) {
    AppendTableStart(out, form, type);
    out += name;
    AppendTableEnd(out, form, dimensions);
}

void AppendTableText(std::string& out, CForm form, std::string_view type, std::string_view name,
                     std::string_view dimensions, std::string_view initializer) {
    AppendTableHead(out, form, type, name, dimensions);
    if (form != CForm::ExternHeader) {
        out += initializer;
    }
    out += ";\n";
}

std::string Dimensions(CForm form, const CTable& table) {
    std::string dimensions = "[";
    if (form != CForm::Header || !table.unsizedInHeader) {
        dimensions += std::to_string(table.length);
    }
    dimensions += ']';
    if (table.rowLength != 0) {
        dimensions += "[" + std::to_string(table.rowLength) + "]";
    }
    return dimensions;
}

void AppendConstant(std::string& out, const CConstant& constant) {
    switch (constant.kind) {
    case CConstant::Kind::Macro:
        out += "#define " + constant.name + " " + constant.value + "\n";
        break;
    case CConstant::Kind::Enum:
        out += "enum { " + constant.name + " = " + constant.value + " };\n";
        break;
    case CConstant::Kind::InlineFunction:
        // C89 has no inline, and an unused static function is a warning of -Wall: GNU C's
        // __inline__ there, else a macro that firmware calls as it calls the function.
        out += "#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= "
               "199901L)\n";
        out += "static inline unsigned " + constant.name + "(void) { return " + constant.value +
               "; }\n";
        out += "#elif defined(__GNUC__)\n";
        out += "static __inline__ unsigned " + constant.name + "(void) { return " + constant.value +
               "; }\n";
        out += "#else\n#define " + constant.name + "() " + constant.value + "U\n#endif\n";
        break;
    }
}

void AppendTable(TextOut& out, CForm form, const CTable& table) {
    const bool source = form == CForm::Source;
    out.buffer += source && table.sourceComment ? *table.sourceComment : table.comment;
    if (table.writeComment) {
        table.writeComment(out);
    }
    if (!source) {
        for (const CConstant& constant : table.constants) {
            AppendConstant(out.buffer, constant);
        }
    }
    if (!table.writeInitializer) {
        AppendTableText(out.buffer, form, table.type, table.name, Dimensions(form, table),
                        table.initializer);
        return;
    }
    // A long table may have a long name too: it is handed on in pieces as well.
    AppendTableStart(out.buffer, form, table.type);
    constexpr std::size_t kNamePiece = std::size_t{1} << 16;
    for (std::size_t at = 0; at < table.name.size(); at += kNamePiece) {
        out.buffer.append(table.name, at, kNamePiece);
        out.Spill();
    }
    AppendTableEnd(out.buffer, form, Dimensions(form, table));
    if (form != CForm::ExternHeader) {
        table.writeInitializer(out);
    }
    out.buffer += ";\n";
}

void WriteTables(CForm form, const CFile& file, TextOut& out) {
    if (!file.tables) {
        return;
    }
    file.tables([form, &out](const CTable& table) {
        AppendTable(out, form, table);
        out.Spill();
        return !out.failed;
    });
}

// The guard's hash: the input, then each of the header's own pieces, its length first. The
// tables are all made from the input and these, so the hash changes with any byte of them.
GuardHash HashOf(const HeaderInfo& info, std::initializer_list<std::string_view> pieces) {
    GuardHash hash = info.input;
    for (const std::string_view piece : pieces) {
        hash.AddNumber(piece.size()).Add(piece);
    }
    return hash;
}

} // namespace

GuardHash& GuardHash::Add(std::string_view bytes) {
    for (const char c : bytes) {
        m_state ^= static_cast<std::uint8_t>(c);
        m_state *= kFnvPrime;
    }
    return *this;
}

GuardHash& GuardHash::AddNumber(std::uint64_t number) {
    for (unsigned shift = 0; shift < sizeof number * kByteBits; shift += kByteBits) {
        m_state ^= static_cast<std::uint8_t>(number >> shift);
        m_state *= kFnvPrime;
    }
    return *this;
}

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

std::string HeaderGuard(std::string_view stem, const GuardHash& hash) {
    std::string guard(kOwnMacroSpace);
    if (!stem.empty()) {
        guard += stem;
        guard += '_';
    }
    for (unsigned shift = kHashBits; shift > 0; shift -= kByteBits) {
        guard +=
            displaytools::HexDigits(static_cast<std::uint8_t>(hash.Value() >> (shift - kByteBits)));
    }
    return guard;
}

std::string TableText(CForm form, std::string_view type, std::string_view name,
                      std::string_view dimensions, std::string_view initializer) {
    std::string text;
    AppendTableText(text, form, type, name, dimensions, initializer);
    return text;
}

void WriteCFile(CForm form, const CFile& file, const HeaderInfo& info, TextOut& out) {
    out.buffer += file.comment;
    if (form == CForm::Source) {
        out.buffer += "#include \"" + info.include + "\"\n";
        WriteTables(form, file, out);
        return;
    }
    const std::string start = HeaderStart(form);
    const std::string_view end = form == CForm::ExternHeader ? kCLinkageEnd : "";
    const std::string guard = HeaderGuard(
        info.guardStem,
        HashOf(info, {info.prefix, info.command, info.include, file.comment, start, end}));
    out.buffer += "#ifndef " + guard + "\n#define " + guard + "\n";
    out.buffer += start;
    WriteTables(form, file, out);
    out.buffer += end;
    out.buffer += "\n#endif /* " + guard + " */\n";
}

std::string FormatCFile(CForm form, const CFile& file, const HeaderInfo& info) {
    TextOut out;
    WriteCFile(form, file, info, out);
    return std::move(out.buffer);
}

} // namespace displaycodes

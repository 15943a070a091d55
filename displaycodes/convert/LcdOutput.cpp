#include "convert/LcdOutput.h"

#include "codeconv/core/DigitTable.h"
#include "codeconv/core/HexText.h"
#include "convert/Unicode.h"

#include <array>
#include <cstring>
#include <string_view>

namespace displaycodes {

namespace {

void AppendRows(std::string& out, const CustomCharacter& glyph, std::size_t slot) {
    out += "    /* slot " + std::to_string(slot) + ", code 0x" +
           codeconv::HexDigits(static_cast<std::uint8_t>(kCgramMirror + slot)) + ": " +
           CodePointName(glyph.character) + " '" +
           CommentText(std::u32string_view(&glyph.character, 1)) + "'\n";
    for (const std::uint8_t row : glyph.rows) {
        out += "     *   ";
        for (unsigned bit = 5; bit-- > 0;) {
            out += ((row >> bit) & 1U) != 0 ? '#' : '.';
        }
        out += '\n';
    }
    out += "     */\n    {";
    for (std::size_t r = 0; r < glyph.rows.size(); ++r) {
        out += (r == 0 ? "0x" : ", 0x") + codeconv::HexDigits(glyph.rows[r]);
    }
    out += "},\n";
}

std::string Header(const LcdResult& result, std::span<const Message> messages,
                   const HeaderInfo& info) {
    std::string out = "/* Texts for an HD44780-compatible character LCD.\n"
                      " * Written by `" +
                      info.command + "`; do not edit. */\n";
    out += "#ifndef " + info.guard + "\n#define " + info.guard + "\n\n#include <stdint.h>\n";
    const std::vector<CustomCharacter>& cgram = result.screens.front().cgram;
    if (!cgram.empty()) {
        out += "\n/* Custom characters: row r of slot s goes to CGRAM address 8 * s + r, and the\n"
               " * texts show slot s as code 0x08 + s. */\n";
        out += "static const uint8_t " + info.prefix + "cgram[" + std::to_string(cgram.size()) +
               "][8] = {\n";
        for (std::size_t slot = 0; slot < cgram.size(); ++slot) {
            AppendRows(out, cgram[slot], slot);
        }
        out += "};\n";
    }
    if (!messages.empty()) {
        out += '\n';
    }
    for (std::size_t m = 0; m < messages.size(); ++m) {
        out += "/* " + CommentText(messages[m].text) + " */\n";
        out += "static const char " + info.prefix + messages[m].name +
               "[] = " + codeconv::CStringText(result.Codes(m)) + ";\n";
    }
    out += "\n#endif /* " + info.guard + " */\n";
    return out;
}

} // namespace

std::optional<LcdFormat> ParseLcdFormat(std::string_view text) {
    if (text == "c-string") {
        return LcdFormat::CString;
    }
    if (text == "c-array") {
        return LcdFormat::CArray;
    }
    if (text == "hex") {
        return LcdFormat::Hex;
    }
    if (text == "header") {
        return LcdFormat::Header;
    }
    return std::nullopt;
}

void AppendHexLine(std::string& out, std::span<const std::uint8_t> codes) {
    // Each code as its two digits and a space, stored four bytes at a time: one store a code.
    static constexpr auto kCells = [] {
        constexpr std::string_view digits = "0123456789ABCDEF";
        std::array<std::array<char, 4>, 256> cells{};
        for (std::size_t code = 0; code < cells.size(); ++code) {
            cells[code] = {digits[code >> 4U], digits[code & 0xFU], ' ', ' '};
        }
        return cells;
    }();
    if (codes.empty()) {
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + codes.size() * 3 + 1);
    char* line = out.data() + start;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::memcpy(line + i * 3, kCells[codes[i]].data(), 4);
    }
    out.resize(start + codes.size() * 3 - 1);
}

std::string HexLine(std::span<const std::uint8_t> codes) {
    std::string line;
    AppendHexLine(line, codes);
    return line;
}

std::string CommentText(std::u32string_view text) {
    std::string out;
    char last = '\0';
    for (const char32_t c : text) {
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            out += ' ';
            last = ' ';
            continue;
        }
        if ((c == '/' && last == '*') || (c == '*' && last == '/') || (c == '?' && last == '?')) {
            out += ' ';
        }
        AppendUtf8(out, c);
        last = c < 0x80 ? static_cast<char>(c) : '\x01';
    }
    return out;
}

std::string GuardFromPath(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    std::string guard;
    for (const char c : path) {
        if ((c >= 'a' && c <= 'z')) {
            guard += static_cast<char>(c - 'a' + 'A');
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            guard += c;
        } else if (guard.empty() || guard.back() != '_') {
            guard += '_';
        }
    }
    while (!guard.empty() && guard.front() == '_') {
        guard.erase(0, 1);
    }
    // A name of other letters only leaves the extension: no guard of its own.
    if (guard.empty() || guard == "H" || (guard[0] >= '0' && guard[0] <= '9')) {
        guard.insert(0, "DISPLAYCODES_");
    }
    return guard;
}

std::string FormatLcd(const LcdResult& result, std::span<const Message> messages, LcdFormat format,
                      const HeaderInfo& header) {
    if (format == LcdFormat::Header) {
        return Header(result, messages, header);
    }
    std::string out;
    out.reserve(result.bytes.size() * 4 + result.MessageCount() * 3);
    for (std::size_t m = 0; m < result.MessageCount(); ++m) {
        const std::span<const std::uint8_t> codes = result.Codes(m);
        switch (format) {
        case LcdFormat::CString:
            out += codeconv::CStringText(codes);
            break;
        case LcdFormat::CArray:
            out += codeconv::CArrayText(codes);
            break;
        case LcdFormat::Hex:
            AppendHexLine(out, codes);
            break;
        case LcdFormat::Header:
        case LcdFormat::Json:
            break;
        }
        out += '\n';
    }
    return out;
}

} // namespace displaycodes

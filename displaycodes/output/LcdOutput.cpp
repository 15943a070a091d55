#include "output/LcdOutput.h"

#include "text/Unicode.h"

#include "codes/HexText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace displaycodes {

namespace {

constexpr std::string_view kBlankRows = "{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}";

std::string SlotName(std::size_t slot) {
    return "slot " + std::to_string(slot) + ", code 0x" +
           displaytools::HexDigits(static_cast<std::uint8_t>(kCgramMirror + slot));
}

void AppendRows(std::string& out, const CustomCharacter& glyph, std::size_t slot) {
    out += "    /* " + SlotName(slot) + ": " + CodePointName(glyph.character) + " '" +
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
        out += (r == 0 ? "0x" : ", 0x") + displaytools::HexDigits(glyph.rows[r]);
    }
    out += "},\n";
}

// The one unnamed screen's table, as it has always been: its slots up to the last it uses,
// and the count. C has no empty array, so without custom characters the table holds one
// blank glyph, and the count is 0 from a function: a plain 0 would make the loading loop's
// "s < COUNT" an always-false comparison, which -Wtype-limits reports for an unsigned s.
void AppendCgram(std::string& out, const ScreenPlan& plan, CForm form, const std::string& prefix) {
    const std::string table = prefix + "cgram";
    const std::string count = prefix + "CGRAM_COUNT";
    const std::size_t slots = plan.cgram.size();
    if (slots == 0) {
        if (form == CForm::Source) {
            out += "\n/* No text needs a custom character: one blank glyph, as C has no empty "
                   "array. */\n";
        } else {
            out += "\n/* No text needs a custom character. C has no empty array, so the table "
                   "holds\n"
                   " * one blank glyph, which the count leaves unloaded; the count is 0 from a\n"
                   " * function, since a plain 0 would make \"s < " +
                   count +
                   "\" with an unsigned s an\n"
                   " * always-false comparison, which -Wtype-limits reports. */\n";
            out += "static inline unsigned " + prefix + "cgram_count(void) { return 0; }\n";
            out += "#define " + count + " (" + prefix + "cgram_count())\n";
        }
        out +=
            TableText(form, "uint8_t", table, "[1][8]",
                      "{\n    /* blank, never loaded */\n    " + std::string(kBlankRows) + ",\n}");
        return;
    }
    out += "\n/* Custom characters: row r of slot s goes to CGRAM address 8 * s + r, and the\n"
           " * texts show slot s as code 0x08 + s. */\n";
    if (form != CForm::Source) {
        out += "#define " + count + " " + std::to_string(slots) + "\n";
    }
    std::string rows = "{\n";
    for (std::size_t slot = 0; slot < slots; ++slot) {
        AppendRows(rows, plan.cgram[slot], slot);
    }
    rows += "}";
    out += TableText(form, "uint8_t", table, "[" + std::to_string(slots) + "][8]", rows);
}

// A named screen's table holds all 8 slots, those it leaves free blank, so that a firmware
// loads the same way whatever the screen; its mask says which slots it uses.
void AppendScreenCgram(std::string& out, const ScreenPlan& plan, CForm form,
                       const std::string& prefix) {
    const std::string base = prefix + plan.name;
    out += "\n/* Screen " + plan.name +
           ": its custom characters by slot, a slot it leaves free without dots;\n"
           " * bit s of " +
           base + "_cgram_slots is set where it uses slot s. */\n";
    if (form != CForm::Source) {
        out += "#define " + base + "_CGRAM_COUNT " + std::to_string(kCgramSlots) + "\n";
        out += "enum { " + base + "_cgram_slots = 0x" + displaytools::HexDigits(plan.slotMask) +
               " };\n";
    }
    std::string rows = "{\n";
    for (std::size_t slot = 0; slot < kCgramSlots; ++slot) {
        if (((plan.slotMask >> slot) & 1U) != 0 && slot < plan.cgram.size()) {
            AppendRows(rows, plan.cgram[slot], slot);
        } else {
            rows +=
                "    /* " + SlotName(slot) + ": free */\n    " + std::string(kBlankRows) + ",\n";
        }
    }
    rows += "}";
    out += TableText(form, "uint8_t", base + "_cgram", "[8][8]", rows);
}

std::string Comment(CForm form, const HeaderInfo& info) {
    std::string comment = "/* Texts for an HD44780-compatible character LCD";
    switch (form) {
    case CForm::Header:
        comment += ".\n";
        break;
    case CForm::ExternHeader:
        comment += ": their declarations, which one C\n"
                   " * file of the program defines (displaycodes lcd --format=source).\n";
        break;
    case CForm::Source:
        comment += ": the one definition of each\n"
                   " * table that its header declares (displaycodes lcd --format=extern-header).\n";
        break;
    }
    return comment + " * Written by `" + info.command + "`; do not edit. */\n";
}

void WriteCText(const LcdResult& result, const MessageList& messages, CForm form,
                const HeaderInfo& info, TextOut& out) {
    std::vector<ScreenPlan> single;
    std::span<const ScreenPlan> plans = result.screens;
    if (plans.empty()) {
        single.push_back(ScreenPlan{{}, 0, messages.size(), {}, 0});
        plans = single;
    }
    const auto body = [&](TextOut& to) {
        std::string& text = to.buffer;
        for (const ScreenPlan& plan : plans) {
            if (plan.name.empty()) {
                AppendCgram(text, plan, form, info.prefix);
            } else {
                AppendScreenCgram(text, plan, form, info.prefix);
            }
            const std::size_t end =
                std::min(plan.firstMessage + plan.messageCount, messages.size());
            if (plan.firstMessage >= end) {
                continue;
            }
            text += plan.name.empty() ? "\n" : "\n/* Screen " + plan.name + ": its texts */\n";
            messages.ForEach(plan.firstMessage, end - plan.firstMessage,
                             [&](const Message& message, std::size_t m) {
                                 const std::span<const std::uint8_t> codes = result.Codes(m);
                                 text += "/* ";
                                 text += CommentText(message.text);
                                 text += " */\n";
                                 text +=
                                     TableText(form, "char", info.prefix + message.name,
                                               form == CForm::Header
                                                   ? "[]"
                                                   : "[" + std::to_string(codes.size() + 1) + "]",
                                               displaytools::CStringText(codes));
                                 to.Spill();
                             });
        }
    };
    WriteWrapped(form, Comment(form, info), body, info, out);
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
    if (text == "extern-header") {
        return LcdFormat::ExternHeader;
    }
    if (text == "source") {
        return LcdFormat::Source;
    }
    if (text == "json") {
        return LcdFormat::Json;
    }
    return std::nullopt;
}

std::optional<CForm> CFormOf(LcdFormat format) {
    switch (format) {
    case LcdFormat::Header:
        return CForm::Header;
    case LcdFormat::ExternHeader:
        return CForm::ExternHeader;
    case LcdFormat::Source:
        return CForm::Source;
    case LcdFormat::CString:
    case LcdFormat::CArray:
    case LcdFormat::Hex:
    case LcdFormat::Json:
        break;
    }
    return std::nullopt;
}

std::vector<OwnName> LcdOwnNames(std::string_view prefix, std::span<const Screen> screens) {
    const std::string p(prefix);
    std::vector<OwnName> names{
        {p + "cgram", "the custom-character table", std::nullopt},
        {p + "CGRAM_COUNT", "the custom-character count", std::nullopt},
        {p + "cgram_count", "the function that gives a custom-character count of 0", std::nullopt}};
    for (const Screen& screen : screens) {
        if (screen.name.empty()) {
            continue;
        }
        const std::string base = p + screen.name;
        const std::string of = " of screen '" + screen.name + "'";
        names.push_back({base + "_cgram", "the custom-character table" + of, screen.place});
        names.push_back({base + "_cgram_slots", "the slot mask" + of, screen.place});
        names.push_back({base + "_CGRAM_COUNT", "the custom-character count" + of, screen.place});
    }
    return names;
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
    const std::uint8_t* code = codes.data();
    const std::uint8_t* const end = code + codes.size();
    // Four codes a turn: the loop's own work is then a quarter of what it was.
    for (; end - code >= 4; code += 4, line += 12) {
        std::memcpy(line, kCells[code[0]].data(), 4);
        std::memcpy(line + 3, kCells[code[1]].data(), 4);
        std::memcpy(line + 6, kCells[code[2]].data(), 4);
        std::memcpy(line + 9, kCells[code[3]].data(), 4);
    }
    for (; code != end; ++code, line += 3) {
        std::memcpy(line, kCells[*code].data(), 4);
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

void WriteLcd(const LcdResult& result, const MessageList& messages, LcdFormat format,
              const HeaderInfo& header, TextOut& out) {
    if (const std::optional<CForm> form = CFormOf(format)) {
        WriteCText(result, messages, *form, header, out);
        return;
    }
    std::string& text = out.buffer;
    for (std::size_t m = 0; m < result.MessageCount(); ++m) {
        const std::span<const std::uint8_t> codes = result.Codes(m);
        switch (format) {
        case LcdFormat::CString:
            text += displaytools::CStringText(codes);
            break;
        case LcdFormat::CArray:
            text += displaytools::CArrayText(codes);
            break;
        case LcdFormat::Hex:
            AppendHexLine(text, codes);
            break;
        case LcdFormat::Header:
        case LcdFormat::ExternHeader:
        case LcdFormat::Source:
        case LcdFormat::Json:
            break;
        }
        text += '\n';
        out.Spill();
    }
}

std::string FormatLcd(const LcdResult& result, const MessageList& messages, LcdFormat format,
                      const HeaderInfo& header) {
    TextOut out;
    WriteLcd(result, messages, format, header, out);
    return std::move(out.buffer);
}

} // namespace displaycodes

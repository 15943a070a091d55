#include "output/LcdOutput.h"

#include "output/CgramPool.h"

#include "codes/HexText.h"
#include "text/Unicode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <tuple>

namespace displaycodes {

namespace {

// A glyph's rows, and the dots of a row from bit 4, the leftmost.
constexpr std::size_t kGlyphRowCount = std::tuple_size_v<GlyphRows>;
constexpr unsigned kGlyphDots = 5;

std::string SlotName(std::size_t slot) {
    return "slot " + std::to_string(slot) + ", code 0x" +
           displaytools::HexDigits(static_cast<std::uint8_t>(kCgramMirror + slot));
}

// "{0x0C, 0x12, ...}": a glyph's rows as the CGRAM takes them.
std::string RowsInitializer(const GlyphRows& rows) {
    std::string out = "{";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += (r == 0 ? "0x" : ", 0x") + displaytools::HexDigits(rows[r]);
    }
    return out + "}";
}

// "U+0416 'Ж'": a glyph's character as a comment names it.
std::string GlyphName(const CustomCharacter& glyph) {
    return CodePointName(glyph.character) + " '" +
           CommentText(std::u32string_view(&glyph.character, 1)) + "'";
}

// A row of a table, `label` the slot or pool row: its character with its dots drawn in a
// comment, then its rows.
void AppendRows(std::string& out, const CustomCharacter& glyph, const std::string& label) {
    out += "    /* " + label + ": " + GlyphName(glyph) + "\n";
    for (const std::uint8_t row : glyph.rows) {
        out += "     *   ";
        for (unsigned bit = kGlyphDots; bit-- > 0;) {
            out += ((row >> bit) & 1U) != 0 ? '#' : '.';
        }
        out += '\n';
    }
    out += "     */\n    " + RowsInitializer(glyph.rows) + ",\n";
}

// A table of custom characters, `slots` by kGlyphRowCount.
CTable CgramTable(std::string name, std::size_t slots, std::string rows) {
    CTable table;
    table.type = "uint8_t";
    table.name = std::move(name);
    table.length = slots;
    table.rowLength = kGlyphRowCount;
    table.initializer = std::move(rows);
    return table;
}

// The one unnamed screen's table, as it has always been: its slots up to the last it uses,
// and the count. C has no empty array, so without custom characters the table holds one
// blank glyph, and the count is 0 from a function: a plain 0 would make the loading loop's
// "s < COUNT" an always-false comparison, which -Wtype-limits reports for an unsigned s.
CTable UnnamedCgram(const ScreenPlan& plan, const std::string& prefix) {
    const std::string count = prefix + "CGRAM_COUNT";
    const std::size_t slots = plan.cgram.size();
    if (slots == 0) {
        CTable table = CgramTable(prefix + "cgram", 1,
                                  "{\n    /* blank, never loaded */\n    " +
                                      RowsInitializer(GlyphRows{}) + ",\n}");
        table.comment = "\n/* No text needs a custom character. C has no empty array, so the "
                        "table holds\n"
                        " * one blank glyph, which the count leaves unloaded; the count is 0 "
                        "from a\n"
                        " * function, since a plain 0 would make \"s < " +
                        count +
                        "\" with an unsigned s an\n"
                        " * always-false comparison, which -Wtype-limits reports. */\n";
        table.sourceComment = "\n/* No text needs a custom character: one blank glyph, as C has "
                              "no empty array. */\n";
        table.constants = {{CConstant::Kind::InlineFunction, prefix + "cgram_count", "0"},
                           {CConstant::Kind::Macro, count, "(" + prefix + "cgram_count())"}};
        return table;
    }
    std::string rows = "{\n";
    for (std::size_t slot = 0; slot < slots; ++slot) {
        AppendRows(rows, plan.cgram[slot], SlotName(slot));
    }
    CTable table = CgramTable(prefix + "cgram", slots, rows + "}");
    table.comment = "\n/* Custom characters: row r of slot s goes to CGRAM address 8 * s + r, and "
                    "the\n * texts show slot s as code 0x08 + s. */\n";
    table.constants = {{CConstant::Kind::Macro, count, std::to_string(slots)}};
    return table;
}

// A named screen's table holds all 8 slots, those it leaves free blank, so that a firmware
// loads the same way whatever the screen; its mask says which slots it uses.
CTable ScreenCgram(const ScreenPlan& plan, const std::string& prefix) {
    const std::string base = prefix + plan.name;
    std::string rows = "{\n";
    for (std::size_t slot = 0; slot < kCgramSlots; ++slot) {
        if (((plan.slotMask >> slot) & 1U) != 0 && slot < plan.cgram.size()) {
            AppendRows(rows, plan.cgram[slot], SlotName(slot));
        } else {
            rows += "    /* " + SlotName(slot) + ": free */\n    " + RowsInitializer(GlyphRows{}) +
                    ",\n";
        }
    }
    CTable table = CgramTable(base + "_cgram", kCgramSlots, rows + "}");
    table.comment = "\n/* Screen " + plan.name +
                    ": its custom characters by slot, a slot it leaves free without dots;\n"
                    " * bit s of " +
                    base + "_cgram_slots is set where it uses slot s. */\n";
    table.constants = {{CConstant::Kind::Macro, base + "_CGRAM_COUNT", std::to_string(kCgramSlots)},
                       {CConstant::Kind::Enum, base + "_cgram_slots",
                        "0x" + displaytools::HexDigits(plan.slotMask)}};
    return table;
}

// The pool of every screen's glyphs, each once, and its count, with the mark of a free slot
// beside. As the unnamed screen's table, a pool without glyphs holds one blank glyph and
// counts 0 from a function.
CTable PoolTable(const CgramPool& pool, const std::string& prefix) {
    const std::string count = prefix + "CGRAM_POOL_COUNT";
    const std::string free = prefix + "CGRAM_POOL_FREE";
    std::string rows = "{\n";
    for (std::size_t row = 0; row < pool.glyphs.size(); ++row) {
        AppendRows(rows, pool.glyphs[row], "pool row " + std::to_string(row));
    }
    if (pool.glyphs.empty()) {
        rows += "    /* blank, never loaded */\n    " + RowsInitializer(GlyphRows{}) + ",\n";
    }
    CTable table =
        CgramTable(prefix + "cgram_pool", std::max<std::size_t>(pool.glyphs.size(), 1), rows + "}");
    table.comment = "\n/* Custom characters, each glyph of every screen once: a screen's index "
                    "gives the\n * pool row of the glyph that goes to each of its slots, or " +
                    free + "\n * where it leaves the slot free. */\n";
    if (pool.glyphs.empty()) {
        table.comment += "/* No text needs a custom character: the pool holds one blank glyph, "
                         "as C has no\n * empty array, and every slot is free. */\n";
        table.constants = {{CConstant::Kind::InlineFunction, prefix + "cgram_pool_count", "0"},
                           {CConstant::Kind::Macro, count, "(" + prefix + "cgram_pool_count())"}};
    } else {
        table.constants = {{CConstant::Kind::Macro, count, std::to_string(pool.glyphs.size())}};
    }
    table.constants.push_back({CConstant::Kind::Macro, free, "0xFF"});
    return table;
}

// A screen's pool row of each slot's glyph, each slot named with its character in a comment,
// and its mask beside. The unnamed screen's names are those of a screen named "" without its
// '_': <prefix>cgram_pool_index and <prefix>cgram_slots.
CTable PoolIndexTable(const ScreenPlan& plan, const std::array<std::uint8_t, kCgramSlots>& index,
                      const CgramPool& pool, const std::string& prefix) {
    const std::string base = prefix + plan.name + (plan.name.empty() ? "" : "_");
    std::string rows = "{\n";
    for (std::size_t slot = 0; slot < kCgramSlots; ++slot) {
        if (index[slot] == kCgramPoolFree) {
            rows += "    0xFF, /* " + SlotName(slot) + ": free */\n";
        } else {
            const std::string row = std::to_string(index[slot]) + ",";
            rows += "    " + row + std::string(6 - row.size(), ' ') + "/* " + SlotName(slot) +
                    ": " + GlyphName(pool.glyphs[index[slot]]) + " */\n";
        }
    }
    CTable table;
    table.type = "uint8_t";
    table.name = base + "cgram_pool_index";
    table.length = kCgramSlots;
    table.initializer = rows + "}";
    table.comment = "\n/* " + (plan.name.empty() ? "The texts" : "Screen " + plan.name) +
                    ": the pool row of each slot's glyph; bit s of " + base +
                    "cgram_slots\n * is set where it uses slot s. */\n";
    table.constants = {{CConstant::Kind::Enum, base + "cgram_slots",
                        "0x" + displaytools::HexDigits(plan.slotMask)}};
    return table;
}

// A long message's codes are written a piece at a time, so that no line stands whole in
// memory: each piece is this many codes.
constexpr std::size_t kCodesPiece = std::size_t{1} << 14;

// The codes as a C string's escapes, without the quotes; "\\x3F\\x06".
void AppendEscapes(std::string& out, std::span<const std::uint8_t> codes) {
    for (const std::uint8_t code : codes) {
        out += "\\x";
        out += displaytools::HexDigits(code);
    }
}

// The codes as a C initializer's items, `first` where none came before: "0x3F, 0x06".
void AppendItems(std::string& out, std::span<const std::uint8_t> codes, bool first) {
    for (const std::uint8_t code : codes) {
        out += first ? "0x" : ", 0x";
        out += displaytools::HexDigits(code);
        first = false;
    }
}

// One message's line in the form, its codes in pieces of kCodesPiece; `newline` ends it.
void WriteLine(std::span<const std::uint8_t> codes, LcdFormat format, TextOut& out,
               bool newline = true) {
    std::string& text = out.buffer;
    text += format == LcdFormat::CString ? "\"" : format == LcdFormat::CArray ? "{" : "";
    for (std::size_t at = 0; at < codes.size() && !out.failed; at += kCodesPiece) {
        const std::span<const std::uint8_t> piece =
            codes.subspan(at, std::min(kCodesPiece, codes.size() - at));
        switch (format) {
        case LcdFormat::CString:
            AppendEscapes(text, piece);
            break;
        case LcdFormat::CArray:
            AppendItems(text, piece, at == 0);
            break;
        case LcdFormat::Hex:
            if (at != 0) {
                text += ' ';
            }
            AppendHexLine(text, piece);
            break;
        case LcdFormat::Header:
        case LcdFormat::ExternHeader:
        case LcdFormat::Source:
        case LcdFormat::Json:
            break;
        }
        out.Spill();
    }
    text += format == LcdFormat::CString ? "\"" : format == LcdFormat::CArray ? "}" : "";
    if (newline) {
        text += '\n';
    }
    out.Spill();
}

std::string Comment(CForm form, const HeaderInfo& info) {
    std::string comment = "/* Texts for an HD44780-compatible character LCD";
    switch (form) {
    case CForm::Header:
        comment += ".\n";
        break;
    case CForm::ExternHeader:
        comment += ": their declarations, which one C\n"
                   " * file of the program defines (" +
                   info.maker + " --format=" + std::string(RowOf(LcdFormat::Source).name) + ").\n";
        break;
    case CForm::Source:
        comment += ": the one definition of each\n"
                   " * table that its header declares (" +
                   info.maker + " --format=" + std::string(RowOf(LcdFormat::ExternHeader).name) +
                   ").\n";
        break;
    }
    return comment + " * Written by `" + info.command + "`; do not edit. */\n";
}

// Each screen's table of custom characters, then its texts, each a C string under a comment
// of its text, made a message at a time.
// With the pool, the pool first and each screen's index instead of its table.
void TakeTables(const LcdResult& result, const MessageList& messages, const HeaderInfo& info,
                CgramLayout layout, const CFile::TableSink& take) {
    ScreenPlans single;
    if (result.screens.empty()) {
        single.push_back(ScreenPlan{{}, 0, messages.size(), {}, 0});
    }
    const ScreenPlans& plans = result.screens.empty() ? single : result.screens;
    const CgramPool pool = layout == CgramLayout::Pool ? MakeCgramPool(plans) : CgramPool{};
    if (layout == CgramLayout::Pool && !take(PoolTable(pool, info.prefix))) {
        return;
    }
    CTable text;
    text.type = "char";
    text.unsizedInHeader = true;
    for (std::size_t p = 0; p < plans.size(); ++p) {
        const ScreenPlan& plan = plans[p];
        const CTable cgram = layout == CgramLayout::Pool
                                 ? PoolIndexTable(plan, pool.index[p], pool, info.prefix)
                             : plan.name.empty() ? UnnamedCgram(plan, info.prefix)
                                                 : ScreenCgram(plan, info.prefix);
        if (!take(cgram)) {
            return;
        }
        const std::size_t end = std::min(plan.firstMessage + plan.messageCount, messages.size());
        if (plan.firstMessage >= end) {
            continue;
        }
        std::string lead =
            plan.name.empty() ? "\n" : "\n/* Screen " + plan.name + ": its texts */\n";
        bool going = true;
        messages.ForEach(
            plan.firstMessage, end - plan.firstMessage,
            [&](const Message& message, std::size_t m) {
                if (!going) {
                    return;
                }
                const std::span<const std::uint8_t> codes = result.Codes(m);
                text.comment = lead + "/* ";
                lead.clear();
                text.writeComment = [&message](TextOut& out) {
                    WriteCommentText(message, out);
                    out.buffer += " */\n";
                };
                text.name = info.prefix + message.name;
                text.length = codes.size() + 1; // and the terminating zero
                text.writeInitializer = [codes](TextOut& out) {
                    WriteLine(codes, LcdFormat::CString, out, false);
                };
                going = take(text);
            },
            MessageList::Text::Utf8);
        if (!going) {
            return;
        }
    }
}

void WriteLines(const LcdResult& result, LcdFormat format, TextOut& out) {
    for (std::size_t m = 0; m < result.MessageCount() && !out.failed; ++m) {
        WriteLine(result.Codes(m), format, out);
    }
}

// The C0 and C1 controls, DEL, and the line and paragraph separators: none may stand in a
// comment.
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kFirstNonAscii = 0x80;
constexpr char32_t kLastC1 = 0x9F;
constexpr char32_t kLineSeparator = 0x2028;
constexpr char32_t kParagraphSeparator = 0x2029;

bool BreaksAComment(char32_t c) {
    return c < kFirstPrintable || c == kDelete || (c >= kFirstC1 && c <= kLastC1) ||
           c == kLineSeparator || c == kParagraphSeparator;
}

} // namespace

namespace {

OwnNames PoolOwnNames(const std::string& prefix, const ScreenList& screens) {
    OwnNames names{
        {{prefix + "cgram_pool", "the custom-character pool", std::nullopt},
         {prefix + "CGRAM_POOL_COUNT", "the custom-character pool's count", std::nullopt},
         {prefix + "CGRAM_POOL_FREE", "the pool index's mark of a free slot", std::nullopt},
         {prefix + "cgram_pool_count", "the function that gives a pool count of 0", std::nullopt}},
        screens,
        {{"_cgram_pool_index", "the pool index"}, {"_cgram_slots", "the slot mask"}}};
    bool named = false;
    for (std::size_t s = 0; s < screens.size() && !named; ++s) {
        named = !screens.Name(s).empty();
    }
    if (!named) {
        names.once.push_back({prefix + "cgram_pool_index", "the texts' pool index", std::nullopt});
        names.once.push_back({prefix + "cgram_slots", "the texts' slot mask", std::nullopt});
    }
    return names;
}

} // namespace

OwnNames LcdOwnNames(std::string_view prefix, const ScreenList& screens, CgramLayout layout) {
    const std::string p(prefix);
    if (layout == CgramLayout::Pool) {
        return PoolOwnNames(p, screens);
    }
    return OwnNames{{{p + "cgram", "the custom-character table", std::nullopt},
                     {p + "CGRAM_COUNT", "the custom-character count", std::nullopt},
                     {p + "cgram_count", "the function that gives a custom-character count of 0",
                      std::nullopt}},
                    screens,
                    {{"_cgram", "the custom-character table"},
                     {"_cgram_slots", "the slot mask"},
                     {"_CGRAM_COUNT", "the custom-character count"}}};
}

void AppendHexLine(std::string& out, std::span<const std::uint8_t> codes) {
    // Each code as its two digits and a space, stored four bytes at a time: one store a code,
    // whose fourth byte the next code's overwrites.
    constexpr std::size_t kCell = 3;
    constexpr std::size_t kStore = 4;
    static constexpr auto kCells = [] {
        constexpr std::string_view digits = "0123456789ABCDEF";
        std::array<std::array<char, kStore>, 256> cells{};
        for (std::size_t code = 0; code < cells.size(); ++code) {
            cells[code] = {digits[code >> 4U], digits[code & 0xFU], ' ', ' '};
        }
        return cells;
    }();
    if (codes.empty()) {
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + codes.size() * kCell + 1);
    char* line = out.data() + start;
    const std::uint8_t* code = codes.data();
    const std::uint8_t* const end = code + codes.size();
    // Four codes a turn: the loop's own work is then a quarter of what it was.
    constexpr std::size_t kTurn = 4;
    for (; static_cast<std::size_t>(end - code) >= kTurn; code += kTurn, line += kTurn * kCell) {
        std::memcpy(line, kCells[code[0]].data(), kStore);
        std::memcpy(line + kCell, kCells[code[1]].data(), kStore);
        std::memcpy(line + 2 * kCell, kCells[code[2]].data(), kStore);
        std::memcpy(line + 3 * kCell, kCells[code[3]].data(), kStore);
    }
    for (; code != end; ++code, line += kCell) {
        std::memcpy(line, kCells[*code].data(), kStore);
    }
    // Without the last code's space and the byte its store went past.
    out.resize(start + codes.size() * kCell - 1);
}

std::string HexLine(std::span<const std::uint8_t> codes) {
    std::string line;
    AppendHexLine(line, codes);
    return line;
}

std::string CommentText(std::u32string_view text) {
    std::string out;
    char last = '\0';
    AppendCommentText(out, text, last);
    return out;
}

void AppendCommentText(std::string& out, std::u32string_view text, char& last) {
    for (const char32_t c : text) {
        if (BreaksAComment(c)) {
            out += ' ';
            last = ' ';
            continue;
        }
        if ((c == '/' && last == '*') || (c == '*' && last == '/') || (c == '?' && last == '?')) {
            out += ' ';
        }
        AppendUtf8(out, c);
        last = c < kFirstNonAscii ? static_cast<char>(c) : '\x01';
    }
}

void WriteCommentText(const Message& message, TextOut& out) {
    char last = '\0';
    ForEachTextPiece(message, [&](std::u32string_view piece) {
        AppendCommentText(out.buffer, piece, last);
        out.Spill();
    });
}

void WriteLcd(const LcdResult& result, const MessageList& messages, LcdFormat format,
              const HeaderInfo& header, TextOut& out, CgramLayout layout) {
    const FormatRow& row = RowOf(format);
    if (!row.form) {
        WriteLines(result, format, out);
        return;
    }
    CFile file;
    file.comment = Comment(*row.form, header);
    file.tables = [&](const CFile::TableSink& take) {
        TakeTables(result, messages, header, layout, take);
    };
    WriteCFile(*row.form, file, header, out);
}

std::string FormatLcd(const LcdResult& result, const MessageList& messages, LcdFormat format,
                      const HeaderInfo& header, CgramLayout layout) {
    TextOut out;
    WriteLcd(result, messages, format, header, out, layout);
    return std::move(out.buffer);
}

} // namespace displaycodes

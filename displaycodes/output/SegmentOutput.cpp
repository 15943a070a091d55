#include "output/SegmentOutput.h"

#include "output/LcdOutput.h"

#include "codes/HexText.h"

#include <algorithm>

namespace displaycodes {

namespace {

constexpr unsigned kPortBits = 8;

std::string Comment(CForm form, const HeaderInfo& info, const SegmentWiring& wiring) {
    std::string comment =
        "/* Texts for seven-segment digits, one byte a position in the order sent";
    switch (form) {
    case CForm::Header:
        comment += ".\n";
        break;
    case CForm::ExternHeader:
        comment += ":\n * their declarations, which one C file of the program defines "
                   "(" +
                   info.maker + "\n * --format=" + std::string(RowOf(SegmentFormat::Source).name) +
                   ").\n";
        break;
    case CForm::Source:
        comment += ":\n * the one definition of each table that its header declares "
                   "(" +
                   info.maker +
                   "\n * --format=" + std::string(RowOf(SegmentFormat::ExternHeader).name) + ").\n";
        break;
    }
    comment += " * Written by `" + info.command + "`; do not edit.\n";
    comment += " * Wiring (segment=port bit): " + WiringText(wiring) + ".\n";
    comment += wiring.anode ? " * Common anode: a 0 bit lights its segment.\n"
                            : " * Common cathode: a 1 bit lights its segment.\n";
    comment += " */\n";
    return comment;
}

// Each text a table of its bytes under a comment of its text.
void TakeTables(const SegmentResult& result, const MessageList& messages, const HeaderInfo& info,
                const CFile::TableSink& take) {
    CTable table;
    table.type = "uint8_t";
    table.unsizedInHeader = true;
    bool going = true;
    messages.ForEach(0, std::min(result.MessageCount(), messages.size()),
                     [&](const Message& message, std::size_t m) {
                         if (!going) {
                             return;
                         }
                         const std::span<const std::uint8_t> bytes = result.Codes(m);
                         table.comment = "\n/* " + CommentText(message.text) + " */\n";
                         table.name = info.prefix + message.name;
                         table.length = bytes.size();
                         table.initializer = displaytools::CArrayText(bytes);
                         going = take(table);
                     });
}

} // namespace

std::string WiringText(const SegmentWiring& wiring) {
    std::string text;
    for (std::size_t s = 0; s < kSegmentCount; ++s) {
        text += (s == 0 ? "" : " ") + std::string(kSegmentNames[s]) + "=";
        std::string bits;
        for (unsigned bit = 0; bit < kPortBits; ++bit) {
            if (((wiring.masks[s] >> bit) & 1U) != 0) {
                bits += (bits.empty() ? "" : "+") + std::to_string(bit);
            }
        }
        text += bits.empty() ? "-" : bits;
    }
    return text;
}

void WriteSegments(const SegmentResult& result, const MessageList& messages, SegmentFormat format,
                   const HeaderInfo& header, const SegmentWiring& wiring, TextOut& out) {
    if (const std::optional<CForm> form = RowOf(format).form) {
        CFile file;
        file.comment = Comment(*form, header, wiring);
        file.tables = [&](const CFile::TableSink& take) {
            TakeTables(result, messages, header, take);
        };
        WriteCFile(*form, file, header, out);
        return;
    }
    for (std::size_t m = 0; m < result.MessageCount(); ++m) {
        const std::span<const std::uint8_t> bytes = result.Codes(m);
        if (format == SegmentFormat::Hex) {
            AppendHexLine(out.buffer, bytes);
        } else {
            out.buffer += displaytools::CArrayText(bytes);
        }
        out.buffer += '\n';
        out.Spill();
    }
}

std::string FormatSegments(const SegmentResult& result, std::span<const Message> messages,
                           SegmentFormat format, const HeaderInfo& header,
                           const SegmentWiring& wiring) {
    TextOut out;
    WriteSegments(result, MessageList(std::vector<Message>(messages.begin(), messages.end())),
                  format, header, wiring, out);
    return std::move(out.buffer);
}

} // namespace displaycodes

#include "output/SegmentOutput.h"

#include "output/LcdOutput.h"

#include "codes/HexText.h"

namespace displaycodes {

std::optional<CForm> CFormOf(SegmentFormat format) {
    switch (format) {
    case SegmentFormat::Header:
        return CForm::Header;
    case SegmentFormat::ExternHeader:
        return CForm::ExternHeader;
    case SegmentFormat::Source:
        return CForm::Source;
    case SegmentFormat::CArray:
    case SegmentFormat::Hex:
        break;
    }
    return std::nullopt;
}

std::string WiringText(const SegmentWiring& wiring) {
    std::string text;
    for (std::size_t s = 0; s < kSegmentCount; ++s) {
        text += (s == 0 ? "" : " ") + std::string(kSegmentNames[s]) + "=";
        std::string bits;
        for (unsigned bit = 0; bit < 8; ++bit) {
            if (((wiring.masks[s] >> bit) & 1U) != 0) {
                bits += (bits.empty() ? "" : "+") + std::to_string(bit);
            }
        }
        text += bits.empty() ? "-" : bits;
    }
    return text;
}

std::string FormatSegments(const SegmentResult& result, std::span<const Message> messages,
                           SegmentFormat format, const HeaderInfo& header,
                           const SegmentWiring& wiring) {
    const std::optional<CForm> form = CFormOf(format);
    std::string body;
    for (std::size_t m = 0; m < result.MessageCount(); ++m) {
        const std::span<const std::uint8_t> bytes = result.Codes(m);
        if (form) {
            body += "\n/* " + CommentText(messages[m].text) + " */\n";
            body +=
                TableText(*form, "uint8_t", header.prefix + messages[m].name,
                          *form == CForm::Header ? "[]" : "[" + std::to_string(bytes.size()) + "]",
                          displaytools::CArrayText(bytes));
        } else if (format == SegmentFormat::Hex) {
            body += HexLine(bytes) + "\n";
        } else {
            body += displaytools::CArrayText(bytes) + "\n";
        }
    }
    if (!form) {
        return body;
    }
    std::string comment =
        "/* Texts for seven-segment digits, one byte a position in the order sent";
    switch (*form) {
    case CForm::Header:
        comment += ".\n";
        break;
    case CForm::ExternHeader:
        comment += ":\n * their declarations, which one C file of the program defines "
                   "(displaycodes segments\n * --format=source).\n";
        break;
    case CForm::Source:
        comment += ":\n * the one definition of each table that its header declares "
                   "(displaycodes segments\n * --format=extern-header).\n";
        break;
    }
    comment += " * Written by `" + header.command + "`; do not edit.\n";
    comment += " * Wiring (segment=port bit): " + WiringText(wiring) + ".\n";
    comment += wiring.anode ? " * Common anode: a 0 bit lights its segment.\n"
                            : " * Common cathode: a 1 bit lights its segment.\n";
    comment += " */\n";
    return WrapOutput(*form, comment, body, header);
}

} // namespace displaycodes

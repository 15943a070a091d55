#include "convert/SegmentOutput.h"

#include "codeconv/core/DigitTable.h"

namespace displaycodes {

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
    std::string body;
    for (std::size_t m = 0; m < result.MessageCount(); ++m) {
        const std::span<const std::uint8_t> bytes = result.Codes(m);
        switch (format) {
        case SegmentFormat::CArray:
            body += codeconv::CArrayText(bytes) + "\n";
            break;
        case SegmentFormat::Hex:
            body += HexLine(bytes) + "\n";
            break;
        case SegmentFormat::Header:
            body += "\n/* " + CommentText(messages[m].text) + " */\n";
            body += "static const uint8_t " + header.prefix + messages[m].name +
                    "[] = " + codeconv::CArrayText(bytes) + ";\n";
            break;
        }
    }
    if (format != SegmentFormat::Header) {
        return body;
    }
    std::string out = "/* Texts for seven-segment digits, one byte a position in the order sent.\n"
                      " * Written by `" +
                      header.command + "`; do not edit.\n";
    out += " * Wiring (segment=port bit): " + WiringText(wiring) + ".\n";
    out += wiring.anode ? " * Common anode: a 0 bit lights its segment.\n"
                        : " * Common cathode: a 1 bit lights its segment.\n";
    out +=
        " */\n#ifndef " + header.guard + "\n#define " + header.guard + "\n\n#include <stdint.h>\n";
    out += body;
    out += "\n#endif /* " + header.guard + " */\n";
    return out;
}

} // namespace displaycodes

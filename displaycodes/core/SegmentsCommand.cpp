#include "core/Commands.h"

#include "core/DigitTable.h"
#include "core/FileSystem.h"
#include "core/LcdOutput.h"
#include "core/MessagesFile.h"
#include "core/SegmentText.h"
#include "core/SettingsFile.h"
#include "core/Unicode.h"

namespace displaycodes {

namespace {

enum class SegmentFormat { CArray, Hex, Header };

// "a=3 b=0 ... dp=7", a segment on several bits as "g=6+7", one driven by none as "g=-".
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

std::string BlankText(char32_t c) {
    return CharacterName(c) + " has no seven-segment glyph; written as a blank position";
}

} // namespace

CommandOutput RunSegmentsCommand(const CommandOptions& options, const InputReader& readInput) {
    CommandOutput output;
    SegmentFormat format = SegmentFormat::CArray;
    if (options.format == "hex") {
        format = SegmentFormat::Hex;
    } else if (options.format == "header") {
        format = SegmentFormat::Header;
    } else if (!options.format.empty() && options.format != "c-array") {
        output.error =
            "invalid format '" + options.format + "' for segments (choose c-array, hex or header)";
        return output;
    }
    if (auto error = PrefixError(options.prefix)) {
        output.error = std::move(error);
        return output;
    }
    if (!options.wiring.empty() && !options.settings.empty()) {
        output.error = "--wiring and --settings exclude each other";
        return output;
    }
    if (options.anode && options.cathode) {
        output.error = "--anode and --cathode exclude each other";
        return output;
    }

    SegmentWiring wiring = kDefaultWiring;
    const bool fromSettings = !options.settings.empty();
    if (fromSettings) {
        const std::optional<segpick::Settings> settings =
            segpick::LoadSettingsFile(options.settings);
        if (!settings) {
            output.error = "cannot read settings file '" + options.settings + "'";
            return output;
        }
        wiring = WiringFromSettings(*settings);
    } else if (!options.wiring.empty()) {
        Parsed<SegmentWiring> parsed = ParseWiring(options.wiring);
        if (!parsed.value) {
            output.error = parsed.error;
            return output;
        }
        wiring = *parsed.value;
    }
    if (options.anode) {
        wiring.anode = true;
    }
    if (options.cathode) {
        wiring.anode = false;
    }

    std::optional<PositionOrder> order;
    if (!options.positions.empty()) {
        Parsed<PositionOrder> parsed = ParsePositions(options.positions);
        if (!parsed.value) {
            output.error = parsed.error;
            return output;
        }
        order = std::move(parsed.value);
    }

    if (options.digits) {
        if (!options.texts.empty() || !options.input.empty()) {
            output.error = "--digits takes no texts";
            return output;
        }
        if (format != SegmentFormat::CArray) {
            output.error = "--digits prints a C array; --format does not apply";
            return output;
        }
        output.content = DigitsLine(wiring, fromSettings) + "\n";
        return output;
    }

    MessagesInput input = ReadMessages(options, readInput);
    if (input.error) {
        output.error = std::move(input.error);
        return output;
    }
    if (format == SegmentFormat::Header) {
        if (auto clash = CheckNames(input.messages, options.prefix, {})) {
            output.error = DiagnosticText(*clash, "");
            return output;
        }
    }

    std::string body;
    for (const Message& message : input.messages) {
        const TextPositions positions = SplitPositions(message.text);
        for (const BlankCharacter& blank : positions.blanks) {
            output.warnings.push_back(
                Diagnostic{SourcePlace{message.place.source, message.place.line,
                                       message.place.column + blank.index},
                           BlankText(blank.character)});
        }
        std::vector<std::uint8_t> bytes = PortBytes(positions.lit, wiring);
        if (order) {
            const std::string problem = CheckPositions(*order, bytes.size());
            if (!problem.empty()) {
                output.error = DiagnosticText(Diagnostic{message.place, problem}, "");
                return output;
            }
            bytes = InSendingOrder(bytes, *order);
        }
        switch (format) {
        case SegmentFormat::CArray:
            body += codeconv::CArrayText(bytes) + "\n";
            break;
        case SegmentFormat::Hex:
            body += HexLine(bytes) + "\n";
            break;
        case SegmentFormat::Header:
            if (bytes.empty()) {
                output.error =
                    DiagnosticText(Diagnostic{message.place, "an empty text makes no C array"}, "");
                return output;
            }
            body += "\n/* " + CommentText(message.text) + " */\n";
            body += "static const uint8_t " + options.prefix + message.name +
                    "[] = " + codeconv::CArrayText(bytes) + ";\n";
            break;
        }
    }
    if (format != SegmentFormat::Header) {
        output.content = std::move(body);
        return output;
    }

    std::vector<std::string> shown{"--wiring=" + options.wiring};
    if (options.wiring.empty()) {
        shown.clear();
    }
    if (fromSettings) {
        shown.emplace_back("--settings");
    }
    if (options.anode) {
        shown.emplace_back("--anode");
    }
    if (options.cathode) {
        shown.emplace_back("--cathode");
    }
    if (order) {
        shown.push_back("--positions=" + options.positions);
    }
    if (!options.prefix.empty()) {
        shown.push_back("--prefix=" + options.prefix);
    }
    const std::string guard = options.output.empty()
                                  ? "DISPLAYCODES_" + GuardFromPath(options.prefix + "SEGMENTS_H")
                                  : GuardFromPath(options.output);
    std::string& out = output.content;
    out = "/* Texts for seven-segment digits, one byte a position in the order sent.\n"
          " * Written by `" +
          CommandLineText("segments", shown) + "`; do not edit.\n";
    out += " * Wiring (segment=port bit): " + WiringText(wiring) + ".\n";
    out += wiring.anode ? " * Common anode: a 0 bit lights its segment.\n"
                        : " * Common cathode: a 1 bit lights its segment.\n";
    out += " */\n#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n";
    out += body;
    out += "\n#endif /* " + guard + " */\n";
    return output;
}

} // namespace displaycodes

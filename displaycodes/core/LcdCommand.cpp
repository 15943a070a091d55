/*
 * Runs the lcd and rom commands, turning checked options into finished output text. The lcd path
 * checks its options before it reads any input, then converts all messages together and formats
 * the result; each failure returns early with only the error set. The rom path needs no messages
 * and prints either a table of the ROM or a C array for a test screen. Writing the output is left
 * to the caller.
 */
#include "core/Commands.h"

#include "core/Files.h"
#include "core/LcdConvert.h"
#include "core/LcdOutput.h"
#include "core/MessagesFile.h"
#include "core/Rom.h"
#include "core/Unicode.h"

#include "core/HexText.h"

namespace displaycodes {

namespace {

constexpr std::string_view kNoName = "\u25A1"; // □ where the table names no character

// Gives one line a code: the code, its character and its code points, parted by tabs. Both tabs
// are written for blank cells too, so every line has the same three columns.
std::string RomTable(RomName rom) {
    std::string out;
    const auto cells = RomCells(rom);
    for (std::size_t code = 0; code < cells.size(); ++code) {
        const RomCell& cell = cells[code];
        out += codeconv::HexText(static_cast<std::uint8_t>(code));
        out += '\t';
        // Codes below 0x10 belong to the custom characters, so the table leaves them blank
        // whatever the cell holds.
        const bool blank = code < 0x10 || cell.status == RomStatus::Blank;
        if (!blank) {
            out += ToUtf8(cell.text);
        }
        out += '\t';
        if (!blank) {
            // A cell may stand for several code points; they are listed with a space between, and
            // none before the first.
            for (std::size_t i = 0; i < cell.text.size(); ++i) {
                out += (i == 0 ? "" : " ") + CodePointName(cell.text[i]);
            }
        }
        out += '\n';
    }
    return out;
}

std::string RomTestScreen(RomName rom) {
    const auto cells = RomCells(rom);
    const std::string name(RomNameText(rom));
    std::string out =
        "/* A test screen: send the codes 16 to a line and compare each line with its\n"
        " * comment, which gives what the " +
        name + " ROM shows there (" + std::string(kNoName) +
        ": no named or no sure character). */\n";
    out += "static const uint8_t rom_test_screen[240] = {\n";
    // Rows run from 0x10 to 0xF0, 15 rows of 16 codes, which makes the 240 elements declared
    // above. A change of the start must change that size too.
    for (std::size_t row = 0x10; row < 0x100; row += 0x10) {
        out += "    /* ";
        for (std::size_t code = row; code < row + 0x10; ++code) {
            const RomCell& cell = cells[code];
            out += IsUsable(cell) ? CommentText(cell.text) : std::string(kNoName);
        }
        // Three spaces here and the one before each code indent the row by four.
        out += " */\n   ";
        for (std::size_t code = row; code < row + 0x10; ++code) {
            out += " " + codeconv::HexText(static_cast<std::uint8_t>(code)) + ",";
        }
        out += '\n';
    }
    out += "};\n";
    return out;
}

} // namespace

CommandOutput RunLcdCommand(const CommandOptions& options, const InputReader& readInput) {
    CommandOutput output;
    const std::optional<RomName> rom = ParseRomName(options.rom);
    if (!rom) {
        output.error = "invalid ROM '" + options.rom + "' (choose cyrillic, a00 or a02)";
        return output;
    }
    const std::optional<LcdFormat> format =
        ParseLcdFormat(options.format.empty() ? "c-string" : options.format);
    if (!format) {
        output.error = "invalid format '" + options.format +
                       "' for lcd (choose c-string, c-array, hex or header)";
        return output;
    }
    if (auto error = PrefixError(options.prefix)) {
        output.error = std::move(error);
        return output;
    }
    MessagesInput input = ReadMessages(options, readInput);
    if (input.error) {
        output.error = std::move(input.error);
        return output;
    }
    // Only a header declares names, so the other formats skip this check. The array of custom
    // characters takes a name as well: with the prefix "ui_" a message must not clash with
    // "ui_cgram".
    if (*format == LcdFormat::Header) {
        if (auto clash = CheckNames(input.messages, options.prefix, {options.prefix + "cgram"})) {
            output.error = DiagnosticText(*clash, "");
            return output;
        }
    }

    LcdOptions lcd;
    lcd.rom = *rom;
    lcd.lookalikes = !options.noLookalikes;
    lcd.cgram = !options.noCgram;
    LcdResult result = ConvertLcd(input.messages, lcd);

    HeaderInfo header;
    header.prefix = options.prefix;
    // Without an output file the guard is built from the prefix, so headers with different
    // prefixes can get different guards; otherwise it follows the output path.
    header.guard = options.output.empty()
                       ? "DISPLAYCODES_" + GuardFromPath(options.prefix + "LCD_H")
                       : GuardFromPath(options.output);
    // The ROM is always shown, even when it is the default, while the other options appear only
    // when they were given. The order is fixed here and not taken from the command line.
    std::vector<std::string> shown{"--rom=" + options.rom};
    if (options.noLookalikes) {
        shown.emplace_back("--no-lookalikes");
    }
    if (options.noCgram) {
        shown.emplace_back("--no-cgram");
    }
    if (!options.prefix.empty()) {
        shown.push_back("--prefix=" + options.prefix);
    }
    header.command = CommandLineText("lcd", shown);
    output.content = FormatLcd(result, input.messages, *format, header);
    // The size must not be zero here, or the last code would come out as 0x07. Three custom
    // characters give 0x08 + 3 - 1 = 0x0A, so the note names 0x08-0x0A. A header needs no note, as
    // it carries the dots itself.
    if (!result.cgram.empty() && *format != LcdFormat::Header) {
        output.notes.push_back(
            "codes 0x08-0x" +
            codeconv::HexDigits(static_cast<std::uint8_t>(kCgramMirror + result.cgram.size() - 1)) +
            " are custom characters; --format=header gives their dots");
    }
    // The warnings are moved out last, after FormatLcd has read the whole result.
    output.warnings = std::move(result.warnings);
    return output;
}

CommandOutput RunRomCommand(const CommandOptions& options) {
    CommandOutput output;
    const std::optional<RomName> rom = ParseRomName(options.rom);
    if (!rom) {
        output.error = "invalid ROM '" + options.rom + "' (choose cyrillic, a00 or a02)";
        return output;
    }
    if (options.format.empty() || options.format == "table") {
        output.content = RomTable(*rom);
    } else if (options.format == "c-array") {
        output.content = RomTestScreen(*rom);
    } else {
        output.error = "invalid format '" + options.format + "' for rom (choose table or c-array)";
    }
    return output;
}

} // namespace displaycodes

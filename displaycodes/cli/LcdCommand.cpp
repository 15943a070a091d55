#include "cli/LcdCommand.h"

#include "cli/Choices.h"
#include "convert/LcdConvert.h"
#include "convert/MessagesFile.h"

#include "codeconv/core/HexText.h"

#include <CLI/CLI.hpp>

namespace displaycodes {

CLI::App* AddLcdCommand(CLI::App& app, LcdCommandOptions& options) {
    CLI::App* command = app.add_subcommand("lcd");
    AddInputOptions(*command, options.input, options.output);
    AddOutputOptions(*command, options.output);
    command->add_option("--format", options.format)
        ->transform(Choices<LcdFormat>("format",
                                       {{"c-string", LcdFormat::CString},
                                        {"c-array", LcdFormat::CArray},
                                        {"hex", LcdFormat::Hex},
                                        {"header", LcdFormat::Header}},
                                       " for lcd (choose c-string, c-array, hex or header)"));
    AddPrefixOption(*command, options.prefix);
    AddRomOption(*command, options.rom);
    command->add_flag("--no-lookalikes", options.noLookalikes);
    command->add_flag("--no-cgram", options.noCgram);
    return command;
}

CommandOutput RunLcdCommand(const LcdCommandOptions& options, const InputReader& readInput) {
    CommandOutput output;
    MessagesInput input = ReadMessages(options.input, readInput);
    if (input.error) {
        output.error = std::move(input.error);
        return output;
    }
    if (options.format == LcdFormat::Header) {
        if (auto clash = CheckNames(input.messages, options.prefix, {options.prefix + "cgram"})) {
            output.error = DiagnosticText(*clash, "");
            return output;
        }
    }

    LcdOptions lcd;
    lcd.rom = options.rom;
    lcd.lookalikes = !options.noLookalikes;
    lcd.cgram = !options.noCgram;
    LcdResult result = ConvertLcd(input.messages, input.screens, lcd);

    HeaderInfo header;
    header.prefix = options.prefix;
    header.guard = options.output.ToFile()
                       ? GuardFromPath(options.output.path)
                       : "DISPLAYCODES_" + GuardFromPath(options.prefix + "LCD_H");
    std::vector<std::string> shown{"--rom=" + std::string(RomNameText(options.rom))};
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
    output.content = FormatLcd(result, input.messages, options.format, header);
    std::size_t slots = 0;
    for (const ScreenPlan& plan : result.screens) {
        slots = std::max(slots, plan.cgram.size());
    }
    if (slots != 0 && options.format != LcdFormat::Header) {
        output.notes.push_back(
            "codes 0x08-0x" +
            codeconv::HexDigits(static_cast<std::uint8_t>(kCgramMirror + slots - 1)) +
            " are custom characters; --format=header gives their dots");
    }
    output.warnings = std::move(result.warnings);
    return output;
}

} // namespace displaycodes

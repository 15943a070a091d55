#include "cli/LcdCommand.h"

#include "cli/Choices.h"
#include "cli/Commands.h"
#include "lcd/LcdConvert.h"
#include "output/LcdJson.h"
#include "output/LcdOutput.h"

#include "codes/HexText.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace displaycodes {

void DeclareLcdCommand(CLI::App& command, LcdCommandOptions& options) {
    AddInputOptions(command, options.input, options.output);
    AddOutputOptions(command, options.output);
    command.add_option("--format", options.format)
        ->transform(Choices<LcdFormat>("format", kLcdFormatChoices, kLcdName));
    AddPrefixOption(command, options.prefix);
    AddHeaderOption(command, options.include);
    AddConversionOptions(command, options.conversion);
    command.add_option("--width", options.width)
        ->check(CLI::Validator(
            [](const std::string& value) -> std::string {
                const bool digits = !value.empty() && value.size() <= 2 &&
                                    value.find_first_not_of("0123456789") == std::string::npos;
                if (digits && std::stoul(value) >= 1 && std::stoul(value) <= kMaxWidth) {
                    return {};
                }
                return "invalid width '" + value + "' (choose a number from 1 to " +
                       std::to_string(kMaxWidth) + ")";
            },
            ""));
}

CommandOutput RunLcdCommand(const LcdCommandOptions& options, const InputReader& readInput) {
    CommandOutput output;
    const std::optional<CForm> form = CFormOf(options.format);
    if (auto error = CheckHeaderOption(form, options.include)) {
        output.error = std::move(error);
        return output;
    }
    if (auto error = OutputIsAnInputError(options.output, options.input)) {
        output.error = std::move(error);
        return output;
    }
    // The converter checks the texts as it reads them: one pass over them fewer.
    MessagesInput input = ReadMessages(options.input, readInput, TextCheck::Later);
    if (input.error) {
        output.error = std::move(input.error);
        return output;
    }
    HeaderInfo header;
    header.prefix = options.prefix;
    header.include = options.include;
    header.guardStem = OutputGuardStem(options.output, options.prefix, "LCD_H");
    const ConversionOptions& conversion = options.conversion;
    if (conversion.screenPerMessage) {
        MakeScreenPerMessage(input);
    }
    LcdOptions lcd = ToLcdOptions(conversion);
    lcd.width = options.width;
    // The messages and the result outlive the command, for the output made as it is written.
    auto shared =
        std::make_shared<std::pair<MessageList, LcdResult>>(std::move(input.messages), LcdResult{});
    LcdResult& result = shared->second;
    result = ConvertLcd(shared->first, input.screens, lcd);
    if (result.error) {
        output.error = DiagnosticText(*result.error, "");
        return output;
    }
    // The screens' names too make names in a header.
    if (form) {
        const std::vector<OwnName> own = LcdOwnNames(options.prefix, input.screens);
        if (auto clash = CheckHeaderNames(shared->first, options.prefix, own, header.guardStem)) {
            output.error = std::move(clash);
            return output;
        }
    }
    output.warnings = MergeWarnings(std::move(input.warnings), std::move(result.warnings));
    result.warnings.clear();
    if (options.format == LcdFormat::Json) {
        const LcdJsonInfo info{lcd, conversion.screenPerMessage};
        output.write = [shared, info, warnings = output.warnings](TextOut& out) {
            WriteLcdJson(shared->second, shared->first, warnings, info, out);
        };
        return output;
    }
    if (options.format == LcdFormat::CArray) {
        if (auto empty = CheckNoEmptyArray(shared->first, result.ends)) {
            output.error = std::move(empty);
            return output;
        }
    }

    std::vector<std::string> shown{"--rom=" + std::string(RomNameText(conversion.rom))};
    if (conversion.noLookalikes) {
        shown.emplace_back("--no-lookalikes");
    }
    if (conversion.noCgram) {
        shown.emplace_back("--no-cgram");
    }
    if (conversion.noFallbacks) {
        shown.emplace_back("--no-fallbacks");
    }
    if (conversion.screenPerMessage) {
        shown.emplace_back("--screen-per-message");
    }
    if (options.width != 0) {
        shown.push_back("--width=" + std::to_string(options.width));
    }
    if (!options.prefix.empty()) {
        shown.push_back("--prefix=" + options.prefix);
    }
    header.command = CommandLineText(kLcdName, shown);
    output.write = [shared, format = options.format, header](TextOut& out) {
        WriteLcd(shared->second, shared->first, format, header, out);
    };
    std::size_t slots = 0;
    for (const ScreenPlan& plan : result.screens) {
        slots = std::max(slots, plan.cgram.size());
    }
    if (slots != 0 && !form) {
        output.notes.push_back(
            "codes 0x08-0x" +
            displaytools::HexDigits(static_cast<std::uint8_t>(kCgramMirror + slots - 1)) +
            " are custom characters; --format=header gives their dots");
    }
    return output;
}

} // namespace displaycodes

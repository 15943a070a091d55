#include "cli/SegmentsCommand.h"

#include "cli/Choices.h"
#include "cli/Commands.h"
#include "output/CNames.h"
#include "output/SegmentOutput.h"
#include "segments/SegmentText.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace displaycodes {

namespace {

// The options as the header's comment records them, in a fixed order.
std::vector<std::string> SegmentsCommandLineOptions(const SegmentsCommandOptions& options) {
    std::vector<std::string> commandOptions;
    const WiringOptions& wiring = options.wiring;
    if (!wiring.wiring.empty()) {
        commandOptions.push_back("--wiring=" + wiring.wiring);
    }
    if (!wiring.settings.empty()) {
        commandOptions.emplace_back("--settings");
    }
    if (wiring.anode) {
        commandOptions.emplace_back("--anode");
    }
    if (wiring.cathode) {
        commandOptions.emplace_back("--cathode");
    }
    if (!wiring.positions.empty()) {
        commandOptions.push_back("--positions=" + wiring.positions);
    }
    if (!options.prefix.empty()) {
        commandOptions.push_back("--prefix=" + options.prefix);
    }
    return commandOptions;
}

HeaderInfo SegmentsHeaderInfo(const SegmentsCommandOptions& options) {
    return CommandHeaderInfo(kSegmentsName, options.output, options.prefix, options.include,
                             "SEGMENTS_H", SegmentsCommandLineOptions(options));
}

// --digits: the table of the digits 0-F, which takes no texts and no other format.
CommandOutput DigitsOutput(const SegmentsCommandOptions& options, const ChosenWiring& chosen,
                           CommandOutput output) {
    if (!options.input.texts.empty() ||
        (options.input.given != nullptr && options.input.given->count() > 0)) {
        output.error = "--digits takes no texts";
        return output;
    }
    if (options.format != SegmentFormat::CArray || !options.include.empty()) {
        output.error = "--digits prints a C array; --format and --header do not apply";
        return output;
    }
    output.write = [line = DigitsLine(chosen.wiring, chosen.fromSettings) + "\n"](TextOut& out) {
        out.buffer += line;
    };
    return output;
}

// The texts and their bytes, which outlive the command for the output made as it is written.
// Seven-segment texts are short: the command holds them as they are.
struct Converted {
    std::vector<Message> messages;
    SegmentResult result;
};

} // namespace

void DeclareSegmentsCommand(CLI::App& command, SegmentsCommandOptions& options) {
    AddInputOptions(command, options.input, options.output);
    AddOutputOptions(command, options.output);
    command.add_option("--format", options.format)
        ->transform(
            Choices<SegmentFormat>("format", FormatChoices<SegmentFormat>(), kSegmentsName));
    AddPrefixOption(command, options.prefix);
    AddHeaderOption(command, options.include);
    AddWiringOptions(command, options.wiring);
    command.add_flag("--digits", options.digits);
}

CommandOutput RunSegmentsCommand(const SegmentsCommandOptions& options,
                                 const InputReader& readInput) {
    CommandOutput output;
    const auto fail = [&output](std::string error) {
        output.error = std::move(error);
        return std::move(output);
    };
    if (auto error = OutputIsAnInputError(options.output, options.input, options.wiring.settings)) {
        return fail(std::move(*error));
    }
    ChosenWiring chosen = ChooseWiring(options.wiring);
    if (chosen.warning) {
        output.warnings.push_back(std::move(*chosen.warning));
    }
    if (chosen.error) {
        return fail(std::move(*chosen.error));
    }
    if (options.digits) {
        return DigitsOutput(options, chosen, std::move(output));
    }
    const FormatRow& format = RowOf(options.format);
    if (auto error = CheckHeaderOption(format.form, options.include)) {
        return fail(std::move(*error));
    }
    MessagesInput input = ReadMessages(options.input, readInput);
    if (input.error) {
        return fail(std::move(*input.error));
    }
    output.warnings.insert(output.warnings.end(), input.warnings.begin(), input.warnings.end());
    auto converted = std::make_shared<Converted>(Converted{input.messages.ToVector(), {}});
    SegmentResult& result = converted->result;
    result = ConvertSegments(converted->messages, chosen.wiring, chosen.order);
    HeaderInfo header = SegmentsHeaderInfo(options);
    // A name comes before a text whose positions the order does not fit, which comes before an
    // empty text: a conversion that stopped has no ends past it.
    CheckedOutput checked =
        CheckOutput(input.messages, input.screens, {format, options.prefix, {}, header.guardStem},
                    format.arrays && !result.error ? FirstEmptyMessage(result.ends) : std::nullopt);
    if (checked.nameError) {
        return fail(std::move(*checked.nameError));
    }
    if (result.error) {
        return fail(DiagnosticText(*result.error, ""));
    }
    if (checked.emptyArray) {
        return fail(std::move(*checked.emptyArray));
    }
    output.warnings.insert(output.warnings.end(), result.warnings.begin(), result.warnings.end());
    header.input = checked.input;
    output.write = [converted, format = options.format, header,
                    wiring = chosen.wiring](TextOut& out) {
        WriteSegments(converted->result, converted->messages, format, header, wiring, out);
    };
    return output;
}

} // namespace displaycodes

#include "cli/SegmentsCommand.h"

#include "cli/Choices.h"
#include "cli/Commands.h"
#include "segments/SegmentText.h"

#include <CLI/CLI.hpp>

namespace displaycodes {

namespace {

// The options as the header's comment records them.
std::vector<std::string> ShownOptions(const SegmentsCommandOptions& options) {
    std::vector<std::string> shown;
    const WiringOptions& wiring = options.wiring;
    if (!wiring.wiring.empty()) {
        shown.push_back("--wiring=" + wiring.wiring);
    }
    if (!wiring.settings.empty()) {
        shown.emplace_back("--settings");
    }
    if (wiring.anode) {
        shown.emplace_back("--anode");
    }
    if (wiring.cathode) {
        shown.emplace_back("--cathode");
    }
    if (!wiring.positions.empty()) {
        shown.push_back("--positions=" + wiring.positions);
    }
    if (!options.prefix.empty()) {
        shown.push_back("--prefix=" + options.prefix);
    }
    return shown;
}

} // namespace

void DeclareSegmentsCommand(CLI::App& command, SegmentsCommandOptions& options) {
    AddInputOptions(command, options.input, options.output);
    AddOutputOptions(command, options.output);
    command.add_option("--format", options.format)
        ->transform(Choices<SegmentFormat>("format", kSegmentFormatChoices, kSegmentsName));
    AddPrefixOption(command, options.prefix);
    AddHeaderOption(command, options.include);
    AddWiringOptions(command, options.wiring);
    command.add_flag("--digits", options.digits);
}

CommandOutput RunSegmentsCommand(const SegmentsCommandOptions& options,
                                 const InputReader& readInput) {
    CommandOutput output;
    if (auto error = OutputIsAnInputError(options.output, options.input, options.wiring.settings)) {
        output.error = std::move(error);
        return output;
    }
    ChosenWiring chosen = ChooseWiring(options.wiring);
    if (chosen.warning) {
        output.warnings.push_back(std::move(*chosen.warning));
    }
    if (chosen.error) {
        output.error = std::move(chosen.error);
        return output;
    }

    if (options.digits) {
        if (!options.input.texts.empty() ||
            (options.input.given != nullptr && options.input.given->count() > 0)) {
            output.error = "--digits takes no texts";
            return output;
        }
        if (options.format != SegmentFormat::CArray || !options.include.empty()) {
            output.error = "--digits prints a C array; --format and --header do not apply";
            return output;
        }
        output.content = DigitsLine(chosen.wiring, chosen.fromSettings) + "\n";
        return output;
    }

    const std::optional<CForm> form = CFormOf(options.format);
    if (auto error = CheckHeaderOption(form, options.include)) {
        output.error = std::move(error);
        return output;
    }
    MessagesInput input = ReadMessages(options.input, readInput);
    if (input.error) {
        output.error = std::move(input.error);
        return output;
    }
    output.warnings.insert(output.warnings.end(), input.warnings.begin(), input.warnings.end());
    HeaderInfo header;
    header.prefix = options.prefix;
    header.include = options.include;
    header.guardStem = OutputGuardStem(options.output, options.prefix, "SEGMENTS_H");
    if (form) {
        if (auto clash = CheckHeaderNames(input.messages, options.prefix, {}, header.guardStem)) {
            output.error = std::move(clash);
            return output;
        }
    }
    // Seven-segment texts are short: the command holds them as they are.
    const std::vector<Message> messages = input.messages.ToVector();
    SegmentResult result = ConvertSegments(messages, chosen.wiring, chosen.order);
    if (result.error) {
        output.error = DiagnosticText(*result.error, "");
        return output;
    }
    // Every format but hex writes each text as a C array.
    if (options.format != SegmentFormat::Hex) {
        if (auto empty = CheckNoEmptyArray(input.messages, result.ends)) {
            output.error = std::move(empty);
            return output;
        }
    }
    output.warnings.insert(output.warnings.end(), result.warnings.begin(), result.warnings.end());

    header.command = CommandLineText(kSegmentsName, ShownOptions(options));
    output.content = FormatSegments(result, messages, options.format, header, chosen.wiring);
    return output;
}

} // namespace displaycodes

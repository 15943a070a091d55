#include "cli/SegmentsCommand.h"

#include "cli/Choices.h"
#include "cli/Commands.h"
#include "output/CNames.h"
#include "output/SegmentOutput.h"
#include "segments/SegmentText.h"

#include "codes/HexText.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    if (options.digits) {
        commandOptions.emplace_back("--digits");
    }
    if (!options.prefix.empty()) {
        commandOptions.push_back("--prefix=" + options.prefix);
    }
    return commandOptions;
}

// One output of a run: its format, its file (empty for standard output) and the header that a
// source includes.
struct OneOutput {
    SegmentFormat format;
    std::string path;
    std::string include;
};

// What the run writes: with --header-output and --source-output the pair, else the one output
// of --format.
std::vector<OneOutput> Outputs(const SegmentsCommandOptions& options) {
    if (options.files.Given()) {
        return {{SegmentFormat::ExternHeader, options.files.header, {}},
                {SegmentFormat::Source, options.files.source,
                 SourceInclude(options.files, options.include)}};
    }
    return {{options.format, options.output.ToFile() ? options.output.path : std::string(),
             options.include}};
}

// The texts and their bytes, which outlive the command for the output made as it is written.
struct Converted {
    MessageList messages;
    SegmentResult result;
};

// The output of converted texts in each format the run writes, once their names pass the checks
// of every one.
CommandOutput TextsOutput(const SegmentsCommandOptions& options, const ChosenWiring& chosen,
                          const MessagesInput& input, const std::shared_ptr<Converted>& converted,
                          CommandOutput output) {
    const SegmentResult& result = converted->result;
    std::vector<FileOutput> made;
    std::optional<std::string> emptyArray;
    for (const OneOutput& one : Outputs(options)) {
        const FormatRow& format = RowOf(one.format);
        HeaderInfo header = CommandHeaderInfo(kSegmentsName, one.path, options.prefix, one.include,
                                              "SEGMENTS_H", SegmentsCommandLineOptions(options));
        // A name comes before a text whose positions the order does not fit, which comes before
        // an empty text: a conversion that stopped has no ends past it.
        CheckedOutput checked = CheckOutput(
            input.messages, input.screens, {format, options.prefix, {}, header.guardStem},
            format.arrays && !result.error ? FirstEmptyMessage(result.ends) : std::nullopt);
        if (checked.nameError) {
            output.error = std::move(*checked.nameError);
            return output;
        }
        emptyArray = emptyArray ? emptyArray : std::move(checked.emptyArray);
        header.input = checked.input;
        made.push_back(
            {one.path,
             [converted, format = one.format, header, wiring = chosen.wiring](TextOut& out) {
                 WriteSegments(converted->result, converted->messages, format, header, wiring, out);
             }});
    }
    if (result.error) {
        output.error = DiagnosticText(*result.error, "");
    } else if (emptyArray) {
        output.error = std::move(*emptyArray);
    }
    if (output.error) {
        return output;
    }
    AppendWarnings(result.warnings, result.warningsNotKept, output);
    if (options.files.Given()) {
        output.files = std::move(made);
    } else {
        output.write = std::move(made.front().write);
    }
    return output;
}

// --digits: the table of the digits 0-F, which takes no texts. In any format but the default
// it is one message named "digits", so a header holds it as <prefix>digits[16].
CommandOutput DigitsOutput(const SegmentsCommandOptions& options, const ChosenWiring& chosen,
                           CommandOutput output) {
    if (!options.input.texts.empty() ||
        (options.input.given != nullptr && options.input.given->count() > 0)) {
        output.error = "--digits takes no texts";
        return output;
    }
    const displaytools::DigitCodes table = DigitTable(chosen.wiring, chosen.fromSettings);
    if (options.format == SegmentFormat::CArray && !options.files.Given()) {
        output.write = [line = displaytools::CArrayText(table) + "\n"](TextOut& out) {
            out.buffer += line;
        };
        return output;
    }
    Message digits{"digits", U"0123456789ABCDEF", SourcePlace{}};
    auto converted =
        std::make_shared<Converted>(Converted{MessageList(std::vector<Message>{digits}), {}});
    converted->result.bytes.assign(table.begin(), table.end());
    converted->result.ends.push_back(static_cast<std::uint32_t>(table.size()));
    MessagesInput input;
    input.messages = MessageList(std::vector<Message>{digits});
    return TextsOutput(options, chosen, input, converted, std::move(output));
}

// The usage error of --header-output and --source-output: beside -o or --format, two outputs
// that are one file, an output that is an input, the name the source would include.
std::optional<std::string> BuildFilesError(const SegmentsCommandOptions& options) {
    if (!options.files.Given()) {
        return std::nullopt;
    }
    if (auto error = BuildOutputsError(options.files, options.input, options.wiring.settings)) {
        return error;
    }
    std::string error = HeaderNameError(SourceInclude(options.files, options.include));
    return error.empty() ? std::nullopt : std::optional<std::string>(std::move(error));
}

} // namespace

void DeclareSegmentsCommand(CLI::App& command, SegmentsCommandOptions& options) {
    AddInputOptions(command, options.input, options.output);
    AddOutputOptions(command, options.output);
    CLI::Option* format = command.add_option("--format", options.format)
                              ->transform(Choices<SegmentFormat>(
                                  "format", FormatChoices<SegmentFormat>(), kSegmentsName));
    AddPrefixOption(command, options.prefix);
    AddHeaderOption(command, options.include);
    AddWiringOptions(command, options.wiring);
    command.add_flag("--digits", options.digits);
    AddBuildOutputOptions(*command.add_option_group("build files"), options.files, false,
                          {options.output.given, format});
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
    if (auto error = BuildFilesError(options)) {
        return fail(std::move(*error));
    }
    ChosenWiring chosen = ChooseWiring(options.wiring);
    if (chosen.warning) {
        output.warnings.push_back(std::move(*chosen.warning));
    }
    if (chosen.error) {
        return fail(std::move(*chosen.error));
    }
    if (auto error = options.files.Given()
                         ? std::nullopt
                         : CheckHeaderOption(RowOf(options.format).form, options.include)) {
        return fail(std::move(*error));
    }
    if (options.digits) {
        return DigitsOutput(options, chosen, std::move(output));
    }
    MessagesInput input = ReadMessages(options.input, readInput);
    if (input.error) {
        return fail(std::move(*input.error));
    }
    AppendWarnings(input.warnings, input.warningsNotKept, output);
    auto converted = std::make_shared<Converted>(Converted{input.messages, {}});
    converted->result = ConvertSegmentList(converted->messages, chosen.wiring, chosen.order);
    return TextsOutput(options, chosen, input, converted, std::move(output));
}

} // namespace displaycodes

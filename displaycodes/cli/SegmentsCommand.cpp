#include "cli/SegmentsCommand.h"

#include "cli/Choices.h"
#include "convert/SegmentText.h"

#include "segpick/core/FileSystem.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace displaycodes {

namespace {

// The wiring and polarity the options give: a segpick settings file, a --wiring list or the
// default, then --anode or --cathode over either.
struct ChosenWiring {
    SegmentWiring wiring = kDefaultWiring;
    bool fromSettings = false;
    std::optional<Diagnostic> warning;
    std::optional<std::string> error;
};

ChosenWiring ChooseWiring(const SegmentsCommandOptions& options) {
    ChosenWiring chosen;
    if (!options.settings.empty()) {
        const std::optional<segpick::Settings> settings =
            segpick::LoadSettingsFile(options.settings);
        if (!settings) {
            chosen.error = "cannot read settings file '" + options.settings + "'";
            return chosen;
        }
        chosen.wiring = WiringFromSettings(*settings);
        chosen.fromSettings = true;
        if (std::all_of(chosen.wiring.masks.begin(), chosen.wiring.masks.end(),
                        [](std::uint8_t mask) { return mask == 0; })) {
            chosen.warning = Diagnostic{SourcePlace{KeepSourceName(options.settings), 1, 1},
                                        "the settings file drives no segment; every position "
                                        "is written with all segments off"};
        }
    } else if (!options.wiring.empty()) {
        Parsed<SegmentWiring> parsed = ParseWiring(options.wiring);
        if (!parsed.value) {
            chosen.error = parsed.error;
            return chosen;
        }
        chosen.wiring = *parsed.value;
    }
    if (options.anode) {
        chosen.wiring.anode = true;
    }
    if (options.cathode) {
        chosen.wiring.anode = false;
    }
    return chosen;
}

// The options as the header's comment records them.
std::vector<std::string> ShownOptions(const SegmentsCommandOptions& options) {
    std::vector<std::string> shown;
    if (!options.wiring.empty()) {
        shown.push_back("--wiring=" + options.wiring);
    }
    if (!options.settings.empty()) {
        shown.emplace_back("--settings");
    }
    if (options.anode) {
        shown.emplace_back("--anode");
    }
    if (options.cathode) {
        shown.emplace_back("--cathode");
    }
    if (!options.positions.empty()) {
        shown.push_back("--positions=" + options.positions);
    }
    if (!options.prefix.empty()) {
        shown.push_back("--prefix=" + options.prefix);
    }
    return shown;
}

} // namespace

CLI::App* AddSegmentsCommand(CLI::App& app, SegmentsCommandOptions& options) {
    CLI::App* command = app.add_subcommand("segments");
    AddInputOptions(*command, options.input, options.output);
    AddOutputOptions(*command, options.output);
    command->add_option("--format", options.format)
        ->transform(Choices<SegmentFormat>("format",
                                           {{"c-array", SegmentFormat::CArray},
                                            {"hex", SegmentFormat::Hex},
                                            {"header", SegmentFormat::Header},
                                            {"extern-header", SegmentFormat::ExternHeader},
                                            {"source", SegmentFormat::Source}},
                                           " for segments (choose c-array, hex, header, "
                                           "extern-header or source)"));
    AddPrefixOption(*command, options.prefix);
    AddHeaderOption(*command, options.include);
    CLI::Option* wiring =
        command->add_option("--wiring", options.wiring)->check(NotEmpty("wiring"));
    CLI::Option* settings =
        command->add_option("--settings", options.settings)->check(NotEmpty("settings file name"));
    wiring->excludes(settings);
    CLI::Option* anode = command->add_flag("--anode", options.anode);
    CLI::Option* cathode = command->add_flag("--cathode", options.cathode);
    anode->excludes(cathode);
    command->add_flag("--digits", options.digits);
    command->add_option("--positions", options.positions)->check(NotEmpty("positions"));
    return command;
}

CommandOutput RunSegmentsCommand(const SegmentsCommandOptions& options,
                                 const InputReader& readInput) {
    CommandOutput output;
    if (auto error = OutputIsAnInputError(options.output, options.input, options.settings)) {
        output.error = std::move(error);
        return output;
    }
    ChosenWiring chosen = ChooseWiring(options);
    if (chosen.error) {
        output.error = std::move(chosen.error);
        return output;
    }
    if (chosen.warning) {
        output.warnings.push_back(std::move(*chosen.warning));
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
    SegmentResult result = ConvertSegments(input.messages, chosen.wiring, order);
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

    header.command = CommandLineText("segments", ShownOptions(options));
    output.content = FormatSegments(result, input.messages, options.format, header, chosen.wiring);
    return output;
}

} // namespace displaycodes

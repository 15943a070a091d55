/*
 * Lets one run write a header, a source and a preview to separate files, and rejects combinations
 * of them that clash. AddBuildOutputOptions binds the options to a BuildOutputs, which must
 * therefore outlive the parse; a validator on each rejects a bad name while parsing.
 * BuildOutputsError then compares the paths with each other, with the options they exclude and
 * with the files read, so it is meaningful once parsing has filled the fields. SourceInclude works
 * out the name that the source includes its header by.
 */
#include "cli/BuildOutputs.h"

#include "fileio/AtomicFile.h"

#include <CLI/CLI.hpp>

#include <array>
#include <filesystem>
#include <utility>

namespace displaycodes {

namespace {

// A file's name for one of the outputs: standard output takes one output only, which -o gives.
CLI::Validator OutputFile(std::string option) {
    return CLI::Validator(
        [option = std::move(option)](const std::string& value) -> std::string {
            if (value.empty()) {
                return "empty " + option + " file name";
            }
            if (value == "-") {
                return option +
                       " writes a file, not standard output ('-'): -o - with --format writes "
                       "one output there";
            }
            return {};
        },
        "");
}

// Whether two of the outputs would be one file: the same file where it is there already (links
// followed), or the same path spelled two ways where it is not.
bool OneFile(const std::string& first, const std::string& second) {
    if (displaytools::SameFile(first, second)) {
        return true;
    }
    std::error_code error;
    // The bytes are taken as UTF-8 through u8string, since a plain string would be read in the
    // system's code page on Windows. With both made absolute and normalized, "gen/../a.h" and
    // "a.h" compare equal though neither exists yet.
    const auto spelled = [&error](const std::string& path) {
        return std::filesystem::absolute(
                   std::filesystem::path(std::u8string(path.begin(), path.end())), error)
            .lexically_normal();
    };
    return spelled(first) == spelled(second);
}

} // namespace

bool BuildOutputs::Given() const {
    // previewPages needs no test here: its flag requires --preview-output, whose name cannot be
    // empty.
    return !header.empty() || !source.empty() || !preview.empty();
}

std::vector<CLI::Option*> AddBuildOutputOptions(CLI::App& command, BuildOutputs& outputs,
                                                bool preview,
                                                std::initializer_list<CLI::Option*> single) {
    CLI::Option* header = command.add_option("--header-output", outputs.header)
                              ->type_name("FILE")
                              ->check(OutputFile("--header-output"));
    CLI::Option* source = command.add_option("--source-output", outputs.source)
                              ->type_name("FILE")
                              ->check(OutputFile("--source-output"));
    // Needed both ways, so that either option alone fails the parse.
    header->needs(source);
    source->needs(header);
    std::vector<CLI::Option*> declared{header, source};
    if (preview) {
        CLI::Option* file = command.add_option("--preview-output", outputs.preview)
                                ->type_name("FILE")
                                ->check(OutputFile("--preview-output"));
        command.add_flag("--preview-pages", outputs.previewPages)->needs(file);
        declared.push_back(file);
    }
    // Kept for BuildOutputsError, which reads their counts after the parse; the command owns the
    // options, so it must still exist then.
    outputs.single.assign(single.begin(), single.end());
    return declared;
}

std::optional<std::string> BuildOutputsError(const BuildOutputs& outputs, const InputOptions& input,
                                             const std::string& settings) {
    const std::array<std::pair<const char*, const std::string*>, 3> files{{
        {"--header-output", &outputs.header},
        {"--source-output", &outputs.source},
        {"--preview-output", &outputs.preview},
    }};
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& [option, path] = files[i];
        // Also passes over the preview where the command never declared its option.
        if (path->empty()) {
            continue;
        }
        for (const CLI::Option* other : outputs.single) {
            if (other->count() > 0) {
                return other->get_name() + " and " + option + " exclude each other";
            }
        }
        // Looking back at earlier files compares each pair once: header "a.h" and source "./a.h"
        // give "--source-output './a.h' is the file of --header-output 'a.h'".
        for (std::size_t j = 0; j < i; ++j) {
            const auto& [earlier, earlierPath] = files[j];
            if (!earlierPath->empty() && OneFile(*earlierPath, *path)) {
                return std::string(option) + " '" + *path + "' is the file of " + earlier + " '" +
                       *earlierPath + "'";
            }
        }
        if (auto error = OutputIsAnInputError(*path, input, settings)) {
            return error;
        }
    }
    return std::nullopt;
}

std::string SourceInclude(const BuildOutputs& outputs, const std::string& include) {
    if (!include.empty()) {
        return include;
    }
    // Either separator ends the folder part: "gen/inc/tables.h" gives "tables.h", and a path
    // without one is returned whole.
    const std::size_t slash = outputs.header.find_last_of("/\\");
    return slash == std::string::npos ? outputs.header : outputs.header.substr(slash + 1);
}

} // namespace displaycodes

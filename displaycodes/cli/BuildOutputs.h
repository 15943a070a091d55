#pragma once

#include "cli/Command.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace displaycodes {

// The files of a firmware build's one run, each named by an option of its own: the header that
// declares the tables, the C file that defines them and, for lcd, the preview of the screens.
// All are made from one reading and one conversion of the messages, so a build prints each
// warning once and its files never disagree. An empty path is a file not asked for.
struct BuildOutputs {
    std::string header;        // --header-output=FILE: the extern-header form
    std::string source;        // --source-output=FILE: the source form, which includes the header
    std::string preview;       // --preview-output=FILE: its format from the name, as preview's -o
    bool previewPages = false; // --preview-pages: FILE is the first page, DIR/0001.EXT
    // The options of one output in a format (-o, --format), which the files exclude.
    std::vector<const CLI::Option*> single;

    [[nodiscard]] bool Given() const;
};

// --header-output and --source-output, each of which needs the other, and with `preview`
// --preview-output and --preview-pages, which needs it. Each excludes the options of `single` (-o
// and --format: one output in a format), which BuildOutputsError checks, so that the error names
// the first. The options declared.
std::vector<CLI::Option*> AddBuildOutputOptions(CLI::App& command, BuildOutputs& outputs,
                                                bool preview,
                                                std::initializer_list<CLI::Option*> single);

// The usage error of the files asked for: one beside -o or --format, two that are one file, or
// one that is a file the command reads (`settings` too). std::nullopt where there is none.
[[nodiscard]] std::optional<std::string> BuildOutputsError(const BuildOutputs& outputs,
                                                           const InputOptions& input,
                                                           const std::string& settings = {});

// The name the source includes its header by: --header=NAME where given, else the header's
// file name alone, since the two are written into one folder.
[[nodiscard]] std::string SourceInclude(const BuildOutputs& outputs, const std::string& include);

} // namespace displaycodes

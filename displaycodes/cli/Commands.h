#pragma once

#include "cli/Command.h"
#include "io/Files.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
} // namespace CLI

namespace displaycodes {

// The commands' names: each stands here alone, and the table, the help and the headers'
// comments take it from here.
inline constexpr std::string_view kLcdName = "lcd";
inline constexpr std::string_view kSegmentsName = "segments";
inline constexpr std::string_view kRomName = "rom";
inline constexpr std::string_view kPreviewName = "preview";

// One declared command: its options as the parser fills them, kept as declared so that a run
// can start from them again.
class DeclaredCommand {
public:
    DeclaredCommand() = default;
    DeclaredCommand(const DeclaredCommand&) = delete;
    DeclaredCommand& operator=(const DeclaredCommand&) = delete;
    virtual ~DeclaredCommand() = default;

    // The options back as declared.
    virtual void Reset() = 0;
    // Runs the command on its options and `texts`, the arguments after "--".
    [[nodiscard]] virtual CommandOutput Run(std::vector<std::string> texts,
                                            const InputReader& readInput) = 0;
    [[nodiscard]] virtual const OutputOptions& Output() const = 0;
};

// A row of the table of commands: all that the program knows of a command.
struct CommandRow {
    std::string_view name;
    std::string_view usage;   // what the help's usage line gives after the name
    std::string_view summary; // the help's line for it; "\n" continues it
    // Declares the command's options on `command`, made under the command's name.
    std::unique_ptr<DeclaredCommand> (*declare)(CLI::App& command);
};

// Every command, in the order the help lists them.
[[nodiscard]] std::span<const CommandRow> CommandTable();

} // namespace displaycodes

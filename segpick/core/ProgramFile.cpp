/*
 * Derives the program's title and its settings path from the path text alone: both functions find
 * the file name through NameStart, and no disk is touched.
 */
#include "core/ProgramFile.h"

#include "core/LowerCase.h"

namespace segpick {
namespace {

#if defined(_WIN32)
constexpr const char* kFolderSeparators = "/\\";
#else
constexpr const char* kFolderSeparators = "/";
#endif

// Where the file name starts: after the last folder separator.
[[nodiscard]] std::size_t NameStart(std::string_view path) {
    const auto slash = path.find_last_of(kFolderSeparators);
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace

std::string ApplicationTitle(std::string_view programPath) {
    std::string_view name = programPath.substr(NameStart(programPath));
    // With no dot, find gives npos and substr keeps the whole name.
    name = name.substr(0, name.find('.'));
    const std::size_t first = Utf8CharLength(name);
    return std::string(name.substr(0, first)) + LowerCaseUtf8(name.substr(first));
}

std::string SettingsPathFor(std::string_view programPath) {
    const std::size_t nameStart = NameStart(programPath);
    const auto dot = programPath.find_last_of('.');
    // A dot inside a folder name is no extension: in /opt/v1.2/tool the dot at 7 lies before the
    // name at 10, so .sav is appended.
    const bool hasExtension = dot != std::string_view::npos && dot >= nameStart;
    std::string path(programPath.substr(0, hasExtension ? dot : programPath.size()));
    return path + ".sav";
}

} // namespace segpick

#include "core/SettingsLocation.h"

#include "core/FileSystem.h"
#include "core/ProgramFile.h"

#include <string_view>
#include <vector>

namespace segpick {
namespace {

#if defined(_WIN32)
constexpr char kSeparator = '\\';

[[nodiscard]] bool IsAbsolute(const std::string& path) {
    auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
    const bool drive = path.size() >= 3 && path[1] == ':' && isSeparator(path[2]) &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    const bool share = path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
    return drive || share;
}

[[nodiscard]] std::size_t LastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

[[nodiscard]] bool MayKeepSettingsBeside(const std::string&) {
    return true;
}

// Windows works out "." and ".." from the text in every call, so only the separators at the end
// need to go.
[[nodiscard]] std::string FolderText(std::string path) {
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) {
        path.pop_back();
    }
    return path;
}
#else
constexpr char kSeparator = '/';

[[nodiscard]] bool IsAbsolute(const std::string& path) {
    return path.starts_with('/');
}

[[nodiscard]] std::size_t LastSeparator(const std::string& path) {
    return path.find_last_of('/');
}

// /usr is the system's read-only data: a file written there outlives the package that put the
// program there, even a purge of it.
[[nodiscard]] bool MayKeepSettingsBeside(const std::string& program) {
    return !program.starts_with("/usr/");
}

// An absolute folder with "." and ".." worked out from the text alone, doubled slashes merged
// and no slash at the end: "" for the root. Made folder by folder, "h/nothere/../cfg" would make
// "nothere" as well; worked out first, only the folders of the final path are made.
[[nodiscard]] std::string FolderText(const std::string& path) {
    std::vector<std::string_view> parts;
    std::string_view rest(path);
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    }
    std::string folder;
    for (const std::string_view part : parts) {
        folder.append(1, '/').append(part);
    }
    return folder;
}
#endif

} // namespace

SettingsLocation ChooseSettingsLocation(const LocationFacts& facts) {
    if (!IsAbsolute(facts.programPath)) {
        return {};
    }
    const std::string beside = SettingsPathFor(facts.programPath);
    const bool besideAllowed = MayKeepSettingsBeside(facts.programPath);
    if (besideAllowed && (facts.programFolderWritable || facts.besideFileWritable)) {
        return {beside, false};
    }
    std::string configHome;
    if (facts.configHome && IsAbsolute(*facts.configHome)) {
        configHome = FolderText(*facts.configHome);
    } else if (facts.home && IsAbsolute(*facts.home)) {
        configHome = FolderText(*facts.home) + kSeparator + ".config";
    } else {
        // Nowhere to save: the settings beside the program may still be read.
        return {beside, false, true};
    }
    const std::string name = beside.substr(LastSeparator(beside) + 1);
    return {configHome + kSeparator + "segpick" + kSeparator + name, true};
}

SettingsLocation ProbeSettingsLocation(const std::optional<std::string>& programPath) {
    LocationFacts facts;
    if (!programPath) {
        return {};
    }
    facts.programPath = *programPath;
    const auto slash = LastSeparator(facts.programPath);
    if (slash != std::string::npos) {
        facts.programFolderWritable = IsWritableFolder(facts.programPath.substr(0, slash + 1));
    }
    facts.besideFileWritable = IsWritableFile(SettingsPathFor(facts.programPath));
#if defined(_WIN32)
    facts.configHome = EnvironmentValue("APPDATA");
#else
    facts.configHome = EnvironmentValue("XDG_CONFIG_HOME");
    facts.home = EnvironmentValue("HOME");
    if (!facts.home) {
        // Started without one, as `env -i` starts it: the XDG tools ask the user database. A HOME
        // that is set, even to no usable folder, says where this user's files go and where not
        // (build tools set it so to keep programs out of the real home): it is not replaced.
        facts.home = UserDatabaseHome();
    }
    if (facts.home && IsAbsolute(*facts.home) && !IsFolder(*facts.home)) {
        facts.home.reset(); // never made in the place of a home
    }
#endif
    SettingsLocation location = ChooseSettingsLocation(facts);
    if (location.makeFolder && !CanMakeFoldersFor(location.path)) {
        facts.configHome.reset();
        facts.home.reset();
        location = ChooseSettingsLocation(facts);
    }
    return location;
}

} // namespace segpick

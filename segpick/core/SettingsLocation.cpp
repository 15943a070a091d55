#include "core/SettingsLocation.h"

#include "core/FileSystem.h"
#include "core/ProgramFile.h"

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
#else
constexpr char kSeparator = '/';

[[nodiscard]] bool IsAbsolute(const std::string& path) {
    return path.starts_with('/');
}

[[nodiscard]] std::size_t LastSeparator(const std::string& path) {
    return path.find_last_of('/');
}
#endif

[[nodiscard]] std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == kSeparator || path.back() == '/')) {
        path.pop_back();
    }
    return path;
}

} // namespace

SettingsLocation ChooseSettingsLocation(const LocationFacts& facts) {
    if (!IsAbsolute(facts.programPath)) {
        return {};
    }
    const std::string beside = SettingsPathFor(facts.programPath);
    if (facts.programFolderWritable || facts.besideFileWritable) {
        return {beside, false};
    }
    std::string configHome;
    if (facts.configHome && IsAbsolute(*facts.configHome)) {
        configHome = *facts.configHome;
    } else if (facts.home && IsAbsolute(*facts.home)) {
        configHome = WithoutTrailingSeparators(*facts.home) + kSeparator + ".config";
    } else {
        return {beside, false}; // nowhere better: loading from there may still work
    }
    const std::string name = beside.substr(LastSeparator(beside) + 1);
    return {WithoutTrailingSeparators(configHome) + kSeparator + "segpick" + kSeparator + name,
            true};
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
#endif
    return ChooseSettingsLocation(facts);
}

std::optional<Settings> LoadSettingsFrom(const SettingsLocation& location) {
    if (location.path.empty()) {
        return std::nullopt;
    }
    return LoadSettingsFile(location.path);
}

bool SaveSettingsTo(const SettingsLocation& location, const Settings& settings) {
    if (location.path.empty() || (location.makeFolder && !MakeFoldersFor(location.path))) {
        return false;
    }
    return SaveSettingsFile(location.path, settings);
}

} // namespace segpick

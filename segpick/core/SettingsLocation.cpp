#include "SettingsLocation.h"

#include "FileSystem.h"

namespace segpick {
namespace {

#if defined(_WIN32)
constexpr char kSeparator = '\\';

[[nodiscard]] bool isAbsolute(const std::string& path) {
    auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
    const bool drive = path.size() >= 3 && path[1] == ':' && isSeparator(path[2]) &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    const bool share = path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
    return drive || share;
}

[[nodiscard]] std::size_t lastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}
#else
constexpr char kSeparator = '/';

[[nodiscard]] bool isAbsolute(const std::string& path) {
    return path.starts_with('/');
}

[[nodiscard]] std::size_t lastSeparator(const std::string& path) {
    return path.find_last_of('/');
}
#endif

[[nodiscard]] std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == kSeparator || path.back() == '/')) {
        path.pop_back();
    }
    return path;
}

} // namespace

SettingsLocation chooseSettingsLocation(const LocationFacts& facts) {
    if (!isAbsolute(facts.programPath)) {
        return {};
    }
    const std::string beside = settingsPathFor(facts.programPath);
    if (facts.programFolderWritable || facts.besideFileWritable) {
        return {beside, false};
    }
    std::string configHome;
    if (facts.configHome && isAbsolute(*facts.configHome)) {
        configHome = *facts.configHome;
    } else if (facts.home && isAbsolute(*facts.home)) {
        configHome = withoutTrailingSeparators(*facts.home) + kSeparator + ".config";
    } else {
        return {beside, false}; // nowhere better: loading from there may still work
    }
    const std::string name = beside.substr(lastSeparator(beside) + 1);
    return {withoutTrailingSeparators(configHome) + kSeparator + "segpick" + kSeparator + name,
            true};
}

SettingsLocation probeSettingsLocation(const std::optional<std::string>& programPath) {
    LocationFacts facts;
    if (!programPath) {
        return {};
    }
    facts.programPath = *programPath;
    const auto slash = lastSeparator(facts.programPath);
    if (slash != std::string::npos) {
        facts.programFolderWritable = isWritableFolder(facts.programPath.substr(0, slash + 1));
    }
    facts.besideFileWritable = isWritableFile(settingsPathFor(facts.programPath));
#if defined(_WIN32)
    facts.configHome = environmentValue("APPDATA");
#else
    facts.configHome = environmentValue("XDG_CONFIG_HOME");
    facts.home = environmentValue("HOME");
#endif
    return chooseSettingsLocation(facts);
}

std::optional<Settings> loadSettings(const SettingsLocation& location) {
    if (location.path.empty()) {
        return std::nullopt;
    }
    return loadSettingsFile(location.path);
}

bool saveSettings(const SettingsLocation& location, const Settings& settings) {
    if (location.path.empty() || (location.makeFolder && !makeFoldersFor(location.path))) {
        return false;
    }
    return saveSettingsFile(location.path, settings);
}

} // namespace segpick

#include "core/FileSystem.h"

// The settings' load and save over the file operations, the same on every system.
namespace segpick {

std::optional<Settings> LoadSettingsFile(const std::string& path) {
    // No path is no location: nothing is read, least of all in the current folder.
    if (path.empty()) {
        return std::nullopt;
    }
    const auto bytes = ReadRegularFile(path, displaytools::kSettingsDataLimit);
    if (!bytes) {
        return std::nullopt;
    }
    return displaytools::ParseSettings(*bytes);
}

bool SaveSettingsFile(const SettingsLocation& location, const Settings& settings) {
    if (location.path.empty() || location.loadOnly ||
        (location.makeFolder && !MakeFoldersFor(location.path))) {
        return false;
    }
    return ReplaceOrRewriteInPlace(location.path, displaytools::FormatSettings(settings));
}

} // namespace segpick

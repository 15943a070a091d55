#pragma once

#include "core/SettingsLocation.h"

#include "codes/SettingsFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The file operations the settings need, one interface over the system's calls (POSIX or
// Win32). Paths are the file system's own bytes on POSIX and UTF-8 on Windows.
namespace segpick {

// The settings file's text is shared with displaycodes (codes/SettingsFile.h).
using displaytools::Settings;

// The settings in the file at `path`: its first displaytools::kSettingsDataLimit bytes, parsed.
// std::nullopt when there is no path or ReadRegularFile finds no file to read there.
[[nodiscard]] std::optional<Settings> LoadSettingsFile(const std::string& path);

// The settings' text written to the location's file with ReplaceOrRewriteInPlace, after making
// the folders above it where the location asks for that. False for no location, a location
// that is only read, and whenever the file was not written (the earlier one is then untouched).
[[nodiscard]] bool SaveSettingsFile(const SettingsLocation& location, const Settings& settings);

// Up to `limit` bytes from the start of the file at `path`, after following links, read into
// one buffer; a read error ends the data like the end of the file. std::nullopt when it cannot
// be opened or is not a regular file (a folder, a FIFO, a device); opening it never waits for
// a FIFO's writer.
[[nodiscard]] std::optional<std::string> ReadRegularFile(const std::string& path,
                                                         std::size_t limit);

// The tag of the temporary files of a save: ".segpick-<pid>-..." (fileio/AtomicFile.h).
inline constexpr std::string_view kTemporaryTag = "segpick";

// Writes `bytes` to the file at `path` with displaytools::WriteFileAtomically, so that it is
// never left half written. Where the folder takes no new file (no permission, a read-only file
// system) or lets only the owner replace it (a sticky folder) but the file itself is writable,
// the file is rewritten in place instead, ordered so that a kill at any point leaves the old
// settings or the new; a full disk or quota fails the save. The rewrite holds an advisory lock
// on the file; while another program holds it, the rewrite tries again for about two seconds,
// then gives the save up with one line on standard error. Returns false whenever the file was
// not written; the earlier file is then as it was.
[[nodiscard]] bool ReplaceOrRewriteInPlace(const std::string& path, std::string_view bytes);

// Makes the folder that holds `path`, and any missing folders above it, for this user only.
[[nodiscard]] bool MakeFoldersFor(const std::string& path);

// The running program file's full path; std::nullopt when it cannot be found.
[[nodiscard]] std::optional<std::string> RunningProgramPath();

// Whether this process may make files in the folder.
[[nodiscard]] bool IsWritableFolder(const std::string& folder);

// Whether `path` names a regular file (links followed) that this process may write.
[[nodiscard]] bool IsWritableFile(const std::string& path);

// Whether `path` names a folder, links followed.
[[nodiscard]] bool IsFolder(const std::string& path);

// Whether a file at `path` could be written, folders and all: the file is writable, or the
// deepest of its folders that exists is one this process may make entries in.
[[nodiscard]] bool CanMakeFoldersFor(const std::string& path);

// An environment variable's value; std::nullopt when it is not set.
[[nodiscard]] std::optional<std::string> EnvironmentValue(const char* name);

// This user's home folder as the system's user database (the password database) gives it;
// std::nullopt when it knows none. Windows keeps no such entry: there it is always unknown.
[[nodiscard]] std::optional<std::string> UserDatabaseHome();

} // namespace segpick

#pragma once

#include "core/SettingsFile.h"
#include "core/SettingsLocation.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The file operations the settings need, one interface over the system's calls (POSIX or
// Win32). Paths are the file system's own bytes on POSIX and UTF-8 on Windows.
namespace segpick {

// A file's first MiB is all of its data: the real file is 41 bytes, and a huge one must not
// hold up the start.
inline constexpr std::size_t kSettingsDataLimit = 1 << 20;

// The settings in the file at `path`: its first kSettingsDataLimit bytes, parsed. std::nullopt
// when there is no path or ReadRegularFile finds no file to read there.
[[nodiscard]] std::optional<Settings> LoadSettingsFile(const std::string& path);

// The settings' text written to the location's file with WriteFileAtomically, after making the
// folders above it where the location asks for that. False for no location, and whenever the
// file was not replaced (the earlier one is then untouched).
[[nodiscard]] bool SaveSettingsFile(const SettingsLocation& location, const Settings& settings);

// Up to `limit` bytes from the start of the file at `path`, after following links, read into
// one buffer; a read error ends the data like the end of the file. std::nullopt when it cannot
// be opened or is not a regular file (a folder, a FIFO, a device); opening it never waits for
// a FIFO's writer.
[[nodiscard]] std::optional<std::string> ReadRegularFile(const std::string& path,
                                                         std::size_t limit);

// Replaces the file at `path` with `bytes` so that it is never left half written: the text goes
// to a new file in the same folder, which is renamed over the file only once every byte is on
// disk. Links are followed, a dangling one too: the file it names is made and the link kept.
// Only a regular file is ever replaced; a FIFO, a device or a folder is left alone, and so is a
// file that exists but cannot be opened for writing. Where the folder refuses the new file but
// the file itself is writable, the file is rewritten in place. Returns false whenever the file
// was not replaced; the earlier file is then as it was.
// On POSIX the new file has no name until it is complete (O_TMPFILE) where the file system
// allows, and a short temporary name elsewhere. Only a folder that takes no new files (no
// permission, a read-only file system) gets the rewrite in place, a full disk or quota fails the
// save; the rewrite holds a lock on the file and is ordered so that a kill at any point leaves
// the old settings or the new.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Makes the folder that holds `path`, and any missing folders above it, for this user only.
[[nodiscard]] bool MakeFoldersFor(const std::string& path);

// The running program file's full path; std::nullopt when it cannot be found.
[[nodiscard]] std::optional<std::string> RunningProgramPath();

// Whether this process may make files in the folder.
[[nodiscard]] bool IsWritableFolder(const std::string& folder);

// Whether `path` names a regular file (links followed) that this process may write.
[[nodiscard]] bool IsWritableFile(const std::string& path);

// An environment variable's value; std::nullopt when it is not set.
[[nodiscard]] std::optional<std::string> EnvironmentValue(const char* name);

// This user's home folder as the system's user database (the password database) gives it;
// std::nullopt when it knows none. Windows keeps no such entry: there it is always unknown.
[[nodiscard]] std::optional<std::string> UserDatabaseHome();

} // namespace segpick

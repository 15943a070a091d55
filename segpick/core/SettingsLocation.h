#pragma once

#include <optional>
#include <string>

namespace segpick {

// Where this run keeps its settings. An empty path means nowhere: nothing is loaded or saved.
struct SettingsLocation {
    std::string path;
    bool makeFolder = false; // the folder and any missing parents are made on the first save
    bool loadOnly = false;   // read from the path, never written: no place of the user's is known

    friend bool operator==(const SettingsLocation&, const SettingsLocation&) = default;
};

// What the choice of the location depends on, found out once at the start.
struct LocationFacts {
    std::string programPath;               // the running program file; empty when unknown
    bool programFolderWritable = false;    // new files may be made beside the program
    bool besideFileWritable = false;       // the settings file beside the program exists, writable
    std::optional<std::string> configHome; // $XDG_CONFIG_HOME; %APPDATA% on Windows
    // $HOME, or the user database's home folder when HOME is unset; not used on Windows
    std::optional<std::string> home;
};

// Beside the program (its path with the extension ".sav") wherever that file can be kept, but
// never under /usr; otherwise <config home>/segpick/<program name>.sav, the config home being
// $XDG_CONFIG_HOME, or <home>/.config when that is unset or not absolute (%APPDATA% on
// Windows), with "." and ".." resolved from the text. With neither known, the file beside the
// program is only read, under /usr too, and nothing is saved. Only absolute paths count: never
// the current folder.
[[nodiscard]] SettingsLocation ChooseSettingsLocation(const LocationFacts& facts);

// The facts of this process for the program file at `programPath`, then the choice. A home
// folder that does not exist (the "/nonexistent" of system users) counts as none, and so does a
// per-user place whose folders this process could not make: the file beside the program is then
// only read, with one line on standard error.
[[nodiscard]] SettingsLocation ProbeSettingsLocation(const std::optional<std::string>& programPath);

} // namespace segpick

// The settings steps of a start and a close without the window, for tests that run copies of
// this program from folders of their own making. Prints raw bytes; Qt-free and POSIX-free, so it
// builds for Windows as well.
//   probe where          the location of this run, or "none"; " (not saved)" after one that is
//                        only read
//   probe load           the loaded file's text as the program would save it, or "none"
//   probe save TRUE|...  saves the initial masks with that "Invert" state; exit status 1 if not
//   probe forget-me ...  removes this program file first, then does the rest
#include "core/FileSystem.h"
#include "core/SegmentCode.h"
#include "core/SettingsLocation.h"

#include "codes/SettingsFile.h"

#include <cstdio>
#include <string>
#include <string_view>

using namespace segpick;

namespace {

void print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    int next = 1;
    auto argument = [&](int at) { return at < argc ? std::string_view(argv[at]) : ""; };
    if (argument(next) == "forget-me") {
        if (const auto self = RunningProgramPath(); !self || std::remove(self->c_str()) != 0) {
            return 3;
        }
        ++next;
    }
    const SettingsLocation location = ProbeSettingsLocation(RunningProgramPath());
    const std::string_view command = argument(next);
    if (command == "where") {
        print(location.path.empty() ? "none"
                                    : location.path + (location.loadOnly ? " (not saved)" : ""));
        return 0;
    }
    if (command == "load") {
        const auto loaded = LoadSettingsFile(location.path);
        print(loaded ? displaytools::FormatSettings(*loaded) : "none");
        return 0;
    }
    if (command == "save") {
        return SaveSettingsFile(location, {kInitialMasks, argument(next + 1) == "TRUE"}) ? 0 : 1;
    }
    return 2;
}

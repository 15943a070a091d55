#include "io/Files.h"

#include "fileio/AtomicFile.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace displaycodes {

namespace {

// How much of the old file the compare holds at a time.
constexpr std::size_t kCompareChunk = std::size_t{64} << 10;

// The buffer ReadFileStart starts with.
constexpr std::size_t kFirstRead = 4096;

// Whether `path` names a regular file that holds exactly the source's bytes, compared piece by
// piece with the file read a chunk at a time. The source is stopped at the first difference,
// or where it goes on past the file's end; a file that cannot be read to its end differs.
[[nodiscard]] bool HoldsExactly(const std::string& path, const displaytools::ByteSource& source) {
    RegularFileReader file(path);
    if (!file.IsOpen()) {
        return false;
    }
    const auto chunk = std::make_unique<char[]>(kCompareChunk);
    std::string_view unread; // read from the file, not compared yet
    bool differs = false;
    // The next chunk into `unread`; false at the end of the file or on an error.
    const auto readMore = [&] {
        const std::ptrdiff_t got = file.Read(chunk.get(), kCompareChunk);
        differs = differs || got < 0;
        unread = std::string_view(chunk.get(), got > 0 ? static_cast<std::size_t>(got) : 0);
        return got > 0;
    };
    const bool complete = source([&](std::string_view piece) {
        while (!differs && !piece.empty()) {
            if (unread.empty() && !readMore()) {
                differs = true; // the source is longer
                break;
            }
            const std::size_t length = std::min(piece.size(), unread.size());
            differs = piece.substr(0, length) != unread.substr(0, length);
            piece.remove_prefix(length);
            unread.remove_prefix(length);
        }
        return !differs;
    });
    if (!complete || differs || !unread.empty()) {
        return false;
    }
    // Equal so far: the file must end where the source did.
    return !readMore() && !differs;
}

} // namespace

std::optional<std::string> ReadFileStart(const std::string& path, std::size_t limit) {
    RegularFileReader file(path);
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    // Doubled while the file fills it, so a file of a few bytes takes no buffer of the limit.
    std::string bytes(std::min(limit, kFirstRead), '\0');
    std::size_t got = 0;
    while (got < limit) {
        if (got == bytes.size()) {
            bytes.resize(std::min(limit, 2 * bytes.size()));
        }
        const std::ptrdiff_t count = file.Read(bytes.data() + got, bytes.size() - got);
        if (count <= 0) {
            break; // a read error ends the data like the end of the file
        }
        got += static_cast<std::size_t>(count);
    }
    bytes.resize(got);
    return bytes;
}

WriteOutcome WriteFileIfChanged(const std::string& path, std::string_view content,
                                std::string& error) {
    return WriteFileIfChanged(
        path, [content](const displaytools::ByteSink& write) { return write(content); }, error);
}

bool WriteStandardOutput(const displaytools::ByteSource& source, std::string& error) {
    bool failed = false;
    const bool complete = source([&failed, &error](std::string_view piece) {
        failed = failed || !WriteStandardOutput(piece, error);
        return !failed;
    });
    if (!complete && !failed) {
        error = displaytools::SystemErrorText(displaytools::kSourceStopped);
    }
    return complete && !failed;
}

WriteOutcome WriteFileIfChanged(const std::string& path, const displaytools::ByteSource& source,
                                std::string& error) {
    if (HoldsExactly(path, source)) {
        return WriteOutcome::Unchanged;
    }
    const displaytools::WriteResult written =
        displaytools::WriteFileAtomically(path, source, kTemporaryTag);
    if (!written) {
        error = written.reason;
        return WriteOutcome::Failed;
    }
    return WriteOutcome::Written;
}

std::string PageFileName(std::size_t number, std::string_view extension) {
    std::string name = std::to_string(number);
    if (name.size() < 4) {
        name.insert(0, 4 - name.size(), '0');
    }
    name += '.';
    name += extension;
    return name;
}

namespace {

// The path of a name in the program's UTF-8, which Windows takes as UTF-16.
std::filesystem::path PathOf(const std::string& name) {
    return {std::u8string(name.begin(), name.end())};
}

std::string NameOf(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

// The page a file's name is, or 0 where it is no page's: digits and the extension, the digits
// no other than PageFileName writes for their number.
std::size_t PageNumber(const std::string& name, std::string_view extension) {
    const std::size_t dot = name.size() - std::min(name.size(), extension.size() + 1);
    if (dot < 4 || dot > 19 || name.compare(dot + 1, std::string::npos, extension) != 0 ||
        name[dot] != '.' || name.find_first_not_of("0123456789") != dot) {
        return 0;
    }
    const std::size_t number = std::stoull(name.substr(0, dot));
    return number != 0 && PageFileName(number, extension) == name ? number : 0;
}

} // namespace

std::optional<std::string> MakeFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(PathOf(folder), error);
    if (error) {
        return "cannot make the folder '" + folder + "': " + error.message();
    }
    return std::nullopt;
}

std::optional<std::string> RemovePagesPast(const std::string& folder, std::string_view extension,
                                           std::size_t count,
                                           const std::function<bool(const std::string&)>& keep) {
    std::error_code error;
    std::vector<std::string> stale;
    for (std::filesystem::directory_iterator entry(PathOf(folder), error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string name = NameOf(entry->path().filename());
        std::error_code kind;
        if (PageNumber(name, extension) > count &&
            (entry->is_regular_file(kind) || entry->is_symlink(kind))) {
            stale.push_back(NameOf(entry->path()));
        }
    }
    if (error) {
        return "cannot read the folder '" + folder + "': " + error.message();
    }
    for (const std::string& path : stale) {
        if (!keep(path) && !std::filesystem::remove(PathOf(path), error) && error) {
            return "cannot remove '" + path + "': " + error.message();
        }
    }
    return std::nullopt;
}

} // namespace displaycodes

#pragma once

#include "fileio/AtomicFile.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace displaycodes {

// Paths are UTF-8 on every system, as the command line gives them.

// A messages file of this size is no messages file; a device without end is caught by it.
inline constexpr std::size_t kInputLimit = std::size_t{256} << 20;

// Reads all of standard input, or std::nullopt with the reason in its argument.
using InputReader = std::function<std::optional<std::string>(std::string& error)>;

// The whole content of a file, or std::nullopt with `error` saying why ("No such file or
// directory"). Reads at most `limit` bytes and fails past that, so a device cannot hold the
// build up.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit,
                                                       std::string& error);
[[nodiscard]] std::optional<std::string> ReadStandardInput(std::size_t limit, std::string& error);

// The tag of the temporary files of a write: ".displaycodes-<pid>-..." (fileio/AtomicFile.h).
inline constexpr std::string_view kTemporaryTag = "displaycodes";

enum class WriteOutcome { Written, Unchanged, Failed };

// Writes `content` to the file with displaytools::WriteFileAtomically: never half written,
// links followed and kept, a character device written as it is. A regular file that already
// holds exactly `content` is left as it is, with its time, so make rebuilds nothing; on any
// failure the old file is untouched and `error` says why.
[[nodiscard]] WriteOutcome WriteFileIfChanged(const std::string& path, std::string_view content,
                                              std::string& error);

// The same with the content from `source`, which is never held whole: it runs once beside the
// old file, read 64 KiB at a time, up to the first difference, and again for the write (a
// third time where the write falls back to a named temporary file). A source that stops by
// itself is a failure.
[[nodiscard]] WriteOutcome WriteFileIfChanged(const std::string& path,
                                              const displaytools::ByteSource& source,
                                              std::string& error);

// The name of page `number` of a preview in pages: the number in at least four digits and the
// extension, "0001.png".
[[nodiscard]] std::string PageFileName(std::size_t number, std::string_view extension);

// Makes `folder` and the folders above it where they are missing; the error where it cannot.
[[nodiscard]] std::optional<std::string> MakeFolder(const std::string& folder);

// Removes the pages of an earlier run from `folder` that a run of `count` pages no longer
// writes: the files named exactly as PageFileName names a page past `count` with `extension`,
// but not one that `keep` asks to keep (a file the run reads). Every other file stays. The
// error of the first that cannot be removed.
[[nodiscard]] std::optional<std::string>
RemovePagesPast(const std::string& folder, std::string_view extension, std::size_t count,
                const std::function<bool(const std::string&)>& keep);

// A regular file, links followed, read from its start. Nothing is open where the path names
// anything else: a FIFO is not waited for, a device is not read.
class RegularFileReader {
public:
    explicit RegularFileReader(const std::string& path);
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;
    ~RegularFileReader();

    [[nodiscard]] bool IsOpen() const;
    // Reads up to `size` bytes into `buffer`: how many, 0 at the end, -1 on an error.
    [[nodiscard]] std::ptrdiff_t Read(char* buffer, std::size_t size);

private:
#ifdef _WIN32
    void* m_handle = nullptr; // the HANDLE; nullptr: none
#else
    int m_fd = -1;
#endif
};

// Up to `limit` bytes from the start of the regular file at `path`, read with a
// RegularFileReader; the rest is left unread, and a read error ends the data like the file's
// end. std::nullopt where there is no regular file to read: nothing at the path, a folder, a
// FIFO, a device.
[[nodiscard]] std::optional<std::string> ReadFileStart(const std::string& path, std::size_t limit);

// Writes all of `content` to standard output; false, with `error` saying why, when it could
// not.
[[nodiscard]] bool WriteStandardOutput(std::string_view content, std::string& error);

// The same with the content from `source`: each piece goes out as it comes, so a reader at the
// other end has it at once. A source that stops by itself is a failure too.
[[nodiscard]] bool WriteStandardOutput(const displaytools::ByteSource& source, std::string& error);

} // namespace displaycodes

#pragma once

#include <functional>
#include <string>
#include <string_view>

// Writing a file so that it is never left half written, one way for every program of the
// project. Paths are the file system's own bytes on POSIX and UTF-8 on Windows.
namespace displaytools {

// The step of a write that failed.
enum class WriteStep {
    Target,  // nothing that may be written is at the path: a folder, a FIFO, a link loop, a
             // file this process may not write, a folder on the way that is missing
    NewFile, // the folder made no new file
    Fill,    // writing, syncing or closing the new file, or writing the device
    Replace, // putting the complete new file in the old one's place
};

struct WriteResult {
    int error = 0; // errno on POSIX, a Win32 error code on Windows; 0 when written
    WriteStep step = WriteStep::Target;
    std::string target; // the path with its links followed: where the bytes go
    std::string reason; // the error in words, for a message

    [[nodiscard]] explicit operator bool() const { return error == 0; }
};

// Takes the next piece of a file's bytes; false when it can take no more (a write failed), and
// the source then stops.
using ByteSink = std::function<bool(std::string_view piece)>;

// Hands a file's bytes, in order and in pieces of any size, to `write`, and gives true once all
// are given. It stops and gives false as soon as `write` gives false, and may stop by itself
// with false too. Called again, it gives the same bytes: a write may run it more than once.
using ByteSource = std::function<bool(const ByteSink& write)>;

// The error of a write whose source stopped by itself: ECANCELED on POSIX, ERROR_CANCELLED on
// Windows.
extern const int kSourceStopped;

// Replaces the file at `path` with `bytes` so that it is never left half written: the bytes go
// to a new file in the same folder, which takes the old one's place only once every byte is on
// disk; then the folder is synced, so the new name lasts too.
//
// A link at the path is followed and kept: the file it names is written, and a dangling link
// makes the file it names. A link loop is an error (ELOOP). A character device (/dev/null, a
// terminal) is written as it is, never replaced. A folder, a FIFO, a socket or a block device
// is left alone, and so is a file that this process may not write (a read-only file). A new
// file gets the permissions that the umask leaves of 0666, a replaced one keeps its own; the
// new file is a new inode, so a hard link to the old file keeps the old bytes.
//
// The new file has no name until it is complete where the file system allows (O_TMPFILE on
// Linux): a new target is then linked in as it is, and an old one is replaced through a short
// name that exists only between the link and the rename. Elsewhere the new file has a short
// name from the start, ".<tag>-<pid>-XXXXXX" with this process's id. A failed write removes
// it, and so do SIGINT, SIGTERM and SIGHUP while it exists, where the program leaves them to
// end it (their disposition is the default); the signal then ends the program as it would
// have. A program that catches them itself lets the write finish. A write holds a lock on its
// temporary file from the moment it has a name until after it is in place (on Windows, it holds
// the file open up to the replace, and through it where the system's replace allows). Such names of
// `tag` that a kill -9 left, whose process no longer runs and whose lock nobody holds, are removed
// at the next write in the folder; a name whose lock is held is left alone, whatever its process id
// says (a writer in another PID namespace, a container that shares the folder, has an id that names
// no process here). On any failure the earlier file is as it was.
[[nodiscard]] WriteResult WriteFileAtomically(const std::string& path, std::string_view bytes,
                                              std::string_view tag);

// The same with the bytes from `source`, which may be far larger than memory: each piece goes
// to the new file as it comes, small ones gathered into writes of 64 KiB. Where the unnamed
// file cannot be named in the end, the named way runs the source again. A write that fails
// midway (a full disk) is a failure of the step Fill with its error, and so is a source that
// stops by itself (kSourceStopped); either way the earlier file is as it was. A character device
// has the pieces that came before the failure.
[[nodiscard]] WriteResult WriteFileAtomically(const std::string& path, const ByteSource& source,
                                              std::string_view tag);

// Whether `first` and `second` name one regular file, links followed: the same device and inode
// on POSIX, the same volume and file index on Windows. False when either names nothing, and for
// a device or a pipe, which a write takes nothing from.
[[nodiscard]] bool SameFile(const std::string& first, const std::string& second);

// Whether `path` names the regular file that standard input reads, links followed.
[[nodiscard]] bool IsStandardInput(const std::string& path);

// A system error number (errno on POSIX, a Win32 error code on Windows) in words.
[[nodiscard]] std::string SystemErrorText(int error);

} // namespace displaytools

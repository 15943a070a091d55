#include "core/FileSystem.h"

#include "core/FileSystemPosix.h"

#include "fileio/AtomicFile.h"
#include "fileio/PosixCalls.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace segpick {
namespace {

using displaytools::Descriptor;
using displaytools::PosixCalls;

// How long a rewrite waits for another program's lock on the file before it gives the save up,
// and how often it asks for the lock meanwhile: closing the window must not hang.
constexpr auto kLockPatience = std::chrono::seconds(2);
constexpr long kLockRetryNanoseconds = 20'000'000;

// The buffer a read starts with, doubled while the file fills it: the usual 41 bytes take no
// MiB of memory.
constexpr std::size_t kFirstRead = 4096;

// Takes the file's lock without waiting on it: another instance rewriting the same file, or
// any program that holds the lock, is asked again for a while, and then the save is given up,
// silently, as every failed save is.
[[nodiscard]] bool LockForRewrite(int fd, PosixCalls& calls) {
    const auto giveUp = std::chrono::steady_clock::now() + kLockPatience;
    for (;;) {
        if (calls.Lock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= giveUp) {
            return false;
        }
        const timespec pause{0, kLockRetryNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
}

// The plain rewrite, for a file whose folder takes no new files, ordered so that a kill at any
// point leaves a file that loads as the old settings or the new. The file first grows with zero
// bytes, which the loader passes over as blanks: where there is no room the old text is then
// untouched. The whole new text follows in one write; whatever of the old is left after it lies
// beyond the new flag line, where the loader reads nothing, until the truncation ends it.
[[nodiscard]] bool RewriteInPlace(const std::string& path, std::string_view bytes,
                                  PosixCalls& calls) {
    const Descriptor file(
        calls.Open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0));
    struct stat info {};
    if (file.Get() < 0 || calls.StatusOf(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // The size is read only once the lock is held. Closing the file at the end of the save
    // lets the lock go.
    const int fd = file.Get();
    if (!LockForRewrite(fd, calls) || calls.StatusOf(fd, &info) != 0) {
        return false;
    }
    const auto oldSize = static_cast<std::size_t>(info.st_size);
    if (bytes.size() > oldSize &&
        displaytools::WriteAllAt(fd, std::string(bytes.size() - oldSize, '\0'),
                                 static_cast<off_t>(oldSize), calls) != 0) {
        (void)calls.Truncate(fd, static_cast<off_t>(oldSize));
        return false;
    }
    return displaytools::WriteAllAt(fd, bytes, 0, calls) == 0 &&
           calls.Truncate(fd, static_cast<off_t>(bytes.size())) == 0 && calls.Sync(fd) == 0;
}

// The errors of a folder that lets no new file be made in it, whatever the room on the disk.
[[nodiscard]] bool RefusesNewFiles(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit) {
    // O_NONBLOCK keeps a FIFO at the path from hanging the start: the open waits for no writer.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt; // a folder or a device is no settings file
    }
    std::string bytes(std::min(limit, kFirstRead), '\0');
    std::size_t got = 0;
    while (got < limit) {
        if (got == bytes.size()) {
            bytes.resize(std::min(limit, 2 * bytes.size()));
        }
        const ssize_t count = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
        if (count > 0) {
            got += static_cast<std::size_t>(count);
        } else if (count == 0 || errno != EINTR) {
            break; // a read error ends the data like the end of the file
        }
    }
    bytes.resize(got);
    return bytes;
}

bool ReplaceOrRewriteInPlace(const std::string& path, std::string_view bytes) {
    return ReplaceOrRewriteInPlace(path, bytes, displaytools::SystemCalls());
}

bool ReplaceOrRewriteInPlace(const std::string& path, std::string_view bytes, PosixCalls& calls) {
    const displaytools::WriteResult written =
        displaytools::WriteFileAtomically(path, bytes, kTemporaryTag, calls);
    if (written) {
        return true;
    }
    // Where no new file may be made beside it, the file itself may still be writable; a sticky
    // folder lets only the owner replace the file, not write it. A full disk or quota fails the
    // save instead, since a rewrite in place could then be cut short.
    const bool refused =
        (written.step == displaytools::WriteStep::NewFile && RefusesNewFiles(written.error)) ||
        (written.step == displaytools::WriteStep::Replace &&
         (written.error == EPERM || written.error == EACCES));
    return refused && RewriteInPlace(written.target, bytes, calls);
}

bool MakeFoldersFor(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        return true; // the current folder or the root
    }
    const std::string folder = path.substr(0, slash);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    if (!MakeFoldersFor(folder)) {
        return false;
    }
    // Settings are the user's own business.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

std::optional<std::string> RunningProgramPath() {
#if defined(__linux__)
    // The link holds the path as the kernel knows it: bytes, whatever their encoding.
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) {
            return std::nullopt;
        }
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    // A program file removed while it runs is still the program of that name.
    constexpr std::string_view kDeleted = " (deleted)";
    struct stat info {};
    if (path.ends_with(kDeleted) && ::lstat(path.c_str(), &info) != 0) {
        path.resize(path.size() - kDeleted.size());
    }
    if (!path.starts_with('/')) {
        return std::nullopt;
    }
    return path;
#else
    return std::nullopt;
#endif
}

bool IsWritableFolder(const std::string& folder) {
    return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool IsWritableFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), W_OK) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CanMakeFoldersFor(const std::string& path) {
    if (IsWritableFile(path)) {
        return true;
    }
    std::string folder = path;
    for (;;) {
        const auto slash = folder.find_last_of('/');
        if (slash == std::string::npos) {
            return false; // no absolute path
        }
        folder.resize(std::max<std::size_t>(slash, 1));
        struct stat info {};
        if (::stat(folder.c_str(), &info) == 0) {
            return S_ISDIR(info.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
        }
        if (errno != ENOENT || folder == "/") {
            return false;
        }
    }
}

std::optional<std::string> EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<std::string> UserDatabaseHome() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || found->pw_dir == nullptr) {
            return std::nullopt;
        }
        return std::string(found->pw_dir);
    }
}

} // namespace segpick

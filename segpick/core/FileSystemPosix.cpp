#include "core/FileSystem.h"

#include "core/PosixCalls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace segpick {
namespace {

// Enough for any chain of links a path may take before the kernel gives up (ELOOP).
constexpr int kMaxLinkHops = 40;

// The name of a new file beside the settings until it replaces them, for mkstemp.
constexpr char kTemporaryPattern[] = ".segpick-XXXXXX";

// The buffer a read starts with, doubled while the file fills it: the usual 41 bytes take no
// MiB of memory.
constexpr std::size_t kFirstRead = 4096;

// Closes on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    [[nodiscard]] int Get() const { return m_fd; }
    void Reset(int fd) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }
    // close() can report a delayed write error too.
    [[nodiscard]] bool Close() {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

[[nodiscard]] mode_t DefaultFileMode() {
    // umask can only be read by setting it; this runs on the one GUI thread.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

[[nodiscard]] std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows the links at the end of `path`, a dangling one included, to the name that the data
// belongs to. std::nullopt for a loop or a path that cannot be looked at.
[[nodiscard]] std::optional<std::string> FollowLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0) {
            // EINVAL: not a link; ENOENT: nothing there yet. Either way this is the name.
            return errno == EINVAL || errno == ENOENT ? std::optional(path) : std::nullopt;
        }
        if (static_cast<std::size_t>(length) >= sizeof target) {
            return std::nullopt;
        }
        const std::string text(target, static_cast<std::size_t>(length));
        path = text.starts_with('/') ? text : FolderOf(path).append(text);
    }
    return std::nullopt;
}

struct Target {
    std::string path;    // where the new file goes: links resolved
    mode_t mode = 0;     // the permissions it gets
    Descriptor existing; // the file there, open for writing, if there is one
};

// Finds out whether the path may be written, the way an in-place rewrite would.
[[nodiscard]] bool ResolveTarget(const std::string& path, Target& target, PosixCalls& calls) {
    auto resolved = FollowLinks(path);
    if (!resolved) {
        return false;
    }
    target.path = std::move(*resolved);
    struct stat info {};
    if (::lstat(target.path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return false;
        }
        target.mode = DefaultFileMode();
        return true;
    }
    // Nothing is opened that is not a regular file: opening a device or a FIFO can act.
    if (!S_ISREG(info.st_mode)) {
        return false;
    }
    target.existing.Reset(
        calls.Open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0));
    if (target.existing.Get() < 0) {
        return false; // read-only, or changed under us into something else
    }
    if (calls.StatusOf(target.existing.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    target.mode = static_cast<mode_t>(info.st_mode & 07777);
    return true;
}

[[nodiscard]] bool WriteAllAt(int fd, std::string_view bytes, off_t offset, PosixCalls& calls) {
    while (!bytes.empty()) {
        const ssize_t written = calls.WriteAt(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

[[nodiscard]] bool FillTemporary(int fd, std::string_view bytes, mode_t mode, PosixCalls& calls) {
    const bool ok =
        WriteAllAt(fd, bytes, 0, calls) && calls.ChangeMode(fd, mode) == 0 && calls.Sync(fd) == 0;
    // close() can report a delayed write error too.
    return ::close(fd) == 0 && ok;
}

// The plain rewrite, for a file whose folder takes no new files, ordered so that a kill at any
// point leaves a file that loads as the old settings or the new. The file first grows with zero
// bytes, which the loader passes over as blanks: where there is no room the old text is then
// untouched. The whole new text follows in one write; whatever of the old is left after it lies
// beyond the new flag line, where the loader reads nothing, until the truncation ends it.
[[nodiscard]] bool RewriteInPlace(int fd, std::string_view bytes, PosixCalls& calls) {
    // Another instance rewriting the same file waits for this one; the size is read only then.
    // Closing the file at the end of the save lets the lock go.
    int locked = -1;
    while ((locked = calls.Lock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat info {};
    if (locked != 0 || calls.StatusOf(fd, &info) != 0) {
        return false;
    }
    const auto oldSize = static_cast<std::size_t>(info.st_size);
    if (bytes.size() > oldSize && !WriteAllAt(fd, std::string(bytes.size() - oldSize, '\0'),
                                              static_cast<off_t>(oldSize), calls)) {
        (void)calls.Truncate(fd, static_cast<off_t>(oldSize));
        return false;
    }
    return WriteAllAt(fd, bytes, 0, calls) &&
           calls.Truncate(fd, static_cast<off_t>(bytes.size())) == 0 && calls.Sync(fd) == 0;
}

// The errors of a folder that lets no new file be made in it, whatever the room on the disk.
[[nodiscard]] bool RefusesNewFiles(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

void SyncFolderOf(const std::string& path, PosixCalls& calls) {
    const std::string folder = FolderOf(path);
    const Descriptor fd(
        calls.Open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (fd.Get() >= 0) {
        // Best effort: the rename has already happened.
        (void)calls.Sync(fd.Get());
    }
}

// Where no new file may be made beside it, the file itself may still be writable. A full disk
// or quota fails the save instead, since a rewrite in place could then be cut short.
[[nodiscard]] bool RewriteWhereRefused(int error, const Target& target, std::string_view bytes,
                                       PosixCalls& calls) {
    return RefusesNewFiles(error) && target.existing.Get() >= 0 &&
           RewriteInPlace(target.existing.Get(), bytes, calls);
}

// Moves the complete file at `temporary` over the target.
[[nodiscard]] bool PutInPlace(const std::string& temporary, const Target& target,
                              std::string_view bytes, PosixCalls& calls) {
    if (calls.Rename(temporary.c_str(), target.path.c_str()) != 0) {
        const int error = errno;
        (void)calls.Unlink(temporary.c_str());
        // A sticky folder lets only the owner replace the file, not write it.
        return (error == EPERM || error == EACCES) && target.existing.Get() >= 0 &&
               RewriteInPlace(target.existing.Get(), bytes, calls);
    }
    SyncFolderOf(target.path, calls);
    return true;
}

#if defined(O_TMPFILE)
[[nodiscard]] bool FillUnnamed(int fd, std::string_view bytes, mode_t mode, PosixCalls& calls) {
    return WriteAllAt(fd, bytes, 0, calls) && calls.ChangeMode(fd, mode) == 0 &&
           calls.Sync(fd) == 0;
}

// Gives the complete unnamed file a short name in `folder`, put into `temporary`. A kill can
// only leave that name in the moment before the rename; nothing cuts short a file that has it.
[[nodiscard]] bool LinkUnnamed(int fd, const std::string& folder, std::string& temporary,
                               PosixCalls& calls) {
    static unsigned s_count = 0;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary =
            folder + ".segpick-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count);
        // Through /proc as anyone may, or else by the descriptor where this process may do so.
        if (calls.LinkAt(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) ==
                0 ||
            (errno != EEXIST &&
             calls.LinkAt(fd, "", AT_FDCWD, temporary.c_str(), AT_EMPTY_PATH) == 0)) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}
#endif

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

PosixCalls& SystemCalls() {
    static PosixCalls calls;
    return calls;
}

int PosixCalls::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

int PosixCalls::MakeTemporary(char* pattern) {
    return ::mkstemp(pattern);
}

ssize_t PosixCalls::WriteAt(int fd, const void* data, std::size_t size, off_t offset) {
    return ::pwrite(fd, data, size, offset);
}

int PosixCalls::Truncate(int fd, off_t length) {
    return ::ftruncate(fd, length);
}

int PosixCalls::Sync(int fd) {
    return ::fsync(fd);
}

int PosixCalls::ChangeMode(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

int PosixCalls::StatusOf(int fd, struct stat* info) {
    return ::fstat(fd, info);
}

int PosixCalls::Lock(int fd, int operation) {
    return ::flock(fd, operation);
}

int PosixCalls::LinkAt(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    return ::linkat(fromFolder, from, toFolder, to, flags);
}

int PosixCalls::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}

int PosixCalls::Unlink(const char* path) {
    return ::unlink(path);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    return WriteFileAtomically(path, bytes, SystemCalls());
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, PosixCalls& calls) {
    Target target;
    if (path.empty() || !ResolveTarget(path, target, calls)) {
        return false;
    }
#if defined(O_TMPFILE)
    const std::string folder = FolderOf(target.path);
    Descriptor unnamed(
        calls.Open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (unnamed.Get() < 0) {
        const int error = errno;
        if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) {
            return RewriteWhereRefused(error, target, bytes, calls);
        }
        // This file system or kernel makes no unnamed files.
    } else {
        std::string temporary;
        if (!FillUnnamed(unnamed.Get(), bytes, target.mode, calls)) {
            return false;
        }
        if (LinkUnnamed(unnamed.Get(), folder, temporary, calls)) {
            if (!unnamed.Close()) {
                (void)calls.Unlink(temporary.c_str());
                return false;
            }
            return PutInPlace(temporary, target, bytes, calls);
        }
        // Nothing here may give it a name: no /proc, and no right to link by descriptor.
    }
#endif
    // Short, whatever the file's own name: that may already be as long as a name can be.
    std::string temporary = FolderOf(target.path) + kTemporaryPattern;
    const int fd = calls.MakeTemporary(temporary.data());
    if (fd < 0) {
        return RewriteWhereRefused(errno, target, bytes, calls);
    }
    if (!FillTemporary(fd, bytes, target.mode, calls)) {
        (void)calls.Unlink(temporary.c_str());
        return false;
    }
    return PutInPlace(temporary, target, bytes, calls);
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

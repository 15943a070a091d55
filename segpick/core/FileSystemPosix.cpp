#include "core/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace segpick {
namespace {

// Enough for any chain of links a path may take before the kernel gives up (ELOOP).
constexpr int kMaxLinkHops = 40;

class FileSource final : public ByteSource {
public:
    explicit FileSource(int fd) : m_fd(fd) {}
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    ~FileSource() override { ::close(m_fd); }

    [[nodiscard]] std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override {
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, capacity);
            if (got >= 0) {
                return static_cast<std::size_t>(got);
            }
            if (errno != EINTR) {
                return 0; // a read error ends the data like the end of the file
            }
        }
    }

private:
    int m_fd;
};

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
[[nodiscard]] bool ResolveTarget(const std::string& path, Target& target) {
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
        ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (target.existing.Get() < 0) {
        return false; // read-only, or changed under us into something else
    }
    if (::fstat(target.existing.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    target.mode = static_cast<mode_t>(info.st_mode & 07777);
    return true;
}

[[nodiscard]] bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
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

[[nodiscard]] bool FillTemporary(int fd, std::string_view bytes, mode_t mode) {
    const bool ok = WriteAllAt(fd, bytes, 0) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // close() can report a delayed write error too.
    return ::close(fd) == 0 && ok;
}

// The plain rewrite, for a file whose folder takes no new files. The file first grows to the
// new length, so that where there is no room the old text is still untouched.
[[nodiscard]] bool RewriteInPlace(int fd, std::string_view bytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return false;
    }
    const auto oldSize = static_cast<std::size_t>(info.st_size);
    if (bytes.size() > oldSize &&
        !WriteAllAt(fd, bytes.substr(oldSize), static_cast<off_t>(oldSize))) {
        (void)::ftruncate(fd, static_cast<off_t>(oldSize));
        return false;
    }
    return WriteAllAt(fd, bytes.substr(0, std::min(oldSize, bytes.size())), 0) &&
           ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

void SyncFolderOf(const std::string& path) {
    const std::string folder = FolderOf(path);
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // Best effort: the rename has already happened.
        (void)::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::unique_ptr<ByteSource> OpenRegularFile(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    // O_NONBLOCK keeps a FIFO at the path from hanging the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return nullptr;
    }
    auto source = std::make_unique<FileSource>(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return nullptr; // a folder or a device is no settings file
    }
    return source;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    Target target;
    if (path.empty() || !ResolveTarget(path, target)) {
        return false;
    }
    std::string temporary = target.path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        // The folder takes no new file; the file itself may still be writable.
        return target.existing.Get() >= 0 && RewriteInPlace(target.existing.Get(), bytes);
    }
    if (!FillTemporary(fd, bytes, target.mode)) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        // A sticky folder lets only the owner replace the file, not write it.
        return (error == EPERM || error == EACCES) && target.existing.Get() >= 0 &&
               RewriteInPlace(target.existing.Get(), bytes);
    }
    SyncFolderOf(target.path);
    return true;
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

} // namespace segpick

#include "AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace segpick {
namespace {

struct Target {
    std::string path; // where the new file goes: symlinks resolved
    mode_t mode = 0;
};

[[nodiscard]] mode_t defaultFileMode() {
    // umask can only be read by setting it; this runs on the one GUI thread.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Finds out whether the path may be written, the way an in-place rewrite would.
[[nodiscard]] bool resolveTarget(const std::string& path, Target& target) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT) {
            return false; // read-only, a folder, not a folder on the way, ...
        }
        target = {path, defaultFileMode()};
        return true;
    }
    struct stat info {};
    const bool statOk = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!statOk) {
        return false;
    }
    char resolved[PATH_MAX];
    // Replace the file a symlink points at, not the link itself.
    target.path = ::realpath(path.c_str(), resolved) != nullptr ? resolved : path;
    target.mode = static_cast<mode_t>(info.st_mode & 07777);
    return true;
}

[[nodiscard]] bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

[[nodiscard]] bool fillTemporary(int fd, std::string_view bytes, mode_t mode) {
    const bool ok = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // close() can report a delayed write error too.
    return ::close(fd) == 0 && ok;
}

void syncFolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // Best effort: the rename has already happened.
        (void)::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    Target target;
    if (!resolveTarget(path, target)) {
        return false;
    }
    std::string temporary = target.path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    if (!fillTemporary(fd, bytes, target.mode) ||
        ::rename(temporary.c_str(), target.path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolderOf(target.path);
    return true;
}

} // namespace segpick

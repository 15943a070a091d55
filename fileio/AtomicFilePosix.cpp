#include "fileio/AtomicFile.h"

#include "fileio/GatherPieces.h"
#include "fileio/PosixCalls.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace displaytools {
namespace {

// Enough for any chain of links a path may take before the kernel gives up (ELOOP).
constexpr int kMaxLinkHops = 40;

// The signals that end a program that does not catch them, and that a pending name outlives.
constexpr int kClosingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A temporary file's name while it exists, for the closing signals' handler: one slot each for
// the few writes a process makes at once. A write that finds none free goes on without it.
constexpr int kFree = 0;
constexpr int kClaimed = 1;
constexpr int kNamed = 2;

struct PendingName {
    std::atomic<int> state{kFree};
    pid_t owner = 0; // a forked child has the slots too, but not the file
    char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the slots are read in a signal handler");

PendingName g_pending[4];

extern "C" void RemovePendingNamesAndEnd(int signal) {
    const int savedErrno = errno;
    const pid_t self = ::getpid();
    for (PendingName& slot : g_pending) {
        if (slot.state.load() == kNamed && slot.owner == self) {
            (void)::unlink(slot.path);
        }
    }
    // Ends the program as the signal would have without this handler: it comes again as soon
    // as the handler returns.
    (void)::signal(signal, SIG_DFL);
    (void)::raise(signal);
    errno = savedErrno;
}

// Where the program leaves SIGINT, SIGTERM and SIGHUP to end it, they remove a pending name
// first. A program that catches them itself (segpick, to close its window) keeps its handler,
// and its write goes on to the end.
void CatchClosingSignalsWhereDefault() {
    for (const int signal : kClosingSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
            current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = RemovePendingNamesAndEnd;
        sigemptyset(&action.sa_mask);
        for (const int other : kClosingSignals) {
            sigaddset(&action.sa_mask, other);
        }
        (void)::sigaction(signal, &action, nullptr);
    }
}

// Holds the closing signals back while a name comes or goes, so that one that comes meanwhile
// finds the slot as the folder is.
class ClosingSignalsHeld {
public:
    ClosingSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kClosingSignals) {
            sigaddset(&held, signal);
        }
        ::pthread_sigmask(SIG_BLOCK, &held, &m_before);
    }
    ClosingSignalsHeld(const ClosingSignalsHeld&) = delete;
    ClosingSignalsHeld& operator=(const ClosingSignalsHeld&) = delete;
    ~ClosingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }

private:
    sigset_t m_before{};
};

class TemporaryName {
public:
    TemporaryName() = default;
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName() { Gone(); }

    // With the signals held, right after the file got the name `path`.
    void Named(const std::string& path) {
        for (PendingName& slot : g_pending) {
            int expected = kFree;
            if (path.size() < sizeof slot.path &&
                slot.state.compare_exchange_strong(expected, kClaimed)) {
                std::memcpy(slot.path, path.c_str(), path.size() + 1);
                slot.owner = ::getpid();
                slot.state.store(kNamed);
                m_slot = &slot;
                return;
            }
        }
    }
    // With the signals held, right after the name went: renamed over the target, or removed.
    void Gone() {
        if (m_slot != nullptr) {
            m_slot->state.store(kFree);
            m_slot = nullptr;
        }
    }

private:
    PendingName* m_slot = nullptr;
};

[[nodiscard]] std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

[[nodiscard]] const char* FolderOrHere(const std::string& folder) {
    return folder.empty() ? "." : folder.c_str();
}

// The permissions of a new file: 0666 less the umask. Linux shows the umask in the process's
// status; elsewhere it can only be read by setting it, which a file made meanwhile by another
// thread would feel.
[[nodiscard]] mode_t NewFileMode() {
#if defined(__linux__)
    const Descriptor status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    char text[4096];
    const ssize_t length = status.Get() < 0 ? -1 : ::read(status.Get(), text, sizeof text);
    const std::string_view kLine = "\nUmask:\t";
    if (length > 0) {
        const std::string_view view(text, static_cast<std::size_t>(length));
        const auto at = view.find(kLine);
        unsigned mask = 0;
        if (at != std::string_view::npos) {
            const char* first = view.data() + at + kLine.size();
            const auto [end, error] = std::from_chars(first, view.data() + view.size(), mask, 8);
            if (error == std::errc() && end != first) {
                return static_cast<mode_t>(0666 & ~mask);
            }
        }
    }
#endif
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Follows the links at the end of `path`, a dangling one included, to the name that the data
// belongs to. 0, or the error that stops it (ELOOP for a loop).
[[nodiscard]] int FollowLinks(std::string& path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        char text[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
        if (length < 0) {
            // EINVAL: not a link; ENOENT: nothing there yet. Either way this is the name.
            return errno == EINVAL || errno == ENOENT ? 0 : errno;
        }
        if (static_cast<std::size_t>(length) >= sizeof text) {
            return ENAMETOOLONG;
        }
        const std::string link(text, static_cast<std::size_t>(length));
        path = link.starts_with('/') ? link : FolderOf(path).append(link);
    }
    return ELOOP;
}

[[nodiscard]] WriteResult Failure(WriteStep step, int error, std::string target,
                                  std::string reason = {}) {
    return {error, step, std::move(target),
            reason.empty() ? SystemErrorText(error) : std::move(reason)};
}

[[nodiscard]] WriteResult Success(std::string target) {
    return {0, WriteStep::Replace, std::move(target), {}};
}

enum class Kind { Missing, Regular, Device };

struct Target {
    std::string path;   // links followed
    std::string folder; // its folder with the slash, or "" for the current one
    Kind kind = Kind::Missing;
    mode_t mode = 0; // the permissions the new file gets
};

// Finds out what the path names, links followed, and whether this process may write it.
[[nodiscard]] std::optional<WriteResult> ResolveTarget(const std::string& path, Target& target,
                                                       PosixCalls& calls) {
    target.path = path;
    if (path.empty()) {
        return Failure(WriteStep::Target, ENOENT, path);
    }
    if (const int error = FollowLinks(target.path)) {
        return Failure(WriteStep::Target, error, path);
    }
    target.folder = FolderOf(target.path);
    struct stat info {};
    if (::lstat(target.path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return Failure(WriteStep::Target, errno, target.path);
        }
        target.kind = Kind::Missing;
        target.mode = NewFileMode();
        return std::nullopt;
    }
    if (S_ISCHR(info.st_mode)) {
        target.kind = Kind::Device;
        return std::nullopt;
    }
    // Nothing else is opened that is no regular file: opening a FIFO or a block device can act.
    if (!S_ISREG(info.st_mode)) {
        return S_ISDIR(info.st_mode) ? Failure(WriteStep::Target, EISDIR, target.path)
                                     : Failure(WriteStep::Target, EINVAL, target.path,
                                               "neither a regular file nor a character device");
    }
    // A file that this process may not write is not replaced either.
    const Descriptor existing(
        calls.Open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0));
    if (existing.Get() < 0) {
        return Failure(WriteStep::Target, errno, target.path);
    }
    if (calls.StatusOf(existing.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Failure(WriteStep::Target, EINVAL, target.path, "changed while it was written");
    }
    target.kind = Kind::Regular;
    target.mode = static_cast<mode_t>(info.st_mode & 07777);
    return std::nullopt;
}

// A device takes the bytes as they come: no temporary file, no sync (/dev/null has none).
[[nodiscard]] WriteResult WriteDevice(const Target& target, const ByteSource& source,
                                      PosixCalls& calls) {
    Descriptor device(
        calls.Open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0));
    struct stat info {};
    if (device.Get() < 0) {
        return Failure(WriteStep::Fill, errno, target.path);
    }
    if (calls.StatusOf(device.Get(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        return Failure(WriteStep::Target, EINVAL, target.path, "changed while it was written");
    }
    const auto put = [&](std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = calls.Write(device.Get(), bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return written < 0 ? errno : EIO;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return 0;
    };
    if (const int error = detail::GatherPieces(source, put, kSourceStopped)) {
        return Failure(WriteStep::Fill, error, target.path);
    }
    if (!device.Close()) {
        return Failure(WriteStep::Fill, errno, target.path);
    }
    return Success(target.path);
}

// Whether a lock was refused because another open file holds one, rather than because the file
// system keeps no locks.
[[nodiscard]] bool HeldElsewhere(int error) {
    return error == EAGAIN || error == EACCES || error == EWOULDBLOCK;
}

// A temporary file is being written for as long as its writer holds its lock, from the moment
// it has a name until it is renamed into place (LockOpenFile: an open file description lock,
// for the reasons given there). The clean-up removes a file only under a lock of its own, and
// only if the name still is the file it locked: a clean-up elsewhere may have removed the one
// it opened, and a writer made a new file of that name since.
void RemoveIfUnlocked(const std::string& path, PosixCalls& calls) {
    const Descriptor file(
        calls.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0));
    struct stat locked {};
    if (file.Get() < 0 || calls.StatusOf(file.Get(), &locked) != 0 || !S_ISREG(locked.st_mode) ||
        calls.LockOpenFile(file.Get(), true) != 0) {
        return; // held by its writer, or on a file system without locks: left alone
    }
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 && named.st_dev == locked.st_dev &&
        named.st_ino == locked.st_ino) {
        (void)calls.Unlink(path.c_str());
    }
}

// Removes the temporary files of `tag` in the folder whose writer has provably ended: what a
// kill -9, a crash or a power cut in the middle of a write leaves. The process id in the name
// says nothing of a writer in another PID namespace (a container that shares the folder), so
// only the lock can tell; a file of a process that runs here is left alone all the same, as its
// writer may not have locked it yet.
void RemoveStaleNames(const std::string& folder, std::string_view tag, PosixCalls& calls) {
    DIR* listing = ::opendir(FolderOrHere(folder));
    if (listing == nullptr) {
        return;
    }
    const std::string prefix = "." + std::string(tag) + "-";
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(listing)) {
        std::string_view name(entry->d_name);
        if (!name.starts_with(prefix)) {
            continue;
        }
        name.remove_prefix(prefix.size());
        long long pid = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error != std::errc() || end == name.data() || end == name.data() + name.size() ||
            *end != '-' || pid <= 0 || pid > INT_MAX || static_cast<pid_t>(pid) == self) {
            continue;
        }
        // EPERM: it runs, as another user.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat info {};
        if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            RemoveIfUnlocked(folder + entry->d_name, calls);
        }
    }
    ::closedir(listing);
}

// The folder entry of a rename or a link lasts only once the folder is synced. Best effort:
// the new file is in place already.
void SyncFolder(const std::string& folder, PosixCalls& calls) {
    const Descriptor fd(calls.Open(FolderOrHere(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (fd.Get() >= 0) {
        (void)calls.Sync(fd.Get());
    }
}

// Writes the source's bytes into the new file from its start and makes them last. 0, or the
// error.
[[nodiscard]] int Fill(int fd, const ByteSource& source, mode_t mode, PosixCalls& calls) {
    off_t offset = 0;
    const auto put = [&](std::string_view bytes) {
        const int error = WriteAllAt(fd, bytes, offset, calls);
        offset += static_cast<off_t>(bytes.size());
        return error;
    };
    if (const int error = detail::GatherPieces(source, put, kSourceStopped)) {
        return error;
    }
    return calls.ChangeMode(fd, mode) == 0 && calls.Sync(fd) == 0 ? 0 : errno;
}

// A second descriptor of the open file, which holds its lock through the rename, while the first
// one's close still reports a late write error. Where none can be had, the lock ends at that
// close, and only the process id keeps a clean-up in this PID namespace off the file.
[[nodiscard]] Descriptor KeepLock(int fd) {
    return Descriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

void RemoveTemporary(const std::string& temporary, TemporaryName& name, PosixCalls& calls) {
    const ClosingSignalsHeld held;
    (void)calls.Unlink(temporary.c_str());
    name.Gone();
}

// Moves the complete file at `temporary` over the target; its name goes either way.
[[nodiscard]] WriteResult PutInPlace(const std::string& temporary, TemporaryName& name,
                                     const Target& target, PosixCalls& calls) {
    int error = 0;
    {
        const ClosingSignalsHeld held;
        if (calls.Rename(temporary.c_str(), target.path.c_str()) != 0) {
            error = errno;
            (void)calls.Unlink(temporary.c_str());
        }
        name.Gone();
    }
    if (error != 0) {
        return Failure(WriteStep::Replace, error, target.path);
    }
    SyncFolder(target.folder, calls);
    return Success(target.path);
}

[[nodiscard]] std::string NamePrefix(const Target& target, std::string_view tag) {
    return target.folder + "." + std::string(tag) + "-" + std::to_string(::getpid()) + "-";
}

#if defined(O_TMPFILE)
// Gives the complete unnamed file the name `name`: through /proc as anyone may, or else by the
// descriptor where this process may do so. 0, or the error: EEXIST when the name is taken.
[[nodiscard]] int LinkUnnamed(int fd, const std::string& name, PosixCalls& calls) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (calls.LinkAt(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    if (errno == EEXIST) {
        return EEXIST;
    }
    return calls.LinkAt(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Gives the complete unnamed file a short name of its own beside the target, held in `name`
// while it lasts: `temporary`, or "" where nothing here may name it. The name exists only
// between the link and the rename; a kill -9 there leaves it to the next write's clean-up.
[[nodiscard]] std::string NameUnnamed(int fd, const Target& target, std::string_view tag,
                                      TemporaryName& name, PosixCalls& calls) {
    static unsigned s_count = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = NamePrefix(target, tag) + std::to_string(++s_count);
        int error = 0;
        {
            const ClosingSignalsHeld held;
            error = LinkUnnamed(fd, temporary, calls);
            if (error == 0) {
                name.Named(temporary);
            }
        }
        if (error == 0) {
            return temporary;
        }
        if (error != EEXIST) {
            break;
        }
    }
    return {};
}

// The write through a file that has no name until it is complete. std::nullopt where the file
// system makes no such file or nothing here may name it: the named way is then tried.
[[nodiscard]] std::optional<WriteResult> WriteUnnamed(const Target& target,
                                                      const ByteSource& source,
                                                      std::string_view tag, PosixCalls& calls) {
    Descriptor file(
        calls.Open(FolderOrHere(target.folder), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (file.Get() < 0) {
        const int error = errno;
        // This file system or kernel makes no unnamed files.
        if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL) {
            return std::nullopt;
        }
        return Failure(WriteStep::NewFile, error, target.path);
    }
    // Locked before it has a name, so no clean-up can take it for stale. Nothing else can hold a
    // lock on it yet: a refusal means a file system without locks, and the write goes on.
    (void)calls.LockOpenFile(file.Get(), false);
    if (const int error = Fill(file.Get(), source, target.mode, calls)) {
        return Failure(WriteStep::Fill, error, target.path);
    }
    if (target.kind == Kind::Missing) {
        // Linked in under its own name: no other name ever exists.
        const int error = LinkUnnamed(file.Get(), target.path, calls);
        if (error == 0) {
            if (!file.Close()) {
                const int closeError = errno;
                (void)calls.Unlink(target.path.c_str());
                return Failure(WriteStep::Fill, closeError, target.path);
            }
            SyncFolder(target.folder, calls);
            return Success(target.path);
        }
        if (error != EEXIST) {
            return std::nullopt;
        }
        // Made by someone else meanwhile: replaced like any file.
    }
    TemporaryName name;
    const std::string temporary = NameUnnamed(file.Get(), target, tag, name, calls);
    if (temporary.empty()) {
        return std::nullopt;
    }
    const Descriptor lockHolder = KeepLock(file.Get());
    if (!file.Close()) {
        const int error = errno;
        RemoveTemporary(temporary, name, calls);
        return Failure(WriteStep::Fill, error, target.path);
    }
    return PutInPlace(temporary, name, target, calls);
}
#endif

// Whether the named file just made was taken for stale by a clean-up elsewhere before this
// write locked it: that clean-up then holds it or has removed it, and it is left to it. A file
// system without locks loses nothing.
[[nodiscard]] bool LostToACleanUp(int fd, const std::string& path, PosixCalls& calls) {
    if (calls.LockOpenFile(fd, false) != 0) {
        return HeldElsewhere(errno);
    }
    struct stat mine {};
    struct stat named {};
    return calls.StatusOf(fd, &mine) == 0 &&
           (::lstat(path.c_str(), &named) != 0 || named.st_dev != mine.st_dev ||
            named.st_ino != mine.st_ino);
}

// Makes the named file, locked and held in `name` while it lasts: its descriptor, or -1 with the
// error in `error`.
[[nodiscard]] int MakeNamed(const Target& target, std::string_view tag, std::string& temporary,
                            TemporaryName& name, int& error, PosixCalls& calls) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Short, whatever the file's own name: that may already be as long as a name can be.
        temporary = NamePrefix(target, tag) + "XXXXXX";
        int fd = -1;
        {
            const ClosingSignalsHeld held;
            fd = calls.MakeTemporary(temporary.data());
            error = errno;
            if (fd >= 0) {
                name.Named(temporary);
            }
        }
        if (fd < 0 || !LostToACleanUp(fd, temporary, calls)) {
            return fd;
        }
        ::close(fd);
        const ClosingSignalsHeld held;
        name.Gone();
    }
    error = EEXIST;
    return -1;
}

// The write through a file with a short name of its own from the start.
[[nodiscard]] WriteResult WriteNamed(const Target& target, const ByteSource& source,
                                     std::string_view tag, PosixCalls& calls) {
    std::string temporary;
    TemporaryName name;
    int error = 0;
    const int fd = MakeNamed(target, tag, temporary, name, error, calls);
    if (fd < 0) {
        return Failure(WriteStep::NewFile, error, target.path);
    }
    Descriptor file(fd);
    const Descriptor lockHolder = KeepLock(fd);
    error = Fill(fd, source, target.mode, calls);
    if (error == 0 && !file.Close()) {
        error = errno;
    }
    if (error != 0) {
        RemoveTemporary(temporary, name, calls);
        return Failure(WriteStep::Fill, error, target.path);
    }
    return PutInPlace(temporary, name, target, calls);
}

} // namespace

const int kSourceStopped = ECANCELED;

PosixCalls& SystemCalls() {
    static PosixCalls calls;
    return calls;
}

int PosixCalls::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

int PosixCalls::MakeTemporary(char* pattern) {
    return ::mkostemp(pattern, O_CLOEXEC);
}

ssize_t PosixCalls::Write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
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

// The lock that marks a temporary file as being written. An open file description lock: it
// belongs to the open file, not to the process, so that none of the writer's other closes of
// the file drops it (a process's fcntl locks all go at its first close of any descriptor of the
// file) and a second open in this very process, a clean-up's, is refused it; and, a byte-range
// lock, NFS hands it to the server, so that a clean-up on another client sees it too. flock is
// per open file as well, and stands in where the system has no such locks; NFS clients make it
// a byte-range lock on the whole file anyway.
int PosixCalls::LockOpenFile(int fd, bool shared) {
#if defined(F_OFD_SETLK)
    struct flock whole {};
    whole.l_type = shared ? F_RDLCK : F_WRLCK;
    whole.l_whence = SEEK_SET; // from 0, and a length of 0: the whole file, however long
    return ::fcntl(fd, F_OFD_SETLK, &whole);
#else
    return ::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
#endif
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

int WriteAllAt(int fd, std::string_view bytes, off_t offset, PosixCalls& calls) {
    while (!bytes.empty()) {
        const ssize_t written = calls.WriteAt(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return 0;
}

WriteResult WriteFileAtomically(const std::string& path, std::string_view bytes,
                                std::string_view tag) {
    return WriteFileAtomically(path, detail::OnePiece(bytes), tag, SystemCalls());
}

WriteResult WriteFileAtomically(const std::string& path, const ByteSource& source,
                                std::string_view tag) {
    return WriteFileAtomically(path, source, tag, SystemCalls());
}

WriteResult WriteFileAtomically(const std::string& path, std::string_view bytes,
                                std::string_view tag, PosixCalls& calls) {
    return WriteFileAtomically(path, detail::OnePiece(bytes), tag, calls);
}

WriteResult WriteFileAtomically(const std::string& path, const ByteSource& source,
                                std::string_view tag, PosixCalls& calls) {
    Target target;
    if (auto failure = ResolveTarget(path, target, calls)) {
        return std::move(*failure);
    }
    if (target.kind == Kind::Device) {
        return WriteDevice(target, source, calls);
    }
    RemoveStaleNames(target.folder, tag, calls);
    CatchClosingSignalsWhereDefault();
#if defined(O_TMPFILE)
    // Where the filled unnamed file cannot be named, the named way runs the source again.
    if (auto written = WriteUnnamed(target, source, tag, calls)) {
        return std::move(*written);
    }
#endif
    return WriteNamed(target, source, tag, calls);
}

bool SameFile(const std::string& first, const std::string& second) {
    struct stat one {};
    struct stat other {};
    return ::stat(first.c_str(), &one) == 0 && S_ISREG(one.st_mode) &&
           ::stat(second.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

bool IsStandardInput(const std::string& path) {
    struct stat input {};
    struct stat named {};
    return ::fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode) &&
           ::stat(path.c_str(), &named) == 0 && input.st_dev == named.st_dev &&
           input.st_ino == named.st_ino;
}

std::string SystemErrorText(int error) {
    return std::strerror(error);
}

} // namespace displaytools

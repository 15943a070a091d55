#pragma once

#include "fileio/AtomicFile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

// The system calls that a write makes on POSIX, behind one interface, so that a test can make
// any of them fail the way a full disk, a read-only folder or a kill would.
namespace displaytools {

class PosixCalls {
public:
    PosixCalls() = default;
    PosixCalls(const PosixCalls&) = delete;
    PosixCalls& operator=(const PosixCalls&) = delete;
    virtual ~PosixCalls() = default;

    // Each does what the call named beside it does, errno included.
    [[nodiscard]] virtual int Open(const char* path, int flags, mode_t mode);        // open
    [[nodiscard]] virtual int MakeTemporary(char* pattern);                          // mkstemp
    [[nodiscard]] virtual ssize_t Write(int fd, const void* data, std::size_t size); // write
    [[nodiscard]] virtual ssize_t WriteAt(int fd, const void* data, std::size_t size,
                                          off_t offset);           // pwrite
    [[nodiscard]] virtual int Truncate(int fd, off_t length);      // ftruncate
    [[nodiscard]] virtual int Sync(int fd);                        // fsync
    [[nodiscard]] virtual int ChangeMode(int fd, mode_t mode);     // fchmod
    [[nodiscard]] virtual int StatusOf(int fd, struct stat* info); // fstat
    [[nodiscard]] virtual int Lock(int fd, int operation);         // flock
    // fcntl F_OFD_SETLK on the whole file, a read lock if `shared` and else a write lock, without
    // waiting (flock LOCK_SH or LOCK_EX with LOCK_NB where the system has no such locks).
    [[nodiscard]] virtual int LockOpenFile(int fd, bool shared);
    [[nodiscard]] virtual int LinkAt(int fromFolder, const char* from, int toFolder, const char* to,
                                     int flags);                        // linkat
    [[nodiscard]] virtual int Rename(const char* from, const char* to); // rename
    [[nodiscard]] virtual int Unlink(const char* path);                 // unlink
};

// A file descriptor that closes on every way out; fileio's and segpick's POSIX files share it.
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
    // close() can report a delayed write error too.
    [[nodiscard]] bool Close() {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// The calls themselves.
[[nodiscard]] PosixCalls& SystemCalls();

// Writes all of `bytes` at `offset` with calls.WriteAt; 0, or the error that stopped it.
[[nodiscard]] int WriteAllAt(int fd, std::string_view bytes, off_t offset, PosixCalls& calls);

// WriteFileAtomically (AtomicFile.h) with every call of the write made through `calls`.
[[nodiscard]] WriteResult WriteFileAtomically(const std::string& path, std::string_view bytes,
                                              std::string_view tag, PosixCalls& calls);
[[nodiscard]] WriteResult WriteFileAtomically(const std::string& path, const ByteSource& source,
                                              std::string_view tag, PosixCalls& calls);

} // namespace displaytools

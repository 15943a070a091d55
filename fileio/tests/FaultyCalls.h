#pragma once

#include "fileio/PosixCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>

// The system's calls with faults made to order, for the tests of every write that goes through
// PosixCalls: the atomic writer's own and segpick's in-place rewrite.
namespace displaytools::test {

enum class Call {
    Open,
    MakeTemporary,
    Write,
    WriteAt,
    Truncate,
    Sync,
    ChangeMode,
    StatusOf,
    Lock,
    LockOpenFile,
    LinkAt,
    Rename,
    Unlink
};

// From call number `stopAt` on every call fails, as if the process had been killed there:
// nothing after it reaches the disk. A new file in the folder can be refused with an error of
// choice, and an unnamed one (O_TMPFILE) alone; so can the one write that fills the disk, the
// others going on as before, and every link (LinkAt), as where nothing may name an unnamed
// file. `beforeCall` runs before each call, as a signal or another process could come then.
class FaultyCalls final : public PosixCalls {
public:
    int stopAt = -1;           // the first call that fails; -1: none does
    int refuseNewFile = 0;     // errno for any file made in the folder; 0: allowed
    int refuseUnnamedFile = 0; // errno for an unnamed file only; 0: allowed
    int failWrite = -1;        // which Write or WriteAt fails, from 0; -1: none
    int writeError = ENOSPC;   // the error of that one
    int refuseLink = 0;        // errno for every LinkAt; 0: allowed
    std::function<void(Call)> beforeCall;

    int Open(const char* path, int flags, mode_t mode) override {
        if (Stopped(Call::Open)) {
            return -1;
        }
        if ((flags & O_TMPFILE) == O_TMPFILE && refuseUnnamedFile != 0) {
            return Refuse(refuseUnnamedFile);
        }
        if ((flags & O_TMPFILE) == O_TMPFILE && refuseNewFile != 0) {
            return Refuse(refuseNewFile);
        }
        return PosixCalls::Open(path, flags, mode);
    }
    int MakeTemporary(char* pattern) override {
        if (Stopped(Call::MakeTemporary)) {
            return -1;
        }
        return refuseNewFile != 0 ? Refuse(refuseNewFile) : PosixCalls::MakeTemporary(pattern);
    }
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        if (Stopped(Call::Write)) {
            return -1;
        }
        return WriteFails() ? Refuse(writeError) : PosixCalls::Write(fd, data, size);
    }
    ssize_t WriteAt(int fd, const void* data, std::size_t size, off_t offset) override {
        if (Stopped(Call::WriteAt)) {
            return -1;
        }
        return WriteFails() ? Refuse(writeError) : PosixCalls::WriteAt(fd, data, size, offset);
    }
    int Truncate(int fd, off_t length) override {
        return Stopped(Call::Truncate) ? -1 : PosixCalls::Truncate(fd, length);
    }
    int Sync(int fd) override { return Stopped(Call::Sync) ? -1 : PosixCalls::Sync(fd); }
    int ChangeMode(int fd, mode_t mode) override {
        return Stopped(Call::ChangeMode) ? -1 : PosixCalls::ChangeMode(fd, mode);
    }
    int StatusOf(int fd, struct stat* info) override {
        return Stopped(Call::StatusOf) ? -1 : PosixCalls::StatusOf(fd, info);
    }
    int Lock(int fd, int operation) override {
        return Stopped(Call::Lock) ? -1 : PosixCalls::Lock(fd, operation);
    }
    int LockOpenFile(int fd, bool shared) override {
        return Stopped(Call::LockOpenFile) ? -1 : PosixCalls::LockOpenFile(fd, shared);
    }
    int LinkAt(int fromFolder, const char* from, int toFolder, const char* to, int flags) override {
        if (Stopped(Call::LinkAt)) {
            return -1;
        }
        return refuseLink != 0 ? Refuse(refuseLink)
                               : PosixCalls::LinkAt(fromFolder, from, toFolder, to, flags);
    }

    // How many Write and WriteAt calls there were.
    [[nodiscard]] int Writes() const { return m_writes; }
    int Rename(const char* from, const char* to) override {
        return Stopped(Call::Rename) ? -1 : PosixCalls::Rename(from, to);
    }
    int Unlink(const char* path) override {
        return Stopped(Call::Unlink) ? -1 : PosixCalls::Unlink(path);
    }

private:
    [[nodiscard]] bool Stopped(Call call) {
        const bool stopped = stopAt >= 0 && m_made >= stopAt;
        ++m_made;
        if (stopped) {
            errno = EIO;
            return true;
        }
        if (beforeCall) {
            const int saved = errno;
            beforeCall(call);
            errno = saved;
        }
        return false;
    }
    [[nodiscard]] bool WriteFails() { return m_writes++ == failWrite; }
    static int Refuse(int error) {
        errno = error;
        return -1;
    }

    int m_made = 0;
    int m_writes = 0;
};

} // namespace displaytools::test

#include "io/Files.h"

#include "fileio/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace displaycodes {

namespace {

std::string ErrorText(int error) {
    return displaytools::SystemErrorText(error);
}

// Large reads go straight into the string, in huge pages where the system gives them (one
// page fault in 512): reading the file is then little more than the kernel's copy.
void AdviseHugePages(std::string& content) {
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
    // The whole huge pages inside the string's room, found by pointer arithmetic alone.
    const auto misalignment = reinterpret_cast<std::uintptr_t>(content.data()) & (kHuge - 1);
    const std::size_t skip = misalignment == 0 ? 0 : kHuge - misalignment;
    if (content.capacity() > skip + kHuge) {
        const std::size_t length = (content.capacity() - skip) & ~(kHuge - 1);
        (void)::madvise(content.data() + skip, length, MADV_HUGEPAGE);
    }
#else
    (void)content;
#endif
}

std::string TooLargeText(std::size_t limit) {
    return "larger than " + std::to_string(limit >> 20) + " MiB";
}

std::optional<std::string> ReadDescriptor(int fd, std::size_t limit, std::string& error,
                                          off_t expected = 0) {
    // A regular file says its size: one past the limit is refused before a byte is read.
    if (expected > 0 && static_cast<std::uint64_t>(expected) > limit) {
        error = TooLargeText(limit);
        return std::nullopt;
    }
    std::string content;
    // One byte more than a regular file holds, so that the read that finds its end needs no
    // room of its own.
    std::size_t room = 1 << 16;
    if (expected > 0 && static_cast<std::size_t>(expected) < limit) {
        room = static_cast<std::size_t>(expected) + 1;
    }
    content.reserve(room);
    if (room >= (std::size_t{4} << 20)) {
        AdviseHugePages(content);
    }
    std::size_t size = 0;
    while (true) {
        if (content.size() == size) {
            // Past the limit by one byte at most, to tell a file of the limit from a longer one.
            content.resize(std::min(std::max(size * 2, room), limit + 1));
        }
        const ssize_t n = ::read(fd, content.data() + size, content.size() - size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = ErrorText(errno);
            return std::nullopt;
        }
        if (n == 0) {
            content.resize(size);
            return content;
        }
        size += static_cast<std::size_t>(n);
        if (size > limit) {
            error = TooLargeText(limit);
            return std::nullopt;
        }
    }
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit,
                                         std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrorText(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = ErrorText(EISDIR);
        return std::nullopt;
    }
    std::optional<std::string> content = ReadDescriptor(fd, limit, error, info.st_size);
    ::close(fd);
    return content;
}

std::optional<std::string> ReadStandardInput(std::size_t limit, std::string& error) {
    // Standard input from a regular file ("< FILE") is sized as the rest of the file is.
    struct stat info {};
    off_t rest = 0;
    if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
        const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
        rest = at >= 0 && at < info.st_size ? info.st_size - at : 0;
    }
    return ReadDescriptor(STDIN_FILENO, limit, error, rest);
}

RegularFileReader::RegularFileReader(const std::string& path) {
    // Not blocked by a FIFO that comes at the path meanwhile: only a regular file is kept.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        m_fd = fd;
    } else if (fd >= 0) {
        ::close(fd);
    }
}

RegularFileReader::~RegularFileReader() {
    if (IsOpen()) {
        ::close(m_fd);
    }
}

bool RegularFileReader::IsOpen() const {
    return m_fd >= 0;
}

std::ptrdiff_t RegularFileReader::Read(char* buffer, std::size_t size) {
    if (!IsOpen()) {
        return -1;
    }
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size);
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

bool WriteStandardOutput(std::string_view content, std::string& error) {
    if (WriteAll(STDOUT_FILENO, content)) {
        return true;
    }
    error = ErrorText(errno);
    return false;
}

} // namespace displaycodes

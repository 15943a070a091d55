#include "io/Files.h"

#include "fileio/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace displaycodes {

namespace {

std::string ErrorText(int error) {
    return displaytools::SystemErrorText(error);
}

std::optional<std::string> ReadDescriptor(int fd, std::size_t limit, std::string& error,
                                          off_t expected = 0) {
    std::string content;
    if (expected > 0 && static_cast<std::size_t>(expected) <= limit) {
        content.reserve(static_cast<std::size_t>(expected));
    }
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = ErrorText(errno);
            return std::nullopt;
        }
        if (n == 0) {
            return content;
        }
        if (content.size() + static_cast<std::size_t>(n) > limit) {
            error = "larger than " + std::to_string(limit >> 20) + " MiB";
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(n));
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
    return ReadDescriptor(STDIN_FILENO, limit, error);
}

bool IsRegularFileOfSize(const std::string& path, std::size_t size) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           static_cast<std::size_t>(info.st_size) == size;
}

bool WriteStandardOutput(std::string_view content, std::string& error) {
    if (WriteAll(STDOUT_FILENO, content)) {
        return true;
    }
    error = ErrorText(errno);
    return false;
}

} // namespace displaycodes

#include "io/Files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace displaycodes {

namespace {

std::string ErrorText(int error) {
    return std::strerror(error);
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

WriteOutcome WriteFileIfChanged(const std::string& path, std::string_view content,
                                std::string& error) {
    // Through a link to the file it names, so the link stays a link.
    std::string target = path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved); // NOLINT(cppcoreguidelines-no-malloc): realpath's own buffer
    }
    mode_t mode = 0;
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            error = "not a regular file";
            return WriteOutcome::Failed;
        }
        mode = info.st_mode & 07777;
        if (static_cast<std::size_t>(info.st_size) == content.size()) {
            std::string ignored;
            if (const auto existing = ReadWholeFile(target, content.size() + 1, ignored);
                existing && *existing == content) {
                return WriteOutcome::Unchanged;
            }
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string temporary = (slash == std::string::npos ? std::string() : folder) + ".dc.XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = ErrorText(errno);
        return WriteOutcome::Failed;
    }
    const bool written = WriteAll(fd, content) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        error = ErrorText(written ? errno : writeError);
        ::unlink(temporary.c_str());
        return WriteOutcome::Failed;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = ErrorText(errno);
        ::unlink(temporary.c_str());
        return WriteOutcome::Failed;
    }
    return WriteOutcome::Written;
}

bool WriteStandardOutput(std::string_view content, std::string& error) {
    if (WriteAll(STDOUT_FILENO, content)) {
        return true;
    }
    error = ErrorText(errno);
    return false;
}

} // namespace displaycodes

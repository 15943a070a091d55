#include "io/Files.h"

#include "fileio/AtomicFile.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <windows.h>

namespace displaycodes {

namespace {

std::wstring Wide(const std::string& text) {
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string ErrorText(DWORD code) {
    return displaytools::SystemErrorText(static_cast<int>(code));
}

std::optional<std::string> ReadHandle(HANDLE handle, std::size_t limit, std::string& error) {
    std::string content;
    char buffer[1 << 16];
    while (true) {
        DWORD n = 0;
        if (!::ReadFile(handle, buffer, sizeof buffer, &n, nullptr)) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_BROKEN_PIPE) {
                return content;
            }
            error = ErrorText(code);
            return std::nullopt;
        }
        if (n == 0) {
            return content;
        }
        if (content.size() + n > limit) {
            error = "larger than " + std::to_string(limit >> 20) + " MiB";
            return std::nullopt;
        }
        content.append(buffer, n);
    }
}

bool WriteAll(HANDLE handle, std::string_view content) {
    while (!content.empty()) {
        DWORD n = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1U << 30));
        if (!::WriteFile(handle, content.data(), chunk, &n, nullptr)) {
            return false;
        }
        content.remove_prefix(n);
    }
    return true;
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit,
                                         std::string& error) {
    const HANDLE handle =
        ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = ErrorText(::GetLastError());
        return std::nullopt;
    }
    std::optional<std::string> content = ReadHandle(handle, limit, error);
    ::CloseHandle(handle);
    return content;
}

std::optional<std::string> ReadStandardInput(std::size_t limit, std::string& error) {
    return ReadHandle(::GetStdHandle(STD_INPUT_HANDLE), limit, error);
}

bool IsRegularFileOfSize(const std::string& path, std::size_t size) {
    const HANDLE handle =
        ::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool regular = ::GetFileType(handle) == FILE_TYPE_DISK &&
                         ::GetFileInformationByHandle(handle, &info) != 0 &&
                         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    ::CloseHandle(handle);
    return regular &&
           ((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow) == size;
}

bool WriteStandardOutput(std::string_view content, std::string& error) {
    if (WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), content)) {
        return true;
    }
    error = ErrorText(::GetLastError());
    return false;
}

} // namespace displaycodes

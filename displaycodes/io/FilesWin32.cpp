#include "io/Files.h"

#include <algorithm>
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
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "No such file or directory";
    case ERROR_ACCESS_DENIED:
        return "Permission denied";
    case ERROR_SHARING_VIOLATION:
        return "The file is in use";
    case ERROR_DISK_FULL:
        return "No space left on device";
    default:
        return "Windows error " + std::to_string(code);
    }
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

WriteOutcome WriteFileIfChanged(const std::string& path, std::string_view content,
                                std::string& error) {
    const std::wstring target = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            error = "not a regular file";
            return WriteOutcome::Failed;
        }
        std::string ignored;
        if (const auto existing = ReadWholeFile(path, content.size() + 1, ignored);
            existing && *existing == content) {
            return WriteOutcome::Unchanged;
        }
    }
    const std::size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
    const std::wstring temporary =
        folder + L".dc." + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
    const HANDLE handle = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = ErrorText(::GetLastError());
        return WriteOutcome::Failed;
    }
    const bool written = WriteAll(handle, content) && ::FlushFileBuffers(handle);
    const DWORD writeError = ::GetLastError();
    ::CloseHandle(handle);
    if (!written) {
        ::DeleteFileW(temporary.c_str());
        error = ErrorText(writeError);
        return WriteOutcome::Failed;
    }
    if (!::MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = ErrorText(::GetLastError());
        ::DeleteFileW(temporary.c_str());
        return WriteOutcome::Failed;
    }
    return WriteOutcome::Written;
}

bool WriteStandardOutput(std::string_view content, std::string& error) {
    if (WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), content)) {
        return true;
    }
    error = ErrorText(::GetLastError());
    return false;
}

} // namespace displaycodes

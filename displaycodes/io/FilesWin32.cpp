/*
 * Reads files and standard input whole into strings and writes standard output, through Win32
 * handles. Both whole readers end in ReadHandle, which enforces the limit as bytes arrive; a
 * failure comes back as nullopt or false with its text in `error`. RegularFileReader instead hands
 * out pieces, and keeps a handle only where the path led to a disk file.
 */
#include "io/Files.h"

#include "fileio/AtomicFile.h"
#include "fileio/Win32Handle.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace displaycodes {

namespace {

using displaytools::win32::IsDiskFile;
using displaytools::win32::kShareAll;
using displaytools::win32::WriteAll;

std::wstring Wide(const std::string& text) {
    // The first call only counts the UTF-16 units, the second fills a string of that size: "é.txt"
    // is 6 bytes but 5 units.
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string ErrorText(DWORD code) {
    return displaytools::SystemErrorText(static_cast<int>(code));
}

std::string TooLargeText(std::size_t limit) {
    return "larger than " + std::to_string(limit >> 20) + " MiB";
}

std::optional<std::string> ReadHandle(HANDLE handle, std::size_t limit, std::string& error) {
    std::string content;
    char buffer[1 << 16];
    while (true) {
        DWORD n = 0;
        if (!::ReadFile(handle, buffer, sizeof buffer, &n, nullptr)) {
            const DWORD code = ::GetLastError();
            // A pipe whose writer has closed it ends with this error, not with an empty read, so
            // what came before is the whole input.
            if (code == ERROR_BROKEN_PIPE) {
                return content;
            }
            error = ErrorText(code);
            return std::nullopt;
        }
        if (n == 0) {
            return content;
        }
        // Checked before appending, so `content` never outgrows the limit. With a limit of 100000,
        // reads of 65536 and 34464 bytes pass; one byte more is refused.
        if (content.size() + n > limit) {
            error = TooLargeText(limit);
            return std::nullopt;
        }
        content.append(buffer, n);
    }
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
    // A disk file says its size: one past the limit is refused before a byte is read.
    LARGE_INTEGER size{};
    if (IsDiskFile(handle) && ::GetFileSizeEx(handle, &size) != 0 &&
        static_cast<std::uint64_t>(size.QuadPart) > limit) {
        ::CloseHandle(handle);
        error = TooLargeText(limit);
        return std::nullopt;
    }
    // ReadHandle checks the limit again: the file may have grown since, and a handle that is no
    // disk file had no size check.
    std::optional<std::string> content = ReadHandle(handle, limit, error);
    ::CloseHandle(handle);
    return content;
}

std::optional<std::string> ReadStandardInput(std::size_t limit, std::string& error) {
    return ReadHandle(::GetStdHandle(STD_INPUT_HANDLE), limit, error);
}

RegularFileReader::RegularFileReader(const std::string& path) {
    const HANDLE handle = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW fails with INVALID_HANDLE_VALUE, not null; that value is never stored, so IsOpen
    // compares with null alone.
    if (handle != INVALID_HANDLE_VALUE && IsDiskFile(handle)) {
        m_handle = handle;
    } else if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
    }
}

RegularFileReader::~RegularFileReader() {
    if (IsOpen()) {
        ::CloseHandle(m_handle);
    }
}

bool RegularFileReader::IsOpen() const {
    return m_handle != nullptr;
}

std::ptrdiff_t RegularFileReader::Read(char* buffer, std::size_t size) {
    DWORD n = 0;
    // ReadFile counts in 32 bits: a size of 4 GiB, merely cast, would become 0 and look like the
    // end of the file. Callers may thus get less than they asked for.
    const auto want = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
    if (!IsOpen() || ::ReadFile(m_handle, buffer, want, &n, nullptr) == 0) {
        return -1;
    }
    return static_cast<std::ptrdiff_t>(n);
}

bool WriteStandardOutput(std::string_view content, std::string& error) {
    if (WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), content)) {
        return true;
    }
    const DWORD code = ::GetLastError(); // none where a write took nothing
    // Code 0 would be described as success, so a general write error replaces it.
    error = ErrorText(code != 0 ? code : ERROR_WRITE_FAULT);
    return false;
}

} // namespace displaycodes

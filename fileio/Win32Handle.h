#pragma once

// What the project's own Windows files share of the Win32 calls: fileio's writer, displaycodes'
// reading and segpick's settings files. Not part of dt_fileio's interface: nothing outside these
// *Win32.cpp files includes it.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601 // GetFinalPathNameByHandleW
#endif
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace displaytools::win32 {

// Opened so that other programs may go on reading, writing and renaming the file.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Closes on every way out.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Reset(); }
    [[nodiscard]] HANDLE Get() const { return m_handle; }
    [[nodiscard]] bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    // Closing can report a delayed write error.
    bool Reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        const bool closed = !Valid() || ::CloseHandle(m_handle) != 0;
        m_handle = handle;
        return closed;
    }

private:
    HANDLE m_handle;
};

// A file on a disk, not a folder: no device, pipe or console.
[[nodiscard]] inline bool IsDiskFile(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileType(handle) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandle(handle, &info) != 0 &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Writes all of `bytes`, in calls of at most 1 GiB (a DWORD's count); false where a call fails
// (GetLastError says why) or takes nothing.
[[nodiscard]] inline bool WriteAll(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
        DWORD written = 0;
        if (::WriteFile(handle, bytes.data(), chunk, &written, nullptr) == 0 || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

} // namespace displaytools::win32

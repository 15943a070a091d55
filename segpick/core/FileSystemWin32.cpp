#include "FileSystem.h"

#include "WideText.h"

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
#include <utility>

namespace segpick {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// wchar_t is 16 bits on Windows, so the UTF-16 units carry over one for one.
[[nodiscard]] std::optional<std::wstring> widePath(const std::string& path) {
    const auto text = path.empty() ? std::nullopt : toUtf16(path);
    if (!text) {
        return std::nullopt;
    }
    return std::wstring(text->begin(), text->end());
}

[[nodiscard]] std::string narrowText(std::wstring_view text) {
    return toUtf8(std::u16string(text.begin(), text.end()));
}

// Closes on every way out.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    [[nodiscard]] HANDLE get() const { return handle_; }
    [[nodiscard]] bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Closing can report a delayed write error.
    bool reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        const bool closed = !valid() || ::CloseHandle(handle_) != 0;
        handle_ = handle;
        return closed;
    }

private:
    HANDLE handle_;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(HANDLE handle) : file_(handle) {}

    [[nodiscard]] std::size_t read(std::uint8_t* buffer, std::size_t capacity) override {
        const auto want = static_cast<DWORD>(std::min<std::size_t>(capacity, 1U << 30));
        DWORD got = 0;
        if (::ReadFile(file_.get(), buffer, want, &got, nullptr) == 0) {
            return 0; // a read error ends the data like the end of the file
        }
        return got;
    }

private:
    Handle file_;
};

[[nodiscard]] bool isDiskFile(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileType(handle) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandle(handle, &info) != 0 &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The path of an open file with every link resolved, in the "\\?\" form the W calls take.
[[nodiscard]] std::optional<std::wstring> finalPathOf(HANDLE handle) {
    constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const DWORD size = ::GetFinalPathNameByHandleW(handle, nullptr, 0, kFlags);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring path(size, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), size, kFlags);
    if (length == 0 || length >= size) {
        return std::nullopt;
    }
    path.resize(length);
    return path;
}

[[nodiscard]] bool writeAll(HANDLE handle, std::string_view bytes) {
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

[[nodiscard]] bool seek(HANDLE handle, std::size_t offset) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) != 0;
}

// The plain rewrite, for a file whose folder takes no new files. The file first grows to the
// new length, so that where there is no room the old text is still untouched.
[[nodiscard]] bool rewriteInPlace(const std::wstring& path, std::string_view bytes) {
    Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.valid() || !isDiskFile(file.get()) || ::GetFileSizeEx(file.get(), &size) == 0) {
        return false;
    }
    const auto oldSize = static_cast<std::size_t>(size.QuadPart);
    if (bytes.size() > oldSize &&
        !(seek(file.get(), oldSize) && writeAll(file.get(), bytes.substr(oldSize)))) {
        if (seek(file.get(), oldSize)) {
            (void)::SetEndOfFile(file.get());
        }
        return false;
    }
    const bool ok = seek(file.get(), 0) &&
                    writeAll(file.get(), bytes.substr(0, std::min(oldSize, bytes.size()))) &&
                    seek(file.get(), bytes.size()) && ::SetEndOfFile(file.get()) != 0 &&
                    ::FlushFileBuffers(file.get()) != 0;
    return file.reset() && ok;
}

struct Target {
    std::wstring path;   // where the new file goes: links resolved
    bool exists = false; // a file is there to be replaced
    bool made = false;   // it is an empty file made through a dangling link just now
};

// Finds out whether the path may be written, the way an in-place rewrite would. Opening a path
// follows its links, so only a regular file that this process may write gets through.
[[nodiscard]] bool resolveTarget(const std::wstring& path, Target& target) {
    Handle probe(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!probe.valid()) {
        if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
            return false; // no folder, no permission, ...
        }
        if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            target.path = path; // nothing there
            return true;
        }
        // A link to nothing: make the file it names through it, to learn where that is.
        Handle made(::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!made.valid()) {
            return false;
        }
        auto resolved = finalPathOf(made.get());
        if (!resolved) {
            FILE_DISPOSITION_INFO dispose{TRUE};
            (void)::SetFileInformationByHandle(made.get(), FileDispositionInfo, &dispose,
                                               sizeof dispose);
            return false;
        }
        target = {std::move(*resolved), true, true};
        return true;
    }
    if (!isDiskFile(probe.get())) {
        return false; // a folder, a device, a pipe
    }
    auto resolved = finalPathOf(probe.get());
    if (!resolved) {
        return false;
    }
    probe.reset();
    // A read-only file, or one another program holds without sharing, is left alone.
    Handle writable(::CreateFileW(resolved->c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!writable.valid()) {
        return false;
    }
    target = {std::move(*resolved), true, false};
    return true;
}

// A new file beside `path`, open for writing; its name goes to `temporary`.
[[nodiscard]] HANDLE createTemporary(const std::wstring& path, std::wstring& temporary) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const unsigned long long seed =
            ::GetTickCount64() ^ (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^
            ++counter;
        temporary = path + L"." + std::to_wstring(seed % 1000000007ULL) + L".tmp";
        const HANDLE handle = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) {
            return handle;
        }
    }
    return INVALID_HANDLE_VALUE;
}

[[nodiscard]] bool replaceWith(const Target& target, const std::wstring& temporary) {
    if (target.exists && ::ReplaceFileW(target.path.c_str(), temporary.c_str(), nullptr,
                                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0) {
        return true; // the file keeps its attributes and its permissions
    }
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (target.exists ? MOVEFILE_REPLACE_EXISTING : 0);
    return ::MoveFileExW(temporary.c_str(), target.path.c_str(), flags) != 0;
}

[[nodiscard]] bool writeTo(const Target& target, std::string_view bytes) {
    std::wstring temporary;
    Handle file(createTemporary(target.path, temporary));
    if (!file.valid()) {
        // The folder takes no new file; the file itself may still be writable.
        return target.exists && rewriteInPlace(target.path, bytes);
    }
    const bool filled = writeAll(file.get(), bytes) && ::FlushFileBuffers(file.get()) != 0;
    if (!file.reset() || !filled || !replaceWith(target, temporary)) {
        (void)::DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<ByteSource> openRegularFile(const std::string& path) {
    const auto wide = widePath(path);
    if (!wide) {
        return nullptr;
    }
    const HANDLE handle = ::CreateFileW(wide->c_str(), GENERIC_READ, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    auto source = std::make_unique<FileSource>(handle);
    if (!isDiskFile(handle)) {
        return nullptr; // a device or a pipe is no settings file
    }
    return source;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    const auto wide = widePath(path);
    Target target;
    if (!wide || !resolveTarget(*wide, target)) {
        return false;
    }
    if (writeTo(target, bytes)) {
        return true;
    }
    if (target.made) {
        (void)::DeleteFileW(target.path.c_str()); // the empty file, not the link
    }
    return false;
}

bool makeFoldersFor(const std::string& path) {
    const auto wide = widePath(path);
    if (!wide) {
        return false;
    }
    const auto slash = wide->find_last_of(L"\\/");
    if (slash == std::wstring::npos || slash == 0 || (*wide)[slash - 1] == L':') {
        return true; // a drive's root or the current folder
    }
    const std::wstring folder = wide->substr(0, slash);
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    if (!makeFoldersFor(narrowText(folder))) {
        return false;
    }
    return ::CreateDirectoryW(folder.c_str(), nullptr) != 0 ||
           ::GetLastError() == ERROR_ALREADY_EXISTS;
}

std::optional<std::string> runningProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::nullopt;
        }
        if (length < path.size()) {
            path.resize(length);
            return narrowText(path);
        }
        if (path.size() >= 32768) { // the longest path Windows has
            return std::nullopt;
        }
        path.resize(path.size() * 2);
    }
}

bool isWritableFolder(const std::string& folder) {
    // Permissions on Windows are lists; the one sure way to know is to try.
    auto wide = widePath(folder);
    if (!wide) {
        return false;
    }
    if (wide->back() != L'\\' && wide->back() != L'/') {
        *wide += L'\\';
    }
    const std::wstring probe =
        *wide + L"segpick-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
    Handle file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return file.valid();
}

bool isWritableFile(const std::string& path) {
    const auto wide = widePath(path);
    if (!wide) {
        return false;
    }
    Handle file(::CreateFileW(wide->c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid() && isDiskFile(file.get());
}

std::optional<std::string> environmentValue(const char* name) {
    const auto wideName = toUtf16(name);
    if (!wideName) {
        return std::nullopt;
    }
    const std::wstring key(wideName->begin(), wideName->end());
    const DWORD size = ::GetEnvironmentVariableW(key.c_str(), nullptr, 0);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(key.c_str(), value.data(), size);
    if (length >= size) {
        return std::nullopt;
    }
    value.resize(length);
    return narrowText(value);
}

} // namespace segpick

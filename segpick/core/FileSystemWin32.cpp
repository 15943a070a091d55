/*
 * Carries out the settings' file operations through the wide-character Win32 calls. Paths arrive
 * as UTF-8 and are converted on entry; an empty or unconvertible path makes an operation report
 * failure before it reaches the system. A save first tries to replace the file and rewrites it in
 * place only if the folder refuses a new one. The questions about what can be written are answered
 * by opening or creating files, since attributes alone do not settle them.
 */
#include "core/FileSystem.h"

#include "core/WideText.h"

#include "fileio/AtomicFile.h"
#include "fileio/Win32Handle.h"

#include <algorithm>
#include <utility>

namespace segpick {
namespace {

using displaytools::win32::Handle;
using displaytools::win32::IsDiskFile;
using displaytools::win32::kShareAll;
using displaytools::win32::WriteAll;

// The buffer a read starts with, doubled while the file fills it: the usual 41 bytes take no
// MiB of memory.
constexpr std::size_t kFirstRead = 4096;

// wchar_t is 16 bits on Windows, so the UTF-16 units carry over one for one.
[[nodiscard]] std::optional<std::wstring> WidePath(const std::string& path) {
    const auto text = path.empty() ? std::nullopt : ToUtf16(path);
    if (!text) {
        return std::nullopt;
    }
    return std::wstring(text->begin(), text->end());
}

[[nodiscard]] std::string NarrowText(std::wstring_view text) {
    return ToUtf8(std::u16string(text.begin(), text.end()));
}

// Sets the position that both the next write and SetEndOfFile work from, so each of them in the
// rewrite follows a Seek.
[[nodiscard]] bool Seek(HANDLE handle, std::size_t offset) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) != 0;
}

// The plain rewrite, for a file whose folder takes no new files. The file first grows to the
// new length, so that where there is no room the old text is still untouched.
[[nodiscard]] bool RewriteInPlace(const std::wstring& path, std::string_view bytes) {
    // OPEN_EXISTING: a rewrite never creates the file.
    Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.Valid() || !IsDiskFile(file.Get()) || ::GetFileSizeEx(file.Get(), &size) == 0) {
        return false;
    }
    const auto oldSize = static_cast<std::size_t>(size.QuadPart);
    // Only the part beyond the old end is written here. With 41 old bytes and 45 new ones, bytes
    // 41 to 44 go first, while the first 41 still hold the old text.
    if (bytes.size() > oldSize &&
        !(Seek(file.Get(), oldSize) && WriteAll(file.Get(), bytes.substr(oldSize)))) {
        // Cuts off whatever part of the tail was written, which brings back the old length; the
        // old bytes have not been overwritten yet.
        if (Seek(file.Get(), oldSize)) {
            (void)::SetEndOfFile(file.Get());
        }
        return false;
    }
    // Writes the part that overlaps the old text, then sets the end at the new length. That
    // matters when the text shrinks: from 41 bytes to 30, the last 11 would otherwise stay behind.
    // The flush comes last so that it covers the new length too.
    const bool ok = Seek(file.Get(), 0) &&
                    WriteAll(file.Get(), bytes.substr(0, std::min(oldSize, bytes.size()))) &&
                    Seek(file.Get(), bytes.size()) && ::SetEndOfFile(file.Get()) != 0 &&
                    ::FlushFileBuffers(file.Get()) != 0;
    // Reset() stands first so that it runs even when ok is false; its own failure also fails the
    // save.
    return file.Reset() && ok;
}

} // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t limit) {
    const auto wide = WidePath(path);
    if (!wide) {
        return std::nullopt;
    }
    const Handle file(::CreateFileW(wide->c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid() || !IsDiskFile(file.Get())) {
        return std::nullopt; // a device or a pipe is no settings file
    }
    // The buffer never exceeds the limit, and inside the loop a full buffer is still below it, so
    // the doubling always makes room and a read never asks for zero bytes. A 41-byte file takes
    // two reads: one returns 41, the next returns 0 and ends the loop.
    std::string bytes(std::min(limit, kFirstRead), '\0');
    std::size_t got = 0;
    while (got < limit) {
        if (got == bytes.size()) {
            bytes.resize(std::min(limit, 2 * bytes.size()));
        }
        // ReadFile takes a 32-bit count, so one request is capped at 1 GiB.
        const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1U << 30));
        DWORD count = 0;
        if (::ReadFile(file.Get(), bytes.data() + got, want, &count, nullptr) == 0 || count == 0) {
            break; // a read error ends the data like the end of the file
        }
        got += count;
    }
    bytes.resize(got);
    return bytes;
}

bool ReplaceOrRewriteInPlace(const std::string& path, std::string_view bytes) {
    const displaytools::WriteResult written =
        displaytools::WriteFileAtomically(path, bytes, kTemporaryTag);
    if (written) {
        return true;
    }
    // The folder takes no new file; the file itself may still be writable.
    const auto error = static_cast<DWORD>(written.error);
    const auto target = WidePath(written.target);
    // Only a refusal to make the new file leads to the rewrite. Any other error, a full disk for
    // instance, fails the save, as does a failure at a later step. The target is tested before it
    // is dereferenced.
    return written.step == displaytools::WriteStep::NewFile &&
           (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) && target &&
           RewriteInPlace(*target, bytes);
}

// Works upwards by calling itself on the parent until it meets a folder that exists, then creates
// the missing ones from the top down as the calls return.
bool MakeFoldersFor(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) {
        return false;
    }
    const auto slash = wide->find_last_of(L"\\/");
    // For "C:\x.ini" the last separator is at index 2, right after the colon, so there is nothing
    // to create.
    if (slash == std::wstring::npos || slash == 0 || (*wide)[slash - 1] == L':') {
        return true; // a drive's root or the current folder
    }
    const std::wstring folder = wide->substr(0, slash);
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    if (!MakeFoldersFor(NarrowText(folder))) {
        return false;
    }
    // Another process may create the folder between the check above and this call; that counts as
    // success.
    return ::CreateDirectoryW(folder.c_str(), nullptr) != 0 ||
           ::GetLastError() == ERROR_ALREADY_EXISTS;
}

std::optional<std::string> RunningProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::nullopt;
        }
        // A path that does not fit is cut and the returned length equals the buffer size, so only
        // a smaller length proves the path whole. Otherwise the buffer doubles, from 260 up to
        // 33280 at most.
        if (length < path.size()) {
            path.resize(length);
            return NarrowText(path);
        }
        if (path.size() >= 32768) { // the longest path Windows has
            return std::nullopt;
        }
        path.resize(path.size() * 2);
    }
}

bool IsWritableFolder(const std::string& folder) {
    // Permissions on Windows are lists; the one sure way to know is to try.
    auto wide = WidePath(folder);
    if (!wide) {
        return false;
    }
    // The probe's name is appended directly, so a separator is needed. It also turns "C:" into the
    // drive's root; without it the name would be relative to the current folder on that drive.
    if (wide->back() != L'\\' && wide->back() != L'/') {
        *wide += L'\\';
    }
    const std::wstring probe =
        *wide + L"segpick-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
    // CREATE_NEW fails if the name is taken, so no existing file is touched. The process id keeps
    // two running programs from colliding, and delete-on-close removes the probe when the handle
    // closes on return.
    Handle file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return file.Valid();
}

bool IsFolder(const std::string& path) {
    const auto wide = WidePath(path);
    const DWORD attributes = wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled
    // out before that bit is tested.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CanMakeFoldersFor(const std::string& path) {
    if (IsWritableFile(path)) {
        return true;
    }
    std::string folder = path;
    // Climbs one folder per turn to the deepest one that exists and probes that. For
    // "C:\a\b\x.ini" with only "C:\a" present, "C:\a\b" is passed over and "C:\a" decides.
    for (;;) {
        const auto slash = folder.find_last_of("\\/");
        if (slash == std::string::npos || slash == 0) {
            return false;
        }
        folder.resize(slash);
        // A bare drive such as "C:" ends the climb here.
        if (IsFolder(folder) || (folder.size() == 2 && folder[1] == ':')) {
            return IsWritableFolder(folder);
        }
        const auto wide = WidePath(folder);
        if (!wide || ::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES) {
            return false; // a file where a folder should be
        }
    }
}

bool IsWritableFile(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return false;
    }
    // Opening an existing file for writing changes nothing in it, yet applies the permissions that
    // the read-only attribute does not show.
    Handle file(::CreateFileW(wide->c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Valid() && IsDiskFile(file.Get());
}

std::optional<std::string> EnvironmentValue(const char* name) {
    const auto wideName = ToUtf16(name);
    if (!wideName) {
        return std::nullopt;
    }
    const std::wstring key(wideName->begin(), wideName->end());
    // With no buffer the call returns the size including the terminating null, so a variable set
    // to empty text gives 1 and is told apart from one that is not set.
    const DWORD size = ::GetEnvironmentVariableW(key.c_str(), nullptr, 0);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(key.c_str(), value.data(), size);
    // On success the length excludes the null and is below size. A larger result means the value
    // grew between the two calls.
    if (length >= size) {
        return std::nullopt;
    }
    value.resize(length);
    return NarrowText(value);
}

std::optional<std::string> UserDatabaseHome() {
    return std::nullopt;
}

} // namespace segpick

#include "fileio/AtomicFile.h"

#include "fileio/GatherPieces.h"
#include "fileio/Win32Handle.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

namespace displaytools {
namespace {

using win32::Handle;
using win32::IsDiskFile;
using win32::kShareAll;
using win32::WriteAll;

[[nodiscard]] std::optional<std::wstring> WidePath(const std::string& path) {
    // The limit counts UTF-8 bytes. UTF-16 has no more units than UTF-8 has bytes, so the
    // converted path stays within 32767 too, and the cast to int below cannot overflow.
    if (path.empty() || path.size() > 32767) {
        return std::nullopt;
    }
    const auto size = static_cast<int>(path.size());
    // MB_ERR_INVALID_CHARS makes malformed UTF-8 fail here. Without it the bad bytes would be
    // replaced, and the path could name another file. As the size is passed, no terminating null
    // is counted.
    const int length =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), length);
    return wide;
}

// Converts for messages and name matching. With flags of 0 an unpaired surrogate turns into U+FFFD
// instead of failing, so the result may not lead back to the same file; opening goes by the wide
// path.
[[nodiscard]] std::string Utf8(const std::wstring& wide) {
    const auto size = static_cast<int>(wide.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

// The path of an open file with every link resolved, in the "\\?\" form the W calls take.
[[nodiscard]] std::optional<std::wstring> FinalPathOf(HANDLE handle) {
    constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const DWORD size = ::GetFinalPathNameByHandleW(handle, nullptr, 0, kFlags);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring path(size, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), size, kFlags);
    // The first call's size counts the terminating null, while a successful second call returns
    // the length without it. A length of `size` or more means the path grew between the two calls
    // and was not written.
    if (length == 0 || length >= size) {
        return std::nullopt;
    }
    path.resize(length);
    return path;
}

// Keeps the trailing slash so that a name can be appended directly: "out\a.h" gives "out\". A bare
// "a.h" gives an empty string, which leaves the appended name relative to the current folder.
[[nodiscard]] std::wstring FolderOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// A code of 0 means success in a WriteResult, so a failure that left no error code is reported as
// ERROR_GEN_FAILURE.
[[nodiscard]] WriteResult Failure(WriteStep step, DWORD error, std::string target,
                                  std::string reason = {}) {
    const int code = static_cast<int>(error == 0 ? ERROR_GEN_FAILURE : error);
    return {code, step, std::move(target),
            reason.empty() ? SystemErrorText(code) : std::move(reason)};
}

enum class Kind { Missing, Regular, Device };

// What ResolveTarget learns and the writers work from. Links are resolved for Kind::Regular; for
// Missing and Device the path stays as the caller gave it.
struct Target {
    std::wstring path; // links resolved
    std::string text;  // the same as UTF-8, for the result
    Kind kind = Kind::Missing;
    bool made = false; // an empty file made through a dangling link just now
};

// For a path that names no file: nothing there, or a link to nothing. For the link the file it
// names is made through it, to learn where that is.
[[nodiscard]] std::optional<WriteResult> ResolveMissing(const std::wstring& path,
                                                        const std::string& text, Target& target) {
    // GetFileAttributesW looks at a link itself, not at what it names. So it fails where nothing
    // is there, and succeeds for a dangling link, which goes on to the code below.
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        target = {path, text, Kind::Missing, false};
        return std::nullopt;
    }
    // CREATE_NEW fails if another process has made the file in the meantime, so an existing file
    // is not taken for our own. DELETE access is what lets the disposition below remove the file
    // through this handle.
    Handle made(::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!made.Valid()) {
        return Failure(WriteStep::Target, ::GetLastError(), text);
    }
    auto resolved = FinalPathOf(made.Get());
    if (!resolved) {
        // Read before the clean-up, whose own call could overwrite it. The disposition then
        // deletes the file when `made` closes on return.
        const DWORD error = ::GetLastError();
        FILE_DISPOSITION_INFO dispose{TRUE};
        (void)::SetFileInformationByHandle(made.Get(), FileDispositionInfo, &dispose,
                                           sizeof dispose);
        return Failure(WriteStep::Target, error, text);
    }
    // The file now exists and is empty, so it counts as Regular and gets replaced like an old one.
    // The last flag tells WriteFileAtomically to remove it if the write fails.
    target = {*resolved, Utf8(*resolved), Kind::Regular, true};
    return std::nullopt;
}

// Finds out what the path names, links followed, and whether this process may write it.
[[nodiscard]] std::optional<WriteResult> ResolveTarget(const std::string& text, Target& target) {
    const auto path = WidePath(text);
    if (!path) {
        return Failure(WriteStep::Target, ERROR_INVALID_NAME, text);
    }
    // Asking for attributes alone lets the probe open files that this process may not read.
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder, which would otherwise fail before it
    // could be reported as one.
    Handle probe(::CreateFileW(path->c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!probe.Valid()) {
        const DWORD error = ::GetLastError();
        // A missing folder on the way gives ERROR_PATH_NOT_FOUND instead and fails here, since no
        // folders are made.
        return error == ERROR_FILE_NOT_FOUND ? ResolveMissing(*path, text, target)
                                             : Failure(WriteStep::Target, error, text);
    }
    const DWORD type = ::GetFileType(probe.Get());
    // NUL and the console are of this type. There is nothing to replace, so they skip the disk
    // checks below.
    if (type == FILE_TYPE_CHAR) {
        target = {*path, text, Kind::Device, false};
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (type != FILE_TYPE_DISK || ::GetFileInformationByHandle(probe.Get(), &info) == 0) {
        return Failure(WriteStep::Target, ERROR_INVALID_FUNCTION, text,
                       "neither a regular file nor a character device");
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Failure(WriteStep::Target, ERROR_DIRECTORY, text, "Is a directory");
    }
    auto resolved = FinalPathOf(probe.Get());
    if (!resolved) {
        return Failure(WriteStep::Target, ::GetLastError(), text);
    }
    probe.Reset();
    // A read-only file, or one another program holds without sharing, is left alone. The
    // attribute is asked for itself, since an administrator's handle may write anyway.
    const DWORD attributes = ::GetFileAttributesW(resolved->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return Failure(WriteStep::Target, ERROR_ACCESS_DENIED, text);
    }
    // Opened just to see whether writing is allowed. OPEN_EXISTING does not truncate, and the
    // handle closes on return, so the file is unchanged. A refusal therefore comes before a
    // temporary is made.
    Handle writable(::CreateFileW(resolved->c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!writable.Valid()) {
        return Failure(WriteStep::Target, ::GetLastError(), text);
    }
    target = {*resolved, Utf8(*resolved), Kind::Regular, false};
    return std::nullopt;
}

// Writes the source's bytes to an open file or device: 0, or the error.
[[nodiscard]] DWORD WriteSource(HANDLE handle, const ByteSource& source) {
    const auto put = [handle](std::string_view bytes) -> int {
        if (WriteAll(handle, bytes)) {
            return 0;
        }
        const DWORD error = ::GetLastError();
        // WriteAll also gives false when a call succeeds but takes no bytes, which may leave no
        // error set. A 0 here would tell GatherPieces that the run was written.
        return static_cast<int>(error != 0 ? error : ERROR_WRITE_FAULT);
    };
    return static_cast<DWORD>(detail::GatherPieces(source, put, kSourceStopped));
}

// Writes straight to the device, so what went out before an error stays out.
[[nodiscard]] WriteResult WriteDevice(const Target& target, const ByteSource& source) {
    Handle device(::CreateFileW(target.path.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!device.Valid()) {
        return Failure(WriteStep::Fill, ::GetLastError(), target.text);
    }
    if (const DWORD error = WriteSource(device.Get(), source)) {
        return Failure(WriteStep::Fill, error, target.text);
    }
    return {0, WriteStep::Replace, target.text, {}};
}

[[nodiscard]] bool ProcessRuns(DWORD id) {
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr) {
        // Other errors, such as a denied access, mean that the process exists. In doubt the answer
        // is true, which keeps the file.
        return ::GetLastError() != ERROR_INVALID_PARAMETER; // no such process
    }
    DWORD code = 0;
    const bool runs = ::GetExitCodeProcess(process, &code) == 0 || code == STILL_ACTIVE;
    ::CloseHandle(process);
    return runs;
}

// Removes a temporary file only if nothing has it open. A writer holds its file open from its
// making until after it is in place, so this open, which shares nothing, is refused while the
// write goes on, whatever the process id in the name says (a writer on another machine that
// shares the folder has an id that names nothing here); the file removed at the close is the
// one opened, whatever became of its name meanwhile.
void RemoveIfNotOpen(const std::wstring& path) {
    const Handle file(::CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                                    nullptr));
}

// Removes the temporary files of `tag` in the folder that a killed write left: whose process no
// longer runs, and that nothing holds open.
void RemoveStaleNames(const std::wstring& folder, const std::wstring& prefix) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((folder + prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    const DWORD self = ::GetCurrentProcessId();
    constexpr DWORD kNoFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    do {
        const std::string name = Utf8(found.cFileName).substr(Utf8(prefix).size());
        unsigned long id = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
        if (error == std::errc() && end != name.data() && end != name.data() + name.size() &&
            *end == '-' && id != self && (found.dwFileAttributes & kNoFile) == 0 &&
            !ProcessRuns(id)) {
            RemoveIfNotOpen(folder + found.cFileName);
        }
    } while (::FindNextFileW(search, &found) != 0);
    ::FindClose(search);
}

// Moves the filled temporary over the target. ReplaceFileW needs an existing file; if it fails,
// the plain move is tried, and the file then has the temporary's attributes.
[[nodiscard]] bool ReplaceWith(const Target& target, const std::wstring& temporary) {
    if (target.kind == Kind::Regular &&
        ::ReplaceFileW(target.path.c_str(), temporary.c_str(), nullptr,
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0) {
        return true; // the file keeps its attributes and its permissions
    }
    // For a Missing target the move may not replace, so a file that appeared there since the check
    // is kept and the write fails.
    const DWORD flags =
        MOVEFILE_WRITE_THROUGH | (target.kind == Kind::Regular ? MOVEFILE_REPLACE_EXISTING : 0);
    return ::MoveFileExW(temporary.c_str(), target.path.c_str(), flags) != 0;
}

[[nodiscard]] WriteResult WriteThroughTemporary(const Target& target, const ByteSource& source,
                                                std::string_view tag) {
    const std::wstring folder = FolderOf(target.path);
    const std::wstring prefix = L"." + *WidePath(std::string(tag)) + L"-";
    RemoveStaleNames(folder, prefix);
    static unsigned s_count = 0;
    std::wstring temporary;
    Handle file;
    for (int attempt = 0; attempt < 100 && !file.Valid(); ++attempt) {
        temporary = folder + prefix + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                    std::to_wstring(++s_count);
        // Held open up to the replace, and through it where the system's replace takes an open
        // file (the sharing lets it move this one); a clean-up's open, which shares nothing, is
        // refused all that time.
        file.Reset(::CreateFileW(temporary.c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid() && ::GetLastError() != ERROR_FILE_EXISTS) {
            return Failure(WriteStep::NewFile, ::GetLastError(), target.text);
        }
    }
    if (!file.Valid()) {
        return Failure(WriteStep::NewFile, ERROR_FILE_EXISTS, target.text);
    }
    DWORD error = WriteSource(file.Get(), source);
    if (error == 0 && ::FlushFileBuffers(file.Get()) == 0) {
        error = ::GetLastError();
    }
    if (error != 0) {
        file.Reset();
        (void)::DeleteFileW(temporary.c_str());
        return Failure(WriteStep::Fill, error, target.text);
    }
    // A system whose replace will not take a file that is open (Wine's) gets it closed first.
    const bool replaced =
        ReplaceWith(target, temporary) || (file.Reset() && ReplaceWith(target, temporary));
    error = replaced ? 0 : ::GetLastError();
    file.Reset();
    if (!replaced) {
        (void)::DeleteFileW(temporary.c_str());
        return Failure(WriteStep::Replace, error, target.text);
    }
    return {0, WriteStep::Replace, target.text, {}};
}

// The file that `path` names, links followed, if it is a file on a disk.
[[nodiscard]] std::optional<BY_HANDLE_FILE_INFORMATION> DiskFileInfo(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    // An invalid handle arrives here when the open in the overload below fails, or from
    // GetStdHandle.
    if (handle == INVALID_HANDLE_VALUE || !IsDiskFile(handle) ||
        ::GetFileInformationByHandle(handle, &info) == 0) {
        return std::nullopt;
    }
    return info;
}

[[nodiscard]] std::optional<BY_HANDLE_FILE_INFORMATION> DiskFileInfo(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) {
        return std::nullopt;
    }
    const Handle file(::CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return DiskFileInfo(file.Get());
}

[[nodiscard]] bool SameIndex(const std::optional<BY_HANDLE_FILE_INFORMATION>& one,
                             const std::optional<BY_HANDLE_FILE_INFORMATION>& other) {
    // Two empty results are not the same file. The volume's serial number is compared as well,
    // because file indexes repeat between volumes.
    return one && other && one->dwVolumeSerialNumber == other->dwVolumeSerialNumber &&
           one->nFileIndexHigh == other->nFileIndexHigh &&
           one->nFileIndexLow == other->nFileIndexLow;
}

} // namespace

// Nonzero, so that a source that stops by itself counts as a failed write; SystemErrorText turns
// it into "Operation canceled".
const int kSourceStopped = ERROR_CANCELLED;

WriteResult WriteFileAtomically(const std::string& path, std::string_view bytes,
                                std::string_view tag) {
    return WriteFileAtomically(path, detail::OnePiece(bytes), tag);
}

WriteResult WriteFileAtomically(const std::string& path, const ByteSource& source,
                                std::string_view tag) {
    Target target;
    // The target is filled in when no failure comes back, so it must not be used before this
    // check.
    if (auto failure = ResolveTarget(path, target)) {
        return std::move(*failure);
    }
    if (target.kind == Kind::Device) {
        return WriteDevice(target, source);
    }
    WriteResult result = WriteThroughTemporary(target, source, tag);
    if (!result && target.made) {
        (void)::DeleteFileW(target.path.c_str()); // the empty file, not the link
    }
    return result;
}

bool SameFile(const std::string& first, const std::string& second) {
    return SameIndex(DiskFileInfo(first), DiskFileInfo(second));
}

bool IsStandardInput(const std::string& path) {
    // The standard handle is not wrapped in a Handle, which would close it for the whole process.
    // A pipe or console as input gives no disk file, and so false.
    return SameIndex(DiskFileInfo(::GetStdHandle(STD_INPUT_HANDLE)), DiskFileInfo(path));
}

std::string SystemErrorText(int error) {
    switch (static_cast<DWORD>(error)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "No such file or directory";
    case ERROR_ACCESS_DENIED:
        return "Permission denied";
    case ERROR_SHARING_VIOLATION:
        return "The file is in use";
    case ERROR_DISK_FULL:
        return "No space left on device";
    case ERROR_CANT_RESOLVE_FILENAME:
        return "Too many levels of symbolic links";
    case ERROR_CANCELLED:
        return "Operation canceled";
    default:
        // Codes without a text of their own show as numbers: an empty path fails with
        // ERROR_INVALID_NAME and reads "Windows error 123".
        return "Windows error " + std::to_string(error);
    }
}

} // namespace displaytools

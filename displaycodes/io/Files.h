#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace displaycodes {

// Paths are UTF-8 on every system, as the command line gives them.

// A messages file of this size is no messages file; a device without end is caught by it.
inline constexpr std::size_t kInputLimit = std::size_t{256} << 20;

// Reads all of standard input, or std::nullopt with the reason in its argument.
using InputReader = std::function<std::optional<std::string>(std::string& error)>;

// The whole content of a file, or std::nullopt with `error` saying why ("No such file or
// directory"). Reads at most `limit` bytes and fails past that, so a device cannot hold the
// build up.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit,
                                                       std::string& error);
[[nodiscard]] std::optional<std::string> ReadStandardInput(std::size_t limit, std::string& error);

// The tag of the temporary files of a write: ".displaycodes-<pid>-..." (fileio/AtomicFile.h).
inline constexpr std::string_view kTemporaryTag = "displaycodes";

enum class WriteOutcome { Written, Unchanged, Failed };

// Writes `content` to the file with displaytools::WriteFileAtomically: never half written,
// links followed and kept, a character device written as it is. A regular file that already
// holds exactly `content` is left as it is, with its time, so make rebuilds nothing; on any
// failure the old file is untouched and `error` says why.
[[nodiscard]] WriteOutcome WriteFileIfChanged(const std::string& path, std::string_view content,
                                              std::string& error);

// Whether `path` names a regular file of `size` bytes, links followed.
[[nodiscard]] bool IsRegularFileOfSize(const std::string& path, std::size_t size);

// Writes all of `content` to standard output; false, with `error` saying why, when it could
// not.
[[nodiscard]] bool WriteStandardOutput(std::string_view content, std::string& error);

} // namespace displaycodes

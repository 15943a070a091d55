#pragma once

#include "fileio/PosixCalls.h"

#include <string>
#include <string_view>

// The save's POSIX side, for tests that make its system calls fail.
namespace segpick {

// ReplaceOrRewriteInPlace (FileSystem.h) with every call made through `calls`.
[[nodiscard]] bool ReplaceOrRewriteInPlace(const std::string& path, std::string_view bytes,
                                           displaytools::PosixCalls& calls);

} // namespace segpick

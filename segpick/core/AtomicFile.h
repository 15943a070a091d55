#pragma once

#include <string>
#include <string_view>

namespace segpick {

// Replaces the file at `path` with `bytes` so that it is never left half
// written: the text goes to a temporary file in the same folder, which is
// renamed over the path only once every byte is on disk. A file that exists
// but cannot be opened for writing is left alone. Returns false whenever the
// file was not replaced; the earlier file is then exactly as it was.
[[nodiscard]] bool writeFileAtomically(const std::string& path, std::string_view bytes);

} // namespace segpick

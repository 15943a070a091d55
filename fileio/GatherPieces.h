#pragma once

#include "fileio/AtomicFile.h"

#include <cstddef>
#include <string>
#include <string_view>

// How both systems' writers take a source's pieces; dt_fileio's own, not part of its interface.
namespace displaytools::detail {

// A source that hands over a line at a time costs a system call per this many bytes, not per
// line; the buffer is all the memory a write holds of the bytes.
inline constexpr std::size_t kGatherSize = std::size_t{64} << 10;

// Runs `source` into `put` (int(std::string_view run): writes the whole run, 0 or its error),
// in order. Pieces are gathered up to kGatherSize; one that fills the buffer goes out as it is,
// after what was gathered before it. Gives 0, the first error of `put`, after which nothing more
// is written and the sink refuses every piece, or `stopped` where the source stopped by itself.
template <typename Put>
[[nodiscard]] int GatherPieces(const ByteSource& source, const Put& put, int stopped) {
    int error = 0;
    std::string gathered;
    gathered.reserve(kGatherSize);
    const auto flush = [&] {
        if (error == 0 && !gathered.empty()) {
            error = put(std::string_view(gathered));
            gathered.clear();
        }
        return error == 0;
    };
    const bool complete = source([&](std::string_view piece) {
        if (error != 0 || (gathered.size() + piece.size() > kGatherSize && !flush())) {
            return false;
        }
        if (piece.size() >= kGatherSize) {
            error = put(piece);
            return error == 0;
        }
        gathered.append(piece);
        return true;
    });
    if (complete) {
        (void)flush();
    }
    if (error != 0) {
        return error;
    }
    return complete ? 0 : stopped;
}

// The bytes of a string as a source of one piece, for the writes that have them whole.
[[nodiscard]] inline ByteSource OnePiece(std::string_view bytes) {
    return [bytes](const ByteSink& write) { return write(bytes); };
}

} // namespace displaytools::detail

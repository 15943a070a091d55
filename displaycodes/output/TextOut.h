#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace displaycodes {

// The buffer every output goes through, made in pieces: text goes into `buffer`, and Spill
// hands it on once it holds enough, so that an output of any size passes through a small
// buffer. `write` returns false when it cannot take more; nothing is handed on after that, and
// a maker may leave the rest unmade. Without `write` the text stays in the buffer.
struct TextOut {
    using Writer = std::function<bool(std::string_view)>;
    std::string buffer;
    const Writer* write = nullptr;
    bool failed = false;

    static constexpr std::size_t kSpillSize = std::size_t{1} << 16;
    void Spill() {
        if (write != nullptr && buffer.size() >= kSpillSize) {
            Flush();
        }
    }
    void Flush() {
        if (write != nullptr) {
            failed = failed || !(*write)(buffer);
            buffer.clear();
        }
    }
    // A piece made whole elsewhere (a picture): handed on as it is, not copied into the buffer,
    // where there is a writer.
    void Put(std::string_view piece) {
        if (write == nullptr) {
            buffer += piece;
            return;
        }
        if (!buffer.empty()) {
            Flush();
        }
        failed = failed || !(*write)(piece);
    }
};

} // namespace displaycodes

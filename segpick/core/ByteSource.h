#pragma once

#include <cstddef>
#include <cstdint>

namespace segpick {

// A pull source of bytes, so the parser never needs the whole file at once.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Fills up to `capacity` bytes; 0 means the end of the data.
    [[nodiscard]] virtual std::size_t Read(std::uint8_t* buffer, std::size_t capacity) = 0;
};

} // namespace segpick

#pragma once

#include <cstdint>

namespace codeconv {

// Every value the converter computes, stores or shows is one unsigned byte.
using Byte = std::uint8_t;

} // namespace codeconv

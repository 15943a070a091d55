#pragma once

// What the seven-segment tests share, from the rules: the segment bits, two wirings with
// their masks, and a byte's text.

#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace segmentrules {

// Segment bits a..g and the dot as the rules number them.
inline constexpr std::uint8_t A = 0x01;
inline constexpr std::uint8_t B = 0x02;
inline constexpr std::uint8_t C = 0x04;
inline constexpr std::uint8_t D = 0x08;
inline constexpr std::uint8_t E = 0x10;
inline constexpr std::uint8_t F = 0x20;
inline constexpr std::uint8_t G = 0x40;
inline constexpr std::uint8_t DP = 0x80;

// a=3,b=0,c=6,d=5,e=4,f=2,g=1,dp=7 as masks a..dp.
inline constexpr std::array<std::uint8_t, 8> kExampleMasks{0x08, 0x01, 0x40, 0x20,
                                                           0x10, 0x04, 0x02, 0x80};
// a and b both on bit 0, nothing on bit 1.
inline constexpr std::array<std::uint8_t, 8> kSharedMasks{0x01, 0x01, 0x04, 0x08,
                                                          0x10, 0x20, 0x40, 0x80};

inline std::string Hex(std::uint8_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string{"0x"} + kDigits[value >> 4] + kDigits[value & 0x0F];
}

template <typename Row> std::string RowName(const testing::TestParamInfo<Row>& row) {
    return row.param.name;
}

} // namespace segmentrules

// Scalar helpers of the 3D animations: the open end of a controller's track, the integer blend
// of frame numbers and the texture sizes rounded up to powers of two.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

namespace zorva::math {

// The float +infinity.
inline float infinity() {
    return std::numeric_limits<float>::infinity();
}

// a + (b - a) x t in floating point, cut toward zero.
inline int lerp(int a, int b, float t) {
    return static_cast<int>(static_cast<float>(a) + static_cast<float>(b - a) * t);
}

// The smallest power of two not below n; 0 gives 2^31 (a bit count of -1, shifted modulo 32).
inline std::uint32_t next_power_of_two(std::uint32_t n) {
    int bits = n == 0 ? -1 : std::bit_width(n - 1);
    return std::uint32_t{1} << (bits & 31);
}

} // namespace zorva::math

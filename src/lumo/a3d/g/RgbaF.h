// A colour as four floats, blended channel by channel: the keys of the diffuse-colour tracks of
// the a3d materials, and the sums of the software triangle renderer (channels 0 to 255 there).
#pragma once

#include <algorithm>
#include <cstdint>

namespace zorva::g {

struct RgbaF {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    // From a packed 0xAARRGGBB word, each channel 0 to 255.
    static RgbaF from_argb(std::uint32_t argb) {
        return {static_cast<float>((argb >> 16) & 0xFF), static_cast<float>((argb >> 8) & 0xFF),
                static_cast<float>(argb & 0xFF), static_cast<float>(argb >> 24)};
    }
    // (r, g, b, 1): a colour of full alpha, or a point (x, y, z) with w = 1.
    static RgbaF from_rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
    // Each channel truncated toward zero and shifted into place; the caller keeps them in range.
    std::uint32_t to_argb() const {
        return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
               static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
    }
    // Each channel at most 255; there is no lower bound.
    RgbaF clamped_to_255() const {
        return {std::min(r, 255.0f), std::min(g, 255.0f), std::min(b, 255.0f), std::min(a, 255.0f)};
    }

    bool operator==(const RgbaF&) const = default;
    RgbaF operator+(const RgbaF& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    RgbaF& operator+=(const RgbaF& o) { return *this = *this + o; }
    RgbaF operator-(const RgbaF& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    RgbaF operator*(float factor) const { return {r * factor, g * factor, b * factor, a * factor}; }
    RgbaF operator/(float divisor) const {
        return {r / divisor, g / divisor, b / divisor, a / divisor};
    }
};

} // namespace zorva::g

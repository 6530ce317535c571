// A colour as four floats, blended channel by channel: the keys of the diffuse-colour tracks of
// the a3d materials.
#pragma once

namespace zorva::g {

struct RgbaF {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    bool operator==(const RgbaF&) const = default;
    RgbaF operator+(const RgbaF& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    RgbaF operator-(const RgbaF& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    RgbaF operator*(float factor) const { return {r * factor, g * factor, b * factor, a * factor}; }
};

} // namespace zorva::g

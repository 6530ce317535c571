// A colour of four 0-255 channels; every drawing operation takes its colour in this form.
#pragma once

#include <cstdint>

namespace Lumo {

class Color {
public:
    Color() = default; // opaque black
    Color(int red, int green, int blue) : m_red(red), m_green(green), m_blue(blue) {}
    Color(int red, int green, int blue, int alpha)
        : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha) {}
    // From a packed 0xAARRGGBB word.
    explicit Color(std::uint32_t argb)
        : m_red(static_cast<int>((argb >> 16) & 0xFF)),
          m_green(static_cast<int>((argb >> 8) & 0xFF)), m_blue(static_cast<int>(argb & 0xFF)),
          m_alpha(static_cast<int>(argb >> 24)) {}

    // Packs the channels as 0xAARRGGBB.
    std::uint32_t to_argb() const {
        return (static_cast<std::uint32_t>(m_alpha) & 0xFF) << 24 |
               (static_cast<std::uint32_t>(m_red) & 0xFF) << 16 |
               (static_cast<std::uint32_t>(m_green) & 0xFF) << 8 |
               (static_cast<std::uint32_t>(m_blue) & 0xFF);
    }

    static const Color White; // (255, 255, 255, 255): no modulation

    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    int m_alpha = 255;
};

inline bool operator==(const Color& a, const Color& b) {
    return a.m_red == b.m_red && a.m_green == b.m_green && a.m_blue == b.m_blue &&
           a.m_alpha == b.m_alpha;
}
inline bool operator!=(const Color& a, const Color& b) {
    return !(a == b);
}

} // namespace Lumo

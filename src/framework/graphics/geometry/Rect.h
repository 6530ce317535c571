// The framework's rectangles: integer for clipping and widget areas, double for resampling blits.
#pragma once

#include <cstdint>

namespace Lumo {

class Rect {
public:
    Rect() = default;
    Rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
        : m_x(x), m_y(y), m_width(width), m_height(height) {}

    // The common part; all zeros when the two are apart, a zero size where they only touch.
    Rect intersection(const Rect& other) const;
    bool intersects(const Rect& other) const;
    // The smallest rectangle holding both.
    Rect union_with(const Rect& other) const;

    bool operator==(const Rect&) const = default;

    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};

class DoubleRect {
public:
    DoubleRect() = default;
    DoubleRect(double x, double y, double width, double height)
        : m_x(x), m_y(y), m_width(width), m_height(height) {}

    // As for Rect; a size that comes out not a number is returned as computed.
    DoubleRect intersection(const DoubleRect& other) const;

    bool operator==(const DoubleRect&) const = default;

    double m_x = 0;
    double m_y = 0;
    double m_width = 0;
    double m_height = 0;
};

} // namespace Lumo

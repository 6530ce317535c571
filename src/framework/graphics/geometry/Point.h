// An integer position: widget origins in absolute coordinates, text offsets.
#pragma once

#include <cstdint>

namespace Lumo {

class Point {
public:
    Point() = default;
    Point(std::int32_t x, std::int32_t y) : m_x(x), m_y(y) {}

    bool operator==(const Point&) const = default;

    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
};

} // namespace Lumo

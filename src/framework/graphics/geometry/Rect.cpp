/*
 * Compares rectangles by their edges, the far edge being position plus size. An intersection takes
 * the larger near edge and the smaller far edge on each axis, a union the opposite, and both turn
 * the edges back into a position and size.
 */
#include "framework/graphics/geometry/Rect.h"

#include <algorithm>

namespace Lumo {

// Edges are summed in 64 bits so that far-out rectangles cannot overflow.
Rect Rect::intersection(const Rect& other) const {
    const std::int64_t left = std::max(m_x, other.m_x);
    const std::int64_t top = std::max(m_y, other.m_y);
    const std::int64_t right =
        std::min(std::int64_t{m_x} + m_width, std::int64_t{other.m_x} + other.m_width);
    const std::int64_t bottom =
        std::min(std::int64_t{m_y} + m_height, std::int64_t{other.m_y} + other.m_height);
    // Spans 0–10 and 10–15 give 10 - 10 = 0 and keep their position with zero width; 0–10 and
    // 12–15 give -2 and so the all-zero rectangle.
    if (right - left < 0 || bottom - top < 0)
        return Rect();
    return Rect(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top));
}

// Strict comparisons make rectangles that only touch count as apart, though a zero-size one
// strictly inside another still counts as meeting it.
bool Rect::intersects(const Rect& other) const {
    return m_x < std::int64_t{other.m_x} + other.m_width &&
           m_y < std::int64_t{other.m_y} + other.m_height &&
           other.m_x < std::int64_t{m_x} + m_width && other.m_y < std::int64_t{m_y} + m_height;
}

// Empty rectangles are not skipped: joining (10, 10, 5, 5) with a default Rect gives (0, 0, 15,
// 15).
Rect Rect::union_with(const Rect& other) const {
    const std::int64_t left = std::min(m_x, other.m_x);
    const std::int64_t top = std::min(m_y, other.m_y);
    const std::int64_t right =
        std::max(std::int64_t{m_x} + m_width, std::int64_t{other.m_x} + other.m_width);
    const std::int64_t bottom =
        std::max(std::int64_t{m_y} + m_height, std::int64_t{other.m_y} + other.m_height);
    return Rect(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top));
}

DoubleRect DoubleRect::intersection(const DoubleRect& other) const {
    const double left = std::max(m_x, other.m_x);
    const double top = std::max(m_y, other.m_y);
    // std::min keeps its first argument when a comparison involves NaN, so the operand order
    // decides whether a NaN edge carries through.
    const double right = std::min(m_x + m_width, other.m_x + other.m_width);
    const double bottom = std::min(m_y + m_height, other.m_y + other.m_height);
    // Written as "< 0" so that a NaN size is not taken for a negative one.
    if (right - left < 0 || bottom - top < 0)
        return DoubleRect();
    return DoubleRect(left, top, right - left, bottom - top);
}

} // namespace Lumo

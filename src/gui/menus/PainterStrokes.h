// The painting board's paint loop: the pixels round one mouse segment (a capsule of the brush's
// radius) visited once each, and the two things done to them, the brush laying its colour into
// the stroke under way and the eraser lowering the canvas's alpha from the stroke's starting
// copy. One walker, each case a lambda over it, so each case is one tight loop. Main thread
// only, called by the board's update; the benchmark tools/paint_bench times the same calls.
#pragma once

#include "zorva/math/Point2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Lumo {
class MemoryImage;
}

namespace zorva::game::lib {
struct BrushParams;
}

namespace zorva::game::gui::painter {

// A board pixel takes paint when its mask pixel's red + green + blue exceeds 300.
inline bool paintable(std::uint32_t mask_pixel) {
    return (mask_pixel >> 16 & 0xFF) + (mask_pixel >> 8 & 0xFF) + (mask_pixel & 0xFF) > 300;
}

// Calls visit(x, y, d) for every pixel of a width × height image whose distance d to the
// segment from a to b is at most r: the nearer end's distance where the pixel's projection
// falls outside the segment, else the perpendicular one. Only the rows and, in each, the span
// where the thick line can lie are looked at; a radius that is not above 0 visits nothing.
template <class Visit>
void for_each_capsule_pixel(math::Point2<int> a, math::Point2<int> b, float r, int width,
                            int height, Visit&& visit) {
    if (!(r > 0) || width <= 0 || height <= 0)
        return;
    const double radius = r;
    const double r2 = radius * radius;
    const std::int64_t fx = std::int64_t{b.x} - a.x, fy = std::int64_t{b.y} - a.y;
    const std::int64_t ff = fx * fx + fy * fy;
    const auto reach = static_cast<std::int64_t>(std::ceil(radius));
    const std::int64_t y_first = std::max<std::int64_t>(std::min(a.y, b.y) - reach, 0);
    const std::int64_t y_last = std::min<std::int64_t>(std::max(a.y, b.y) + reach, height - 1);
    const std::int64_t x_low = std::max<std::int64_t>(std::min(a.x, b.x) - reach, 0);
    const std::int64_t x_high = std::min<std::int64_t>(std::max(a.x, b.x) + reach, width - 1);
    // The points within r of the centre line's row position lie in ± half_span of it.
    const double slope = fy != 0 ? static_cast<double>(fx) / static_cast<double>(fy) : 0;
    const double half_span =
        fy != 0 ? radius * std::sqrt(static_cast<double>(ff)) / std::fabs(static_cast<double>(fy))
                : 0;
    for (std::int64_t y = y_first; y <= y_last; ++y) {
        std::int64_t x_from = x_low, x_to = x_high;
        if (fy != 0) {
            const double centre = a.x + static_cast<double>(y - a.y) * slope;
            x_from = std::max(x_from, static_cast<std::int64_t>(std::floor(centre - half_span)));
            x_to = std::min(x_to, static_cast<std::int64_t>(std::ceil(centre + half_span)));
        }
        const std::int64_t ey = y - a.y;
        for (std::int64_t x = x_from; x <= x_to; ++x) {
            const std::int64_t ex = x - a.x;
            const std::int64_t along = ex * fx + ey * fy;
            double d2;
            if (along <= 0) {
                d2 = static_cast<double>(ex * ex + ey * ey);
            } else if (along >= ff) {
                const std::int64_t bx = x - b.x, by = y - b.y;
                d2 = static_cast<double>(bx * bx + by * by);
            } else {
                const auto cross = static_cast<double>(ex * fy - ey * fx);
                d2 = cross * cross / static_cast<double>(ff);
            }
            if (d2 <= r2)
                visit(static_cast<int>(x), static_cast<int>(y), static_cast<float>(std::sqrt(d2)));
        }
    }
}

// The brush: each paintable pixel of the stroke layer within the brush becomes the colour (its
// red, green and blue) with the larger of its alpha and the profile's value, so a stroke never
// builds up past the brush's strength. The mask is read where it has the pixel; elsewhere
// nothing is paintable.
void paint_segment(Lumo::MemoryImage& stroke_layer, Lumo::MemoryImage& mask, math::Point2<int> a,
                   math::Point2<int> b, const lib::BrushParams& params, std::uint32_t rgb);
// The eraser: each paintable canvas pixel within the brush keeps its colour and takes the
// smaller of its alpha and the start copy's alpha less the profile's value (at least 0), so one
// stroke lowers a pixel at most by the profile and never raises it.
void erase_segment(Lumo::MemoryImage& canvas, Lumo::MemoryImage& start_copy,
                   Lumo::MemoryImage& mask, math::Point2<int> a, math::Point2<int> b,
                   const lib::BrushParams& params);

} // namespace zorva::game::gui::painter

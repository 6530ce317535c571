/*
 * Turns a shader into a picture by asking it for a colour at several points of each pixel, and
 * supplies the shape tests and the shading that shaders are put together from. The helpers keep no
 * state, so a shader can try shapes in turn and return at the first hit.
 */
#include "make_demo_level/canvas.h"

#include <algorithm>
#include <cmath>

namespace demo_level {

std::unique_ptr<ImageLib::Image> render(int width, int height, int samples, const Shader& shader) {
    auto image = ImageLib::Image::create(width, height);
    if (!image)
        return image;
    const int total = samples * samples;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            int inside = 0;
            int r = 0, g = 0, b = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    // Samples sit in the middle of their cells: 3 per axis fall at 1/6, 1/2 and
                    // 5/6 of the pixel.
                    const Paint paint = shader(i + (sx + 0.5) / samples, j + (sy + 0.5) / samples);
                    if (!paint)
                        continue;
                    ++inside;
                    r += paint->r;
                    g += paint->g;
                    b += paint->b;
                }
            std::uint32_t pixel = 0;
            // Colours are averaged over the inside samples only, so edges do not darken. Adding
            // half the divisor rounds to nearest: 4 of 9 inside give alpha (1020 + 4) / 9 = 113.
            // With none inside the pixel stays 0, which also avoids dividing by zero.
            if (inside > 0)
                pixel = tool_plates::argb({(r + inside / 2) / inside, (g + inside / 2) / inside,
                                           (b + inside / 2) / inside},
                                          (inside * 255 + total / 2) / total);
            image->m_bits[static_cast<std::size_t>(j) * width + i] = pixel;
        }
    return image;
}

bool in_circle(double x, double y, double cx, double cy, double r) {
    const double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

bool in_ellipse(double x, double y, double cx, double cy, double rx, double ry) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

bool in_rect(double x, double y, double left, double top, double right, double bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

bool in_rounded_rect(double x, double y, double left, double top, double right, double bottom,
                     double radius) {
    if (!in_rect(x, y, left, top, right, bottom))
        return false;
    // The radius may be at most half the shorter side, or the clamp's bounds would cross.
    const double cx = std::clamp(x, left + radius, right - radius);
    const double cy = std::clamp(y, top + radius, bottom - radius);
    return in_circle(x, y, cx, cy, radius);
}

bool near_segment(double x, double y, double x0, double y0, double x1, double y1, double width) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    // A segment of no length counts as its starting point.
    const double t =
        length2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0) : 0.0;
    return in_circle(x, y, x0 + t * dx, y0 + t * dy, width / 2);
}

Rgb shade(const Rgb& colour, double factor) {
    if (factor <= 1.0)
        return tool_plates::mix({0, 0, 0}, colour, factor);
    return tool_plates::mix(colour, {255, 255, 255}, std::min(factor - 1.0, 1.0));
}

} // namespace demo_level

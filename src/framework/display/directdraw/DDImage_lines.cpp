// The surface image's rectangle fills and lines: the hand-off to the renderer on the 3D screen,
// the memory fallback, and the software routines that write the locked surface in the screen's
// format.
#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDImage_surface.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Lumo {

namespace {

using namespace win;
using namespace surface_pixels;

std::int32_t trunc_(double v) {
    return static_cast<std::int32_t>(v);
}

std::uint32_t u_(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}

// The additive colour per channel, reduced to the channel's bits.
void additive_colour_(const Color& color, const Channels& ch, std::uint32_t (&add)[3]) {
    const std::int32_t c[3] = {color.m_red, color.m_green, color.m_blue};
    for (int i = 0; i < 3; ++i)
        add[i] = u_((c[i] * color.m_alpha) / 255) >> (8 - ch.bits[i]);
}

// Horizontal and vertical lines are rectangle fills of the image.
bool straight_line_(Image& image, double x1, double y1, double x2, double y2, const Color& color,
                    std::int32_t mode) {
    if (y1 == y2) {
        const std::int32_t left = trunc_(std::min(x1, x2));
        image.fill_rect(
            Rect(left, trunc_(y1), trunc_(std::max(x1, x2)) - left + 1, trunc_(y2 - y1 + 1)), color,
            mode);
        return true;
    }
    if (x1 == x2) {
        const std::int32_t top = trunc_(std::min(y1, y2));
        image.fill_rect(Rect(trunc_(x1), top, 1, trunc_(std::max(y1, y2)) - top + 1), color, mode);
        return true;
    }
    return false;
}

// The last value that a loop `for (; i <= end; ++i)` over 32-bit i reaches: below any i where
// the loop runs not at all, and short of the largest i, where ++i would overflow.
std::int64_t last_step_(double end) {
    if (!(end >= -2147483648.0))
        return std::int64_t{INT32_MIN} - 1;
    if (end >= 2147483646.0)
        return INT32_MAX - 1;
    return static_cast<std::int64_t>(std::floor(end));
}

// The integers i with low <= i <= high for bounds of a double each way: i >= ceil(low),
// i <= floor(high); a bound that is not a number excludes nothing.
std::int64_t lowest_inside_(double low) {
    if (!(low > -4e18))
        return INT64_MIN;
    return low > 4e18 ? INT64_MAX : static_cast<std::int64_t>(std::ceil(low));
}

std::int64_t highest_inside_(double high) {
    if (!(high < 4e18))
        return INT64_MAX;
    return high < -4e18 ? INT64_MIN : static_cast<std::int64_t>(std::floor(high));
}

// One major axis's loop: the pixels from major coordinate at to last, the minor coordinate
// moving by step where the decision d is above 0 (d then gains both, else straight), the line
// ending where such a step leaves [low, high]. Between steps the pixels keep their minor
// coordinate: each such run is counted at once and drawn by run(at, minor, count), each pixel
// after a step by point(at, minor).
template <class Point, class Run>
void walk_axis_(std::int32_t at, std::int64_t last, std::int32_t minor, std::int32_t step,
                std::int32_t d, std::int32_t both, std::int32_t straight, std::int64_t low,
                std::int64_t high, Point&& point, Run&& run) {
    while (at <= last) {
        if (d > 0) {
            d = static_cast<std::int32_t>(static_cast<std::uint32_t>(d) +
                                          static_cast<std::uint32_t>(both));
            minor += step;
            if (minor < low || minor > high)
                return;
            point(at, minor);
            ++at;
            continue;
        }
        // The straight pixels while d + k straight stays at most 0 (straight is never below 0).
        const std::int64_t left = last - at + 1;
        const std::int64_t count =
            straight > 0 ? std::min(-std::int64_t{d} / straight + 1, left) : left;
        d = static_cast<std::int32_t>(d + count * straight);
        run(at, minor, static_cast<std::int32_t>(count));
        at += static_cast<std::int32_t>(count);
    }
}

// The midpoint walk of a slanted line in floating point: plot(x, y) for each pixel, or
// span(x, y, count, across) for count pixels from (x, y) rightward when across, else downward.
// A step of the minor coordinate out of the end points' bounding box ends the line (the major
// one never leaves it). Both ends of the box are compared as the integers they allow, once.
template <class Plot, class Span>
void walk_line_(double x1, double y1, double x2, double y2, Plot&& plot, Span&& span) {
    const double min_x = std::min(x1, x2);
    const double max_x = std::max(x1, x2);
    const double min_y = std::min(y1, y2);
    const double max_y = std::max(y1, y2);
    double dx = x2 - x1;
    double dy = y2 - y1;
    if (std::fabs(dx) > std::fabs(dy)) {
        if (dx < 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            dx = -dx;
            dy = -dy;
        }
        std::int32_t step = 1;
        if (dy < 0) {
            dy = -dy;
            step = -1;
        }
        plot(trunc_(x1), trunc_(y1));
        const std::int32_t d = trunc_(2 * dy - dx);
        const std::int32_t both = trunc_(2 * (dy - dx));
        const std::int32_t major = trunc_(2 * dy);
        walk_axis_(trunc_(x1) + 1, last_step_(x2), trunc_(y1), step,
                   trunc_(major * (y1 - trunc_(y1)) + d), both, major, lowest_inside_(min_y),
                   highest_inside_(max_y), plot,
                   [&](std::int32_t x, std::int32_t y, std::int32_t n) { span(x, y, n, true); });
        return;
    }
    if (dy < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        dx = -dx;
        dy = -dy;
    }
    std::int32_t step = 1;
    if (dx < 0) {
        dx = -dx;
        step = -1;
    }
    plot(trunc_(x1), trunc_(y1));
    const std::int32_t d = trunc_(2 * dx - dy);
    const std::int32_t both = trunc_(2 * (dx - dy));
    const std::int32_t major = trunc_(2 * dx);
    walk_axis_(
        trunc_(y1 + 1), last_step_(y2), trunc_(x1), step, trunc_(major * (x1 - trunc_(x1)) + d),
        both, major, lowest_inside_(min_x), highest_inside_(max_x),
        [&](std::int32_t y, std::int32_t x) { plot(x, y); },
        [&](std::int32_t y, std::int32_t x, std::int32_t n) { span(x, y, n, false); });
}

// The same pixel by pixel.
template <class Plot>
void walk_line_(double x1, double y1, double x2, double y2, Plot&& plot) {
    walk_line_(x1, y1, x2, y2, plot,
               [&](std::int32_t x, std::int32_t y, std::int32_t n, bool across) {
                   for (std::int32_t i = 0; i < n; ++i)
                       plot(across ? x + i : x, across ? y : y + i);
               });
}

} // namespace

void DDImage::fill_rect(const Rect& rect, const Color& color, std::int32_t mode) {
    if (is_3d_screen()) {
        m_display->m_d3d->fill_rect(rect, color, mode, m_current_graphics);
        return;
    }
    analyse_alpha();
    if (draw_in_memory_(DrawKind::k_fill)) {
        MemoryImage::fill_rect(rect, color, mode);
        return;
    }
    if (mode == 0)
        fill_rect_normal(rect, color);
    else if (mode == 1)
        fill_rect_additive(rect, color);
    drop_memory_copies();
}

void DDImage::draw_line(double x1, double y1, double x2, double y2, const Color& color,
                        std::int32_t mode) {
    line_(x1, y1, x2, y2, color, mode, false);
}

void DDImage::draw_line_smooth(double x1, double y1, double x2, double y2, const Color& color,
                               std::int32_t mode) {
    line_(x1, y1, x2, y2, color, mode, true);
}

void DDImage::line_(double x1, double y1, double x2, double y2, const Color& color,
                    std::int32_t mode, bool smooth) {
    if (is_3d_screen()) {
        m_display->m_d3d->draw_line(x1, y1, x2, y2, color, mode, m_current_graphics);
        return;
    }
    // The memory fallback of both is the plain line.
    if (draw_in_memory_(DrawKind::k_line)) {
        MemoryImage::draw_line(x1, y1, x2, y2, color, mode);
        return;
    }
    if (straight_line_(*this, x1, y1, x2, y2, color, mode))
        return;
    analyse_alpha();
    // No additive anti-aliased line on surfaces: mode 1 only drops the copies.
    if (smooth && mode == 0)
        line_aa(x1, y1, x2, y2, color);
    else if (!smooth && mode == 0)
        line_normal(x1, y1, x2, y2, color);
    else if (!smooth && mode == 1)
        line_additive(x1, y1, x2, y2, color);
    drop_memory_copies();
}

void DDImage::fill_rect_normal(const Rect& rect, const Color& color) {
    // Bounded to the image; the callers clip, so this changes nothing for them.
    const Rect area = rect.intersection(Rect(0, 0, m_width, m_height));
    if (area.m_width <= 0 || area.m_height <= 0 || !lock_for_drawing_())
        return;
    with_surface(m_lock_desc, 0, 0, [&](auto* first, std::int64_t pitch, Format f, Masks k) {
        using Pixel = std::remove_reference_t<decltype(*first)>;
        const bool wide = f == Format::k_32;
        const std::uint32_t a = u_(color.m_alpha);
        const std::uint32_t r = u_(color.m_red);
        const std::uint32_t g = u_(color.m_green);
        const std::uint32_t b = u_(color.m_blue);
        auto rows = [&](auto op) {
            for (std::int32_t y = area.m_y; y < area.m_y + area.m_height; ++y) {
                Pixel* p = first + y * pitch + area.m_x;
                for (std::int32_t x = 0; x < area.m_width; ++x)
                    p[x] = static_cast<Pixel>(op(p[x]));
            }
        };
        if (a == 255) {
            const auto value = static_cast<Pixel>(fill_opaque_term(r, k.red, wide) +
                                                  fill_opaque_term(g, k.green, wide) +
                                                  fill_opaque_term(b, k.blue, wide));
            const pixel_kernels::Kernels& kernels = pixel_kernels::kernels();
            for (std::int32_t y = area.m_y; y < area.m_y + area.m_height; ++y) {
                Pixel* p = first + y * pitch + area.m_x;
                if constexpr (sizeof(Pixel) == 4)
                    kernels.store_words(p, area.m_width, value);
                else
                    kernels.store_halves(p, area.m_width, value);
            }
            return;
        }
        const std::uint32_t colour = fill_colour_term(r, a, k.red, wide) +
                                     fill_colour_term(g, a, k.green, wide) +
                                     fill_colour_term(b, a, k.blue, wide);
        const pixel_kernels::Kernels& kernels = pixel_kernels::kernels();
        if constexpr (std::is_same_v<Pixel, std::uint32_t>) {
            if (pixel_kernels::byte_channels(k)) {
                for (std::int32_t y = area.m_y; y < area.m_y + area.m_height; ++y)
                    kernels.surface_fill(first + y * pitch + area.m_x, area.m_width, colour, a);
                return;
            }
        } else if (f == Format::k_565 || f == Format::k_555) {
            for (std::int32_t y = area.m_y; y < area.m_y + area.m_height; ++y)
                kernels.surface16.fill(first + y * pitch + area.m_x, area.m_width, colour, a, k);
            return;
        }
        rows([&](std::uint32_t d) {
            return colour + fill_keep_term(d, a, k.red, wide) +
                   fill_keep_term(d, a, k.green, wide) + fill_keep_term(d, a, k.blue, wide);
        });
    });
    unlock_surface();
}

void DDImage::fill_rect_additive(const Rect& rect, const Color& color) {
    const Rect area = rect.intersection(Rect(0, 0, m_width, m_height));
    if (area.m_width <= 0 || area.m_height <= 0 || !lock_for_drawing_())
        return;
    with_surface(m_lock_desc, 0, 0, [&](auto* first, std::int64_t pitch, Format, Masks k) {
        using Pixel = std::remove_reference_t<decltype(*first)>;
        const Channels ch = channels_of(*m_display, k);
        std::uint32_t add[3];
        additive_colour_(color, ch, add);
        for (std::int32_t y = area.m_y; y < area.m_y + area.m_height; ++y) {
            Pixel* p = first + y * pitch + area.m_x;
            for (std::int32_t x = 0; x < area.m_width; ++x)
                p[x] = static_cast<Pixel>(add_reduced(p[x], add, ch));
        }
    });
    unlock_surface();
}

void DDImage::line_normal(double x1, double y1, double x2, double y2, const Color& color) {
    if (!lock_for_drawing_())
        return;
    with_surface(m_lock_desc, 0, 0, [&](auto* first, std::int64_t pitch, Format, Masks k) {
        using Pixel = std::remove_reference_t<decltype(*first)>;
        const std::uint32_t a = u_(color.m_alpha);
        const std::uint32_t r = u_(color.m_red);
        const std::uint32_t g = u_(color.m_green);
        const std::uint32_t b = u_(color.m_blue);
        const bool opaque = a == 255;
        const std::uint32_t colour =
            opaque ? line_opaque_term(r, k.red) + line_opaque_term(g, k.green) +
                         line_opaque_term(b, k.blue)
                   : line_colour_term(r, a, k.red) + line_colour_term(g, a, k.green) +
                         line_colour_term(b, a, k.blue);
        // The bounds held apart from the pixels, which the compiler must take as able to alias
        // them; one walk for each kind of line.
        const auto width = static_cast<std::uint32_t>(m_width);
        const auto height = static_cast<std::uint32_t>(m_height);
        auto walk = [&](auto put) {
            walk_line_(
                x1, y1, x2, y2,
                [&](std::int32_t x, std::int32_t y) {
                    if (static_cast<std::uint32_t>(x) < width &&
                        static_cast<std::uint32_t>(y) < height)
                        put(first[y * pitch + x]);
                },
                [&](std::int32_t x, std::int32_t y, std::int32_t n, bool across) {
                    // The span cut to the surface along its length, whole or nothing across.
                    const std::int64_t along = across ? x : y;
                    const std::int64_t other = across ? y : x;
                    const std::int64_t size = across ? width : height;
                    if (other < 0 || other >= (across ? height : width))
                        return;
                    const std::int64_t from = std::max<std::int64_t>(along, 0);
                    const std::int64_t to = std::min<std::int64_t>(along + n, size);
                    if (across) {
                        Pixel* row = first + other * pitch;
                        for (std::int64_t i = from; i < to; ++i)
                            put(row[i]);
                    } else {
                        for (std::int64_t i = from; i < to; ++i)
                            put(first[i * pitch + other]);
                    }
                });
        };
        if (opaque) {
            walk([&](Pixel& d) { d = static_cast<Pixel>(colour); });
            return;
        }
        walk([&](Pixel& d) {
            d = static_cast<Pixel>(colour + line_keep_term(d, a, k.red) +
                                   line_keep_term(d, a, k.green) + line_keep_term(d, a, k.blue));
        });
    });
    unlock_surface();
}

void DDImage::line_additive(double x1, double y1, double x2, double y2, const Color& color) {
    if (!lock_for_drawing_())
        return;
    with_surface(m_lock_desc, 0, 0, [&](auto* first, std::int64_t pitch, Format, Masks k) {
        using Pixel = std::remove_reference_t<decltype(*first)>;
        const Channels ch = channels_of(*m_display, k);
        std::uint32_t add[3];
        additive_colour_(color, ch, add);
        walk_line_(x1, y1, x2, y2, [&](std::int32_t x, std::int32_t y) {
            if (x < 0 || y < 0 || x >= m_width || y >= m_height)
                return;
            Pixel& d = first[y * pitch + x];
            d = static_cast<Pixel>(add_reduced(d, add, ch));
        });
    });
    unlock_surface();
}

void DDImage::line_aa(double x1, double y1, double x2, double y2, const Color& color) {
    if (!lock_for_drawing_())
        return;
    with_surface(m_lock_desc, 0, 0, [&](auto* first, std::int64_t pitch, Format f, Masks k) {
        using Pixel = std::remove_reference_t<decltype(*first)>;
        const std::uint32_t c = aa_colour_term(u_(color.m_red), k.red) +
                                aa_colour_term(u_(color.m_green), k.green) +
                                aa_colour_term(u_(color.m_blue), k.blue);
        const std::uint32_t alpha = u_(color.m_alpha);
        const bool spread_format = f == Format::k_565 || f == Format::k_555;
        const std::uint32_t m = spread_format ? spread_mask(f) : 0;
        // Every write lands inside the surface, whatever the end points' fractions.
        auto put = [&](std::int32_t col, std::int32_t row, std::uint32_t w) {
            if (col < 0 || row < 0 || col >= m_width || row >= m_height)
                return;
            const std::uint32_t v = alpha == 255 ? w : (w * (alpha + 1)) >> 8;
            Pixel& d = first[row * pitch + col];
            if (f == Format::k_32)
                d = static_cast<Pixel>(aa_blend_32(d, c, v));
            else if (spread_format)
                d = static_cast<Pixel>(aa_blend_spread(d, c, v, m));
            else
                d = static_cast<Pixel>(aa_blend_masks(d, c, v, k));
        };
        auto weight = [](std::int32_t e) { return 255 - (u_(e >> 8) & 255); };

        std::int32_t x1i = trunc_(x1);
        std::int32_t y1i = trunc_(y1);
        std::int32_t x2i = trunc_(x2);
        std::int32_t y2i = trunc_(y2);
        if (y1i > y2i) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            std::swap(x1i, x2i);
            std::swap(y1i, y2i);
        }
        std::int32_t dxi = x2i - x1i;
        const std::int32_t dyi = y2i - y1i;
        double dx = x2 - x1;
        const double dy = y2 - y1;
        std::int32_t step = 1;
        if (dxi < 0) {
            dxi = -dxi;
            dx = -dx;
            step = -1;
        }
        std::int32_t e = trunc_(std::fabs(x1 - x1i) * std::fabs(y1 - y1i) * 65536);
        std::int32_t col = x1i;
        std::int32_t row = y1i;
        put(col, row, weight(e));
        if (dxi >= dyi) {
            // A line that rises within its one row would take the accumulator below zero.
            const std::int32_t g = dxi > 1 ? trunc_(dy / dx * 65536) : 0;
            for (std::int32_t i = 0; i < dxi - 1; ++i) {
                e = std::max(e + g, 0);
                if (e >= 65536) {
                    e &= 0xFFFF;
                    ++row;
                }
                col += step;
                const std::uint32_t w = weight(e);
                put(col, row, w);
                if (row < m_height - 1)
                    put(col, row + 1, 255 - w);
            }
        } else {
            const std::int32_t g = dyi > 1 ? trunc_(dx / dy * 65536) : 0;
            for (std::int32_t i = 0; i < dyi - 1; ++i) {
                e += g;
                if (e >= 65536) {
                    e &= 0xFFFF;
                    col += step;
                }
                ++row;
                const std::uint32_t w = weight(e);
                put(col, row, w);
                // The neighbour must lie within the row, on either side.
                if (col + step >= 0 && col + step < m_width)
                    put(col + step, row, 255 - w);
            }
        }
        put(x2i, y2i, weight(e));
    });
    unlock_surface();
}

} // namespace Lumo

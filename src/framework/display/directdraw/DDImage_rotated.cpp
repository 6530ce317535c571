// The surface image's rotated and float-position blits: the hand-offs to the renderer and to the
// memory bits, and the bilinear software draw into the locked surface in 16.16 fixed point.
#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDImage_surface.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "framework/graphics/images/pixel_blend.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace Lumo {

namespace {

using namespace surface_pixels;

// What every row of a rotated draw needs: the destination box, the inverse mapping and the
// source rectangle within the source's pixel array.
struct Rotation {
    std::int32_t x0 = 0; // the box's first column and row
    std::int32_t y0 = 0;
    double width = 0; // the box
    double height = 0;
    float x = 0; // the caller's position and centre
    float y = 0;
    float centre_x = 0;
    float centre_y = 0;
    double cos = 1;
    double sin = 0;
    std::int32_t step_x = 0; // 16.16 source step per destination pixel to the right
    std::int32_t step_y = 0;
    std::int64_t width_src = 0; // the source rectangle
    std::int64_t height_src = 0;
    std::int64_t origin = 0; // its top-left pixel's index
    std::int64_t pitch = 0;  // source row length in pixels
};

// Narrows [first, last] along one axis so that the 2x2 neighbourhood of every sample s + i·u lies
// within size source pixels; false when the row draws nothing. negative_last bounds the last
// sample of a negative step (half a pixel in x, none in y). The divisions truncate toward zero.
bool narrow_axis_(std::int64_t s, std::int64_t u, std::int64_t size, std::int64_t negative_last,
                  std::int64_t& first, std::int64_t& last) {
    const std::int64_t span = size * 65536;
    if (u < 0) {
        if ((s >> 16) < 0)
            return false;
        first = std::max(first, (span - 0x27FFF - s) / u);
        last = std::min(last, (negative_last - s) / u);
    } else if (u > 0) {
        if ((s >> 16) >= size - 1)
            return false;
        first = std::max(first, (0x10000 - s) / u);
        last = std::min(last, (span - 0x17FFF - s) / u);
    } else if (s < 0 || s >= (size - 1) * 65536) {
        return false;
    }
    return true;
}

// The rows' spans: span(row, first column, last column, 16.16 source x and y of the first) for
// every row with a sample whose neighbourhood lies inside the source.
template <class Span>
void rotated_spans_(const Rotation& r, Span&& span) {
    const auto last_column = static_cast<std::int64_t>(r.width - 1.0);
    for (std::int32_t row = 0; row < r.height; ++row) {
        // The row's first pixel corner relative to the centre, in single precision.
        const float dx = static_cast<float>(r.x0) - r.centre_x - r.x;
        const float dy = static_cast<float>(r.y0 + row) - r.centre_y - r.y;
        std::int32_t sx32 = 0;
        std::int32_t sy32 = 0;
        if (!to_fixed((dx * r.cos - dy * r.sin + r.centre_x) * 65536, sx32) ||
            !to_fixed((dy * r.cos + dx * r.sin + r.centre_y) * 65536, sy32))
            continue;
        std::int64_t first = 0;
        std::int64_t last = last_column;
        if (!narrow_axis_(sx32, r.step_x, r.width_src, 0x7FFF, first, last) ||
            !narrow_axis_(sy32, r.step_y, r.height_src, 0, first, last))
            continue;
        if (first <= last)
            span(row, first, last, sx32 + first * r.step_x, sy32 + first * r.step_y);
    }
}

// The row loop: blend(destination pixel, four neighbours, their weights) for every sample with
// any weight.
template <class Pixel, class Read, class Blend>
void rotated_rows_(Pixel* dest, std::int64_t pitch, const Rotation& r, Read read, Blend blend) {
    rotated_spans_(r, [&](std::int32_t row, std::int64_t first, std::int64_t last, std::int64_t sx,
                          std::int64_t sy) {
        Pixel* line = dest + row * pitch;
        for (std::int64_t i = first; i <= last; ++i, sx += r.step_x, sy += r.step_y) {
            const std::int64_t index = r.origin + (sy >> 16) * r.pitch + (sx >> 16);
            const std::uint32_t c[4] = {read(index), read(index + 1), read(index + r.pitch),
                                        read(index + r.pitch + 1)};
            std::uint32_t w[4];
            bilinear_weights(static_cast<std::uint32_t>(sx), static_cast<std::uint32_t>(sy), c, w);
            if (w[0] + w[1] + w[2] + w[3] == 0)
                continue;
            line[i] = static_cast<Pixel>(blend(static_cast<std::uint32_t>(line[i]), c, w));
        }
    });
}

// The fraction as the weights take it: made odd.
std::uint32_t odd_fraction_(std::int64_t s) {
    return (static_cast<std::uint32_t>(s) & 0xFFFE) | 1;
}

// The white blit on a 32-bit RGB, 565 or 555 surface through the surface rows (rotated, and
// shifted for an upright one, a sub-pixel position, whose row reads its neighbourhoods side by
// side at one fraction).
template <class Pixel, class RotatedRow, class ShiftedRow>
void rotated_kernel_rows_(Pixel* dest, std::int64_t pitch, const Rotation& r,
                          const std::uint32_t* bits, RotatedRow rotated, ShiftedRow shifted) {
    const auto pitch32 = static_cast<std::int32_t>(r.pitch);
    std::vector<std::int32_t> index;
    std::vector<std::uint32_t> fx;
    std::vector<std::uint32_t> fy;
    rotated_spans_(r, [&](std::int32_t row, std::int64_t first, std::int64_t last, std::int64_t sx,
                          std::int64_t sy) {
        Pixel* line = dest + row * pitch + first;
        const auto n = static_cast<std::int32_t>(last - first + 1);
        if (r.step_x == 0x10000 && r.step_y == 0) {
            shifted(line, bits + r.origin + (sy >> 16) * r.pitch + (sx >> 16), pitch32,
                    odd_fraction_(sx), odd_fraction_(sy), n);
            return;
        }
        index.resize(static_cast<std::size_t>(n));
        fx.resize(index.size());
        fy.resize(index.size());
        for (std::int32_t i = 0; i < n; ++i, sx += r.step_x, sy += r.step_y) {
            index[static_cast<std::size_t>(i)] =
                static_cast<std::int32_t>(r.origin + (sy >> 16) * r.pitch + (sx >> 16));
            fx[static_cast<std::size_t>(i)] = odd_fraction_(sx);
            fy[static_cast<std::size_t>(i)] = odd_fraction_(sy);
        }
        rotated(line, bits, pitch32, index.data(), fx.data(), fy.data(), n);
    });
}

bool finite_(const DoubleRect& r) {
    return std::isfinite(r.m_x) && std::isfinite(r.m_y) && std::isfinite(r.m_width) &&
           std::isfinite(r.m_height);
}

} // namespace

void DDImage::blit_f(Image* source, float x, float y, const Rect& source_rect, const Rect& clip,
                     const Color& color, std::int32_t mode) {
    Rect from = source_rect;
    resolve_parent(source, from);
    source->m_drawn = true;
    if (!is_3d_screen()) {
        blit_rotated(source, x, y, from, clip, color, mode, 0.0, 0.0f, 0.0f);
        return;
    }
    auto* image = dynamic_cast<MemoryImage*>(source);
    if (!image)
        return;
    const DoubleRect shown =
        DoubleRect(x, y, from.m_width, from.m_height)
            .intersection(DoubleRect(clip.m_x, clip.m_y, clip.m_width, clip.m_height));
    if (shown.m_width == from.m_width && shown.m_height == from.m_height)
        m_display->m_d3d->blit(image, x, y, from, color, mode, m_current_graphics, true);
    else if (shown.m_width > 0 && shown.m_height > 0)
        m_display->m_d3d->blit_clipped(image, x, y, from, clip, color, mode, m_current_graphics);
}

void DDImage::blit_rotated(Image* source, float x, float y, const Rect& source_rect,
                           const Rect& clip, const Color& color, std::int32_t mode, double angle,
                           float centre_x, float centre_y) {
    Rect from = source_rect;
    resolve_parent(source, from);
    source->m_drawn = true;
    analyse_alpha();
    if (is_3d_screen()) {
        if (auto* image = dynamic_cast<MemoryImage*>(source))
            m_display->m_d3d->blit_rotated(image, x, y, clip, color, mode, angle, centre_x,
                                           centre_y, from, m_current_graphics);
        return;
    }
    if (m_no_lock)
        return;
    if (!m_display || m_draw_to_bits || m_has_alpha ||
        (m_has_trans && !m_first_pixel_transparent) || m_display->m_is_3d) {
        MemoryImage::blit_rotated(source, x, y, from, clip, color, mode, angle, centre_x, centre_y);
        return;
    }
    DoubleRect box;
    if (!rotated_bounds(x, y, from.m_width, from.m_height,
                        clip.intersection(Rect(0, 0, m_width, m_height)), angle, box, centre_x,
                        centre_y) ||
        !finite_(box))
        return;
    auto* image = dynamic_cast<MemoryImage*>(source);
    if (!image) {
        drop_memory_copies();
        return;
    }
    image->analyse_alpha();
    // Samples must stay inside the source image; a non-finite angle has no steps.
    if (!inside(from, image->m_width, image->m_height) || !std::isfinite(angle))
        return;
    const pixels::Source view = pixels::read_source(image);
    if (!view.bits && !view.indices)
        return;

    Rotation r;
    r.x0 = static_cast<std::int32_t>(box.m_x);
    r.y0 = static_cast<std::int32_t>(box.m_y);
    r.width = box.m_width;
    r.height = box.m_height;
    r.x = x;
    r.y = y;
    r.centre_x = centre_x;
    r.centre_y = centre_y;
    r.cos = std::cos(angle);
    r.sin = std::sin(angle);
    r.step_x = static_cast<std::int32_t>(r.cos * 65536);
    r.step_y = static_cast<std::int32_t>(r.sin * 65536);
    r.width_src = from.m_width;
    r.height_src = from.m_height;
    r.pitch = image->m_width;
    r.origin = from.m_x + std::int64_t{image->m_width} * from.m_y;

    if (!lock_surface())
        return;
    const bool white = is_white(color);
    const DDInterface& display = *m_display;
    with_surface(m_lock_desc, r.x0, r.y0, [&](auto* dest, std::int64_t pitch, Format f, Masks k) {
        if (mode == 0 && white && g_screen_rgb_order && !view.indices &&
            r.origin + r.pitch * r.height_src <= 0x7FFFFFFF) {
            const pixel_kernels::Kernels& rows = pixel_kernels::kernels();
            if constexpr (std::is_same_v<decltype(dest), std::uint32_t*>) {
                rotated_kernel_rows_(dest, pitch, r, view.bits, rows.surface_rotated,
                                     rows.surface_shifted);
                return;
            } else if (f == Format::k_565 || f == Format::k_555) {
                const pixel_kernels::Surface16Rows& narrow = rows.surface16;
                const bool is_565 = f == Format::k_565;
                rotated_kernel_rows_(dest, pitch, r, view.bits,
                                     is_565 ? narrow.rotated_565 : narrow.rotated_555,
                                     is_565 ? narrow.shifted_565 : narrow.shifted_555);
                return;
            }
        }
        const Channels ch = channels_of(display, k);
        pixels::with_reader(view, [&](auto read) {
            auto run = [&](auto blend) { rotated_rows_(dest, pitch, r, read, blend); };
            using Weights = const std::uint32_t(&)[4];
            if (mode != 0) {
                const Tint tint(color.m_red, color.m_green, color.m_blue, color.m_alpha);
                const std::uint32_t w[3] = {tint.red, tint.green, tint.blue};
                run([&](std::uint32_t d, Weights c, Weights wt) {
                    return rotated_add(d, sum_sample(c, wt), w, ch);
                });
            } else if (!white) {
                const auto a = static_cast<std::uint32_t>(color.m_alpha);
                const std::uint32_t colour[3] = {static_cast<std::uint32_t>(color.m_red),
                                                 static_cast<std::uint32_t>(color.m_green),
                                                 static_cast<std::uint32_t>(color.m_blue)};
                run([&](std::uint32_t d, Weights c, Weights wt) {
                    const std::uint32_t scaled[4] = {wt[0] * a >> 8, wt[1] * a >> 8, wt[2] * a >> 8,
                                                     wt[3] * a >> 8};
                    return rotated_masks(d, sum_sample(c, scaled), ch, colour);
                });
            } else if (g_screen_rgb_order && (f == Format::k_565 || f == Format::k_555)) {
                run([&](std::uint32_t d, Weights c, Weights wt) {
                    return rotated_spread(d, sum_sample(c, wt), f);
                });
            } else if (g_screen_rgb_order && f == Format::k_32) {
                run([&](std::uint32_t d, Weights c, Weights wt) {
                    return rotated_32(d, sum_sample(c, wt));
                });
            } else {
                run([&](std::uint32_t d, Weights c, Weights wt) {
                    return rotated_masks(d, sum_sample(c, wt), ch, nullptr);
                });
            }
        });
    });
    unlock_surface();
    drop_memory_copies();
}

} // namespace Lumo

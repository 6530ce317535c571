#include "framework/rasterizer/rasterize_strip.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/clip_triangle.h"
#include "framework/rasterizer/raster_records.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

namespace Lumo {

namespace {

std::atomic<bool> g_mode_seen{false};   // a call with a draw mode other than 0 came
std::atomic<bool> g_format_told{false}; // an unknown pixel-format code was reported

bool known_format_(std::int32_t format) {
    return format == k_format_8888 || format == k_format_888 || format == k_format_565 ||
           format == k_format_555;
}

// Truncation toward zero; outside the int range the processor's conversion gives INT32_MIN,
// and so does this, without the undefined behaviour of a plain cast.
std::int32_t truncate_(double value) {
    if (value > -2147483649.0 && value < 2147483648.0)
        return static_cast<std::int32_t>(value);
    return INT32_MIN;
}

// Within the range in which every coordinate converts to 16.16.
std::int64_t clip_bound_(std::int64_t bound) {
    return std::clamp<std::int64_t>(bound, -32768, 32767);
}

// 16 - floor(log2(width)): the halvings of width / 2 before it reaches 0, taken from 16.
std::int32_t width_shift_(std::int32_t width) {
    std::int32_t shift = 16;
    for (std::uint32_t w = static_cast<std::uint32_t>(width) >> 1; w != 0; w >>= 1)
        --shift;
    return shift;
}

bool finite_(const RasterVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v);
}

// The clip rectangle in 16.16 as its vertices may lie: up to just under a pixel before its
// first column and row, which samples no further pixel, and no further than its last column and
// row, which stay unwritten. A cut that rounds past a line is brought back to it.
struct FixedBounds {
    std::int32_t x_low, x_high, y_low, y_high;

    static std::int32_t fixed_(std::int64_t whole, std::int64_t slack) {
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(whole * 65536 + slack, INT32_MIN, INT32_MAX));
    }
    FixedBounds(std::int64_t xmin, std::int64_t xmax, std::int64_t ymin, std::int64_t ymax)
        : x_low(fixed_(xmin, -0xFFFF)), x_high(fixed_(xmax, 0)), y_low(fixed_(ymin, -0xFFFF)),
          y_high(fixed_(ymax, 0)) {}
};

} // namespace

void rasterize_strip(const RasterVertex* vertices, std::int32_t vertex_count, MemoryImage* texture,
                     const Color& color, std::int32_t mode, const Rect& clip, std::uint32_t* bits,
                     std::int32_t pitch, std::int32_t format, bool linear_blend,
                     bool vertex_colors) {
    if (mode != 0) {
        g_mode_seen.store(true, std::memory_order_relaxed);
        return;
    }
    // Any other code would have 32-bit pixels written into rows that may be narrower.
    if (!known_format_(format)) {
        if (!g_format_told.exchange(true))
            ZORVA_EXPECT_MSG(false, "known pixel format");
        return;
    }
    const std::int64_t left = clip_bound_(clip.m_x);
    const std::int64_t right = clip_bound_(std::int64_t{clip.m_x} + clip.m_width - 1);
    const std::int64_t top = clip_bound_(clip.m_y);
    const std::int64_t bottom = clip_bound_(std::int64_t{clip.m_y} + clip.m_height - 1);
    if (right < left || bottom < top || vertex_count < 3)
        return;
    const auto xmin = static_cast<float>(left), xmax = static_cast<float>(right);
    const auto ymin = static_cast<float>(top), ymax = static_cast<float>(bottom);
    const FixedBounds bounds(left, right, top, bottom);

    // Channels as the packed colour holds them, so an out-of-range channel cannot spoil the
    // per-pixel products.
    const RasterColor raster_color{color.m_alpha & 0xFF, color.m_red & 0xFF, color.m_green & 0xFF,
                                   color.m_blue & 0xFF};
    const bool global_color = raster_color.alpha != 255 || raster_color.red != 255 ||
                              raster_color.green != 255 || raster_color.blue != 255;
    const bool textured = texture != nullptr;
    bool texture_alpha = false;
    if (textured) {
        texture->analyse_alpha();
        texture_alpha = texture->m_has_trans || texture->m_has_alpha || linear_blend;
    }
    const std::int32_t texture_width = textured ? texture->m_width : 0;
    const std::int32_t texture_height = textured ? texture->m_height : 0;

    ClipVertexPool pool;
    RasterFixedVertex fixed[k_clip_list_size]; // the clipped polygon
    RasterTexture raster_texture;
    for (std::int32_t i = 0; i + 2 < vertex_count; ++i) {
        // Odd triangles swap their last two vertices, so the whole strip keeps one winding.
        const bool odd = (i & 1) != 0;
        const RasterVertex* in[4] = {&vertices[i], &vertices[odd ? i + 2 : i + 1],
                                     &vertices[odd ? i + 1 : i + 2], nullptr};
        pool.clear();
        const RasterVertex* polygon[k_clip_list_size + 1];
        const std::int32_t n = clip_triangle(polygon, in, xmin, xmax, ymin, ymax, pool);
        if (n < 3)
            continue;
        // A vertex that is not a number passes every clip test, and one at infinity, or far
        // enough out for a cut to overflow, makes its cuts not numbers: drop the triangle.
        if (!std::all_of(polygon, polygon + n, [](const RasterVertex* v) { return finite_(*v); }))
            continue;
        for (std::int32_t j = 0; j < n; ++j) {
            const RasterVertex& v = *polygon[j];
            RasterFixedVertex& f = fixed[j];
            // A cut from far out can miss its line by pixels.
            f.x = std::clamp(truncate_(double{v.x} * 65536.0), bounds.x_low, bounds.x_high);
            f.y = std::clamp(truncate_(double{v.y} * 65536.0), bounds.y_low, bounds.y_high);
            if (textured) {
                // Exact in double for any width below 2^29, as the product in extended precision.
                f.u = truncate_(double{v.u} * texture_width * 65536.0);
                f.v = truncate_(double{v.v} * texture_height * 65536.0);
            }
            if (vertex_colors) {
                const auto c = static_cast<std::uint32_t>(v.color);
                f.a = static_cast<std::int32_t>((c >> 8) & 0xFF0000);
                f.r = static_cast<std::int32_t>(c & 0xFF0000);
                f.g = static_cast<std::int32_t>((c << 8) & 0xFF0000);
                f.b = static_cast<std::int32_t>((c << 16) & 0xFF0000);
            }
        }
        if (textured) {
            raster_texture.bits = texture->GetBits();
            const std::int32_t w = texture_width, h = texture_height;
            raster_texture.width_shift = width_shift_(w);
            raster_texture.u_mask =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(w - 1) << 16);
            raster_texture.v_mask =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(h - 1) << 16);
            raster_texture.width = w;
            raster_texture.height = h;
            // Without bits (an allocation that failed) every fetch reads 0 and none touches them.
            raster_texture.size = raster_texture.bits && w > 0 && h > 0
                                      ? static_cast<std::int32_t>(
                                            std::min<std::int64_t>(std::int64_t{w} * h, INT32_MAX))
                                      : 0;
        }
        // One three-record array for the whole fan (0, m, m + 1); its first record never changes.
        RasterFixedVertex triangle[3] = {fixed[0], fixed[1], fixed[2]};
        for (std::int32_t m = 1; m + 1 < n; ++m) {
            triangle[1] = fixed[m];
            triangle[2] = fixed[m + 1];
            rasterize_triangle(textured, texture_alpha, vertex_colors, global_color, triangle, bits,
                               pitch, &raster_texture, &raster_color, format, linear_blend);
        }
    }
}

namespace testing {

void reset_rasterize_strip_notes() {
    g_format_told.store(false);
}

} // namespace testing

} // namespace Lumo

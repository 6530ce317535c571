// The software device's pixel work: triangles and lines of screen-space vertices through two
// texture stages and the blend into a 0xAARRGGBB target. Pixel centres lie on integer
// coordinates and edges follow the top-left rule, as on Direct3D 8 hardware. Each row is shaded
// in short spans, one tight pass per stage, with every state decision taken once per span; the
// passes are the vector level's (raster_kernels.h).
#pragma once

#include "platform/d3d8/d3d8.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace win::d3d8_detail {

struct RasterKernels;
struct SampleSpan;

struct RasterTarget {
    std::uint32_t* pixels = nullptr;
    std::int32_t pitch = 0; // in pixels
    // Pixels drawn: left <= x < right, top <= y < bottom (the viewport within the target).
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct RasterStage {
    DWORD color_op = D3DTOP_DISABLE;
    DWORD color_arg1 = D3DTA_TEXTURE;
    DWORD color_arg2 = D3DTA_CURRENT;
    DWORD alpha_op = D3DTOP_DISABLE;
    DWORD alpha_arg1 = D3DTA_TEXTURE;
    DWORD alpha_arg2 = D3DTA_CURRENT;
    DWORD coord_index = 0; // which of the vertex's coordinate pairs
    DWORD address_u = D3DTADDRESS_WRAP;
    DWORD address_v = D3DTADDRESS_WRAP;
    DWORD mag_filter = D3DTEXF_POINT;
    DWORD min_filter = D3DTEXF_POINT;
    const std::uint32_t* texels = nullptr; // null: no texture bound, read as opaque white
    bool opaque = false;                   // every texel's alpha is 255
    std::int32_t texture_width = 0;
    std::int32_t texture_height = 0;
};

struct RasterState {
    RasterStage stages[2];
    bool blend = false;
    DWORD src_blend = D3DBLEND_ONE;
    DWORD dest_blend = D3DBLEND_ZERO;
    DWORD cull = D3DCULL_CCW;
    // What D3DTA_TFACTOR reads, and whose alpha weighs D3DTOP_BLENDFACTORALPHA.
    D3DCOLOR texture_factor = 0xFFFFFFFFu;
};

struct RasterVertex {
    float x = 0;
    float y = 0;
    D3DCOLOR diffuse = 0xFFFFFFFF;
    float tex[2][2] = {}; // the vertex's two coordinate pairs
};

// std::ceil, sign of zero and all, by a round trip through a whole number: the base processor
// has no instruction for it, and the library's takes several times as long.
inline double round_up(double v) {
    if (!(std::fabs(v) < 0x1p52))
        return v; // whole already, or not a number
    double whole = static_cast<double>(static_cast<std::int64_t>(v));
    if (whole < v)
        whole += 1.0;
    return std::copysign(whole, v);
}

// An edge's x at a row, rounded up to the pixel: ceil(p.x + (y - p.y) · (q.x - p.x) / (q.y -
// p.y)) exactly. The product with the reciprocal stands for the division wherever it cannot
// change the ceiling, that is unless it lies within a rounding error or so of a whole pixel.
class EdgeCeil {
public:
    EdgeCeil() = default;
    EdgeCeil(const RasterVertex& p, const RasterVertex& q);
    // Inline: the row walks take it two or three times a row.
    double at(double y) const {
        // An upright edge: the product is 0, and both ways give its own x rounded up.
        if (m_dx == 0 && m_dy != 0)
            return round_up(m_x);
        const double t = (y - m_y) * m_dx;
        const double moved = t * m_reciprocal;
        const double quick = m_x + moved;
        if (std::isfinite(quick)) {
            const double up = round_up(quick);
            // Far beyond the error of the two roundings the division saves.
            const double margin = (std::fabs(m_x) + std::fabs(moved)) * 0x1p-45;
            if (up - quick > margin && quick - (up - 1.0) > margin)
                return up;
        }
        return round_up(m_x + t / m_dy);
    }
    // The same edge from the same end, bit for bit: at gives the same x at every row.
    bool same_as(const EdgeCeil& other) const;

private:
    double m_x = 0, m_y = 0;   // the upper end
    double m_dx = 0, m_dy = 0; // to the lower end
    double m_reciprocal = 0;
};

class Rasterizer {
public:
    void draw_triangle(const RasterState& state, const RasterTarget& target, const RasterVertex& a,
                       const RasterVertex& b, const RasterVertex& c);
    // The two triangles drawn as one after the other would draw them, row by row together: where
    // a row's spans meet and the second carries on the first's values, they are one span. Every
    // quad the renderer draws is such a pair, so its rows are shaded and blended whole.
    void draw_triangle_pair(const RasterState& state, const RasterTarget& target,
                            const RasterVertex (&first)[3], const RasterVertex (&second)[3]);
    // The end point's pixel is left out, so line strips touch each pixel once.
    void draw_line(const RasterState& state, const RasterTarget& target, const RasterVertex& a,
                   const RasterVertex& b);

    // Pixels shaded per pass: whole vectors of every width, so a span buffer holds a span's
    // last vector whole.
    static constexpr std::int32_t k_span = 256;
    static_assert(k_span % 8 == 0);

    // Interpolated values at a span's first pixel and their steps per pixel: colour channels in
    // 16.16, texel coordinates of each stage in 16.16 texels.
    struct SpanValues {
        std::int32_t color[4]; // a, r, g, b
        std::int64_t coord[2][2];
    };

private:
    struct Triangle;
    struct Row;
    // What the triangle's rows share; false where nothing of it is drawn. Its plan is that of
    // like where the two shade alike.
    bool set_up_(Triangle& t, const RasterState& state, const RasterTarget& target,
                 const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                 const Triangle* like = nullptr);
    // The same steps, filters and flat colour: what a plan is made from.
    static bool alike_(const Triangle& t0, const Triangle& t1);
    // The triangle's span on row y, and the values at its first pixel; false where it has none.
    static bool row_(const Triangle& t, const RasterTarget& target, double y, Row& row);
    static bool row_extent_(const Triangle& t, const RasterTarget& target, double y, Row& row);
    // The span between a row's two edge crossings, within the target.
    static bool span_between_(double x_long, double x_short, const RasterTarget& target, Row& row);
    static void row_values_(const Triangle& t, double y, Row& row);
    // The values the spans read at the row's first pixel, over what the row held: row_values_
    // with the triangle's own values already in the row.
    static void read_values_(const Triangle& t, double y, Row& row);
    // Two triangles that split an upright rectangle along a diagonal and share one exact
    // function, drawn as the rectangle's rows; false, drawing nothing, where they are not.
    bool draw_rectangle_(const RasterState& state, const RasterTarget& target,
                         const RasterVertex (&first)[3], const RasterVertex (&second)[3],
                         const Triangle& t0, const Triangle& t1);
    static bool one_exact_function_(const Triangle& t0, const Triangle& t1,
                                    const RasterTarget& target);
    void draw_rows_(const Triangle& t, const RasterState& state, const RasterTarget& target);

    // What every span of one primitive shares: the table, the stages in use and the shortcuts.
    struct SpanPlan {
        const RasterKernels* kernels = nullptr;
        bool reference = true; // the scalar table, drawing as the device always has
        bool flat_color = false;
        bool linear[2] = {false, false};
        void (*sampler[2])(const SampleSpan&) = {nullptr, nullptr};
        bool along_row[2] = {false, false}; // one texel a pixel along a texture row
        bool stage0_on = false;
        bool stage1_on = false;
        bool sample[2] = {false, false};
        bool white_modulate = false; // the texels times opaque white: the texels
        bool diffuse_unread = false;
        bool texels_as_they_are = false; // stage 0's texels are the colours to blend
        bool constant = false;           // one colour for every pixel of every span
        std::uint32_t colour = 0;        // that colour, where constant
        // Stage 0 alone modulates its texels by a flat colour (a picture drawn with an alpha or
        // a tint) and the result blends over the target: rows that lie in the texture as they
        // are take modulate_over, one pass, the others the stages.
        bool modulate_over = false;
        std::uint32_t modulate_colour = 0;
        // Stage 0's texels as they are (times opaque white) faded into stage 1's by the texture
        // factor's alpha in both operations (one picture crossfaded into another), stored or
        // blended over: rows where both lie in their textures as they are take the crossfade
        // kernel, one pass, the others the stages.
        bool crossfade = false;
        std::uint32_t crossfade_weight = 0; // the factor's alpha a as a + a / 128
        void (*crossfade_kernel)(std::uint32_t* d, const std::uint32_t* t0, const std::uint32_t* t1,
                                 std::uint32_t f, std::int32_t n) = nullptr;
        // The blend of the colours into the target; null for the pairs of factors blend_any
        // draws.
        void (*blend)(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) = nullptr;
    };
    static void blend_(const SpanPlan& plan, const RasterState& state, const std::uint32_t* source,
                       std::uint32_t* dest, std::int32_t count);
    SpanPlan plan_(const RasterState& state, const RasterTarget& target, bool flat_color,
                   const SpanValues& start, const SpanValues& step, const bool linear[2]);
    // The crossfade's part of a plan whose stage 0 reads its texels as they are.
    static void plan_crossfade_(SpanPlan& plan, const RasterState& state);
    // The stage's texels for a span of n pixels where they lie in the texture as they are,
    // along one of its rows; null otherwise.
    static const std::uint32_t* texels_in_place_(const SpanPlan& plan, const RasterStage& stage,
                                                 std::int32_t s, const SpanValues& start,
                                                 std::int32_t n);
    // The stage's texels of the first of rows rows of count pixels, one texture row a row down
    // from start, where every one of those rows lies in the texture as it is; null otherwise.
    static const std::uint32_t* rows_in_place_(const SpanPlan& plan, const RasterStage& stage,
                                               std::int32_t s, const SpanValues& start,
                                               const SpanValues& down, std::int32_t rows,
                                               std::int32_t count);
    // The stage's texels for a span of n pixels: in m_texels[s] from pixel at on, or where they
    // already lie in the texture. With a second span, the pixels from split on are its own,
    // sampled in the same call into the buffer.
    const std::uint32_t* fetch_texels_(const SpanPlan& plan, const RasterStage& stage,
                                       std::int32_t s, const SpanValues& start,
                                       const SpanValues& step, std::int32_t n, std::int32_t at,
                                       const SpanValues* second, std::int32_t split);
    // The stages over n pixels of a span: the colours to blend. The buffers are written from
    // pixel at on, so the colours of a span shaded before, below at, stay. With a second span
    // that meets it (no stage read along a texture row in place), the pixels from split on take
    // its values, and the colours of both lie in one run of the buffers.
    const std::uint32_t* shade_(const SpanPlan& plan, const RasterState& state,
                                const SpanValues& start, const SpanValues& step, std::int32_t n,
                                std::int32_t at, const SpanValues* second = nullptr,
                                std::int32_t split = 0);
    // An upright rectangle's rows, count pixels from x each, blended straight from the rows of
    // the texture they read as they are, one texture row a row down from start (every sprite,
    // glyph and background piece); false, drawing nothing, where its rows are not such.
    bool blit_rows_(const SpanPlan& plan, const RasterState& state, const RasterTarget& target,
                    std::int32_t x, const Triangle& t, std::int32_t count, const SpanValues& start,
                    const SpanValues& down);
    // As blit_rows_ for a crossfade: both stages' rows read as they are, one texture row a row
    // down each, through the crossfade kernel.
    bool fade_rows_(const SpanPlan& plan, const RasterState& state, const RasterTarget& target,
                    std::int32_t x, const Triangle& t, std::int32_t count, const SpanValues& start,
                    const SpanValues& down);
    // A span of the texture factor's colour, for the stages that read it.
    const std::uint32_t* factor_span_(D3DCOLOR factor);
    void shade_span_(const SpanPlan& plan, const RasterState& state, const RasterTarget& target,
                     std::int32_t x, std::int32_t y, std::int32_t count, SpanValues start,
                     const SpanValues& step);
    // Two spans of one plan that meet on a row, the second from x + first_count, each with its
    // own values: shaded one after the other into one run of the buffers and blended as one, the
    // bytes of the two drawn apart.
    void shade_joined_(const SpanPlan& plan, const RasterState& state, const RasterTarget& target,
                       std::int32_t x, std::int32_t y, std::int32_t first_count,
                       const SpanValues& first_start, std::int32_t second_count,
                       const SpanValues& second_start, const SpanValues& step);

    std::uint32_t m_diffuse[k_span];
    std::uint32_t m_texels[2][k_span];
    std::uint32_t m_current[k_span];
    std::uint32_t m_factor[k_span];
    bool m_factor_filled = false; // m_factor holds one colour throughout
};

// Fills the rectangle (clipped to the target) with the colour.
void clear_target(const RasterTarget& target, RECT rect, D3DCOLOR color);

} // namespace win::d3d8_detail

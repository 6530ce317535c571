#include "platform/d3d8/rasterizer.h"

#include "platform/d3d8/raster_kernels.h"
#include "platform/simd/prefetch_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace win::d3d8_detail {

namespace {

using namespace raster;

const std::uint32_t* white_span() {
    static const std::array<std::uint32_t, Rasterizer::k_span> white = [] {
        std::array<std::uint32_t, Rasterizer::k_span> w;
        w.fill(0xFFFFFFFFu);
        return w;
    }();
    return white.data();
}

Op op_of(DWORD op) {
    switch (op) {
    case D3DTOP_SELECTARG2:
        return k_select2;
    case D3DTOP_MODULATE:
        return k_modulate;
    case 7: // D3DTOP_ADD
        return k_add;
    case D3DTOP_ADDSIGNED:
        return k_add_signed;
    case D3DTOP_BLENDFACTORALPHA:
        return k_blend_factor;
    default:
        return k_select1;
    }
}

// --- Blending into the target.

inline std::uint32_t blend_factor(DWORD factor, std::uint32_t s, std::uint32_t d, std::uint32_t sa,
                                  std::uint32_t da) {
    switch (factor) {
    case D3DBLEND_ZERO:
        return 0;
    case D3DBLEND_SRCCOLOR:
        return s;
    case D3DBLEND_INVSRCCOLOR:
        return 255 - s;
    case D3DBLEND_SRCALPHA:
        return sa;
    case D3DBLEND_INVSRCALPHA:
        return 255 - sa;
    case D3DBLEND_DESTALPHA:
        return da;
    case D3DBLEND_INVDESTALPHA:
        return 255 - da;
    case D3DBLEND_DESTCOLOR:
        return d;
    case D3DBLEND_INVDESTCOLOR:
        return 255 - d;
    default: // D3DBLEND_ONE and factors we do not draw
        return 255;
    }
}

// Factor pairs the renderer never sets, one pixel and channel at a time.
void blend_any(DWORD sf, DWORD df, const std::uint32_t* source, std::uint32_t* dest,
               std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t s = source[i];
        const std::uint32_t d = dest[i];
        const std::uint32_t sa = s >> 24;
        const std::uint32_t da = d >> 24;
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t sc = (s >> shift) & 0xFF;
            const std::uint32_t dc = (d >> shift) & 0xFF;
            const std::uint32_t v = mul8(sc, blend_factor(sf, sc, dc, sa, da)) +
                                    mul8(dc, blend_factor(df, sc, dc, sa, da));
            out |= std::min(v, 255u) << shift;
        }
        dest[i] = out;
    }
}

void copy_span(std::uint32_t* dest, const std::uint32_t* source, std::int32_t count) {
    std::memcpy(dest, source, static_cast<std::size_t>(count) * 4);
}

// The state's blend of a span, chosen once; null for the factor pairs blend_any draws. Colours
// that are all opaque blend over the target as themselves.
BlendFn span_blend(const RasterKernels& k, const RasterState& state, bool opaque) {
    if (!state.blend)
        return copy_span;
    const DWORD sf = state.src_blend;
    const DWORD df = state.dest_blend;
    if (sf == D3DBLEND_SRCALPHA && df == D3DBLEND_INVSRCALPHA)
        return opaque ? copy_span : k.blend_over;
    if (sf == D3DBLEND_SRCALPHA && df == D3DBLEND_ONE)
        return k.blend_add;
    if (sf == D3DBLEND_ZERO && df == D3DBLEND_SRCCOLOR)
        return k.blend_modulate;
    return nullptr;
}

// The kernel that blends one colour over a span under the state's blend, where the plan is
// constant; null for the others.
FlatFn flat_blend(const RasterKernels& k, const RasterState& state, bool constant) {
    if (!constant || !state.blend || state.src_blend != D3DBLEND_SRCALPHA)
        return nullptr;
    if (state.dest_blend == D3DBLEND_INVSRCALPHA)
        return k.flat_over;
    if (state.dest_blend == D3DBLEND_ONE)
        return k.flat_add;
    return nullptr;
}

bool stage_reads_texture(const RasterStage& stage) {
    return stage.texels &&
           (stage.color_arg1 == D3DTA_TEXTURE || stage.color_arg2 == D3DTA_TEXTURE ||
            stage.alpha_arg1 == D3DTA_TEXTURE || stage.alpha_arg2 == D3DTA_TEXTURE);
}

constexpr double k_fixed = 65536.0;
constexpr double k_coord_limit = 70368744177664.0; // 2^46: keeps 16.16 values far from overflow

std::int64_t to_fixed64(double v) {
    return static_cast<std::int64_t>(std::clamp(v * k_fixed, -k_coord_limit, k_coord_limit));
}

std::int32_t to_fixed32(double v) {
    return static_cast<std::int32_t>(std::clamp(v * k_fixed, -2147483647.0, 2147483647.0));
}

// The values a triangle or line interpolates: four colour channels, two coordinate pairs.
constexpr int k_values = 8;

// The coordinates of the first stages only: the others' are left 0.
inline void vertex_values(const RasterState& state, const RasterVertex& v, double out[k_values],
                          int stages = 2) {
    out[0] = v.diffuse >> 24;
    out[1] = (v.diffuse >> 16) & 0xFF;
    out[2] = (v.diffuse >> 8) & 0xFF;
    out[3] = v.diffuse & 0xFF;
    for (int s = stages; s < 2; ++s)
        out[4 + 2 * s] = out[5 + 2 * s] = 0;
    for (int s = 0; s < stages; ++s) {
        const RasterStage& stage = state.stages[s];
        const DWORD index = stage.coord_index < 2 ? stage.coord_index : 0;
        out[4 + 2 * s] = static_cast<double>(v.tex[index][0]) * stage.texture_width;
        out[5 + 2 * s] = static_cast<double>(v.tex[index][1]) * stage.texture_height;
    }
}

Rasterizer::SpanValues span_values(const double values[k_values]) {
    Rasterizer::SpanValues span;
    for (int i = 0; i < 4; ++i)
        span.color[i] = to_fixed32(values[i]);
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < 2; ++j)
            span.coord[s][j] = to_fixed64(values[4 + 2 * s + j]);
    return span;
}

void advance(Rasterizer::SpanValues& span, const Rasterizer::SpanValues& step, std::int32_t n) {
    for (int i = 0; i < 4; ++i)
        span.color[i] = static_cast<std::int32_t>(span.color[i] + std::int64_t{step.color[i]} * n);
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < 2; ++j)
            span.coord[s][j] += step.coord[s][j] * n;
}

bool linear_filter(DWORD filter) {
    return filter >= D3DTEXF_LINEAR;
}

bool same_values(const Rasterizer::SpanValues& x, const Rasterizer::SpanValues& y) {
    for (int i = 0; i < 4; ++i)
        if (x.color[i] != y.color[i])
            return false;
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < 2; ++j)
            if (x.coord[s][j] != y.coord[s][j])
                return false;
    return true;
}

bool overlaps_target(const RasterStage& stage, const RasterTarget& target) {
    const auto target_at = reinterpret_cast<std::uintptr_t>(target.pixels);
    const auto target_end = target_at + 4 * static_cast<std::uintptr_t>(target.pitch) *
                                            static_cast<std::uintptr_t>(target.bottom);
    const auto texture_at = reinterpret_cast<std::uintptr_t>(stage.texels);
    const auto texture_end = texture_at + 4 * static_cast<std::uintptr_t>(stage.texture_width) *
                                              static_cast<std::uintptr_t>(stage.texture_height);
    return texture_end > target_at && texture_at < target_end;
}

// Whether a stage's texture is the target's memory, so that drawing changes what it reads.
bool samples_target(const RasterState& state, const RasterTarget& target) {
    return overlaps_target(state.stages[0], target) || overlaps_target(state.stages[1], target);
}

} // namespace

EdgeCeil::EdgeCeil(const RasterVertex& p, const RasterVertex& q)
    : m_x(p.x), m_y(p.y), m_dx(static_cast<double>(q.x) - p.x),
      m_dy(static_cast<double>(q.y) - p.y), m_reciprocal(1.0 / m_dy) {}

bool EdgeCeil::same_as(const EdgeCeil& other) const {
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    return bits(m_x) == bits(other.m_x) && bits(m_y) == bits(other.m_y) &&
           bits(m_dx) == bits(other.m_dx) && bits(m_dy) == bits(other.m_dy);
}

const std::uint32_t* Rasterizer::texels_in_place_(const SpanPlan& plan, const RasterStage& stage,
                                                  std::int32_t s, const SpanValues& start,
                                                  std::int32_t n) {
    if (!plan.along_row[s])
        return nullptr;
    std::int64_t u = start.coord[s][0];
    std::int64_t v = start.coord[s][1];
    if (plan.linear[s]) {
        // Weights of 0 take the first texel of each pair as it is.
        u -= 0x8000;
        v -= 0x8000;
        if ((u & 0xFF00) != 0 || (v & 0xFF00) != 0)
            return nullptr;
    }
    const std::int64_t x0 = u >> 16;
    const std::int64_t y0 = v >> 16;
    if (x0 >= 0 && x0 + n <= stage.texture_width && y0 >= 0 && y0 < stage.texture_height)
        return stage.texels + y0 * stage.texture_width + x0;
    return nullptr;
}

const std::uint32_t* Rasterizer::fetch_texels_(const SpanPlan& plan, const RasterStage& stage,
                                               std::int32_t s, const SpanValues& start,
                                               const SpanValues& step, std::int32_t n,
                                               std::int32_t at, const SpanValues* second,
                                               std::int32_t split) {
    std::uint32_t* const out = m_texels[s] + at;
    const std::int64_t u = start.coord[s][0];
    const std::int64_t v = start.coord[s][1];
    const std::int32_t w = stage.texture_width;
    const std::int32_t h = stage.texture_height;
    if (second) {
        SampleSpan span{stage.texels, w, h, u, step.coord[s][0], v, step.coord[s][1], out, n};
        span.split = split;
        span.u2 = second->coord[s][0];
        span.v2 = second->coord[s][1];
        plan.sampler[s](span);
        return out;
    }
    if (const std::uint32_t* row = texels_in_place_(plan, stage, s, start, n))
        return row;
    if (plan.along_row[s] && plan.linear[s]) {
        const std::int64_t x0 = (u - 0x8000) >> 16;
        const std::int64_t y0 = (v - 0x8000) >> 16;
        const auto fu = static_cast<std::uint32_t>(((u - 0x8000) >> 8) & 0xFF);
        const auto fv = static_cast<std::uint32_t>(((v - 0x8000) >> 8) & 0xFF);
        const std::uint32_t* row0 = stage.texels + y0 * w + x0;
        if (x0 >= 0 && x0 + n < w && y0 >= 0 && y0 + (fv != 0) < h) {
            plan.kernels->bilinear_row(out, row0, fv != 0 ? row0 + w : row0, fu, fv, n);
            return out;
        }
    }
    plan.sampler[s](
        SampleSpan{stage.texels, w, h, u, step.coord[s][0], v, step.coord[s][1], out, n});
    return out;
}

const std::uint32_t* Rasterizer::factor_span_(D3DCOLOR factor) {
    if (!m_factor_filled || m_factor[0] != factor) {
        std::fill_n(m_factor, k_span, factor);
        m_factor_filled = true;
    }
    return m_factor;
}

void Rasterizer::blend_(const SpanPlan& plan, const RasterState& state, const std::uint32_t* source,
                        std::uint32_t* dest, std::int32_t count) {
    if (plan.blend)
        plan.blend(dest, source, count);
    else
        blend_any(state.src_blend, state.dest_blend, source, dest, count);
}

Rasterizer::SpanPlan Rasterizer::plan_(const RasterState& state, const RasterTarget& target,
                                       bool flat_color, const SpanValues& start,
                                       const SpanValues& step, const bool linear[2]) {
    SpanPlan plan;
    plan.flat_color = flat_color;
    plan.kernels = &raster_kernels();
    // The reference table draws every pixel through the samplers and the copies, as the device
    // always has; the vector tables take the shortcuts that give the same bytes.
    plan.reference = plan.kernels == &scalar_raster_kernels();
    const RasterStage& stage0 = state.stages[0];
    const RasterStage& stage1 = state.stages[1];
    plan.stage0_on = stage0.color_op != D3DTOP_DISABLE;
    plan.stage1_on = plan.stage0_on && stage1.color_op != D3DTOP_DISABLE;
    plan.sample[0] = plan.stage0_on && stage_reads_texture(stage0);
    plan.sample[1] = plan.stage1_on && stage_reads_texture(stage1);
    // The plain textured draw: both stage-0 operations multiply the texture by an opaque white
    // vertex colour.
    auto texture_and_diffuse = [](DWORD a1, DWORD a2) {
        return (a1 == D3DTA_TEXTURE && (a2 == D3DTA_DIFFUSE || a2 == D3DTA_CURRENT)) ||
               (a2 == D3DTA_TEXTURE && (a1 == D3DTA_DIFFUSE || a1 == D3DTA_CURRENT));
    };
    plan.white_modulate = plan.sample[0] && flat_color && (start.color[0] >> 16) >= 255 &&
                          (start.color[1] >> 16) >= 255 && (start.color[2] >> 16) >= 255 &&
                          (start.color[3] >> 16) >= 255 && stage0.color_op == D3DTOP_MODULATE &&
                          stage0.alpha_op == D3DTOP_MODULATE &&
                          texture_and_diffuse(stage0.color_arg1, stage0.color_arg2) &&
                          texture_and_diffuse(stage0.alpha_arg1, stage0.alpha_arg2);
    auto reads_diffuse = [](const RasterStage& stage) {
        return (stage.color_arg1 & 0xF) == D3DTA_DIFFUSE ||
               (stage.color_arg2 & 0xF) == D3DTA_DIFFUSE ||
               (stage.alpha_arg1 & 0xF) == D3DTA_DIFFUSE ||
               (stage.alpha_arg2 & 0xF) == D3DTA_DIFFUSE;
    };
    plan.diffuse_unread =
        !plan.reference && plan.white_modulate && !(plan.stage1_on && reads_diffuse(stage1));
    // Stage 0's texels are the result: the texels times opaque white, stage 1 off.
    plan.texels_as_they_are = plan.diffuse_unread && !plan.stage1_on;
    // Where those texels all are opaque, so is every sample of them.
    plan.blend = span_blend(*plan.kernels, state, plan.texels_as_they_are && stage0.opaque);
    plan.modulate_over =
        !plan.reference && !plan.white_modulate && plan.sample[0] && !plan.stage1_on &&
        flat_color && stage0.color_op == D3DTOP_MODULATE && stage0.alpha_op == D3DTOP_MODULATE &&
        texture_and_diffuse(stage0.color_arg1, stage0.color_arg2) &&
        texture_and_diffuse(stage0.alpha_arg1, stage0.alpha_arg2) && state.blend &&
        state.src_blend == D3DBLEND_SRCALPHA && state.dest_blend == D3DBLEND_INVSRCALPHA;
    if (plan.modulate_over)
        plan.modulate_colour = pack(clamp8(start.color[0]), clamp8(start.color[1]),
                                    clamp8(start.color[2]), clamp8(start.color[3]));
    plan_crossfade_(plan, state);
    // One colour, no texture: every pixel of the stages' result is the same.
    plan.constant = !plan.reference && flat_color && !plan.sample[0] && !plan.sample[1];
    for (int s = 0; s < 2; ++s) {
        const RasterStage& stage = state.stages[s];
        plan.linear[s] = linear[s];
        plan.sampler[s] = (linear[s] ? plan.kernels->bilinear
                                     : plan.kernels->point)[stage.address_u != D3DTADDRESS_CLAMP]
                                                           [stage.address_v != D3DTADDRESS_CLAMP];
        // One texel a pixel along a texture row (every screen-aligned, unscaled quad): the
        // samples are the row itself, or a blend of two rows by the same weights all along the
        // span. Where every sample lies inside the texture, wrapping and clamping agree with it.
        // A texture that is the target itself is left to the samplers, which read it before the
        // blend writes it.
        plan.along_row[s] = !plan.reference && step.coord[s][0] == 0x10000 &&
                            step.coord[s][1] == 0 && !overlaps_target(stage, target);
    }
    if (plan.constant)
        plan.colour = shade_(plan, state, start, step, 1, 0)[0];
    return plan;
}

void Rasterizer::plan_crossfade_(SpanPlan& plan, const RasterState& state) {
    const RasterStage& stage0 = state.stages[0];
    const RasterStage& stage1 = state.stages[1];
    // Stage 1 weighs its texels by the factor's alpha and stage 0's by the rest, in both
    // operations.
    const bool fades = stage1.color_op == D3DTOP_BLENDFACTORALPHA &&
                       stage1.alpha_op == D3DTOP_BLENDFACTORALPHA &&
                       stage1.color_arg1 == D3DTA_TEXTURE && stage1.alpha_arg1 == D3DTA_TEXTURE &&
                       stage1.color_arg2 == D3DTA_CURRENT && stage1.alpha_arg2 == D3DTA_CURRENT;
    const bool over = state.blend && state.src_blend == D3DBLEND_SRCALPHA &&
                      state.dest_blend == D3DBLEND_INVSRCALPHA;
    plan.crossfade = plan.diffuse_unread && plan.stage1_on && plan.sample[0] && plan.sample[1] &&
                     fades && (over || !state.blend);
    if (!plan.crossfade)
        return;
    plan.crossfade_weight = factor_weight(state.texture_factor);
    // Two opaque texels fade into an opaque one, which the blend over stores as it is.
    plan.crossfade_kernel = !state.blend || (stage0.opaque && stage1.opaque)
                                ? plan.kernels->crossfade
                                : plan.kernels->crossfade_over;
}

const std::uint32_t* Rasterizer::shade_(const SpanPlan& plan, const RasterState& state,
                                        const SpanValues& start, const SpanValues& step,
                                        std::int32_t n, std::int32_t at, const SpanValues* second,
                                        std::int32_t split) {
    std::uint32_t* const diffuse = m_diffuse + at;
    std::uint32_t* const shaded_out = m_current + at;
    const bool flat_color = plan.flat_color;
    const RasterKernels& k = *plan.kernels;
    const bool reference = plan.reference;
    const RasterStage& stage0 = state.stages[0];
    const RasterStage& stage1 = state.stages[1];
    const bool stage0_on = plan.stage0_on;
    const bool stage1_on = plan.stage1_on;
    const bool* sample = plan.sample;
    const bool white_modulate = plan.white_modulate;
    // The pixels the stages work out: one stands for all of a constant span.
    const std::int32_t shaded = plan.constant ? 1 : n;

    if (plan.diffuse_unread) {
    } else if (flat_color) {
        std::fill(diffuse, diffuse + shaded,
                  pack(clamp8(start.color[0]), clamp8(start.color[1]), clamp8(start.color[2]),
                       clamp8(start.color[3])));
    } else if (second) {
        k.gouraud(diffuse, start.color, step.color, split);
        k.gouraud(diffuse + split, second->color, step.color, n - split);
    } else {
        k.gouraud(diffuse, start.color, step.color, n);
    }

    const std::uint32_t* texels[2] = {white_span(), white_span()};
    for (int s = 0; s < 2; ++s) {
        if (!sample[s])
            continue;
        texels[s] = fetch_texels_(plan, state.stages[s], s, start, step, n, at, second, split);
    }

    const std::uint32_t* result = diffuse;
    const std::uint32_t factor = factor_weight(state.texture_factor);
    if (stage0_on) {
        // A stage's argument, where the stage reads this current colour and texture.
        auto arg_of = [&](DWORD a, const std::uint32_t* current,
                          const std::uint32_t* texture) -> const std::uint32_t* {
            switch (a & 0xF) {
            case D3DTA_DIFFUSE:
                return diffuse;
            case D3DTA_CURRENT:
                return current;
            case D3DTA_TEXTURE:
                return texture;
            case D3DTA_TFACTOR:
                return factor_span_(state.texture_factor);
            default:
                return white_span();
            }
        };
        // At stage 0 the current colour is the diffuse one.
        auto arg0 = [&](DWORD a) { return arg_of(a, diffuse, texels[0]); };
        const bool alpha_off = stage0.alpha_op == D3DTOP_DISABLE;
        const std::uint32_t* current = shaded_out;
        if (white_modulate) {
            // Texels modulated by opaque white are the texels.
            if (reference)
                std::memcpy(shaded_out, texels[0], static_cast<std::size_t>(n) * 4);
            else
                current = texels[0];
        } else {
            k.combine[op_of(stage0.color_op)][alpha_off ? k_select1 : op_of(stage0.alpha_op)](
                CombineArgs{arg0(stage0.color_arg1), arg0(stage0.color_arg2),
                            alpha_off ? diffuse : arg0(stage0.alpha_arg1), arg0(stage0.alpha_arg2),
                            shaded_out, shaded, factor});
        }
        if (stage1_on) {
            auto arg1 = [&](DWORD a) { return arg_of(a, current, texels[1]); };
            const bool alpha1_off = stage1.alpha_op == D3DTOP_DISABLE;
            k.combine[op_of(stage1.color_op)][alpha1_off ? k_select1 : op_of(stage1.alpha_op)](
                CombineArgs{arg1(stage1.color_arg1), arg1(stage1.color_arg2),
                            alpha1_off ? current : arg1(stage1.alpha_arg1), arg1(stage1.alpha_arg2),
                            shaded_out, shaded, factor});
            current = shaded_out;
        }
        result = current;
    }
    if (plan.constant) {
        // Its one colour, which the spans fill with.
        shaded_out[0] = result[0];
        result = shaded_out;
    }
    return result;
}

void Rasterizer::shade_span_(const SpanPlan& plan, const RasterState& state,
                             const RasterTarget& target, std::int32_t x, std::int32_t y,
                             std::int32_t count, SpanValues start, const SpanValues& step) {
    std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + x;
    // One colour blended over or added (every flat panel and shade), its weights and products
    // worked out once for the whole span. The kernel runs along the row as the processor's own
    // prefetching follows: a prefetch of the next row would only cost it.
    if (const FlatFn flat = flat_blend(*plan.kernels, state, plan.constant)) {
        flat(row, plan.colour, count);
        return;
    }
    // The row below most often takes the next span of the primitive, about here.
    if (y + 1 < target.bottom)
        simd::prefetch_for_write(row + target.pitch, 4 * static_cast<std::size_t>(count));
    if (plan.constant) {
        // Every background fill, and one colour under the other blends.
        if (!state.blend) {
            std::fill_n(row, count, plan.colour);
            return;
        }
        std::fill_n(m_current, std::min(count, k_span), plan.colour);
        for (std::int32_t n = 0; count > 0; row += n, count -= n) {
            n = std::min(count, k_span);
            blend_(plan, state, m_current, row, n);
        }
        return;
    }
    // The plain textured draw of a texture row as it is (every background, sprite and glyph):
    // the row blended straight from the texture, at any length.
    if (plan.texels_as_they_are) {
        if (const std::uint32_t* texels =
                texels_in_place_(plan, state.stages[0], 0, start, count)) {
            blend_(plan, state, texels, row, count);
            return;
        }
    }
    // A picture drawn with an alpha or a tint, likewise in one pass.
    if (plan.modulate_over) {
        if (const std::uint32_t* texels =
                texels_in_place_(plan, state.stages[0], 0, start, count)) {
            plan.kernels->modulate_over(row, texels, plan.modulate_colour, count);
            return;
        }
    }
    // One picture crossfaded into another, from both textures' rows in one pass.
    if (plan.crossfade) {
        const std::uint32_t* t0 = texels_in_place_(plan, state.stages[0], 0, start, count);
        const std::uint32_t* t1 =
            t0 ? texels_in_place_(plan, state.stages[1], 1, start, count) : nullptr;
        if (t1) {
            plan.crossfade_kernel(row, t0, t1, plan.crossfade_weight, count);
            return;
        }
    }
    while (count > 0) {
        const std::int32_t n = std::min(count, k_span);
        blend_(plan, state, shade_(plan, state, start, step, n, 0), row, n);
        count -= n;
        // Most spans are one pass: nothing to carry on.
        if (count > 0) {
            advance(start, step, n);
            row += n;
        }
    }
}

void Rasterizer::shade_joined_(const SpanPlan& plan, const RasterState& state,
                               const RasterTarget& target, std::int32_t x, std::int32_t y,
                               std::int32_t first_count, const SpanValues& first_start,
                               std::int32_t second_count, const SpanValues& second_start,
                               const SpanValues& step) {
    const std::int32_t count = first_count + second_count;
    // A constant plan's colour is the same whatever the values.
    if (plan.constant) {
        shade_span_(plan, state, target, x, y, count, first_start, step);
        return;
    }
    // The second span's last vector stored whole stays inside the buffers. Texels modulated in
    // one pass are read where they lie, each span's from its own place.
    if (count > k_span - 8 || (plan.modulate_over && plan.along_row[0]) ||
        (plan.crossfade && plan.along_row[0] && plan.along_row[1])) {
        shade_span_(plan, state, target, x, y, first_count, first_start, step);
        shade_span_(plan, state, target, x + first_count, y, second_count, second_start, step);
        return;
    }
    std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + x;
    if (y + 1 < target.bottom)
        simd::prefetch_for_write(row + target.pitch, 4 * static_cast<std::size_t>(count));
    // Sampled in one call each where no stage reads a texture row in place; where stage 0's
    // texels are the colours (a mesh's), they are blended as sampled.
    if (!(plan.sample[0] && plan.along_row[0]) && !(plan.sample[1] && plan.along_row[1])) {
        const std::uint32_t* colours =
            plan.texels_as_they_are
                ? fetch_texels_(plan, state.stages[0], 0, first_start, step, count, 0,
                                &second_start, first_count)
                : shade_(plan, state, first_start, step, count, 0, &second_start, first_count);
        blend_(plan, state, colours, row, count);
        return;
    }
    const std::uint32_t* first = shade_(plan, state, first_start, step, first_count, 0);
    const std::uint32_t* second =
        shade_(plan, state, second_start, step, second_count, first_count);
    // Colours that lie apart (a texture row read in place) are blended apart.
    if (second != first + first_count) {
        blend_(plan, state, first, row, first_count);
        blend_(plan, state, second, row + first_count, second_count);
        return;
    }
    blend_(plan, state, first, row, count);
}

// What the rows of one triangle share: its values at the first vertex and their gradients, its
// edges and its plan.
struct Rasterizer::Triangle {
    double va[k_values] = {};
    double ddx[k_values] = {};
    double ddy[k_values] = {};
    double ax = 0, ay = 0; // the first vertex, where the values are va
    double mid_y = 0;      // where the short side turns from the upper edge to the lower
    EdgeCeil long_edge, upper_edge, lower_edge;
    bool flat_color = false;
    bool coords[2] = {false, false}; // the stages whose coordinates the spans read
    SpanValues start{};              // the flat colour, where it is flat
    SpanValues step{};
    bool linear[2] = {false, false};
    SpanPlan plan;
    double y_first = 0, y_end = 0; // the rows drawn
};

struct Rasterizer::Row {
    double x_first = 0, x_end = 0;
    SpanValues start{};
};

namespace {

// The binary digits after the point that v needs; many for values that are not finite.
int fraction_bits(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const auto exponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (exponent == 0x7FF)
        return 1 << 10;
    if (exponent == 0 && mantissa == 0)
        return 0;
    // v is mantissa · 2^-scale.
    int scale = 1074;
    if (exponent != 0) {
        mantissa |= std::uint64_t{1} << 52;
        scale = 1075 - exponent;
    }
    return std::max(0, scale - std::countr_zero(mantissa));
}

} // namespace

// Whether the two triangles' values are one affine function that every row works out without
// rounding: positions, values and gradients on a grid of 1/65536 with room to spare, so each
// product and sum is exact and lands on whole 16.16 steps. Then a pixel's values are the same
// from either triangle, and a span carried on from one gives the other's values.
bool Rasterizer::one_exact_function_(const Triangle& t0, const Triangle& t1,
                                     const RasterTarget& target) {
    constexpr double k_place = 16384;   // 2^14: positions and the target's size
    constexpr double k_slope = 8192;    // 2^13: gradients
    constexpr double k_value = 1 << 27; // values at the first vertex
    if (!t0.flat_color || target.right > k_place || target.bottom > k_place || target.left < 0 ||
        target.top < 0)
        return false;
    for (const Triangle* t : {&t0, &t1})
        if (!(std::fabs(t->ax) <= k_place && std::fabs(t->ay) <= k_place))
            return false;
    // The digits the first vertices' places need, looked at once for every value.
    const int x_bits = std::max(fraction_bits(t0.ax), fraction_bits(t1.ax));
    const int y_bits = std::max(fraction_bits(t0.ay), fraction_bits(t1.ay));
    for (int s = 0; s < 2; ++s) {
        if (!t0.coords[s])
            continue;
        for (int j = 0; j < 2; ++j) {
            const int i = 4 + 2 * s + j;
            const double ddx = t0.ddx[i];
            const double ddy = t0.ddy[i];
            if (ddx != t1.ddx[i] || ddy != t1.ddy[i] || !(std::fabs(ddx) <= k_slope) ||
                !(std::fabs(ddy) <= k_slope))
                return false;
            if (x_bits + fraction_bits(ddx) > 16 || y_bits + fraction_bits(ddy) > 16)
                return false;
            for (const Triangle* t : {&t0, &t1})
                if (!(std::fabs(t->va[i]) <= k_value) || fraction_bits(t->va[i]) > 16)
                    return false;
            // The second's first vertex lies on the first's function.
            if (t0.va[i] + (t1.ax - t0.ax) * ddx + (t1.ay - t0.ay) * ddy != t1.va[i])
                return false;
        }
    }
    return true;
}

bool Rasterizer::draw_rectangle_(const RasterState& state, const RasterTarget& target,
                                 const RasterVertex (&first)[3], const RasterVertex (&second)[3],
                                 const Triangle& t0, const Triangle& t1) {
    // An upright rectangle: every corner on its two x and two y, and the triangles leaving out
    // opposite corners, so they meet along the diagonal through the other two.
    float x[2] = {first[0].x, first[0].x};
    float y[2] = {first[0].y, first[0].y};
    for (const auto* triangle : {&first, &second})
        for (const RasterVertex& v : *triangle) {
            x[0] = std::min(x[0], v.x);
            x[1] = std::max(x[1], v.x);
            y[0] = std::min(y[0], v.y);
            y[1] = std::max(y[1], v.y);
        }
    unsigned left_out[2];
    for (int k = 0; k < 2; ++k) {
        unsigned corners = 0;
        for (const RasterVertex& v : k == 0 ? first : second) {
            if ((v.x != x[0] && v.x != x[1]) || (v.y != y[0] && v.y != y[1]))
                return false;
            corners |= 1u << ((v.x == x[1]) | (v.y == y[1]) << 1);
        }
        if (std::popcount(corners) != 3)
            return false;
        left_out[k] = 15u & ~corners;
    }
    // Corners by bit: top left, top right, bottom left, bottom right.
    const unsigned both_out = left_out[0] | left_out[1];
    if (both_out != 0b1001u && both_out != 0b0110u)
        return false;
    if (t0.y_first != t1.y_first || t0.y_end != t1.y_end)
        return false;
    // The diagonal from its upper corner, as both triangles evaluate it: of the two corners
    // beside the one left out, the one on the top row.
    const auto out_corner = static_cast<unsigned>(std::countr_zero(left_out[0]));
    const unsigned upper = ((out_corner ^ 1u) & 2u) ? out_corner ^ 2u : out_corner ^ 1u;
    RasterVertex top, bottom;
    top.x = x[upper & 1u];
    top.y = y[0];
    bottom.x = x[(upper & 1u) ^ 1u];
    bottom.y = y[1];
    const EdgeCeil diagonal(top, bottom);
    const double left_edge = round_up(static_cast<double>(x[0]));
    const double right_edge = round_up(static_cast<double>(x[1]));
    // Edges through a row are rounded monotonically in y, so a diagonal between the sides on
    // the first and last rows lies between them on every row: each row is the rectangle's span,
    // split where the diagonal crosses it, every pixel of it once.
    if (t0.y_first < t0.y_end)
        for (const double row_y : {t0.y_first, t0.y_end - 1.0}) {
            const double crossing = diagonal.at(row_y);
            if (!(crossing >= left_edge && crossing <= right_edge))
                return false;
        }
    Row row;
    row.x_first = std::max<double>(left_edge, target.left);
    const double x_end = std::min<double>(right_edge, target.right);
    if (!(row.x_first < x_end))
        return true;
    const auto count = static_cast<std::int32_t>(x_end - row.x_first);
    // The function is exact, so a row's values are the row above's plus the step down, which
    // is whole 16.16 steps too: the same values as worked out for each row.
    SpanValues down{};
    for (int s = 0; s < 2; ++s)
        if (t0.coords[s])
            for (int j = 0; j < 2; ++j)
                down.coord[s][j] = to_fixed64(t0.ddy[4 + 2 * s + j]);
    // Rows of one colour across the whole pitch lie end to end (a band of a shade over the
    // screen): one span of them all.
    if (const FlatFn flat = flat_blend(*t0.plan.kernels, state, t0.plan.constant);
        flat && count == target.pitch && t0.y_first < t0.y_end &&
        (t0.y_end - t0.y_first) * count <= 2147483647.0) {
        flat(target.pixels + static_cast<std::ptrdiff_t>(t0.y_first) * target.pitch +
                 static_cast<std::ptrdiff_t>(row.x_first),
             t0.plan.colour, count * static_cast<std::int32_t>(t0.y_end - t0.y_first));
        return true;
    }
    row_values_(t0, t0.y_first, row);
    if (blit_rows_(t0.plan, state, target, static_cast<std::int32_t>(row.x_first), t0, count,
                   row.start, down) ||
        fade_rows_(t0.plan, state, target, static_cast<std::int32_t>(row.x_first), t0, count,
                   row.start, down))
        return true;
    for (double row_y = t0.y_first; row_y < t0.y_end; row_y += 1.0) {
        shade_span_(t0.plan, state, target, static_cast<std::int32_t>(row.x_first),
                    static_cast<std::int32_t>(row_y), count, row.start, t0.step);
        for (int s = 0; s < 2; ++s)
            for (int j = 0; j < 2; ++j)
                row.start.coord[s][j] += down.coord[s][j];
    }
    return true;
}

const std::uint32_t* Rasterizer::rows_in_place_(const SpanPlan& plan, const RasterStage& stage,
                                                std::int32_t s, const SpanValues& start,
                                                const SpanValues& down, std::int32_t rows,
                                                std::int32_t count) {
    if (down.coord[s][0] != 0 || down.coord[s][1] != 0x10000)
        return nullptr;
    // Rows move down the texture a whole texel at a time, so where the first and the last row
    // lie in it as they are, every row between does, from the same column.
    SpanValues last = start;
    last.coord[s][1] += std::int64_t{0x10000} * (rows - 1);
    const std::uint32_t* texels = texels_in_place_(plan, stage, s, start, count);
    return texels && texels_in_place_(plan, stage, s, last, count) ? texels : nullptr;
}

bool Rasterizer::blit_rows_(const SpanPlan& plan, const RasterState& state,
                            const RasterTarget& target, std::int32_t x, const Triangle& t,
                            std::int32_t count, const SpanValues& start, const SpanValues& down) {
    const BlendFn blend = plan.blend;
    const bool modulated = plan.modulate_over;
    if (!((plan.texels_as_they_are && blend) || modulated) || !(t.y_first < t.y_end))
        return false;
    const auto first_y = static_cast<std::int32_t>(t.y_first);
    const auto rows = static_cast<std::int32_t>(t.y_end - t.y_first);
    const RasterStage& stage = state.stages[0];
    const std::uint32_t* texels = rows_in_place_(plan, stage, 0, start, down, rows, count);
    if (!texels)
        return false;
    std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(first_y) * target.pitch + x;
    for (std::int32_t k = 0; k < rows; ++k) {
        if (first_y + k + 1 < target.bottom)
            simd::prefetch_for_write(row + target.pitch, 4 * static_cast<std::size_t>(count));
        if (modulated)
            plan.kernels->modulate_over(row, texels, plan.modulate_colour, count);
        else
            blend(row, texels, count);
        row += target.pitch;
        texels += stage.texture_width;
    }
    return true;
}

namespace {

// The most pixels one kernel call takes.
constexpr std::int64_t k_one_run = std::int64_t{1} << 30;

} // namespace

bool Rasterizer::fade_rows_(const SpanPlan& plan, const RasterState& state,
                            const RasterTarget& target, std::int32_t x, const Triangle& t,
                            std::int32_t count, const SpanValues& start, const SpanValues& down) {
    if (!plan.crossfade || !(t.y_first < t.y_end))
        return false;
    const auto first_y = static_cast<std::int32_t>(t.y_first);
    const auto rows = static_cast<std::int32_t>(t.y_end - t.y_first);
    const RasterStage& stage0 = state.stages[0];
    const RasterStage& stage1 = state.stages[1];
    const std::uint32_t* t0 = rows_in_place_(plan, stage0, 0, start, down, rows, count);
    const std::uint32_t* t1 =
        t0 ? rows_in_place_(plan, stage1, 1, start, down, rows, count) : nullptr;
    if (!t1)
        return false;
    std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(first_y) * target.pitch + x;
    const auto kernel = plan.crossfade_kernel;
    const std::uint32_t f = plan.crossfade_weight;
    // Rows that follow one another in the target and in both textures (a picture over the whole
    // screen) are one run, which the processor streams without help.
    if (count == target.pitch && count == stage0.texture_width && count == stage1.texture_width &&
        std::int64_t{count} * rows <= k_one_run) {
        kernel(row, t0, t1, f, count * rows);
        return true;
    }
    for (std::int32_t k = 0; k < rows; ++k) {
        if (first_y + k + 1 < target.bottom)
            simd::prefetch_for_write(row + target.pitch, 4 * static_cast<std::size_t>(count));
        kernel(row, t0, t1, f, count);
        row += target.pitch;
        t0 += stage0.texture_width;
        t1 += stage1.texture_width;
    }
    return true;
}

inline bool Rasterizer::alike_(const Triangle& t0, const Triangle& t1) {
    return t0.flat_color == t1.flat_color && same_values(t0.start, t1.start) &&
           same_values(t0.step, t1.step) && t0.linear[0] == t1.linear[0] &&
           t0.linear[1] == t1.linear[1];
}

bool Rasterizer::set_up_(Triangle& t, const RasterState& state, const RasterTarget& target,
                         const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                         const Triangle* like) {
    const double area = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                        (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
    if (!(area != 0) || !std::isfinite(area))
        return false;
    // With y downwards a positive area runs clockwise on screen.
    if ((state.cull == D3DCULL_CCW && area < 0) || (state.cull == D3DCULL_CW && area > 0))
        return false;

    // The gradients the spans read: no colour ones for a flat colour (they are 0), no
    // coordinates for a stage that is off.
    t.flat_color = a.diffuse == b.diffuse && a.diffuse == c.diffuse;
    t.coords[0] = state.stages[0].color_op != D3DTOP_DISABLE;
    t.coords[1] = t.coords[0] && state.stages[1].color_op != D3DTOP_DISABLE;
    const int stages = t.coords[1] ? 2 : 1;
    double vb[k_values], vc[k_values];
    vertex_values(state, a, t.va, stages);
    vertex_values(state, b, vb, stages);
    vertex_values(state, c, vc, stages);
    const bool needed[k_values] = {!t.flat_color, !t.flat_color, !t.flat_color, !t.flat_color,
                                   t.coords[0],   t.coords[0],   t.coords[1],   t.coords[1]};
    const double e1x = static_cast<double>(b.x) - a.x, e1y = static_cast<double>(b.y) - a.y;
    const double e2x = static_cast<double>(c.x) - a.x, e2y = static_cast<double>(c.y) - a.y;
    for (int i = 0; i < k_values; ++i) {
        if (!needed[i])
            continue;
        const double d1 = vb[i] - t.va[i];
        const double d2 = vc[i] - t.va[i];
        t.ddx[i] = (d1 * e2y - d2 * e1y) / area;
        t.ddy[i] = (d2 * e1x - d1 * e2x) / area;
    }
    // The steps of the values the spans read; the others' gradients are 0, as are their steps.
    for (int i = 0; i < 4; ++i)
        t.step.color[i] = needed[i] ? to_fixed32(t.ddx[i]) : 0;
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < 2; ++j)
            t.step.coord[s][j] = needed[4 + 2 * s + j] ? to_fixed64(t.ddx[4 + 2 * s + j]) : 0;

    // Magnified stages take the magnification filter, the others the minification filter.
    for (int s = 0; s < 2; ++s) {
        const double footprint =
            std::max({std::fabs(t.ddx[4 + 2 * s]), std::fabs(t.ddy[4 + 2 * s]),
                      std::fabs(t.ddx[5 + 2 * s]), std::fabs(t.ddy[5 + 2 * s])});
        const RasterStage& stage = state.stages[s];
        t.linear[s] = linear_filter(footprint <= 1.0 ? stage.mag_filter : stage.min_filter);
    }

    // By y; which of two equal ones comes first changes no row.
    const RasterVertex* v[3] = {&a, &b, &c};
    if (v[1]->y < v[0]->y)
        std::swap(v[0], v[1]);
    if (v[2]->y < v[1]->y)
        std::swap(v[1], v[2]);
    if (v[1]->y < v[0]->y)
        std::swap(v[0], v[1]);
    const RasterVertex& top = *v[0];
    const RasterVertex& mid = *v[1];
    const RasterVertex& bottom = *v[2];
    // Edges are always evaluated from their upper end, so triangles that share an edge agree on
    // every row where it lies.
    t.long_edge = EdgeCeil(top, bottom);
    t.upper_edge = EdgeCeil(top, mid);
    t.lower_edge = EdgeCeil(mid, bottom);
    t.ax = a.x;
    t.ay = a.y;
    t.mid_y = mid.y;
    // A flat colour is the vertices' at every pixel; only the values the spans read are worked
    // out for each row.
    if (t.flat_color)
        for (int i = 0; i < 4; ++i)
            t.start.color[i] = to_fixed32(t.va[i]);
    t.plan = like && alike_(*like, t)
                 ? like->plan
                 : plan_(state, target, t.flat_color, t.start, t.step, t.linear);
    t.y_first = std::max<double>(round_up(top.y), target.top);
    t.y_end = std::min<double>(round_up(bottom.y), target.bottom);
    return true;
}

bool Rasterizer::row_extent_(const Triangle& t, const RasterTarget& target, double y, Row& row) {
    // Whole pixels: the ceilings of the edges, in the order the spans take them.
    return span_between_(t.long_edge.at(y), y < t.mid_y ? t.upper_edge.at(y) : t.lower_edge.at(y),
                         target, row);
}

bool Rasterizer::span_between_(double x_long, double x_short, const RasterTarget& target,
                               Row& row) {
    row.x_first = std::max<double>(std::min(x_long, x_short), target.left);
    row.x_end = std::min<double>(std::max(x_long, x_short), target.right);
    return row.x_first < row.x_end;
}

bool Rasterizer::row_(const Triangle& t, const RasterTarget& target, double y, Row& row) {
    if (!row_extent_(t, target, y, row))
        return false;
    row_values_(t, y, row);
    return true;
}

inline void Rasterizer::row_values_(const Triangle& t, double y, Row& row) {
    row.start = t.start;
    read_values_(t, y, row);
}

inline void Rasterizer::read_values_(const Triangle& t, double y, Row& row) {
    const double across = row.x_first - t.ax;
    const double down = y - t.ay;
    auto value = [&](int i) { return t.va[i] + across * t.ddx[i] + down * t.ddy[i]; };
    if (!t.flat_color)
        for (int i = 0; i < 4; ++i)
            row.start.color[i] = to_fixed32(value(i));
    for (int s = 0; s < 2; ++s)
        if (t.coords[s])
            for (int j = 0; j < 2; ++j)
                row.start.coord[s][j] = to_fixed64(value(4 + 2 * s + j));
}

void Rasterizer::draw_triangle(const RasterState& state, const RasterTarget& target,
                               const RasterVertex& a, const RasterVertex& b,
                               const RasterVertex& c) {
    Triangle t;
    if (set_up_(t, state, target, a, b, c))
        draw_rows_(t, state, target);
}

void Rasterizer::draw_rows_(const Triangle& t, const RasterState& state,
                            const RasterTarget& target) {
    Row row;
    for (double y = t.y_first; y < t.y_end; y += 1.0)
        if (row_(t, target, y, row))
            shade_span_(t.plan, state, target, static_cast<std::int32_t>(row.x_first),
                        static_cast<std::int32_t>(y),
                        static_cast<std::int32_t>(row.x_end - row.x_first), row.start, t.step);
}

void Rasterizer::draw_triangle_pair(const RasterState& state, const RasterTarget& target,
                                    const RasterVertex (&first)[3],
                                    const RasterVertex (&second)[3]) {
    Triangle t[2];
    bool drawn[2];
    drawn[0] = set_up_(t[0], state, target, first[0], first[1], first[2]);
    drawn[1] =
        set_up_(t[1], state, target, second[0], second[1], second[2], drawn[0] ? &t[0] : nullptr);
    // Each pixel still takes the first triangle's blend before the second's; only a texture
    // read while it is drawn into would see the rows in another order. The reference draws
    // every triangle whole, as the device always has.
    if (!drawn[0] || !drawn[1] || t[0].plan.reference || samples_target(state, target)) {
        for (int k = 0; k < 2; ++k)
            if (drawn[k])
                draw_rows_(t[k], state, target);
        return;
    }
    // One plan serves both where they shade alike: the same steps, filters and flat colour.
    const bool alike = alike_(t[0], t[1]);
    // Where both work out one function exactly, a span that meets the other carries on its
    // values without a look at them.
    const bool one_function = alike && one_exact_function_(t[0], t[1], target);
    if (one_function && draw_rectangle_(state, target, first, second, t[0], t[1]))
        return;
    // Rows are whole numbers, so both triangles' rows lie on the one walk.
    const double y_first = std::min(t[0].y_first, t[1].y_first);
    const double y_end = std::max(t[0].y_end, t[1].y_end);
    // An edge the two share (a quad's diagonal) crosses a row once for both: for each of the
    // second's edges (long, upper, lower), the first's that is the same, or -1.
    const EdgeCeil* const edges[2][3] = {{&t[0].long_edge, &t[0].upper_edge, &t[0].lower_edge},
                                         {&t[1].long_edge, &t[1].upper_edge, &t[1].lower_edge}};
    int shared[3] = {-1, -1, -1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3 && shared[j] < 0; ++i)
            if (edges[1][j]->same_as(*edges[0][i]))
                shared[j] = i;
    // The triangles' own values once; each row then works out only the ones the spans read.
    Row rows[2];
    for (int k = 0; k < 2; ++k)
        rows[k].start = t[k].start;
    // Whether the left span's values carried on over its n pixels are the right one's. Alike
    // triangles share the flat colour and the coordinates no stage reads, and their steps are 0:
    // only the values the rows work out can differ.
    auto carries_on = [](const Triangle& tl, const Row& left, std::int32_t n, const Row& right) {
        if (!tl.flat_color)
            for (int i = 0; i < 4; ++i)
                if (static_cast<std::int32_t>(left.start.color[i] + std::int64_t{tl.step.color[i]} *
                                                                        n) != right.start.color[i])
                    return false;
        for (int s = 0; s < 2; ++s)
            if (tl.coords[s])
                for (int j = 0; j < 2; ++j)
                    if (left.start.coord[s][j] + tl.step.coord[s][j] * n != right.start.coord[s][j])
                        return false;
        return true;
    };
    for (double y = y_first; y < y_end; y += 1.0) {
        bool has[2] = {false, false};
        double first_x[3] = {0, 0, 0};
        bool first_at[3] = {false, false, false};
        if (y >= t[0].y_first && y < t[0].y_end) {
            const int short_edge = y < t[0].mid_y ? 1 : 2;
            first_x[0] = edges[0][0]->at(y);
            first_x[short_edge] = edges[0][short_edge]->at(y);
            first_at[0] = first_at[short_edge] = true;
            has[0] = span_between_(first_x[0], first_x[short_edge], target, rows[0]);
        }
        if (y >= t[1].y_first && y < t[1].y_end) {
            auto x_at = [&](int j) {
                const int i = shared[j];
                return i >= 0 && first_at[i] ? first_x[i] : edges[1][j]->at(y);
            };
            has[1] = span_between_(x_at(0), x_at(y < t[1].mid_y ? 1 : 2), target, rows[1]);
        }
        const auto row_y = static_cast<std::int32_t>(y);
        // The rows whose values are worked out already.
        bool valued[2] = {false, false};
        if (has[0] && has[1] && alike) {
            const int l = rows[0].x_first <= rows[1].x_first ? 0 : 1;
            Row& left = rows[l];
            Row& right = rows[1 - l];
            if (left.x_end == right.x_first) {
                read_values_(t[l], y, left);
                valued[l] = true;
                bool joined = one_function;
                if (!joined) {
                    read_values_(t[1 - l], y, right);
                    valued[1 - l] = true;
                    joined = carries_on(
                        t[l], left, static_cast<std::int32_t>(left.x_end - left.x_first), right);
                }
                const auto x_first = static_cast<std::int32_t>(left.x_first);
                if (joined) {
                    shade_span_(t[l].plan, state, target, x_first, row_y,
                                static_cast<std::int32_t>(right.x_end - left.x_first), left.start,
                                t[l].step);
                } else {
                    // Most quads of a mesh: one function but for the roundings, which give
                    // each span values of its own.
                    shade_joined_(t[l].plan, state, target, x_first, row_y,
                                  static_cast<std::int32_t>(left.x_end - left.x_first), left.start,
                                  static_cast<std::int32_t>(right.x_end - right.x_first),
                                  right.start, t[l].step);
                }
                continue;
            }
        }
        for (int k = 0; k < 2; ++k) {
            if (!has[k])
                continue;
            if (!valued[k])
                read_values_(t[k], y, rows[k]);
            shade_span_(t[k].plan, state, target, static_cast<std::int32_t>(rows[k].x_first), row_y,
                        static_cast<std::int32_t>(rows[k].x_end - rows[k].x_first), rows[k].start,
                        t[k].step);
        }
    }
}

void Rasterizer::draw_line(const RasterState& state, const RasterTarget& target,
                           const RasterVertex& a, const RasterVertex& b) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    if ((dx == 0 && dy == 0) || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    double va[k_values], vb[k_values];
    vertex_values(state, a, va);
    vertex_values(state, b, vb);
    const bool x_major = std::fabs(dx) >= std::fabs(dy);
    const double from = x_major ? a.x : a.y;
    const double to = x_major ? b.x : b.y;
    const double along = x_major ? dx : dy;
    // Pixel centres from the start up to, not including, the end.
    double first = along > 0 ? std::ceil(from) : std::floor(from);
    const double step_dir = along > 0 ? 1.0 : -1.0;
    const double limit = 4096.0 + std::max(target.right, target.bottom);
    first = std::clamp(first, -limit, limit);
    SpanValues none{};
    bool linear[2] = {false, false};
    const bool flat = a.diffuse == b.diffuse;
    SpanPlan line_plan;
    bool planned = false;
    // A blended line of one colour blends the pixels it sets as one run, from a buffer of its
    // colour: a line sets each pixel once, so they are read into a buffer, blended there and
    // written back, a buffer at a time.
    std::uint32_t* batch[k_span];
    std::int32_t batched = 0;
    auto blend_batch = [&] {
        if (batched == 0)
            return;
        for (std::int32_t i = 0; i < batched; ++i)
            m_diffuse[i] = *batch[i];
        blend_(line_plan, state, m_current, m_diffuse, batched);
        for (std::int32_t i = 0; i < batched; ++i)
            *batch[i] = m_diffuse[i];
        batched = 0;
    };
    // Held here, so the pixels written do not make every step read them again.
    const double other_from = x_major ? a.y : a.x;
    const double other_along = x_major ? dy : dx;
    const double left = target.left, right = target.right;
    const double top = target.top, bottom = target.bottom;
    // The rest of a line of one colour and no texture, from pixel p on: each pixel set to the
    // colour or batched to blend, with the axis and the direction fixed for the loop.
    auto rest_of_line = [&](auto x_major_kind, auto forward_kind, double p) {
        constexpr bool k_x_major = decltype(x_major_kind)::value;
        constexpr bool k_forward = decltype(forward_kind)::value;
        const std::uint32_t colour = line_plan.colour;
        for (; k_forward ? p < to : p > to; p += k_forward ? 1.0 : -1.0) {
            if (std::fabs(p) > limit)
                break;
            const double t = (p - from) / along;
            const double other = other_from + t * other_along;
            const double rounded = -round_up(-(other + 0.5)); // the floor
            const double px = k_x_major ? p : rounded;
            const double py = k_x_major ? rounded : p;
            if (px < left || px >= right || py < top || py >= bottom)
                continue;
            std::uint32_t* const pixel = target.pixels +
                                         static_cast<std::ptrdiff_t>(py) * target.pitch +
                                         static_cast<std::int32_t>(px);
            if (!state.blend) {
                *pixel = colour;
                continue;
            }
            batch[batched++] = pixel;
            if (batched == k_span)
                blend_batch();
        }
    };
    for (double p = first; along > 0 ? p < to : p > to; p += step_dir) {
        if (std::fabs(p) > limit)
            break;
        const double t = (p - from) / along;
        const double other = other_from + t * other_along;
        const double rounded = std::floor(other + 0.5);
        const double px = x_major ? p : rounded;
        const double py = x_major ? rounded : p;
        if (px < left || px >= right || py < top || py >= bottom)
            continue;
        // A line of one colour has one plan, and without a texture one shaded colour that
        // needs no values.
        if (planned && flat && line_plan.constant) {
            if (state.blend)
                std::fill_n(m_current, k_span, line_plan.colour);
            const std::true_type yes;
            const std::false_type no;
            if (x_major)
                along > 0 ? rest_of_line(yes, yes, p) : rest_of_line(yes, no, p);
            else
                along > 0 ? rest_of_line(no, yes, p) : rest_of_line(no, no, p);
            break;
        }
        double values[k_values];
        for (int i = 0; i < k_values; ++i)
            values[i] = va[i] + t * (vb[i] - va[i]);
        const SpanValues start = span_values(values);
        if (!flat || !planned) {
            line_plan = plan_(state, target, true, start, none, linear);
            planned = true;
        }
        shade_span_(line_plan, state, target, static_cast<std::int32_t>(px),
                    static_cast<std::int32_t>(py), 1, start, none);
    }
    blend_batch();
}

void clear_target(const RasterTarget& target, RECT rect, D3DCOLOR color) {
    const LONG left = std::max(rect.left, target.left);
    const LONG top = std::max(rect.top, target.top);
    const LONG right = std::min(rect.right, target.right);
    const LONG bottom = std::min(rect.bottom, target.bottom);
    for (LONG y = top; y < bottom; ++y) {
        std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        std::fill(row + left, row + std::max(left, right), color);
    }
}

} // namespace win::d3d8_detail

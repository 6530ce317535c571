// The software device's pixel work over one span, as a table per vector level. The scalar table
// is the pipeline as the device has always drawn it and the reference: the SSE2 and AVX2 tables
// give the same bytes, 4 or 8 pixels at a time, and the rasterizer takes the table of the
// platform's vector level (platform/simd/vector_level.h).
#pragma once

#include "platform/d3d8/raster_pixels.h"

#include <cstdint>

namespace win::d3d8_detail {

// One stage's texture coordinates across a span, in 16.16 texels.
struct SampleSpan {
    const std::uint32_t* texels;
    std::int32_t width;
    std::int32_t height;
    std::int64_t u, du, v, dv;
    // Room for count rounded up to whole vectors: the last vector is stored whole.
    std::uint32_t* out;
    std::int32_t count;
    // A second span of the same steps that meets the first on its row (a mesh quad's other
    // half): the pixels from split on start again at u2, v2.
    std::int32_t split = 1 << 30;
    std::int64_t u2 = 0, v2 = 0;
};

// A stage's two operations over a span; out may be one of the arguments.
struct CombineArgs {
    const std::uint32_t* color1;
    const std::uint32_t* color2;
    const std::uint32_t* alpha1;
    const std::uint32_t* alpha2;
    std::uint32_t* out;
    std::int32_t count;
    std::uint32_t factor_weight = 0; // k_blend_factor's weight, 0 to 256
};

using SampleFn = void (*)(const SampleSpan&);
using CombineFn = void (*)(const CombineArgs&);
// d[i] becomes the blend of source s[i] over it.
using BlendFn = void (*)(std::uint32_t* d, const std::uint32_t* s, std::int32_t n);
using CrossfadeFn = void (*)(std::uint32_t* d, const std::uint32_t* t0, const std::uint32_t* t1,
                             std::uint32_t f, std::int32_t n);
// d[i] becomes the blend of one colour over it.
using FlatFn = void (*)(std::uint32_t* d, std::uint32_t colour, std::int32_t n);

struct RasterKernels {
    // Gouraud colours: channel c (a, r, g, b) of pixel i is (start[c] + i · step[c]) >> 16 held
    // to 0..255.
    void (*gouraud)(std::uint32_t* out, const std::int32_t start[4], const std::int32_t step[4],
                    std::int32_t n) = nullptr;
    // Nearest and bilinear sampling, by [wrap u][wrap v] (false: clamp). Bilinear samples lie
    // half a texel in, and weigh by the 8 bits below each coordinate's integer part.
    SampleFn point[2][2] = {};
    SampleFn bilinear[2][2] = {};
    // Bilinear samples whose weights are the same all along the span and whose texels lie along
    // rows: out[i] weighs row0[i], row0[i + 1], row1[i], row1[i + 1] by fu and fv out of 256, as
    // the bilinear samplers do.
    void (*bilinear_row)(std::uint32_t* out, const std::uint32_t* row0, const std::uint32_t* row1,
                         std::uint32_t fu, std::uint32_t fv, std::int32_t n) = nullptr;
    // [colour operation][alpha operation]
    CombineFn combine[raster::k_op_count][raster::k_op_count] = {};
    BlendFn blend_over = nullptr;     // SRCALPHA, INVSRCALPHA
    BlendFn blend_add = nullptr;      // SRCALPHA, ONE
    BlendFn blend_modulate = nullptr; // ZERO, SRCCOLOR
    // The texels of a row as they lie, modulated by one colour in both stage-0 operations and
    // blended over the target (SRCALPHA, INVSRCALPHA) in one pass: d[i] becomes
    // blend_over(d[i], combine_pixel<k_modulate, k_modulate>(t[i], colour, t[i], colour)).
    void (*modulate_over)(std::uint32_t* d, const std::uint32_t* t, std::uint32_t colour,
                          std::int32_t n) = nullptr;
    // Two textures' rows as they lie, one faded into the other by f out of 256 in every
    // channel (stage 1's k_blend_factor of its texels and stage 0's), in one pass: crossfade
    // stores d[i] = lerp_packed(t0[i], t1[i], f) (opaque texels, or no blend), crossfade_over
    // blends it over the target (SRCALPHA, INVSRCALPHA).
    CrossfadeFn crossfade = nullptr;
    CrossfadeFn crossfade_over = nullptr;
    // One colour blended over every pixel of a span, its weights and products worked out once:
    // d[i] becomes blend_over(d[i], colour) (SRCALPHA, INVSRCALPHA) or blend_add(d[i], colour)
    // (SRCALPHA, ONE). Every flat panel and shade.
    FlatFn flat_over = nullptr;
    FlatFn flat_add = nullptr;
};

// The table of the vector level in use.
const RasterKernels& raster_kernels();
const RasterKernels& scalar_raster_kernels();
// Null where the build or the processor lacks the level.
const RasterKernels* sse2_raster_kernels();
const RasterKernels* avx2_raster_kernels();

} // namespace win::d3d8_detail

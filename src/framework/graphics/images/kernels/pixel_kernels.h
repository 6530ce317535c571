// The row kernels of the software blends: one row of 32-bit 0xAARRGGBB pixels at a time, in a
// scalar form (the reference every other form must match byte for byte), an SSE2 form (every
// x86-64 has it) and an AVX2 form chosen at run time where the processor has it. The memory
// image's blits, fills and stretches walk their rows and source forms and hand each row here; the
// surface image's 32-bit paths can call the same rows. The level in use is the platform's vector
// level, which the software Direct3D device's spans follow too.
#pragma once

#include "platform/simd/vector_level.h"

#include <cstdint>

namespace Lumo::pixel_kernels {

using KernelLevel = win::simd::VectorLevel;

// A colourised blit's colour: the pixel's alpha is scaled by alpha / 255, red, green and blue by
// their factors out of 256; grey when the three are equal (one factor, a rounding of its own).
struct Tint {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 0;
    bool grey = false;
};

// One row: d is the destination, s the source in destination order, n pixels.
using BlendRow = void (*)(std::uint32_t* d, const std::uint32_t* s, std::int32_t n);
using TintRow = void (*)(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, const Tint& t);
using AddTintRow = void (*)(std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                            const std::uint32_t* k);
using FillRow = void (*)(std::uint32_t* d, std::int32_t n, std::uint32_t word, std::uint32_t a);
using PairRow = void (*)(std::uint16_t* to, const std::uint32_t* row, const std::int32_t* first,
                         const std::int32_t* second, const std::uint32_t* weights, std::int32_t n);
using SmoothRow = void (*)(std::uint32_t* d, const std::uint16_t* const* rows,
                           const std::uint32_t* weights, std::int32_t count, std::int32_t n);
using RotatedRow = void (*)(std::uint32_t* d, const std::uint32_t* source, std::int32_t pitch,
                            const std::int32_t* index, const std::uint32_t* fx,
                            const std::uint32_t* fy, std::int32_t n);
using ShiftedRow = void (*)(std::uint32_t* d, const std::uint32_t* source, std::int32_t pitch,
                            std::uint32_t fx, std::uint32_t fy, std::int32_t n);

struct Kernels {
    // The source over a destination taken as opaque: channels weighed 256 - a and a, each
    // product shifted on its own, the result opaque (the run-length alpha blit's partial runs).
    BlendRow blend_opaque = nullptr;
    // The normal blend with destination alpha; pixels of source alpha 0 are left alone.
    BlendRow blend = nullptr;
    // The colourised blend with destination alpha; pixels whose scaled alpha is 0 are left alone.
    TintRow tint = nullptr;
    // Additive: each colour channel plus the source's, saturated at 255; the destination keeps
    // its alpha. add_alpha weighs the source by its alpha, add_tint by k (red, green, blue out
    // of 256), add_tint_alpha by both.
    BlendRow add = nullptr;
    BlendRow add_alpha = nullptr;
    AddTintRow add_tint = nullptr;
    AddTintRow add_tint_alpha = nullptr;
    // A translucent fill of word at alpha a (0 to 254), the products summed before the shift.
    FillRow fill = nullptr;
    // The smooth stretch's horizontal sums: for n cells the four channel sums (blue first)
    // to[4i + c] = channel c of row[first[i]] times the low half of weights[i] plus that of
    // row[second[i]] times the high half, kept to 16 bits (the two halves sum to at most 257,
    // so nothing is lost).
    PairRow weigh_pairs = nullptr;
    // The smooth stretch's output row: each channel c of pixel i is the sum over the count rows
    // of weights[k] * rows[k][4i + c] (32 bits, wrapping), shifted down 16; the alpha so found
    // (at most 255) blends the colour over d, 0 leaves d alone, 255 copies it.
    SmoothRow smooth_row = nullptr;
    // The white rotated blit's normal mode: pixel i of d takes the 2x2 neighbourhood at
    // source + index[i] (its right neighbour beside it, the row below pitch pixels on), weighed
    // by the odd 16.16 fractions fx[i], fy[i] and each texel's alpha, blended over d[i].
    RotatedRow rotated = nullptr;
    // The same without rotation (a sub-pixel position): pixel i's neighbourhood at source + i,
    // the fractions the same for every pixel.
    ShiftedRow shifted = nullptr;
};

// The kernels in use: the best level the processor has unless set_kernel_level chose another.
const Kernels& kernels();
KernelLevel kernel_level();
bool level_supported(KernelLevel level);
// Tests and benchmarks force a level; false (and nothing changes) when the processor or the
// build lacks it.
bool set_kernel_level(KernelLevel level);
const char* level_name(KernelLevel level);

// The tables of each level; null where the build or the processor has none.
const Kernels& scalar_kernels();
const Kernels* sse2_kernels();
const Kernels* avx2_kernels();

} // namespace Lumo::pixel_kernels

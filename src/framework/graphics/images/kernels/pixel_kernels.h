// The row kernels of the software blends: one row of 32-bit 0xAARRGGBB pixels at a time, in a
// scalar form (the reference every other form must match byte for byte), an SSE2 form (every
// x86-64 has it) and an AVX2 form chosen at run time where the processor has it. The memory
// image's blits, fills and stretches walk their rows and source forms and hand each row here; the
// surface image's 32-bit paths can call the same rows. The level in use is the platform's vector
// level, which the software Direct3D device's spans follow too.
#pragma once

#include "framework/display/directdraw/surface_pixels.h"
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
using ColourGreyRow = void (*)(std::uint32_t* colour, std::uint32_t* grey, const std::uint32_t* s,
                               std::int32_t n, std::uint32_t alpha);
using ColourOverGreyRow = void (*)(std::uint32_t* grey, const std::uint32_t* colour,
                                   const std::uint32_t* alpha, std::int32_t n);

// What the display surface's 32-bit rows need besides the pixels: the surface's channels (each a
// whole byte of the low three), the blit's colour and, for the additive rows, the display's
// channel arithmetic.
struct SurfaceBlit {
    surface_pixels::Masks masks;
    surface_pixels::Tint tint{255, 255, 255, 255};
    const surface_pixels::Channels* channels = nullptr;
    // The colour's factors by byte of the pixel, lowest first (0 for the top byte).
    std::uint32_t factors[4] = {};
    // Pixels whose alpha scaled by the colour's is 0 are left alone (the stretch) rather than
    // blended (the blit, whose runs hold no transparent pixel).
    bool skip_unweighed = false;
    // Additive: pixels of black colour are left alone (the blit, whose runs skip them), else only
    // those of word 0 (the stretch).
    bool skip_black = false;
    // The 16-bit rows: 565's or 555's spread mask.
    std::uint32_t spread_mask = 0;

    SurfaceBlit(const surface_pixels::Masks& m, const surface_pixels::Tint& t,
                const surface_pixels::Channels* ch)
        : masks(m), tint(t), channels(ch) {
        const std::uint32_t colour[3] = {t.red, t.green, t.blue};
        const std::uint32_t mask[3] = {m.red, m.green, m.blue};
        for (int c = 0; c < 3; ++c)
            for (int byte = 0; byte < 3; ++byte)
                if (mask[c] == 0xFFu << (8 * byte))
                    factors[byte] = colour[c];
    }
};

using SurfaceRow = void (*)(std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                            const SurfaceBlit& b);
using Surface16Row = void (*)(std::uint16_t* d, const std::uint32_t* s, std::int32_t n,
                              const SurfaceBlit& b);
using StoreRow = void (*)(std::uint32_t* d, std::int32_t n, std::uint32_t word);
using Store16Row = void (*)(std::uint16_t* d, std::int32_t n, std::uint16_t half);
using Fill16Row = void (*)(std::uint16_t* d, std::int32_t n, std::uint32_t word, std::uint32_t a,
                           const surface_pixels::Masks& m);
using Rotated16Row = void (*)(std::uint16_t* d, const std::uint32_t* source, std::int32_t pitch,
                              const std::int32_t* index, const std::uint32_t* fx,
                              const std::uint32_t* fy, std::int32_t n);
using Shifted16Row = void (*)(std::uint16_t* d, const std::uint32_t* source, std::int32_t pitch,
                              std::uint32_t fx, std::uint32_t fy, std::int32_t n);

// The surface rows of 565 and 555 surfaces (SurfaceBlit::spread_mask set), each pixel the
// surface's routine for the format: the blit's blend in spread form; the stretch's through the
// masks, alpha 0 left alone; the colourised blend and copy in spread form for a grey blit, else
// through the masks; additive as in 32 bits; the fill through the masks; the white rotated and
// sub-pixel blits in spread form (surface_pixels::rotated_spread), one row of each per format,
// as the 32-bit rows take their neighbourhoods.
struct Surface16Rows {
    Surface16Row blend = nullptr;
    Surface16Row blend_masks = nullptr;
    Surface16Row tint = nullptr;
    Surface16Row tint_copy = nullptr;
    Surface16Row add = nullptr;
    Surface16Row add_tint = nullptr;
    Fill16Row fill = nullptr;
    Rotated16Row rotated_565 = nullptr;
    Rotated16Row rotated_555 = nullptr;
    Shifted16Row shifted_565 = nullptr;
    Shifted16Row shifted_555 = nullptr;
    // A volatile source's plain words blended in (surface_pixels::volatile_565, volatile_555),
    // and the native words' low halves copied.
    Surface16Row volatile_565 = nullptr;
    Surface16Row volatile_555 = nullptr;
    Surface16Row copy = nullptr;
};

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

    // ---- The display surface's 32-bit rows, for surfaces whose three channels are whole bytes
    // of the low three: the source is the memory image's native form (colour premultiplied in
    // the surface's order, the plain alpha on top), and every pixel written gets the bytes of the
    // surface's per-pixel routines (surface_pixels.h), a top byte of 0 from all but the blend.
    // The blend of a white blit: source alpha 0 leaves the pixel alone, alpha 255 (which the
    // blend copies) writes the source, so a whole row gives what its alpha runs give.
    SurfaceRow surface_blend = nullptr;
    // The same from plain ARGB words, each premultiplied into an RGB surface's native form
    // (channel times alpha + 1, over 256) on the way.
    SurfaceRow surface_blend_plain = nullptr;
    // The colourised blend (see SurfaceBlit::skip_unweighed) and the colourised copy of an
    // opaque run when the colour's alpha is 255.
    SurfaceRow surface_tint = nullptr;
    SurfaceRow surface_tint_copy = nullptr;
    // Additive, white and colourised: a source word of 0 (or of black colour, see
    // SurfaceBlit::skip_black) leaves the pixel alone.
    SurfaceRow surface_add = nullptr;
    SurfaceRow surface_add_tint = nullptr;
    // The translucent fill: the fill's colour term word plus each channel weighed 256 - a.
    FillRow surface_fill = nullptr;
    // The white rotated and sub-pixel blits in RGB order from plain ARGB sources, as rotated and
    // shifted take their neighbourhoods; a neighbourhood of no weight leaves the pixel alone.
    RotatedRow surface_rotated = nullptr;
    ShiftedRow surface_shifted = nullptr;
    // The smooth stretch's output row blended white onto an RGB surface row: each pixel the
    // plain word smooth_row makes over a transparent pixel, blended as surface_blend_plain
    // blends it.
    SmoothRow surface_smooth = nullptr;
    // A volatile source's plain ARGB words blended onto an RGB surface (surface_pixels::
    // volatile_32): every pixel written, its top byte 0.
    SurfaceRow surface_volatile = nullptr;
    // The opaque fills: one word, or one 16-bit pixel, stored n times.
    StoreRow store_words = nullptr;
    Store16Row store_halves = nullptr;

    // ---- The same on 565 and 555 surfaces.
    Surface16Rows surface16;

    // One read of s writing a colour copy, s | alpha, and a grey copy: alpha 255 and each colour
    // channel (r + g + b) / 3. The colour row may be s itself.
    ColourGreyRow colour_and_grey = nullptr;
    // The colour row shown through the grey one by the alpha row's alpha a: 0 keeps the grey
    // pixel, 255 takes the colour pixel, else red, green and blue each become
    // (colour · a + grey · (255 - a)) / 256 and the alpha stays the grey pixel's. The three rows
    // do not overlap.
    ColourOverGreyRow colour_over_grey = nullptr;
};

// Whether the surface's channels are whole bytes of the low three, which the surface rows need.
inline bool byte_channels(const surface_pixels::Masks& m) {
    auto byte = [](std::uint32_t mask) {
        return mask == 0xFF || mask == 0xFF00 || mask == 0xFF0000;
    };
    return byte(m.red) && byte(m.green) && byte(m.blue) && (m.red | m.green | m.blue) == 0xFFFFFF;
}

// The kernels in use: the best level the processor has unless set_kernel_level chose another.
const Kernels& kernels();
KernelLevel kernel_level();
bool level_supported(KernelLevel level);
// Tests and benchmarks force a level; false (and nothing changes) when the processor or the
// build lacks it.
bool set_kernel_level(KernelLevel level);
// Tests plant a table of their own (a deliberate fault) to show that their comparisons fail;
// null goes back to the level's table.
void set_kernel_override(const Kernels* table);
const char* level_name(KernelLevel level);

// The tables of each level; null where the build or the processor has none.
const Kernels& scalar_kernels();
const Kernels* sse2_kernels();
const Kernels* avx2_kernels();

} // namespace Lumo::pixel_kernels

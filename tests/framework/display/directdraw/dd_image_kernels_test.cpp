// The surface image's blits give the same pixels at every vector level: each format and mode is
// drawn at the scalar level and again at every level the processor has, over random surfaces
// from random sources, at odd sizes, across the surface's edges and inside clips. Planted faults
// in the row table show that the comparison sees a one-bit difference in every mode the vector
// rows draw.
#include "framework/display/surface_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "platform/simd/vector_level.h"
#include "support/vector_level_scope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace dd_image_kernels_test {

using Lumo::Color;
using Lumo::DDImage;
using Lumo::Rect;
using win::simd::VectorLevel;

constexpr int k_width = 53; // the surface: odd, several vectors long
constexpr int k_height = 31;
// Smaller than the surface, so the whole source fits on it: drawn at (3, 2) it covers columns 3 to
// 31 and rows 2 to 18.
constexpr int k_source_width = 29;
constexpr int k_source_height = 17;

// Each value selects a case in SurfaceKernels::draw. k_fast and k_smooth share blit_stretched and
// differ in its last argument, which is true for k_fast; k_fast_mirror passes true to
// blit_stretched_mirror.
enum class Draw {
    k_blit,
    k_mirror,
    k_fill,
    k_rotated,
    k_float,
    k_fast,
    k_fast_mirror,
    k_smooth,
    k_lines
};

// The source as drawn: with every run class, the same marked volatile, or all opaque.
enum class Feed { k_runs, k_volatile, k_opaque };

// One way of drawing. The level comparison draws each mode whatever its row flags say; the flags
// are read by the planted-fault test, where a flag set for a mode that never reaches a replaced
// row fails, because no difference appears.
struct Mode {
    const char* name;
    Draw draw;
    Color color;
    std::int32_t mode;
    bool rows32; // drawn by the surface rows on a 32-bit surface
    bool rows16; // ... and on 565 and 555
    // The default lets a table entry stop after rows16; the volatile and opaque entries name their
    // own feed.
    Feed feed = Feed::k_runs;
};

const Color k_white(255, 255, 255, 255);
// Three different colour values, so a row that swaps channels gives other pixels, and an alpha
// below 255, so the alpha of the colour takes part too.
const Color k_tint(255, 128, 64, 200);

// Entries with both flags false, such as the lines and multiply, are still compared between levels
// but skipped by the planted-fault test. "opaque copy" is skipped there on the 32-bit surface
// alone. The name goes into the failure trace, so keep it distinct.
const Mode k_modes[] = {
    {"blend", Draw::k_blit, k_white, 0, true, true},
    {"colourised", Draw::k_blit, k_tint, 0, true, true},
    {"colourised grey", Draw::k_blit, Color(128, 128, 128, 170), 0, true, true},
    {"colourised opaque colour", Draw::k_blit, Color(200, 100, 50, 255), 0, true, true},
    {"grey opaque colour", Draw::k_blit, Color(90, 90, 90, 255), 0, true, true},
    {"additive", Draw::k_blit, k_white, 1, true, true},
    {"additive colourised", Draw::k_blit, k_tint, 1, true, true},
    {"multiply", Draw::k_blit, k_white, 2, false, false},
    {"mirrored blend", Draw::k_mirror, k_white, 0, true, true},
    {"mirrored colourised", Draw::k_mirror, k_tint, 0, true, true},
    {"mirrored grey opaque colour", Draw::k_mirror, Color(90, 90, 90, 255), 0, true, true},
    {"mirrored additive", Draw::k_mirror, k_white, 1, true, true},
    {"mirrored additive colourised", Draw::k_mirror, k_tint, 1, true, true},
    {"mirrored multiply", Draw::k_mirror, k_white, 2, false, false},
    {"volatile blend", Draw::k_blit, k_white, 0, true, true, Feed::k_volatile},
    {"opaque copy", Draw::k_blit, k_white, 0, false, true, Feed::k_opaque},
    {"translucent fill", Draw::k_fill, Color(40, 80, 160, 100), 0, true, true},
    {"opaque fill", Draw::k_fill, Color(40, 80, 160, 255), 0, true, true},
    {"lines", Draw::k_lines, Color(200, 220, 255, 255), 0, false, false},
    {"translucent lines", Draw::k_lines, Color(200, 100, 50, 120), 0, false, false},
    {"additive lines", Draw::k_lines, Color(200, 100, 50, 120), 1, false, false},
    {"rotated", Draw::k_rotated, k_white, 0, true, true},
    {"rotated colourised", Draw::k_rotated, k_tint, 0, false, false},
    {"sub-pixel", Draw::k_float, k_white, 0, true, true},
    {"fast stretch", Draw::k_fast, k_white, 0, true, true},
    {"fast stretch colourised", Draw::k_fast, k_tint, 0, true, true},
    {"fast stretch additive", Draw::k_fast, k_white, 1, true, true},
    {"fast stretch additive colourised", Draw::k_fast, k_tint, 1, true, true},
    {"mirrored fast stretch", Draw::k_fast_mirror, k_white, 0, true, true},
    {"smooth stretch", Draw::k_smooth, k_white, 0, true, true},
};

// Where each draw goes: inside, hanging over the top left and over the bottom right edges, and
// inside a clip that cuts it.
struct Placement {
    // Where the draw starts on the surface, negative when it hangs over the edge: from (-5, -3) a
    // 23 by 13 source leaves columns 0 to 17 and rows 0 to 9 on the surface.
    int x, y;
    Rect source;
    // Passed on to the rotated, sub-pixel and stretched draws and intersected with the fill's
    // rectangle. The plain blits, the mirrored blits and the lines do not use it.
    Rect clip;
};

const Rect k_all(0, 0, k_width, k_height);
// The order matters: the position in this table is the index that draw uses to vary angles,
// fractions and stretch sizes, and each placement draws over what the earlier ones left.
const Placement k_placements[] = {
    {3, 2, Rect(0, 0, k_source_width, k_source_height), k_all},
    {-5, -3, Rect(2, 1, 23, 13), k_all},
    {k_width - 11, k_height - 6, Rect(0, 0, k_source_width, k_source_height), k_all},
    {9, 5, Rect(1, 2, 27, 15), Rect(12, 7, 19, 9)},
};

// Source pixels in runs of random length, each transparent, opaque or of random alphas, some of
// black colour, so that every run class and the run hand-over are drawn; runs of up to a source
// row make whole vectors of one class, which the rows may take apart.
std::vector<std::uint32_t> random_source(std::mt19937& random, std::uint32_t longest_run = 9) {
    std::vector<std::uint32_t> out;
    while (out.size() < std::size_t{k_source_width} * k_source_height) {
        // Kind 0 is transparent, 1 opaque, 2 has a random alpha for each pixel, and 3 has the same
        // with black colour.
        const std::uint32_t kind = random() % 4;
        const std::uint32_t length = 1 + random() % longest_run;
        for (std::uint32_t i = 0; i < length; ++i) {
            // Transparent pixels keep random colour bits, so a row that lets the colour of an
            // alpha 0 pixel through changes the result.
            std::uint32_t colour = random() & 0xFFFFFF;
            if (kind == 3)
                colour = 0;
            const std::uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() & 0xFF;
            out.push_back(alpha << 24 | colour);
        }
    }
    // Runs are added whole, so the last one can go past the 493 pixels the image needs; the excess
    // is cut off here.
    out.resize(std::size_t{k_source_width} * k_source_height);
    return out;
}

// The helpers the tests share. drawn makes its source and its surface from the seed, so two calls
// with equal arguments differ just by the vector level or row table in force, which is what the
// tests compare. Each test calls bring_up before it makes a surface.
class SurfaceKernels : public SurfaceTest {
protected:
    // Every byte of the surface at random, the top byte of 32-bit pixels too.
    static void scramble(DDImage& image, std::uint32_t seed) {
        std::mt19937 random(seed);
        // ASSERT_TRUE returns from the function it stands in, which has to return void; that is
        // why this helper reports nothing back and read_all, which returns pixels, uses
        // EXPECT_TRUE.
        ASSERT_TRUE(image.lock_surface());
        const win::DDSURFACEDESC& desc = image.m_lock_desc;
        auto* bytes = static_cast<std::uint8_t*>(desc.lpSurface);
        // Runs over the pitch, which is in bytes and may be longer than the pixels of a row, so
        // any padding is filled as well. Two surfaces of the same size, pitch and seed therefore
        // start with the same bytes.
        for (std::size_t i = 0; i < static_cast<std::size_t>(desc.lPitch) * image.m_height; ++i)
            bytes[i] = static_cast<std::uint8_t>(random());
        image.unlock_surface();
    }
    // Collects the visible pixels row by row without the padding. 16-bit pixels are widened, so
    // one comparison serves both depths, and 32-bit pixels keep their top byte, so a row that
    // disturbs it counts as a difference.
    static std::vector<std::uint32_t> read_all(DDImage& image) {
        std::vector<std::uint32_t> all;
        EXPECT_TRUE(image.lock_surface());
        const win::DDSURFACEDESC& desc = image.m_lock_desc;
        for (int y = 0; y < image.m_height; ++y) {
            // The pitch counts bytes, so the row is found through a byte pointer and cast to the
            // pixel type afterwards; adding the pitch to a pixel pointer would step two or four
            // times too far.
            const auto* row = static_cast<const std::uint8_t*>(desc.lpSurface) +
                              static_cast<std::ptrdiff_t>(y) * desc.lPitch;
            for (int x = 0; x < image.m_width; ++x)
                all.push_back(desc.ddpfPixelFormat.dwRGBBitCount == 16
                                  ? reinterpret_cast<const std::uint16_t*>(row)[x]
                                  : reinterpret_cast<const std::uint32_t*>(row)[x]);
        }
        image.unlock_surface();
        return all;
    }
    static void draw(DDImage& dest, Lumo::MemoryImage& source, const Mode& m, const Placement& p,
                     int index) {
        // The lines and the fill take no pixels from the source; they use just the width and
        // height of this rectangle.
        const Rect& r = p.source;
        switch (m.draw) {
        case Draw::k_blit:
            dest.blit(&source, p.x, p.y, r, m.color, m.mode);
            break;
        case Draw::k_mirror:
            dest.blit_mirror(&source, p.x, p.y, r, m.color, m.mode);
            break;
        case Draw::k_lines: {
            // Slanted both ways, from fractional end points, leaving the surface at its edges.
            const double x = p.x + 0.25 * index, y = p.y + 0.5;
            const double w = r.m_width, h = r.m_height;
            // For the first placement this runs from (3, 2.5) to (61, 11), past the right edge of
            // the 53 pixel wide surface.
            dest.draw_line(x, y, x + 2 * w, y + h / 2 + index, m.color, m.mode);
            // Goes from right to left and down: for the first placement from (32.75, 2.5) to (6,
            // 36.5), below the last row, 30.
            dest.draw_line(x + w + 0.75, y, x + 3, y + 2 * h, m.color, m.mode);
            // Leaves on the left, from (31.5, 19.25) to (-1.5, 4) for the first placement, while
            // the next one leaves at the top, ending at y = -14.5.
            dest.draw_line(x + w - 0.5, y + h - 0.25, x - 4.5, y + 1.5, m.color, m.mode);
            dest.draw_line(x + 1, y + h, x + w / 3, y - h, m.color, m.mode);
            // Nearly flat (no step at all) and one whose steps reach past its end points' box.
            dest.draw_line(x + 0.2, y + 3.1, x + w - 0.3, y + 3.4, m.color, m.mode);
            dest.draw_line(x + 0.9, y + 0.95, x + w / 2 + 0.1, y + 4.05, m.color, m.mode);
            break;
        }
        case Draw::k_fill:
            // fill_rect is given no clip, so the rectangle is cut beforehand. The second placement
            // becomes columns 0 to 17 and rows 0 to 9; the last becomes exactly its clip, 19 by 9
            // at (12, 7).
            dest.fill_rect(Rect(p.x, p.y, r.m_width, r.m_height).intersection(p.clip), m.color,
                           m.mode);
            break;
        case Draw::k_rotated:
            // Even placements turn by 0.3 and odd ones by -2.0, so one mode covers turns of both
            // signs, and the third-of-height argument keeps the point off the middle of the
            // source.
            dest.blit_rotated(&source, static_cast<float>(p.x), static_cast<float>(p.y), r, p.clip,
                              m.color, m.mode, index % 2 ? -2.0 : 0.3,
                              static_cast<float>(r.m_width) / 2,
                              static_cast<float>(r.m_height) / 3);
            break;
        case Draw::k_float:
            // The fraction across grows with the placement: 0.25, 0.5, 0.75, then 1.0, which is a
            // whole pixel. The half pixel down stays, so the last placement is fractional in one
            // direction alone.
            dest.blit_f(&source,
                        static_cast<float>(p.x) + 0.25f + 0.25f * static_cast<float>(index),
                        static_cast<float>(p.y) + 0.5f, r, p.clip, m.color, m.mode);
            break;
        case Draw::k_fast:
        case Draw::k_fast_mirror:
        case Draw::k_smooth: {
            // Enlarged, then shrunk, by odd factors.
            const bool larger = index % 2 == 0;
            // Multiplies before dividing, as these are integers and 3 / 2 on its own would be 1.
            // The first placement turns 29 by 17 into 44 by 23, the second turns 23 by 13 into 15
            // by 7.
            const Rect to(p.x, p.y, larger ? r.m_width * 3 / 2 + 1 : r.m_width * 2 / 3,
                          larger ? r.m_height * 7 / 5 : r.m_height / 2 + 1);
            if (m.draw == Draw::k_fast_mirror)
                dest.blit_stretched_mirror(&source, to, r, p.clip, m.color, m.mode, true);
            else
                dest.blit_stretched(&source, to, r, p.clip, m.color, m.mode,
                                    m.draw == Draw::k_fast);
            break;
        }
        }
    }
    // The surface after each placement of the mode in turn, from the same random start.
    std::vector<std::uint32_t> drawn(const Mode& m, std::uint32_t seed,
                                     std::uint32_t longest_run = 9) {
        // This generator makes the source alone; scramble starts its own from the same seed, so
        // the surface's bytes do not depend on how many numbers the source used up.
        std::mt19937 random(seed);
        std::vector<std::uint32_t> pixels = random_source(random, longest_run);
        // Raises the alpha in the pixel list before the image is made from it. The colours stay as
        // drawn, those of the transparent and black runs included.
        if (m.feed == Feed::k_opaque)
            for (std::uint32_t& p : pixels)
                p |= 0xFF000000;
        auto source = memory_image(pixels, k_source_width);
        if (m.feed == Feed::k_volatile)
            source->set_volatile(true);
        // A new surface for each call, so nothing carries over from one mode or level to the next.
        auto dest = surface_image(k_width, k_height, 0);
        scramble(*dest, seed);
        std::vector<std::uint32_t> all;
        int index = 0;
        // The surface is not reset between placements. A wrong pixel stays in the later copies
        // unless something is drawn over it, so the first difference found belongs to the
        // placement that caused it.
        for (const Placement& p : k_placements) {
            draw(*dest, *source, m, p, index++);
            const std::vector<std::uint32_t> now = read_all(*dest);
            // Appends a full copy of 53 * 31 = 1643 pixels for each placement, 6572 in all;
            // difference relies on this layout to name the place.
            all.insert(all.end(), now.begin(), now.end());
        }
        return all;
    }
};

// Empty when the two agree, else where and how they first differ and how many pixels do.
std::string difference(const std::vector<std::uint32_t>& expected,
                       const std::vector<std::uint32_t>& actual) {
    // Has to come first: the loop below indexes both lists by the size of the expected one.
    if (expected.size() != actual.size())
        return "sizes differ";
    std::size_t count = 0;
    std::string first;
    // The count goes up just where pixels differ, since && skips the right side otherwise, and it
    // is still 0 for the first of them alone, so the text is written once.
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i] && count++ == 0) {
            char text[160];
            // Splits the index back into its place: 5000 is placement 3 with 71 left over, which
            // is pixel (18, 1). Lists that hold a single surface always report placement 0.
            const std::size_t frame = std::size_t{k_width} * k_height;
            std::snprintf(text, sizeof text, "placement %zu, pixel (%zu, %zu): 0x%X, not 0x%X",
                          i / frame, i % frame % k_width, i % frame / k_width, actual[i],
                          expected[i]);
            first = text;
        }
    return count == 0 ? std::string() : first + " (" + std::to_string(count) + " pixels differ)";
}

// The scalar level is missing here because it supplies the expected pixels.
const VectorLevel k_vector_levels[] = {VectorLevel::k_avx2, VectorLevel::k_sse2};

TEST_F(SurfaceKernels, EveryLevelDrawsTheScalarPixelsInEveryFormatAndMode) {
    // Counts the comparisons made, so that a run in which each vector level was skipped cannot
    // pass unnoticed.
    int levels_run = 0;
    for (const SurfaceFormat& format : k_surface_formats) {
        bring_up(format);
        // Plain blits are drawn twice, with runs of up to 9 and of up to 29 pixels; the other
        // draws go through once, with 9. An AVX2 vector holds eight 32-bit pixels, so the short
        // runs seldom fill one.
        for (const Mode& m : k_modes)
            for (const std::uint32_t longest_run :
                 {9u, static_cast<std::uint32_t>(k_source_width)}) {
                // Whole vectors of one class matter to the plain blits' rows.
                if (longest_run > 9 && m.draw != Draw::k_blit)
                    continue;
                SCOPED_TRACE(std::string(format.name) + " " + m.name + ", runs up to " +
                             std::to_string(longest_run));
                std::vector<std::uint32_t> scalar;
                {
                    // The block ends this scope before the loop below opens one for a vector
                    // level. Without the scalar level there are no expected pixels, hence the
                    // fatal check.
                    test_support::VectorLevelScope level(VectorLevel::k_scalar);
                    ASSERT_TRUE(level.set());
                    scalar = drawn(m, 77, longest_run);
                }
                for (VectorLevel v : k_vector_levels) {
                    test_support::VectorLevelScope level(v);
                    // A level that cannot be set is skipped and not counted.
                    if (!level.set())
                        continue;
                    ++levels_run;
                    // The same seed and run length repeat the source and the starting surface
                    // exactly. Comparing the summary with an empty string prints one line on
                    // failure instead of thousands of pixels.
                    EXPECT_EQ(difference(scalar, drawn(m, 77, longest_run)), "")
                        << win::simd::vector_level_name(v);
                }
            }
    }
    // SSE2 is on every x86-64; elsewhere the scalar level is all there is.
    if (win::simd::vector_level_supported(VectorLevel::k_sse2)) {
        EXPECT_GT(levels_run, 0);
    }
}

// The row table in use, and one whose surface rows each flip the lowest bit of the first pixel
// they write.
Lumo::pixel_kernels::Kernels g_real;

// Runs after the real row, which would otherwise overwrite the flipped bit. Exclusive or changes
// the pixel whatever it holds, 0x10 to 0x11 or 0xFF to 0xFE. With n at zero or below there is no
// pixel to touch, so nothing is written.
template <class Pixel>
void flip_first(Pixel* d, std::int32_t n) {
    if (n > 0)
        d[0] ^= 1;
}

// The table member is a template argument, so each replaced row gets a function of its own with
// the signature the table wants. Such a function can carry no state, which is why the real rows
// are reached through the global g_real.
template <auto Row, class Pixel>
void faulty_row(Pixel* d, const std::uint32_t* s, std::int32_t n,
                const Lumo::pixel_kernels::SurfaceBlit& b) {
    (g_real.*Row)(d, s, n, b);
    flip_first(d, n);
}

// The same for the 16-bit rows, which sit one level deeper, in surface16, and so need a member
// pointer of that type.
template <auto Row>
void faulty16_row(std::uint16_t* d, const std::uint32_t* s, std::int32_t n,
                  const Lumo::pixel_kernels::SurfaceBlit& b) {
    (g_real.surface16.*Row)(d, s, n, b);
    flip_first(d, n);
}

// The fills and stores below have signatures of their own, so each is written out, with the same
// order: the real row first, then the flip.
void faulty_fill16(std::uint16_t* d, std::int32_t n, std::uint32_t word, std::uint32_t a,
                   const Lumo::surface_pixels::Masks& m) {
    g_real.surface16.fill(d, n, word, a, m);
    flip_first(d, n);
}

void faulty_store(std::uint32_t* d, std::int32_t n, std::uint32_t word) {
    g_real.store_words(d, n, word);
    flip_first(d, n);
}

void faulty_store16(std::uint16_t* d, std::int32_t n, std::uint16_t half) {
    g_real.store_halves(d, n, half);
    flip_first(d, n);
}

void faulty_fill(std::uint32_t* d, std::int32_t n, std::uint32_t word, std::uint32_t a) {
    g_real.surface_fill(d, n, word, a);
    flip_first(d, n);
}

// Here index, fx and fy are pointers, while the shifted row below takes one fx and one fy for the
// whole call; the two cannot share a wrapper.
void faulty_rotated(std::uint32_t* d, const std::uint32_t* source, std::int32_t pitch,
                    const std::int32_t* index, const std::uint32_t* fx, const std::uint32_t* fy,
                    std::int32_t n) {
    g_real.surface_rotated(d, source, pitch, index, fx, fy, n);
    flip_first(d, n);
}

void faulty_shifted(std::uint32_t* d, const std::uint32_t* source, std::int32_t pitch,
                    std::uint32_t fx, std::uint32_t fy, std::int32_t n) {
    g_real.surface_shifted(d, source, pitch, fx, fy, n);
    flip_first(d, n);
}

void faulty_smooth(std::uint32_t* d, const std::uint16_t* const* rows, const std::uint32_t* weights,
                   std::int32_t count, std::int32_t n) {
    g_real.surface_smooth(d, rows, weights, count, n);
    flip_first(d, n);
}

// One template serves the 565 and 555 rows, as they have the same signature and differ in the
// table member alone.
template <auto Row>
void faulty_rotated16(std::uint16_t* d, const std::uint32_t* source, std::int32_t pitch,
                      const std::int32_t* index, const std::uint32_t* fx, const std::uint32_t* fy,
                      std::int32_t n) {
    (g_real.surface16.*Row)(d, source, pitch, index, fx, fy, n);
    flip_first(d, n);
}

template <auto Row>
void faulty_shifted16(std::uint16_t* d, const std::uint32_t* source, std::int32_t pitch,
                      std::uint32_t fx, std::uint32_t fy, std::int32_t n) {
    (g_real.surface16.*Row)(d, source, pitch, fx, fy, n);
    flip_first(d, n);
}

// Puts the faulty table in force for as long as the object lives. Keep one alive at a time: they
// share g_real, and the destructor sets the override to null, not to what was there before.
class PlantedFault {
public:
    PlantedFault() {
        using K = Lumo::pixel_kernels::Kernels;
        // Taken before the override is set. Were g_real to hold the faulty rows, each would call
        // itself without end.
        g_real = Lumo::pixel_kernels::kernels();
        // Starts as a full copy, so the entries not replaced below go on working as they did.
        m_table = g_real;
        m_table.surface_blend = faulty_row<&K::surface_blend>;
        m_table.surface_blend_plain = faulty_row<&K::surface_blend_plain>;
        m_table.surface_tint = faulty_row<&K::surface_tint>;
        m_table.surface_tint_copy = faulty_row<&K::surface_tint_copy>;
        m_table.surface_add = faulty_row<&K::surface_add>;
        m_table.surface_add_tint = faulty_row<&K::surface_add_tint>;
        m_table.surface_fill = faulty_fill;
        m_table.surface_rotated = faulty_rotated;
        m_table.surface_shifted = faulty_shifted;
        m_table.surface_smooth = faulty_smooth;
        m_table.surface_volatile = faulty_row<&K::surface_volatile>;
        m_table.store_words = faulty_store;
        m_table.store_halves = faulty_store16;
        using K16 = Lumo::pixel_kernels::Surface16Rows;
        // Filled by position, so the order must follow the members of Surface16Rows. Many entries
        // have the same type, and the compiler would accept two of them swapped.
        m_table.surface16 = {faulty16_row<&K16::blend>,
                             faulty16_row<&K16::blend_masks>,
                             faulty16_row<&K16::tint>,
                             faulty16_row<&K16::tint_copy>,
                             faulty16_row<&K16::add>,
                             faulty16_row<&K16::add_tint>,
                             faulty_fill16,
                             faulty_rotated16<&K16::rotated_565>,
                             faulty_rotated16<&K16::rotated_555>,
                             faulty_shifted16<&K16::shifted_565>,
                             faulty_shifted16<&K16::shifted_555>,
                             faulty16_row<&K16::volatile_565>,
                             faulty16_row<&K16::volatile_555>,
                             faulty16_row<&K16::copy>};
        // Comes last, when the table is complete. It passes the address of a member, so the table
        // has to outlive the override, and the destructor removes it first.
        Lumo::pixel_kernels::set_kernel_override(&m_table);
    }
    ~PlantedFault() { Lumo::pixel_kernels::set_kernel_override(nullptr); }
    // A copy's destructor would remove the override while the first object still relied on it.
    PlantedFault(const PlantedFault&) = delete;
    PlantedFault& operator=(const PlantedFault&) = delete;

private:
    Lumo::pixel_kernels::Kernels m_table;
};

TEST_F(SurfaceKernels, APlantedOneBitFaultInTheRowsShowsInEveryModeTheyDraw) {
    for (const char* format : {"rgb32", "565", "555"}) {
        bring_up(surface_format(format));
        const bool wide = std::string(format) == "rgb32";
        for (const Mode& m : k_modes) {
            // Modes that the replaced rows do not draw at this depth would show no difference and
            // fail below.
            if (!(wide ? m.rows32 : m.rows16))
                continue;
            SCOPED_TRACE(std::string(format) + " " + m.name);
            std::vector<std::uint32_t> scalar;
            {
                test_support::VectorLevelScope level(VectorLevel::k_scalar);
                scalar = drawn(m, 5);
            }
            std::vector<std::uint32_t> faulty;
            {
                // No level is set here, so the faulty rows wrap whichever rows are in use by
                // default. The block ends the fault before the next mode draws its expected
                // pixels.
                PlantedFault fault;
                faulty = drawn(m, 5);
            }
            EXPECT_NE(difference(scalar, faulty), "");
            // The fault is one bit of a pixel: the first difference is that bit alone.
            for (std::size_t i = 0; i < scalar.size(); ++i)
                if (scalar[i] != faulty[i]) {
                    // Just the first difference is checked. Later ones may come from drawing over
                    // a pixel already flipped, where blending can change more than the lowest bit.
                    EXPECT_EQ(scalar[i] ^ faulty[i], 1u) << i;
                    break;
                }
        }
    }
}

// The smooth stretch blends its stretched image from the plain words on a 32-bit RGB surface: the
// same pixels as blitting that image, which premultiplies it and walks its runs first.
TEST_F(SurfaceKernels, TheSmoothStretchBlendsAsABlitOfItsStretchedImage) {
    bring_up(surface_format("rgb32"));
    std::mt19937 random(31);
    auto source = memory_image(random_source(random), k_source_width);
    const Rect from(0, 0, k_source_width, k_source_height);
    // Lies wholly on the surface, columns 4 to 44 and rows 3 to 26, so neither way of drawing is
    // cut at an edge.
    const Rect to(4, 3, 41, 24);
    auto stretched = surface_image(k_width, k_height, 0);
    auto blitted = surface_image(k_width, k_height, 0);
    // Equal sizes and an equal seed give both surfaces the same start, so a difference afterwards
    // comes from the drawing.
    scramble(*stretched, 8);
    scramble(*blitted, 8);
    stretched->blit_stretched(source.get(), to, from, k_all, k_white, 0, false);
    Lumo::MemoryImage image(m_host.get());
    image.Create(to.m_width, to.m_height);
    // Stretches to the same 41 by 24 size but at the origin of the image; the blit below then
    // moves it to (4, 3).
    image.smooth_stretch(source.get(), Lumo::DoubleRect(0, 0, k_source_width, k_source_height),
                         Rect(0, 0, to.m_width, to.m_height));
    blitted->blit(&image, to.m_x, to.m_y, Rect(0, 0, to.m_width, to.m_height), k_white, 0);
    EXPECT_EQ(difference(read_all(*blitted), read_all(*stretched)), "");
    // Rules out an agreement between two surfaces that read as all zero.
    EXPECT_NE(read_all(*stretched), std::vector<std::uint32_t>(read_all(*blitted).size(), 0));
}

// One case to look at: a sprite turned on a grey surface at the scalar level, at the best vector
// level, and their difference (each channel times 255), side by side.
TEST_F(SurfaceKernels, TheRotatedCaseSideBySideWithItsDifference) {
    bring_up(surface_format("rgb32"));
    std::vector<std::uint32_t> sprite;
    for (int y = 0; y < k_source_height; ++y)
        for (int x = 0; x < k_source_width; ++x) {
            // Doubled coordinates keep the centre, (14.5, 8.5), in whole numbers. Alpha is 255 up
            // to d = 200, about 7.1 pixels out, 120 up to d = 300, about 8.7 pixels, and 0 beyond.
            // Pixel (22, 8) gives 15 and -1, so d = 226 and alpha 120.
            const int dx = 2 * x - k_source_width, dy = 2 * y - k_source_height;
            const int d = dx * dx + dy * dy;
            const std::uint32_t alpha = d > 300 ? 0 : d > 200 ? 120 : 255;
            // The factors keep each channel within its byte: 28 * 8 and 16 * 14 are both 224.
            sprite.push_back(alpha << 24 | static_cast<std::uint32_t>(x * 8) << 16 |
                             static_cast<std::uint32_t>(y * 14) << 8 | 0x30);
        }
    auto source = memory_image(sprite, k_source_width);
    const Rect clip(6, 3, 40, 24);
    // Each call draws on a new grey surface, and its level scope ends when it returns, so the two
    // results share nothing but the source.
    auto draw_at = [&](VectorLevel v) {
        test_support::VectorLevelScope level(v);
        auto dest = surface_image(k_width, k_height, 0x404040);
        dest->blit_rotated(source.get(), 12.0f, 7.0f, Rect(0, 0, k_source_width, k_source_height),
                           clip, k_white, 0, 0.3, k_source_width / 2.0f, k_source_height / 2.0f);
        return read_all(*dest);
    };
    const std::vector<std::uint32_t> scalar = draw_at(VectorLevel::k_scalar);
    const VectorLevel best = win::simd::vector_level_supported(VectorLevel::k_avx2)
                                 ? VectorLevel::k_avx2
                                 : VectorLevel::k_sse2;
    const std::vector<std::uint32_t> vector = draw_at(best);
    // Each pixel four times as wide and high, to be seen.
    constexpr int k_zoom = 4;
    // Three panels beside each other, 636 by 124 pixels in all.
    auto picture = ImageLib::Image::create(3 * k_width * k_zoom, k_height * k_zoom);
    ASSERT_TRUE(picture);
    for (int y = 0; y < k_height * k_zoom; ++y)
        for (int x = 0; x < k_width * k_zoom; ++x) {
            // Integer division repeats each surface pixel over a 4 by 4 square: picture position
            // (9, 5) shows pixel (2, 1), index 55.
            const std::size_t i = static_cast<std::size_t>(y / k_zoom) * k_width + x / k_zoom;
            std::uint32_t diff = 0;
            // A channel that differs at all becomes 255, so a difference of 0x000100 shows as
            // 0x00FF00. The top byte is left out of the picture, but the comparison below includes
            // it.
            for (int c = 0; c < 24; c += 8)
                if (((scalar[i] ^ vector[i]) >> c & 0xFF) != 0)
                    diff |= 0xFFu << c;
            const std::size_t row = static_cast<std::size_t>(y) * 3 * k_width * k_zoom;
            // The top byte is set to 255 so that the picture is opaque whatever the surface holds
            // there. The panels start at columns 0, 212 and 424.
            picture->m_bits[row + x] = 0xFF000000 | scalar[i];
            picture->m_bits[row + k_width * k_zoom + x] = 0xFF000000 | vector[i];
            picture->m_bits[row + 2 * k_width * k_zoom + x] = 0xFF000000 | diff;
        }
    std::filesystem::create_directories(LUMO_PICTURES_DIR);
    // Written before the two results are compared, so the picture is there to look at when they
    // differ.
    EXPECT_TRUE(ImageLib::write_png(std::string(LUMO_PICTURES_DIR) + "/surface_rotated_levels.png",
                                    *picture));
    EXPECT_EQ(difference(scalar, vector), "");
    // The sprite shows inside the clip, and nothing outside it changed.
    int drawn_pixels = 0;
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            const std::uint32_t p = scalar[static_cast<std::size_t>(y) * k_width + x];
            // The far edges are exclusive: the clip covers columns 6 to 45 and rows 3 to 26.
            // Checking the scalar pixels is enough, as the comparison above holds the vector ones
            // to them.
            const bool in_clip = x >= clip.m_x && x < clip.m_x + clip.m_width && y >= clip.m_y &&
                                 y < clip.m_y + clip.m_height;
            if (!in_clip)
                EXPECT_EQ(p, 0x404040u) << x << ", " << y;
            else if (p != 0x404040u)
                ++drawn_pixels;
        }
    // The visible disc has a squared radius of 300 / 4 = 75 pixels, so an area of about 236, and
    // it fits inside the clip; 200 leaves room for the rim.
    EXPECT_GT(drawn_pixels, 200);
    // The middle of the sprite lies at 12 + 14.5 across and 7 + 8.5 down, which is in pixel (26,
    // 15).
    EXPECT_NE(scalar[static_cast<std::size_t>(15) * k_width + 26], 0x404040u);
}

} // namespace dd_image_kernels_test

// The front end as the drawers see it: what reaches the table through the strip hand-over, read
// back by recording drawers in every entry.
#include "framework/rasterizer/rasterize_strip.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/test_services.h"
#include "framework/rasterizer/clip_triangle.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "guarded_buffers.h"
#include "installed_rasterizer.h"
#include "recording_drawers.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <latch>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lumo::Color;
using Lumo::MemoryImage;
using Lumo::RasterVertex;
using Lumo::Rect;
using raster_test::DrawerCall;
using raster_test::GuardedSurface;
using raster_test::RecordingDrawers;

// Checks how triangle strips are clipped, converted to fixed point and matched to an entry of the
// drawer table. In the first group of tests, recorders sit in the table and keep the corners,
// texture and colour records of a call, so a test can read exact values without a pixel being
// written. The second group draws with the installed drawers into real memory and looks at the
// pixels and the guards around them. The helpers at the top build vertices and one-colour images
// for both groups. A recorder's calls pile up until they are cleared, so tests that loop over
// cases clear them before drawing again.
const Color k_strip_white(255, 255, 255, 255);

// Takes the colour unsigned so that literals such as 0xFFFFFFFF can be passed as they are; the
// cast is needed because the vertex field is signed and brace initialisation refuses narrowing.
RasterVertex vertex(float x, float y, float u = 0, float v = 0, std::uint32_t color = 0) {
    return {x, y, u, v, static_cast<std::int32_t>(color)};
}

// An image of the given texels, row by row.
std::unique_ptr<MemoryImage> texture_of(int width, int height, std::uint32_t texel) {
    auto image = std::make_unique<MemoryImage>();
    // The cast comes before the product, so the multiplication is done in size_t rather than in
    // int.
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(width) * height, texel);
    image->set_bits(bits.data(), width, height, true);
    return image;
}

// Triangles whose cuts, from vertices far out, miss their lines by thousands of pixels.
const RasterVertex k_far_triangles[][3] = {
    {{11.799963f, 5.49531353e+11f, 0, 0, 0},
     {34.0636024f, -2.17887195e+11f, 0, 0, 0},
     {-2.36473795e+11f, 31.8566132f, 0, 0, 0}},
    {{9.57292937e+11f, 41.4511223f, 0, 0, 0},
     {10.0728045f, 6.1839447e+09f, 0, 0, 0},
     {-3.85746731e+11f, 9.96319962f, 0, 0, 0}},
    {{37.2358971f, 3.97524926e+11f, 0, 0, 0},
     {-54528.5547f, -9.96757602e+11f, 0, 0, 0},
     {7415483.0f, 39991640.0f, 0, 0, 0}},
};

// Swaps recorders into the drawer table for the length of one test. The recorders note the
// destination's address and pitch but never write through them, which is what lets a four-word
// array stand in for a surface.
class FrontEndTest : public ::testing::Test {
protected:
    // The strip through the hand-over into a destination that nothing writes.
    void draw(const std::vector<RasterVertex>& strip, MemoryImage* texture = nullptr,
              const Color& color = k_strip_white, const Rect& clip = Rect(0, 0, 100, 100),
              std::int32_t format = Lumo::k_format_8888, bool linear = false,
              bool vertex_colors = false, std::int32_t mode = 0) {
        // The pitch of 400 bytes, a hundred 32-bit pixels, goes far beyond m_bits. It is there to
        // be compared with what the drawers receive, so this call must not be made with drawers
        // that write.
        Lumo::rasterize_triangle_strip(strip.data(), static_cast<std::int32_t>(strip.size()),
                                       texture, color, mode, clip, m_bits, 400, format, linear,
                                       vertex_colors);
    }
    const std::vector<DrawerCall>& calls() const { return m_drawers.calls(); }
    // The vertex of the strip each record of each call came from, by its x (strip vertex i lies
    // at x = 10 + i).
    std::vector<std::vector<int>> strip_indices() const {
        // Undoes the 16.16 conversion: strip vertex 1 at x = 11 arrives as 720896, and 720896 /
        // 65536 - 10 gives 1. This holds for strips laid out at x = 10 + i and left uncut; a
        // corner made by the clipper would yield a meaningless index.
        std::vector<std::vector<int>> out;
        for (const DrawerCall& c : calls())
            out.push_back({c.triangle[0].x / 65536 - 10, c.triangle[1].x / 65536 - 10,
                           c.triangle[2].x / 65536 - 10});
        return out;
    }

    // Declared before the recorders, so the services exist when the rasterizer inside them is
    // installed and are still there when the table is put back.
    Lumo::testing::TestServices m_services;
    RecordingDrawers m_drawers;
    std::uint32_t m_bits[4] = {};
};

// Triangle n is made of vertices n, n + 1 and n + 2; for odd n the last two change places, so
// triangle 1 arrives as 1, 3, 2. This keeps the winding the same along the strip. Fewer than three
// vertices make no triangle.
TEST_F(FrontEndTest, TheStripWalkSwapsOddTriangles) {
    std::vector<RasterVertex> strip;
    // The heights zigzag (10, 18, 12, 20, 14, 22), so no three neighbours lie on one line, and the
    // whole strip stays inside the default clip, where nothing is cut.
    for (int i = 0; i < 6; ++i)
        strip.push_back(vertex(10.0f + i, 10.0f + 7 * (i % 2) + i));
    const struct {
        int count;
        std::vector<std::vector<int>> triangles;
    } cases[] = {
        {0, {}},
        {1, {}},
        {2, {}},
        {3, {{0, 1, 2}}},
        {4, {{0, 1, 2}, {1, 3, 2}}},
        {6, {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {3, 5, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Without this the calls of the shorter strips would still be in the list and the
        // comparison would fail from the second triangle count on.
        m_drawers.clear();
        draw(std::vector<RasterVertex>(strip.begin(), strip.begin() + c.count));
        EXPECT_EQ(strip_indices(), c.triangles);
        for (const DrawerCall& call : calls()) {
            // Entry 0 is the plainest one: no texture, no vertex colours, no filtering, an opaque
            // white drawing colour and the 8888 format.
            EXPECT_EQ(call.index, 0);
            EXPECT_EQ(call.dest, m_bits);
            EXPECT_EQ(call.pitch, 400);
        }
    }
}

// The quad lies well inside the clip and would give two triangles in mode 0, so an empty list can
// be put down to the mode alone.
TEST_F(FrontEndTest, OtherModesDispatchNothing) {
    const std::vector<RasterVertex> quad = {vertex(10, 10), vertex(30, 10), vertex(10, 30),
                                            vertex(30, 30)};
    for (std::int32_t mode : {1, 2})
        draw(quad, nullptr, k_strip_white, Rect(0, 0, 100, 100), Lumo::k_format_8888, false, true,
             mode);
    EXPECT_TRUE(calls().empty());
}

// The clip lines run through the first and last pixel: a start of 10 and a size of 11 put the last
// one at 10 + 11 - 1 = 20. Corners exactly on a line count as inside and must come through bit for
// bit, without the rounding a cut could bring.
TEST_F(FrontEndTest, AVertexOnAClipLineArrivesUncut) {
    // The clip's lines are x = 10, x = 20, y = 10 and y = 20.
    draw({vertex(10, 10), vertex(20, 10), vertex(10, 20)}, nullptr, k_strip_white,
         Rect(10, 10, 11, 11));
    // A single call shows that no corner was added; a polygon of four corners would have made two.
    ASSERT_EQ(calls().size(), 1u);
    const auto& t = calls()[0].triangle;
    EXPECT_EQ(t[0].x, 10 << 16);
    EXPECT_EQ(t[0].y, 10 << 16);
    EXPECT_EQ(t[1].x, 20 << 16);
    EXPECT_EQ(t[1].y, 10 << 16);
    EXPECT_EQ(t[2].x, 10 << 16);
    EXPECT_EQ(t[2].y, 20 << 16);
}

TEST_F(FrontEndTest, ACornerCutBecomesAFanThatKeepsItsFirstRecord) {
    // The clip's last pixel is (19, 19). The long side passes outside the corner in the first
    // case (five corners: 3 calls), the corner lies inside the triangle in the second (four: 2).
    const struct {
        // The long side is x + y = 5 + far. For 30 it meets x = 19 at y = 16 and y = 19 at x = 16,
        // while the clip's corner, with a sum of 38, lies beyond 35. For 40 the sum of 38 is below
        // 45, so the corner itself joins the polygon.
        float far;
        std::vector<std::pair<float, float>> polygon;
    } cases[] = {
        {30, {{5, 5}, {19, 5}, {19, 16}, {16, 19}, {5, 19}}},
        {40, {{5, 5}, {19, 5}, {19, 19}, {5, 19}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.far);
        m_drawers.clear();
        draw({vertex(5, 5), vertex(c.far, 5), vertex(5, c.far)}, nullptr, k_strip_white,
             Rect(0, 0, 20, 20));
        // A fan over n corners has n - 2 triangles.
        ASSERT_EQ(calls().size(), c.polygon.size() - 2);
        for (std::size_t m = 0; m < calls().size(); ++m) {
            SCOPED_TRACE(m);
            const DrawerCall& call = calls()[m];
            // The address stays the same while the corners differ, so the second and third records
            // are rewritten between calls. The recorder therefore has to copy the corners; the
            // pointer is good for comparison only.
            EXPECT_EQ(call.records, calls()[0].records); // one array for the fan
            EXPECT_EQ(call.triangle[0].x, calls()[0].triangle[0].x);
            EXPECT_EQ(call.triangle[0].y, calls()[0].triangle[0].y);
            for (int k = 1; k < 3; ++k) {
                // Fan triangle m consists of corners 0, m + 1 and m + 2, which makes k = 1 and 2
                // pick the two that move on.
                const auto& [x, y] = c.polygon[m + k];
                // The tolerance is about six steps of 1/65536, room for the rounding of a computed
                // cut.
                EXPECT_NEAR(call.triangle[k].x / 65536.0, x, 1e-4);
                EXPECT_NEAR(call.triangle[k].y / 65536.0, y, 1e-4);
            }
        }
        EXPECT_EQ(calls()[0].triangle[0].x, 5 << 16);
    }
}

// Halfway between 0 and 255 is 127.5. Stepping from the outside vertex, whose channels are 0, and
// dropping the fraction gives 127; stepping down from the inside vertex by a truncated 127 would
// give 128. The expected value thus fixes the direction as well as the rounding.
TEST_F(FrontEndTest, ACutTruncatesItsColourChannelsFromTheOutsideVertex) {
    // Both cuts of the right line x = 19 lie halfway from the outside vertex (28, y).
    draw(
        {vertex(10, 5, 0, 0, 0xFFFFFFFF), vertex(28, 5, 0, 0, 0), vertex(10, 15, 0, 0, 0xFFFFFFFF)},
        nullptr, k_strip_white, Rect(0, 0, 20, 20), Lumo::k_format_8888, false, true);
    ASSERT_EQ(calls().size(), 2u);
    // The clipped polygon is (10, 5), (19, 5), (19, 10), (10, 15), so the first fan triangle holds
    // both cuts.
    for (const Lumo::RasterFixedVertex& cut : {calls()[0].triangle[1], calls()[0].triangle[2]}) {
        EXPECT_EQ(cut.x, 19 << 16);
        for (std::int32_t channel : {cut.a, cut.r, cut.g, cut.b})
            EXPECT_EQ(channel, 127 << 16);
    }
    EXPECT_EQ(calls()[0].index, Lumo::k_option_vertex_color);
    // The last corner was never cut and keeps its full alpha.
    EXPECT_EQ(calls()[1].triangle[2].a, 255 << 16);
}

TEST_F(FrontEndTest, NothingInsideTheClipDispatchesNothing) {
    const std::vector<RasterVertex> triangle = {vertex(10, 10), vertex(30, 10), vertex(10, 30)};
    draw(triangle, nullptr, k_strip_white, Rect(40, 0, 20, 20)); // wholly outside
    draw(triangle, nullptr, k_strip_white, Rect(0, 0, 0, 50));   // no width
    draw(triangle, nullptr, k_strip_white, Rect(0, 0, 50, 0));   // no height
    EXPECT_TRUE(calls().empty());
    // Pixel (15, 15) lies inside the long side x + y = 40. Here the first and last clip lines
    // coincide, so the polygon shrinks to a point, yet it still has to reach the drawers. How many
    // calls that takes is left open.
    draw(triangle, nullptr, k_strip_white, Rect(15, 15, 1, 1)); // one pixel inside: handed on
    EXPECT_FALSE(calls().empty());
}

// The clip starts at x = -1 so that the corner at -0.3 is converted rather than cut. Texture
// coordinates are multiplied by the size in texels with no half-texel shift, so u = 1 on a width
// of 100 becomes 100, one past the last texel.
TEST_F(FrontEndTest, PositionsTruncateTowardZeroAndTextureCoordinatesAreExact) {
    auto texture = texture_of(100, 2, 0xFF102030);
    draw({vertex(-0.3f, 0.7f, 0.5f, 0.25f), vertex(8, 0, 1, 0), vertex(0, 8, 0, 1)}, texture.get(),
         k_strip_white, Rect(-1, 0, 20, 20));
    ASSERT_EQ(calls().size(), 1u);
    const auto& t = calls()[0].triangle;
    // -0.3 · 65536 = -19660.8; rounding down would give -19661, so a negative value is what tells
    // truncation from flooring.
    EXPECT_EQ(t[0].x, -19660);
    EXPECT_EQ(t[0].y, 45875); // 0.7 · 65536 = 45875.2
    EXPECT_EQ(t[0].u, 50 << 16);
    EXPECT_EQ(t[0].v, 32768); // 0.25 · 2 texels
    EXPECT_EQ(t[1].u, 100 << 16);
    EXPECT_EQ(t[2].v, 2 << 16);
}

TEST_F(FrontEndTest, VertexColoursSplitIntoTheirChannels) {
    draw({vertex(1, 1, 0, 0, 0x80FF4020), vertex(9, 1), vertex(1, 9)}, nullptr, k_strip_white,
         Rect(0, 0, 20, 20), Lumo::k_format_8888, false, true);
    ASSERT_EQ(calls().size(), 1u);
    const auto& first = calls()[0].triangle[0];
    // Each byte of the colour word moves to the whole part of a 16.16 number: alpha 0x80 becomes
    // 0x80 << 16.
    EXPECT_EQ(first.a, 0x800000);
    EXPECT_EQ(first.r, 0xFF0000);
    EXPECT_EQ(first.g, 0x400000);
    EXPECT_EQ(first.b, 0x200000);
}

TEST_F(FrontEndTest, TheTextureRecordFollowsTheTexturesSize) {
    const struct {
        int width;
        // The shift is 16 less the whole part of the width's base-2 logarithm: 100 lies between 64
        // and 128, giving 16 - 6 = 10. Widths that are no power of two therefore share the shift
        // of the next smaller power.
        int shift;
    } cases[] = {{1, 16}, {2, 15}, {3, 15}, {64, 10}, {100, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        m_drawers.clear();
        auto texture = texture_of(c.width, 3, 0xFFFFFFFF);
        draw({vertex(1, 1), vertex(9, 1), vertex(1, 9)}, texture.get());
        ASSERT_EQ(calls().size(), 1u);
        const Lumo::RasterTexture& r = calls()[0].texture;
        EXPECT_EQ(r.bits, texture->GetBits());
        EXPECT_EQ(r.width_shift, c.shift);
        // The mask is the last texel's index in 16.16, whatever the width. For 100 it is 99 << 16,
        // which is not an unbroken run of bits.
        EXPECT_EQ(r.u_mask, (c.width - 1) << 16);
        EXPECT_EQ(r.v_mask, 2 << 16);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, 3);
        EXPECT_EQ(r.size, c.width * 3);
    }
}

// The colour record and the index within the block for each kind of call.
TEST_F(FrontEndTest, TheOptionsFollowTheTextureTheColourAndTheFlags) {
    auto opaque = texture_of(4, 4, 0xFF808080);
    auto clear_texel = texture_of(4, 4, 0xFF808080);
    // One texel out of sixteen is enough to select the texel-alpha entry.
    clear_texel->GetBits()[5] = 0x00808080;
    clear_texel->bits_changed();
    auto half_texel = texture_of(4, 4, 0xFF808080);
    // This is the last texel, so a search for transparency that stopped early would miss it.
    half_texel->GetBits()[15] = 0x80808080;
    half_texel->bits_changed();
    auto forced = texture_of(4, 4, 0xFF808080);
    forced->GetBits()[0] = 0;
    forced->bits_changed();
    // The image mode outranks the texels: entry 16 is expected although texel 0 has alpha 0.
    forced->set_image_mode(false, false);
    // The record as 0xAARRGGBB.
    const struct {
        const char* name;
        MemoryImage* texture;
        bool linear;
        Color color;
        bool vertex_colors;
        int index;
        // Channels are cut to their low byte before they are compared with white and stored: -1
        // becomes 255 and still counts as white, while 256 becomes 0 and selects the
        // drawing-colour entry.
        std::uint32_t record;
    } cases[] = {
        {"untextured, linear, vertex colours", nullptr, true, k_strip_white, true, 5, 0xFFFFFFFF},
        {"opaque", opaque.get(), false, k_strip_white, false, 16, 0xFFFFFFFF},
        {"opaque, linear", opaque.get(), true, k_strip_white, false, 25, 0xFFFFFFFF},
        {"a texel of alpha 0", clear_texel.get(), false, k_strip_white, false, 24, 0xFFFFFFFF},
        {"a texel of alpha 128", half_texel.get(), false, k_strip_white, false, 24, 0xFFFFFFFF},
        {"forced opaque", forced.get(), false, k_strip_white, false, 16, 0xFFFFFFFF},
        {"alpha 254", opaque.get(), false, Color(255, 255, 255, 254), false, 18, 0xFEFFFFFF},
        {"channels of -1", opaque.get(), false, Color(-1, -1, -1, -1), false, 16, 0xFFFFFFFF},
        {"red 256", opaque.get(), false, Color(256, 0, 0, 255), false, 18, 0xFF000000},
        {"both colours", opaque.get(), false, Color(10, 20, 30, 40), true, 22, 0x280A141E},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_drawers.clear();
        draw({vertex(1, 1), vertex(9, 1), vertex(1, 9)}, c.texture, c.color, Rect(0, 0, 20, 20),
             Lumo::k_format_8888, c.linear, c.vertex_colors);
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(calls()[0].index, c.index);
        const Lumo::RasterColor& r = calls()[0].color;
        EXPECT_EQ(r.alpha, static_cast<std::int32_t>(c.record >> 24));
        EXPECT_EQ(r.red, static_cast<std::int32_t>((c.record >> 16) & 0xFF));
        EXPECT_EQ(r.green, static_cast<std::int32_t>((c.record >> 8) & 0xFF));
        EXPECT_EQ(r.blue, static_cast<std::int32_t>(c.record & 0xFF));
    }
}

// The blocks lie 32 entries apart, the room the five option flags need. With no option set, the
// index is the start of the block itself.
TEST_F(FrontEndTest, TheFourFormatsSelectTheirBlocks) {
    const struct {
        std::int32_t format;
        int block;
    } cases[] = {{Lumo::k_format_8888, 0x00},
                 {Lumo::k_format_888, 0x20},
                 {Lumo::k_format_565, 0x40},
                 {Lumo::k_format_555, 0x60}};
    for (const auto& c : cases) {
        m_drawers.clear();
        draw({vertex(1, 1), vertex(9, 1), vertex(1, 9)}, nullptr, k_strip_white, Rect(0, 0, 20, 20),
             c.format);
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(calls()[0].index, c.block) << std::hex << c.format;
    }
}

// A NaN or an infinity in any corner's position or texture coordinate loses the whole triangle. A
// finite value is kept, however large. The calls are not cleared in between, so the single call at
// the end also confirms that the earlier draws added none.
TEST_F(FrontEndTest, TrianglesThatAreNotNumbersAreDropped) {
    auto wide = texture_of(4096, 1, 0xFF00FF00);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    draw({vertex(nan, 1), vertex(9, 1), vertex(1, 9)});
    draw({vertex(1, 1), vertex(9, 1, inf), vertex(1, 9)}, wide.get());
    // Out at infinity, or far enough out for a cut to overflow to one.
    draw({vertex(1, 1), vertex(inf, 1), vertex(1, 9)});
    // The two x values are 6e38 apart, more than the largest float of about 3.4e38, so their
    // difference becomes infinite though both are finite.
    draw({vertex(1, 1), vertex(3e38f, 1), vertex(-3e38f, 9)});
    EXPECT_TRUE(calls().empty());
    // A product beyond the int range converts as the processor converts it.
    draw({vertex(1, 1, 1e9f), vertex(9, 1), vertex(1, 9)}, wide.get());
    ASSERT_EQ(calls().size(), 1u);
    // 1e9 · 4096 is about 4.1e12 texels even before the 16.16 scaling; x86 conversion instructions
    // answer such a value with INT_MIN.
    EXPECT_EQ(calls()[0].triangle[0].u, INT_MIN);
}

// Floats near 5e11 lie 32768 apart, so a cut computed from such a corner can land far from its
// line. The clipped corners must nevertheless stay within the clip, whose last lines are at 10 +
// 20 - 1 = 29.
TEST_F(FrontEndTest, AFarCutIsKeptToTheClipsPixels) {
    for (const auto& triangle : k_far_triangles) {
        m_drawers.clear();
        draw({triangle[0], triangle[1], triangle[2]}, nullptr, k_strip_white, Rect(10, 10, 20, 20));
        ASSERT_FALSE(calls().empty());
        for (const DrawerCall& call : calls())
            for (const Lumo::RasterFixedVertex& v : call.triangle) {
                // The lower bound is looser than the upper one: for anything above 9 the first
                // whole pixel is still 10, while anything above 29 could reach pixel 30.
                EXPECT_GT(v.x, 9 << 16);
                EXPECT_LE(v.x, 29 << 16);
                EXPECT_GT(v.y, 9 << 16);
                EXPECT_LE(v.y, 29 << 16);
            }
    }
}

TEST_F(FrontEndTest, ATextureWithoutBitsReadsAsEmpty) {
    struct NoBits : MemoryImage {
        // Claims a size of 8 by 8 but has no memory behind it, so the emptiness has to be found
        // from the pointer and not from the dimensions.
        std::uint32_t* GetBits() override { return nullptr; }
    };
    NoBits texture;
    texture.Create(8, 8);
    texture.set_image_mode(false, false);
    auto empty = texture_of(1, 1, 0xFFFFFFFF);
    empty->Create(0, 0);
    // The cast gives both list elements the same type, without which the loop's list could not be
    // deduced.
    for (MemoryImage* t : {static_cast<MemoryImage*>(&texture), empty.get()}) {
        m_drawers.clear();
        draw({vertex(1, 1), vertex(9, 1), vertex(1, 9)}, t);
        ASSERT_EQ(calls().size(), 1u);
        // The triangle is still handed on; a size of 0 is how the drawers learn that there is no
        // texel to read.
        EXPECT_EQ(calls()[0].texture.size, 0);
    }
}

// With the table's own drawers: what an unusable call leaves.
class FrontEndDrawingTest : public ::testing::Test {
protected:
    Lumo::testing::TestServices m_services;
    // Puts working drawers in the table, so tests of this fixture must pass a destination that
    // really has the memory its pitch and clip describe.
    raster_test::InstalledRasterizer m_rasterizer;
};

TEST_F(FrontEndDrawingTest, UnknownFormatsAndOtherModesLeaveTheBytes) {
    auto texture = texture_of(4, 4, 0xFF336699);
    texture->set_image_mode(false, false);
    const RasterVertex quad[4] = {vertex(0, 0, 0, 0), vertex(16, 0, 1, 0), vertex(0, 16, 0, 1),
                                  vertex(16, 16, 1, 1)};
    GuardedSurface surface(Lumo::k_format_8888, 16, 16);
    surface.fill(0x12345678);
    auto draw = [&](std::int32_t mode, std::int32_t format) {
        Lumo::rasterize_triangle_strip(
            quad, 4, texture.get(), k_strip_white, mode, Rect(0, 0, 16, 16),
            static_cast<std::uint32_t*>(surface.dest()), surface.pitch(), format, false, false);
    };
    // The message is given once and then held back, so an earlier test could have used it up. The
    // reset has to come before the draws below.
    Lumo::testing::reset_rasterize_strip_notes();
    zorva::testing::LogCapture log;
    for (std::int32_t format : {0, 0x1234})
        draw(0, format);
    for (std::int32_t mode : {1, 2})
        draw(mode, Lumo::k_format_8888);
    EXPECT_EQ(surface.pixels(), std::vector<std::uint32_t>(256, 0x12345678));
    const std::string text = log.text();
    const std::string line = "EXPECT: known pixel format";
    const std::size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    // Two unknown formats were drawn, so a second match would mean that the message repeats.
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "told once only";
    // The same quad with a usable mode and format does draw, which shows that the untouched bytes
    // above were not due to the geometry.
    draw(0, Lumo::k_format_8888);
    EXPECT_EQ(surface.pixel(5, 5), 0xFF336699u);
    EXPECT_EQ(surface.damage(), "");
}

// An empty image still goes through the drawers, and what it leaves depends on the entry: blending
// leaves the destination alone, the opaque copy writes black with full alpha.
TEST_F(FrontEndDrawingTest, TextureEdgeCasesDrawWithoutReadingTexels) {
    auto empty = texture_of(1, 1, 0xFFFFFFFF);
    empty->Create(0, 0);
    const RasterVertex triangle[3] = {vertex(0, 0, 0, 0), vertex(8, 0, 1, 0), vertex(0, 8, 0, 1)};
    auto draw = [&](MemoryImage* texture, GuardedSurface& surface) {
        Lumo::rasterize_triangle_strip(triangle, 3, texture, k_strip_white, 0, Rect(0, 0, 8, 8),
                                       static_cast<std::uint32_t*>(surface.dest()), surface.pitch(),
                                       Lumo::k_format_8888, false, false);
    };
    // Without pixels the image counts as transparent: the blending entry, which skips alpha 0.
    GuardedSurface blended(Lumo::k_format_8888, 8, 8);
    blended.fill(0x11223344);
    draw(empty.get(), blended);
    EXPECT_EQ(blended.pixels(), std::vector<std::uint32_t>(64, 0x11223344));
    // Forced opaque, the plain copy: every texel reads as 0.
    empty->set_image_mode(false, false);
    GuardedSurface copied(Lumo::k_format_8888, 8, 8);
    copied.fill(0x11223344);
    draw(empty.get(), copied);
    EXPECT_EQ(copied.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(copied.pixel(6, 0), 0xFF000000u);
    // The clip's last line is x = 7 and the drawers leave out the pixel on a span's right end, so
    // row 0 is filled from 0 to 6.
    EXPECT_EQ(copied.pixel(7, 0), 0x11223344u);
    EXPECT_EQ(copied.damage(), "");
    // A texture coordinate far beyond the int range on a wide texture.
    auto wide = texture_of(4096, 1, 0xFF00FF00);
    // All three corners share the same u, so there is no slope across the triangle and the
    // overflowed value alone decides which texel is asked for. The texture is green, so black
    // shows that none was fetched.
    const RasterVertex far[3] = {vertex(0, 0, 1e9f, 0), vertex(8, 0, 1e9f, 0),
                                 vertex(0, 8, 1e9f, 0)};
    GuardedSurface surface(Lumo::k_format_8888, 8, 8);
    Lumo::rasterize_triangle_strip(far, 3, wide.get(), k_strip_white, 0, Rect(0, 0, 8, 8),
                                   static_cast<std::uint32_t*>(surface.dest()), surface.pitch(),
                                   Lumo::k_format_8888, false, false);
    EXPECT_EQ(surface.pixel(0, 0), 0xFF000000u); // INT_MIN >> 16 is far past the texels
}

TEST_F(FrontEndDrawingTest, AFarCutWritesOnlyInsideTheClip) {
    // White texels make a written pixel differ from 0, which is how the loop below recognises one.
    auto texture = texture_of(2, 2, 0xFFFFFFFF);
    texture->set_image_mode(false, false);
    for (const auto& triangle : k_far_triangles) {
        GuardedSurface surface(Lumo::k_format_8888, 40, 40);
        Lumo::rasterize_triangle_strip(triangle, 3, texture.get(), k_strip_white, 0,
                                       Rect(10, 10, 20, 20),
                                       static_cast<std::uint32_t*>(surface.dest()), surface.pitch(),
                                       Lumo::k_format_8888, false, false);
        // Checked before the pixels, since a write outside the surface would not show up in the
        // scan.
        ASSERT_EQ(surface.damage(), "");
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (surface.pixel(x, y) != 0) {
                    // The upper limit is 29, not 30, because the pixels on the right and bottom
                    // clip lines are left out by the fill.
                    ASSERT_TRUE(x >= 10 && x < 29 && y >= 10 && y < 29) << x << ", " << y;
                }
    }
}

// Threads that draw at once into images of their own give what drawing one after the other
// gives: the front end shares nothing between calls.
TEST_F(FrontEndDrawingTest, ThreadsDrawingAtOnceDoNotDisturbEachOther) {
    // Being constexpr, it can be used inside draw_all without a capture.
    constexpr int k_size = 64;
    auto make_texture = [] {
        auto t = std::make_unique<MemoryImage>();
        std::vector<std::uint32_t> bits(16 * 16);
        // For the last two values of i the product runs past 24 bits; the carry falls into the
        // alpha byte, which is all ones already.
        for (int i = 0; i < 256; ++i)
            bits[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010305);
        t->set_bits(bits.data(), 16, 16, true);
        return t;
    };
    // Many triangles, each poking out of the clip, so that every one is cut.
    auto draw_all = [](MemoryImage* texture, std::vector<std::uint32_t>& bits, int seed) {
        for (int i = 0; i < 4000; ++i) {
            // 37 and 360 have no common factor, so the angle passes through all 360 whole degrees
            // before it repeats. The seed shifts the starting point, which gives the two threads
            // different images.
            const float a = static_cast<float>((i * 37 + seed * 11) % 360) * 0.0174533f;
            // The farthest corner of the clip is 28 · √2, about 39.6, from the centre, so at a
            // radius of 50 both outer vertices lie outside in every direction.
            const float cx = 32, cy = 32, r = 50;
            const RasterVertex t[3] = {
                vertex(cx, cy, 0.5f, 0.5f),
                vertex(cx + r * std::cos(a), cy + r * std::sin(a), 0, 0),
                vertex(cx + r * std::cos(a + 0.4f), cy + r * std::sin(a + 0.4f), 1, 1)};
            Lumo::rasterize_triangle_strip(t, 3, texture, k_strip_white, 0, Rect(4, 4, 56, 56),
                                           bits.data(), k_size * 4, Lumo::k_format_8888, false,
                                           false);
        }
    };
    auto texture_a = make_texture();
    auto texture_b = make_texture();
    texture_a->set_image_mode(false, false);
    texture_b->set_image_mode(false, false);
    std::vector<std::uint32_t> one(k_size * k_size), two(k_size * k_size);
    // Drawn one after the other on this thread, these two images are what the parallel rounds are
    // measured against.
    draw_all(texture_a.get(), one, 1);
    draw_all(texture_b.get(), two, 2);
    for (int round = 0; round < 4; ++round) {
        std::vector<std::uint32_t> a(k_size * k_size), b(k_size * k_size);
        // Neither thread draws until both have arrived, so that their work overlaps instead of one
        // finishing while the other is still starting.
        std::latch start(2);
        std::thread first([&] {
            start.arrive_and_wait();
            draw_all(texture_a.get(), a, 1);
        });
        std::thread second([&] {
            start.arrive_and_wait();
            draw_all(texture_b.get(), b, 2);
        });
        // Both joins come before the assertions: a failed ASSERT returns from the test, and
        // destroying a thread that is still joinable ends the program.
        first.join();
        second.join();
        ASSERT_EQ(a, one);
        ASSERT_EQ(b, two);
    }
}

} // namespace

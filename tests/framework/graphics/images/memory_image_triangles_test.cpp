/*
 * Checks what blit_matrix and draw_triangles pass to the triangle rasterizer, without drawing
 * anything. The fixture installs a recording function in place of the rasterizer, and each call
 * appends one record to a global list that the tests read back. The records show how positions are
 * shifted, how region coordinates become texture coordinates of the parent image, and which format
 * code and colour flags go along. The list and the installed rasterizer are shared by the whole
 * program, so tests clear the one and restore the other.
 */
#include "framework/graphics/geometry/Matrix3x3.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"

#include "framework/graphics/images/test_services.h"

#include <gtest/gtest.h>

#include <vector>

namespace Lumo {
namespace {

using testing::TestServices;

// What the front ends hand to the rasterizer, one record per call.
struct Handed {
    // Copied, since the pointer handed over need not be valid after the call. The texture and bits
    // below are kept as bare pointers and serve for comparison alone.
    std::vector<RasterVertex> vertices;
    MemoryImage* texture;
    std::uint32_t color;
    std::int32_t mode;
    Rect clip;
    std::uint32_t* bits;
    std::int32_t pitch;
    std::int32_t format;
    bool linear_blend;
    bool vertex_colors;
};

// Global because the recording function is a free function with no object to write to. Tests that
// draw more than once clear it in between.
std::vector<Handed> g_handed;

// Its parameters must match the rasterizer hook exactly. The count says how many vertices may be
// read.
void record_(const RasterVertex* vertices, std::int32_t count, MemoryImage* texture,
             const Color& color, std::int32_t mode, const Rect& clip, std::uint32_t* bits,
             std::int32_t pitch, std::int32_t format, bool linear_blend, bool vertex_colors) {
    g_handed.push_back({std::vector<RasterVertex>(vertices, vertices + count), texture,
                        color.to_argb(), mode, clip, bits, pitch, format, linear_blend,
                        vertex_colors});
}

class TrianglesTest : public ::testing::Test {
protected:
    TrianglesTest() {
        g_handed.clear();
        // Keeps the rasterizer that was installed before, so that the destructor can put it back
        // and later tests do not record into this list.
        m_previous = set_triangle_strip_rasterizer(record_);
        m_dest.Create(200, 100);
        m_texture.Create(40, 20);
        m_services.m_texture_uses[&m_texture] = 1;
    }
    ~TrianglesTest() override { set_triangle_strip_rasterizer(m_previous); }

    // Declared before the images, so it is built first and destroyed last.
    TestServices m_services;
    TriangleStripRasterizer m_previous = nullptr;
    MemoryImage m_dest;
    MemoryImage m_texture;
    const Rect m_clip{0, 0, 200, 100};
};

TEST_F(TrianglesTest, IdentityMatrixQuadSamplesAtPixelCentres) {
    MemoryImage source;
    source.Create(10, 10);
    const int changes = m_dest.m_change_count;
    // The position is the centre of the image: 50 - 10 / 2 = 45, less half a pixel, gives 44.5,
    // and the far edge is 54.5. The corners come as top left, top right, bottom left, bottom
    // right, the order of a strip.
    m_dest.blit_matrix(&source, 50, 50, Matrix3x3(), m_clip, Color(0x80FF0000u), 0,
                       Rect(0, 0, 10, 10), true);
    ASSERT_EQ(g_handed.size(), 1u);
    const Handed& h = g_handed[0];
    ASSERT_EQ(h.vertices.size(), 4u);
    const float expected[4][4] = {
        {44.5f, 44.5f, 0, 0}, {54.5f, 44.5f, 1, 0}, {44.5f, 54.5f, 0, 1}, {54.5f, 54.5f, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(h.vertices[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(h.vertices[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(h.vertices[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(h.vertices[i].v, expected[i][3]) << i;
        EXPECT_EQ(std::uint32_t(h.vertices[i].color), 0xFFFFFFFFu) << i;
    }
    EXPECT_EQ(h.texture, &source);
    // The tint travels as one colour for the call; the vertices stay white and the vertex colour
    // flag stays off.
    EXPECT_EQ(h.color, 0x80FF0000u);
    EXPECT_EQ(h.bits, m_dest.m_bits.get());
    // In bytes: 200 pixels of 4 bytes each.
    EXPECT_EQ(h.pitch, 800);
    EXPECT_EQ(h.format, 0x8888);
    EXPECT_TRUE(h.linear_blend);
    EXPECT_FALSE(h.vertex_colors);
    EXPECT_TRUE(source.m_drawn);
    EXPECT_GT(m_dest.m_change_count, changes);
}

TEST_F(TrianglesTest, MatrixQuadOfARegionAndOfAPlainImage) {
    // A quarter turn about the centre of the parent's rectangle (20, 10, 10, 4).
    Image region;
    // The region starts at (16, 8) in a 40 by 20 parent. Adding the source offset (4, 2) gives
    // (20, 10), so u runs from 20 / 40 to 30 / 40 and v from 10 / 20 to 14 / 20.
    region.set_region(&m_texture, Rect(16, 8, 12, 6));
    Matrix3x3 turn;
    turn.rotate(1.5707963f);
    m_dest.blit_matrix(&region, 100, 30, turn, m_clip, Color(), 0, Rect(4, 2, 10, 4), false);
    ASSERT_EQ(g_handed.size(), 1u);
    const Handed& h = g_handed[0];
    EXPECT_EQ(h.texture, &m_texture);
    EXPECT_FLOAT_EQ(h.vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(h.vertices[3].u, 0.75f);
    EXPECT_FLOAT_EQ(h.vertices[0].v, 0.5f);
    EXPECT_FLOAT_EQ(h.vertices[3].v, 0.7f);
    // Half of 10 by 4 puts the first corner at (-5, -2) before turning. The turned point is then
    // moved to (100, 30) less half a pixel.
    const auto corner = turn.transform_point({-5, -2});
    EXPECT_FLOAT_EQ(h.vertices[0].x, corner[0] + 99.5f);
    EXPECT_FLOAT_EQ(h.vertices[0].y, corner[1] + 29.5f);
    // The mark goes on the parent, which holds the pixels, not on the region.
    EXPECT_TRUE(m_texture.m_drawn);

    g_handed.clear();
    Image plain;
    m_dest.blit_matrix(&plain, 0, 0, turn, m_clip, Color(), 0, Rect(0, 0, 4, 4), false);
    // An image without pixels of its own or a parent makes no rasterizer call here, whereas
    // draw_triangles still makes one with a null texture.
    EXPECT_TRUE(g_handed.empty());
}

TEST_F(TrianglesTest, TrianglesMapTheRegionAndColourEachTriangleOnItsOwn) {
    Image region;
    region.set_region(&m_texture, Rect(10, 5, 20, 10));
    TexVertex vertices[6];
    for (int i = 0; i < 6; ++i) {
        vertices[i].x = float(i);
        vertices[i].y = float(10 * i);
        vertices[i].u = i % 2 ? 1.0f : 0.0f;
        vertices[i].v = i % 3 ? 0.5f : 0.0f;
    }
    vertices[4].color = 0xFF00FF00; // only the second triangle has a coloured vertex
    // Six vertices make two separate triangles, so the rasterizer is called twice with three
    // vertices each. The offsets 3 and -2 are added as they are, without the half pixel that
    // blit_matrix takes off.
    m_dest.draw_triangles(&region, vertices, 2, m_clip, Color(0xFF0000FFu), 0, 3.0f, -2.0f, true);
    ASSERT_EQ(g_handed.size(), 2u);
    EXPECT_FALSE(g_handed[0].vertex_colors);
    // The flag is worked out per triangle, so the colour on vertex 4 does not affect the first
    // one.
    EXPECT_TRUE(g_handed[1].vertex_colors);
    for (int t = 0; t < 2; ++t) {
        const Handed& h = g_handed[t];
        ASSERT_EQ(h.vertices.size(), 3u);
        EXPECT_EQ(h.texture, &m_texture);
        EXPECT_EQ(h.format, 0x8888);
        EXPECT_EQ(h.pitch, 800);
        EXPECT_TRUE(h.linear_blend);
        for (int i = 0; i < 3; ++i) {
            const TexVertex& in = vertices[t * 3 + i];
            EXPECT_FLOAT_EQ(h.vertices[i].x, in.x + 3.0f);
            EXPECT_FLOAT_EQ(h.vertices[i].y, in.y - 2.0f);
            // u·(20 / 40) + 10 / 40, v·(10 / 20) + 5 / 20
            EXPECT_FLOAT_EQ(h.vertices[i].u, in.u * 0.5f + 0.25f);
            EXPECT_FLOAT_EQ(h.vertices[i].v, in.v * 0.5f + 0.25f);
            EXPECT_EQ(std::uint32_t(h.vertices[i].color), in.color);
        }
    }
    EXPECT_TRUE(m_texture.m_drawn);
}

TEST_F(TrianglesTest, FormatCodeFollowsForcedTransparency) {
    TexVertex vertices[3];
    struct Case {
        bool force;
        bool trans;
        bool alpha;
        std::int32_t format;
    };
    // The code without alpha, 0x888, appears just when the mode is forced with both flags off.
    // Either flag, or no forcing, gives 0x8888.
    for (const Case& c : {Case{false, false, false, 0x8888}, Case{true, false, false, 0x888},
                          Case{true, true, false, 0x8888}, Case{true, false, true, 0x8888}}) {
        MemoryImage dest;
        dest.Create(8, 8);
        if (c.force)
            dest.set_image_mode(c.trans, c.alpha);
        // The list would otherwise keep the previous case's record and the size check would fail.
        g_handed.clear();
        dest.draw_triangles(&m_texture, vertices, 1, m_clip, Color(), 0, 0, 0, false);
        ASSERT_EQ(g_handed.size(), 1u);
        EXPECT_EQ(g_handed[0].format, c.format) << c.force << c.trans << c.alpha;
        // A plain texture keeps its coordinates.
        EXPECT_EQ(g_handed[0].texture, &m_texture);
    }
    // A texture that is no memory image goes over as none.
    Image plain;
    g_handed.clear();
    m_dest.draw_triangles(&plain, vertices, 1, m_clip, Color(), 0, 0, 0, false);
    ASSERT_EQ(g_handed.size(), 1u);
    EXPECT_EQ(g_handed[0].texture, nullptr);
}

TEST(TriangleStripRasterizerTest, NothingInstalledDrawsNothing) {
    // This test has no fixture, so it saves and restores the installed rasterizer itself. Leaving
    // null behind would silence drawing in later tests.
    const TriangleStripRasterizer previous = set_triangle_strip_rasterizer(nullptr);
    RasterVertex strip[3];
    std::uint32_t bits[4] = {1, 2, 3, 4};
    // The pitch of 8 bytes is two pixels, so the four words form the 2 by 2 area of the clip.
    rasterize_triangle_strip(strip, 3, nullptr, Color(), 0, Rect(0, 0, 2, 2), bits, 8, 0x8888,
                             false, false);
    EXPECT_EQ(bits[0], 1u);
    set_triangle_strip_rasterizer(previous);
}

} // namespace
} // namespace Lumo

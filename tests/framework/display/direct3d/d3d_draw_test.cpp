// The renderer's polygon clipper, blits, fills, triangle batches and render targets against the
// recording device's log.
#include "framework/display/direct3d/renderer_fixture.h"

#include "framework/display/direct3d/PolygonClipper.h"
#include "framework/display/direct3d/RTImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/GraphicsState.h"
#include "framework/graphics/geometry/DrawTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace win;
using Lumo::D3DTLVertex;
using Lumo::D3DTLVertexList;
using Lumo::PolygonClipper;
using Lumo::Rect;

// Sets the position, u and colour and leaves the other fields as the type makes them. The
// defaults, u of 0 and opaque black, keep the calls short where only positions matter.
D3DTLVertex vertex(float x, float y, float u = 0, std::uint32_t color = 0xFF000000) {
    D3DTLVertex v;
    v.x = x;
    v.y = y;
    v.u = u;
    v.diffuse = color;
    return v;
}

// Builds a clipper input in the given order, which is also the order of the polygon's corners.
D3DTLVertexList list_of(const std::vector<D3DTLVertex>& vertices) {
    D3DTLVertexList list;
    for (const D3DTLVertex& v : vertices)
        list.push_back(v);
    return list;
}

// Checks single planes with small polygons, above all for points that lie exactly on the plane.
TEST(PolygonClipper, PlanesKeepWhatIsInsideAndCutTheRest) {
    const PolygonClipper clipper;
    // Wholly inside: four vertices, first vertex first.
    D3DTLVertexList out;
    clipper.clip_min(PolygonClipper::k_x, 0,
                     list_of({vertex(1, 1), vertex(5, 1), vertex(5, 5), vertex(1, 5)}), out);
    ASSERT_EQ(out.size(), 4);
    EXPECT_FLOAT_EQ(out[0].x, 1);
    // x = L + W is outside the maximum plane, x = L inside the minimum one.
    out.clear();
    clipper.clip_max(PolygonClipper::k_x, 10, list_of({vertex(0, 0), vertex(10, 0), vertex(0, 10)}),
                     out);
    // The corner at x = 10 counts as outside and goes, and each of its two edges adds a crossing
    // point: 3 - 1 + 2 = 4. The new points lie on the plane itself, so the check below allows 10.
    ASSERT_EQ(out.size(), 4);
    for (std::int32_t i = 0; i < out.size(); ++i)
        EXPECT_LE(out[i].x, 10.0f);
    out.clear();
    clipper.clip_min(PolygonClipper::k_x, 0, list_of({vertex(0, 0), vertex(4, 0), vertex(0, 4)}),
                     out);
    // Two corners lie at x = 0 and count as inside, so the triangle passes uncut. The two planes
    // treat their borders differently.
    EXPECT_EQ(out.size(), 3);
    // One vertex: nothing.
    out.clear();
    clipper.clip_min(PolygonClipper::k_x, 0, list_of({vertex(1, 1)}), out);
    EXPECT_EQ(out.size(), 0);
}

TEST(PolygonClipper, UnitSquareBlendsColoursPerChannelAndKeepsEqualOnes) {
    const PolygonClipper clipper;
    // u runs from -0.5 to 0.5 along both edges that leave the first corner, so each is cut at u =
    // 0, exactly half-way.
    D3DTLVertexList list =
        list_of({vertex(0, 0, -0.5f, 0xFF000000), vertex(10, 0, 0.5f, 0xFFC86410),
                 vertex(10, 10, 0.5f, 0xFFC86410)});
    // Clips in place: the list passed in is replaced by the result.
    clipper.clip_to_unit_uv(list);
    ASSERT_GE(list.size(), 3);
    bool cut = false;
    for (std::int32_t i = 0; i < list.size(); ++i) {
        EXPECT_GE(list[i].u, 0.0f);
        // Picks the corners made by the cut: they lie at u = 0 and have lost the black of the
        // first corner. The values halve from C8 to 64, 64 to 32 and 10 to 08, while alpha is FF
        // at both ends and stays.
        if (list[i].u < 1e-6f && list[i].diffuse != 0xFF000000) {
            cut = true;
            // Half-way: each channel halved and truncated.
            EXPECT_EQ(list[i].diffuse, 0xFF643208u);
        }
    }
    // Guards against the loop passing without having met a cut corner.
    EXPECT_TRUE(cut);
    // All corners share one colour, so the cut ones must have exactly that colour too, with no
    // rounding loss in any channel or in alpha.
    D3DTLVertexList same = list_of({vertex(0, 0, -0.5f, 0x80112233), vertex(1, 0, 0.5f, 0x80112233),
                                    vertex(1, 1, 0.5f, 0x80112233)});
    clipper.clip_to_unit_uv(same);
    for (std::int32_t i = 0; i < same.size(); ++i)
        EXPECT_EQ(same[i].diffuse, 0x80112233u);
}

TEST(PolygonClipper, ListsMoveToAllocatedStorageKeepingEveryVertex) {
    D3DTLVertexList list;
    // 250 vertices are more than the list holds in place, so it moves to allocated storage along
    // the way, and the capacity ends at 400.
    for (int i = 0; i < 250; ++i)
        list.push_back(vertex(static_cast<float>(i), 0));
    EXPECT_FALSE(list.in_place());
    EXPECT_EQ(list.capacity(), 400);
    // Reads all the vertices back, since a move that lost or reordered some would leave the size
    // correct.
    for (int i = 0; i < 250; ++i)
        EXPECT_FLOAT_EQ(list[i].x, static_cast<float>(i));
    // Copies a list that is already in allocated storage, where the vertices are no longer inside
    // the object.
    D3DTLVertexList copy(list);
    EXPECT_EQ(copy.size(), 250);
}

// Adds a filter for draw calls to the renderer fixture. The tests draw, then read the recording
// device's log and the vertices it kept.
class RendererDrawTest : public RendererTest {
protected:
    // An entry gives the primitive type, the number of triangles and the vertex stride in bytes,
    // so "TRIANGLESTRIP 2 40" is one quad of 40-byte vertices.
    static std::vector<std::string> draw_calls() { return calls("DrawPrimitiveUP"); }
};

TEST_F(RendererDrawTest, PlainBlitsDrawOneQuadPerPiece) {
    // Limits textures to 256 by 256, so the image 300 wide needs two pieces. It is set before
    // start(), so that the renderer comes up with this limit.
    d3d_settings().caps = D3DCAPS8{256, 256, 0};
    start();
    Lumo::MemoryImage image;
    fill(image, 300, 20, 0xFFFFFFFF);
    renderer().blit(&image, 0, 0, Rect(0, 0, 10, 10), Lumo::Color(255, 255, 255), 0, nullptr,
                    false);
    ASSERT_EQ(d3d_draws().size(), 1u);
    std::vector<D3DTLVertex> q = vertices_of(d3d_draws()[0]);
    // Direct3D of this generation samples at pixel corners, so a blit is moved by half a pixel to
    // line texels up with pixels. A quad of width 10 at 0 runs from -0.5 to 9.5.
    EXPECT_FLOAT_EQ(q[0].x, -0.5f);
    EXPECT_FLOAT_EQ(q[3].x, 9.5f);
    EXPECT_FLOAT_EQ(q[3].y, 9.5f);
    // u is measured against the 256-wide piece and not against the 300-wide image.
    EXPECT_FLOAT_EQ(q[1].u, 10.0f / 256);
    // Crossing x = 256: the second quad starts at x + (256 - source x).
    clear_d3d_calls();
    // Source columns 250 to 269 cross the border at 256. The first piece gives 6 columns, so the
    // second quad starts at 100 + 6 - 0.5 = 105.5.
    renderer().blit(&image, 100, 0, Rect(250, 0, 20, 10), Lumo::Color(255, 255, 255), 0, nullptr,
                    false);
    ASSERT_EQ(d3d_draws().size(), 2u);
    EXPECT_FLOAT_EQ(vertices_of(d3d_draws()[1])[0].x, 100 + 6 - 0.5f);
    // Mirrored: the left column lands at x + w - 0.5.
    clear_d3d_calls();
    renderer().blit_mirror(&image, 30, 0, Rect(0, 0, 10, 10), Lumo::Color(255, 255, 255), 0,
                           nullptr, false);
    ASSERT_EQ(d3d_draws().size(), 1u);
    EXPECT_FLOAT_EQ(vertices_of(d3d_draws()[0])[0].x, 39.5f);
}

TEST_F(RendererDrawTest, BlendTableAndFilterCache) {
    start();
    Lumo::MemoryImage image;
    fill(image, 8, 8, 0xFFFFFFFF);
    // The blend states expected for each draw mode, beyond the pair that pre_draw sets. Mode 3
    // adds none.
    struct Row {
        std::int32_t mode;
        std::vector<std::string> blend;
    } rows[] = {
        {0, {"SetRenderState SRCBLEND 5", "SetRenderState DESTBLEND 6"}},
        {1, {"SetRenderState SRCBLEND 5", "SetRenderState DESTBLEND 2"}},
        {2, {"SetRenderState SRCBLEND 1", "SetRenderState DESTBLEND 3"}},
        {3, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        renderer().fill_rect(Rect(0, 0, 2, 2), Lumo::Color(), row.mode, nullptr);
        std::vector<std::string> blend = calls("SetRenderState SRCBLEND");
        const auto dest = calls("SetRenderState DESTBLEND");
        // pre_draw sets its pair first; the mode's pair follows.
        std::vector<std::string> after;
        const auto all = calls("SetRenderState");
        // The space after BLEND keeps the source and destination factors, in the order they were
        // set, and leaves out states whose names merely contain the word.
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].find("BLEND ") != std::string::npos)
                after.push_back(all[i]);
        // Removes pre_draw's pair. This relies on the pair being logged for each draw, even when
        // the values have not changed since the last one.
        after.erase(after.begin(), after.begin() + 2);
        EXPECT_EQ(after, row.blend);
        // The next row counts from the start of the log, so the old entries have to go.
        clear_d3d_calls();
    }
    // The filter states are set only on a change of filter.
    renderer().blit(&image, 0, 0, Rect(0, 0, 8, 8), Lumo::Color(), 0, nullptr, true);
    EXPECT_EQ(calls("SetTextureStageState 0 MINFILTER"),
              std::vector<std::string>{"SetTextureStageState 0 MINFILTER 2"});
    clear_d3d_calls();
    renderer().blit(&image, 0, 0, Rect(0, 0, 8, 8), Lumo::Color(), 0, nullptr, true);
    EXPECT_TRUE(calls("SetTextureStageState 0 MINFILTER").empty());
}

TEST_F(RendererDrawTest, RotatedBlitsClipOnlyWhenTheyCrossTheClip) {
    start();
    Lumo::MemoryImage image;
    fill(image, 10, 10, 0xFFFFFFFF);
    // Turned by 0.3 about its centre, the 10 by 10 image stays well inside the clip, so it is
    // drawn directly as a strip of two triangles.
    renderer().blit_rotated(&image, 20, 20, Rect(0, 0, 100, 100), Lumo::Color(), 0, 0.3, 5, 5,
                            Rect(0, 0, 10, 10), nullptr);
    EXPECT_EQ(draw_calls(), std::vector<std::string>{"DrawPrimitiveUP TRIANGLESTRIP 2 40"});
    clear_d3d_calls();
    // A corner at exactly x = L + W: through the clipper.
    renderer().blit_rotated(&image, 90.5f, 20, Rect(0, 0, 100, 100), Lumo::Color(), 0, 0, 0, 0,
                            Rect(0, 0, 10, 10), nullptr);
    ASSERT_EQ(draw_calls().size(), 1u);
    // Tests only how the entry begins. A fan shows that the clipper was used, and the number of
    // triangles it leaves is not fixed here.
    EXPECT_EQ(draw_calls()[0].rfind("DrawPrimitiveUP TRIANGLEFAN", 0), 0u);
}

TEST_F(RendererDrawTest, PolygonsAndLines) {
    start();
    const std::int32_t two[] = {0, 0, 5, 5};
    // Two points make no polygon. The call returns false before it opens a scene, so a caller can
    // tell that nothing was drawn.
    EXPECT_FALSE(renderer().fill_polygon(two, 2, nullptr, Lumo::Color(), 0, 0, 0, nullptr));
    EXPECT_TRUE(calls("BeginScene").empty());
    const std::int32_t tri[] = {0, 0, 10, 0, 0, 10};
    EXPECT_TRUE(renderer().fill_polygon(tri, 3, nullptr, Lumo::Color(), 0, 5, 5, nullptr));
    EXPECT_EQ(draw_calls(), std::vector<std::string>{"DrawPrimitiveUP TRIANGLEFAN 1 40"});
    // The second point is 10 + 5 = 15. Unlike a blit, a polygon gets no half-pixel shift.
    EXPECT_FLOAT_EQ(vertices_of(d3d_draws()[0])[1].x, 15.0f);
    clear_d3d_calls();
    // A line whose ends are equal still reaches the device as one draw, with both vertices at 5.
    renderer().draw_line(5, 5, 5, 5, Lumo::Color(), 0, nullptr);
    ASSERT_EQ(d3d_draws().size(), 1u);
    const auto line = vertices_of(d3d_draws()[0]);
    EXPECT_FLOAT_EQ(line[0].x, line[1].x);
    EXPECT_FLOAT_EQ(line[0].x, 5.0f);
}

TEST_F(RendererDrawTest, BatchesOfAHundredCountTrianglesAndCalls) {
    start();
    Lumo::MemoryImage image;
    fill(image, 16, 16, 0xFFFFFFFF);
    // Three vertices for each triangle, so 750 make the 250 drawn below.
    std::vector<Lumo::TexVertex> tris(750);
    // Gives one vertex a colour of its own. The others keep the default and take the colour of the
    // call, as the first two vertices show below.
    tris[1].color = 0x01000000;
    // The fixture's host carries these counters, so they start from zero to count this call alone.
    m_host->m_frame_triangles = 0;
    m_host->m_frame_draw_calls = 0;
    renderer().draw_triangles(tris.data(), 250, nullptr, Lumo::Color(1, 2, 3), 0, &image, nullptr,
                              0, 0, false, {}, {});
    // 250 triangles go out in batches of at most 100: 100, 100 and 50.
    EXPECT_EQ(draw_calls(), (std::vector<std::string>{"DrawPrimitiveUP TRIANGLELIST 100 40",
                                                      "DrawPrimitiveUP TRIANGLELIST 100 40",
                                                      "DrawPrimitiveUP TRIANGLELIST 50 40"}));
    EXPECT_EQ(m_host->m_frame_triangles, 250);
    EXPECT_EQ(m_host->m_frame_draw_calls, 3);
    const auto first = vertices_of(d3d_draws()[0]);
    EXPECT_EQ(first[0].diffuse, 0xFF010203u);
    EXPECT_EQ(first[1].diffuse, 0x01000000u);
    EXPECT_EQ(calls("SetTextureStageState 0 ADDRESSU").back(), "SetTextureStageState 0 ADDRESSU 1");
    // 3D: the five transforms in order, COUNT4 on both stages and 0 after the batch.
    clear_d3d_calls();
    Lumo::GraphicsState state;
    // Asks for 1000 triangles from an array that holds 250, so the count has to be cut to the
    // array's size or the batches would read past its end. The last batch is again 50, with a
    // stride of 36 where the flat path has 40.
    renderer().draw_triangles_3d(tris, 1000, Lumo::Color(), 0, &image, &state, 0, 0, false, {}, {});
    EXPECT_EQ(calls("SetTransform"),
              (std::vector<std::string>{"SetTransform 256", "SetTransform 3", "SetTransform 2",
                                        "SetTransform 16", "SetTransform 17"}));
    EXPECT_EQ(calls("SetTextureStageState 1 TEXTURETRANSFORMFLAGS").back(),
              "SetTextureStageState 1 TEXTURETRANSFORMFLAGS 0");
    // Only the 250 whole triangles the array holds.
    EXPECT_EQ(draw_calls().back(), "DrawPrimitiveUP TRIANGLELIST 50 36");
}

// The same drawing call with an image that needs two textures. Each triangle must be cut at column
// 256 and drawn once for each piece it touches.
TEST_F(RendererDrawTest, PiecesClampAndSplitTrianglesAlongTheirBorders) {
    d3d_settings().caps = D3DCAPS8{256, 256, 0};
    start();
    Lumo::MemoryImage image;
    fill(image, 300, 20, 0xFFFFFFFF);
    // Each triangle by the image pixels its corners' u fall on (v stays in the first row).
    auto triangle = [](float a, float b, float c) {
        std::vector<Lumo::TexVertex> t(3);
        const float px[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            t[i].x = static_cast<float>(10 * i);
            t[i].y = static_cast<float>(i == 2 ? 10 : 0);
            t[i].u = px[i] / 300;
            t[i].v = i == 2 ? 0.5f : 0.0f;
        }
        return t;
    };
    // One triangle and the number of draws it should cause, one for each piece it reaches.
    struct Case {
        const char* name;
        std::vector<Lumo::TexVertex> triangle;
        std::size_t draws;
    };
    // The pieces cover columns 0 to 255 and 256 to 299. Columns 150 to 285 therefore touch both,
    // and 700 to 750 touch neither, so that triangle is not drawn at all.
    const Case cases[] = {
        {"inside the first piece", triangle(10, 100, 50), 1},
        {"inside the last column", triangle(270, 290, 280), 1},
        {"across the border", triangle(150, 285, 200), 2},
        {"beyond the last piece", triangle(700, 750, 720), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_d3d_calls();
        renderer().draw_triangles(c.triangle.data(), 1, nullptr, Lumo::Color(), 0, &image, nullptr,
                                  0, 0, false, {}, {});
        ASSERT_EQ(d3d_draws().size(), c.draws);
        // Nothing is drawn beyond the last piece, so only the other cases have an address mode to
        // check. A split image uses 3, where the single texture in the batch test has 1.
        if (c.draws > 0) {
            EXPECT_EQ(calls("SetTextureStageState 0 ADDRESSU").back(),
                      "SetTextureStageState 0 ADDRESSU 3");
        }
    }
    // Read from the piece and not taken as 44, because the texture may be wider than the columns
    // it holds.
    const float last_width = static_cast<float>(image.m_renderer_data->m_pieces[1].m_width);
    // Inside one piece: the texture position within that piece, nothing cut off.
    clear_d3d_calls();
    renderer().draw_triangles(cases[0].triangle.data(), 1, nullptr, Lumo::Color(), 0, &image,
                              nullptr, 0, 0, false, {}, {});
    auto first = vertices_of(d3d_draws()[0]);
    ASSERT_EQ(first.size(), 3u);
    // Column 100 of the image has u = 100/300 in the caller's terms and 100/256 within the first
    // piece.
    EXPECT_FLOAT_EQ(first[1].u, 100.0f / 256);
    EXPECT_FLOAT_EQ(first[0].tu2, 0.0f);
    clear_d3d_calls();
    renderer().draw_triangles(cases[1].triangle.data(), 1, nullptr, Lumo::Color(), 0, &image,
                              nullptr, 0, 0, false, {}, {});
    first = vertices_of(d3d_draws()[0]);
    ASSERT_EQ(first.size(), 3u);
    // Columns are counted from the start of the piece, so 270 becomes 14 and 290 becomes 34, each
    // over the piece's own width.
    EXPECT_NEAR(first[0].u, (270 - 256) / last_width, 1e-5);
    EXPECT_NEAR(first[1].u, (290 - 256) / last_width, 1e-5);
    // Across: two fans, the first piece's ending at u = 1, the last column's starting at u = 0,
    // each on its own texture.
    clear_d3d_calls();
    renderer().draw_triangles(cases[2].triangle.data(), 1, nullptr, Lumo::Color(), 0, &image,
                              nullptr, 0, 0, false, {}, {});
    ASSERT_EQ(d3d_draws().size(), 2u);
    // Looks at all corners of the fan, because the clipper decides which of them lies on the
    // border. The tolerance takes up rounding in the cut.
    auto has_u = [](const std::vector<D3DTLVertex>& fan, float u) {
        for (const D3DTLVertex& v : fan)
            if (std::abs(v.u - u) < 1e-5f)
                return true;
        return false;
    };
    EXPECT_TRUE(has_u(vertices_of(d3d_draws()[0]), 1.0f));
    EXPECT_TRUE(has_u(vertices_of(d3d_draws()[1]), 0.0f));
    // Reads the textures bound to stage 0. They must differ, or both halves would have been drawn
    // from the same piece.
    const auto textures = calls("SetTexture 0 tex");
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_NE(textures[0], textures[1]);
}

TEST_F(RendererDrawTest, TheWireframeSwitchHoldsUntilTheNextScene) {
    start();
    Lumo::MemoryImage image;
    fill(image, 16, 16, 0xFFFFFFFF);
    std::vector<Lumo::TexVertex> tris(3);
    // The host's switch shows up as fill mode 2 in the log when it is on at the start of a scene,
    // and as 3 when it is off.
    m_host->m_wireframe = true;
    renderer().draw_triangles(tris.data(), 1, nullptr, Lumo::Color(), 0, &image, nullptr, 0, 0,
                              false, {}, {});
    m_host->m_wireframe = false;
    EXPECT_EQ(calls("SetRenderState FILLMODE").back(), "SetRenderState FILLMODE 2");
    // The switch is already off, but the scene is still the same one, so the last fill mode logged
    // stays 2.
    renderer().draw_triangles(tris.data(), 1, nullptr, Lumo::Color(), 0, &image, nullptr, 0, 0,
                              false, {}, {});
    EXPECT_EQ(calls("SetRenderState FILLMODE").back(), "SetRenderState FILLMODE 2");
    // Presenting ends the scene. The next draw opens a new one and sets the fill mode from the
    // switch as it is then.
    ASSERT_TRUE(renderer().present());
    clear_d3d_calls();
    renderer().draw_triangles(tris.data(), 1, nullptr, Lumo::Color(), 0, &image, nullptr, 0, 0,
                              false, {}, {});
    EXPECT_EQ(calls("SetRenderState FILLMODE"),
              std::vector<std::string>{"SetRenderState FILLMODE 3"});
}

TEST_F(RendererDrawTest, RenderTargetsLockReadOnlyAndKeepTheErrorTextEmpty) {
    start();
    // Counted after start(), so the device's own objects are part of the base and only what the
    // target adds can make a difference.
    const std::int32_t live_before = d3d_live_objects();
    {
        Lumo::RTImage target;
        target.m_width = 32;
        target.m_height = 32;
        target.begin_draw(); // creates the target first
        ASSERT_NE(target.m_render_texture, nullptr);
        // Clearing belongs to begin_draw, once for each call, and end_draw adds none. The second
        // pair below brings the count to 2.
        EXPECT_EQ(calls("Clear").size(), 1u);
        target.end_draw();
        target.begin_draw();
        target.end_draw();
        EXPECT_EQ(calls("Clear").size(), 2u);
        // Clears to transparent black, and the screen's next draw opens a scene of its own.
        EXPECT_EQ(calls("Clear").back(), "Clear 0 null 1 0x00000000 1 0");
        clear_d3d_calls();
        renderer().fill_rect(Rect(0, 0, 4, 4), Lumo::Color(), 0, nullptr);
        EXPECT_EQ(calls("BeginScene").size(), 1u);
        clear_d3d_calls();
        {
            // The rectangle is given as position and size, and the log writes its corners: 10 + 5
            // = 15 and 20 + 5 = 25.
            Lumo::Image::Lock lock(&target, Rect(10, 20, 5, 5), Lumo::Image::Lock::k_write);
            EXPECT_NE(lock.m_bits, nullptr);
            // The pitch is that of the whole 32-pixel row at 4 bytes a pixel and not of the 5
            // pixels locked, so code that walks the rows must step by m_pitch.
            EXPECT_EQ(lock.m_pitch, 32 * 4);
        }
        const auto locks = calls("LockRect");
        ASSERT_EQ(locks.size(), 1u);
        EXPECT_NE(locks[0].find("10,20-15,25 16"), std::string::npos) << locks[0];
        target.GetBits();
        EXPECT_EQ(Lumo::D3DInterface::m_error_text, "");
        // A power-of-two target draws straight from its texture.
        renderer().blit(&target, 0, 0, Rect(0, 0, 4, 4), Lumo::Color(), 0, nullptr, false);
        // The blit makes no copy: the image's only piece refers to the render texture itself. That
        // adds a second reference, which has to be given up with the target.
        EXPECT_EQ(target.m_renderer_data->m_pieces[0].m_texture, target.m_render_texture);
        renderer().m_device->SetTexture(0, nullptr); // the device's own reference goes
    }
    // The target's reference and the texture description's: the texture is gone.
    EXPECT_EQ(d3d_live_objects(), live_before);
}

TEST_F(RendererDrawTest, EndDrawWithoutABegunDrawDoesNothing) {
    start();
    // With no texture to be had, begin_draw cannot create its target and leaves no draw open.
    fail_d3d_call_always("CreateTexture", D3DERR_INVALIDCALL);
    Lumo::RTImage target;
    target.m_width = 8;
    target.m_height = 8;
    target.begin_draw();
    target.end_draw();
    // Ending a scene or putting back a render target here would disturb a state that begin_draw
    // had not changed.
    EXPECT_TRUE(calls("EndScene").empty());
    EXPECT_TRUE(calls("SetRenderTarget").empty());
}

// Tells the screen image from any other image of the same display. Only drawing to the screen
// while 3D is on goes to the renderer.
TEST_F(RendererDrawTest, TheThreeDScreenImageIsTheAcceleratedScreen) {
    start();
    Lumo::DDImage* screen = display().get_screen_image();
    Lumo::MemoryImage source(m_host.get());
    fill(source, 8, 8, 0xFFFFFFFF);
    // Belongs to the same display but is not its screen, so it serves as the counter-example.
    Lumo::DDImage other(&display());
    other.Create(8, 8);
    Lumo::DrawTransform moved;
    moved.translate(3, 4);
    const std::int32_t tri[] = {0, 0, 10, 0, 0, 10};
    // A transformed blit's strip goes down its left edge first; a plain blit's goes right.
    auto through_matrix = [] {
        const auto& draws = d3d_draws();
        if (draws.size() != 1)
            return false;
        const auto quad = vertices_of(draws[0]);
        return quad.size() == 4 && quad[1].x == quad[0].x && quad[1].y > quad[0].y;
    };
    {
        Lumo::Graphics g(screen);
        EXPECT_TRUE(g.m_dest_is_accelerated_screen);
        g.draw_image_transform(&source, moved, 10, 20);
        EXPECT_TRUE(through_matrix());
        // Polygons reach the renderer with the context's translation given by the caller.
        clear_d3d_calls();
        EXPECT_TRUE(screen->fill_polygon(tri, 3, nullptr, Lumo::Color(), 0, 2, 3, false));
        EXPECT_EQ(draw_calls(), std::vector<std::string>{"DrawPrimitiveUP TRIANGLEFAN 1 40"});
        ASSERT_EQ(d3d_draws().size(), 1u);
        // The first point is at 0, so its x of 2 is the translation passed in.
        EXPECT_FLOAT_EQ(vertices_of(d3d_draws()[0])[0].x, 2.0f);
    }
    {
        Lumo::Graphics g(&other);
        EXPECT_FALSE(g.m_dest_is_accelerated_screen);
        clear_d3d_calls();
        // Returns false and leaves the device's log empty, which tells the caller that the polygon
        // still has to be drawn some other way.
        EXPECT_FALSE(other.fill_polygon(tri, 3, nullptr, Lumo::Color(), 0, 0, 0, false));
        EXPECT_TRUE(calls().empty());
    }
    // Asked afresh: a context made in 2D draws through the matrix once 3D is on.
    display().m_is_3d = false;
    Lumo::Graphics early(screen);
    EXPECT_FALSE(early.m_dest_is_accelerated_screen);
    display().m_is_3d = true;
    clear_d3d_calls();
    early.draw_image_transform(&source, moved, 10, 20);
    EXPECT_TRUE(through_matrix());
}

} // namespace

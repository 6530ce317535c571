/*
 * Covers the drawing slots that place, rotate, transform or triangulate a texture on a surface
 * image, along with coverage spans and palettizing. The first fixture swaps the triangle
 * rasterizer for a recorder, so its tests see what would be handed over while no triangle is
 * drawn. With the display's 3D flag set, the same slots are followed through the log of the
 * Direct3D device instead. The second fixture works with an installed rasterizer and compares the
 * pixels it writes with packed texels, a reference drawing or values worked out by hand.
 */
#include "framework/display/surface_fixture.h"

#include "framework/display/direct3d/D3DInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Matrix3x3.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/rasterizer/guarded_buffers.h"
#include "framework/rasterizer/installed_rasterizer.h"
#include "framework/rasterizer/pixels_16.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"
#include "framework/rasterizer/reference_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Lumo::Color;
using Lumo::DDImage;
using Lumo::Rect;
using Lumo::TexVertex;
using raster_test::GuardedSurface;

const Color k_triangles_white(255, 255, 255, 255);

// What reaches the rasterizer, one record per call.
struct Handed {
    // A copy, because the array handed to the rasterizer belongs to the caller and need not
    // outlive the call.
    std::vector<Lumo::RasterVertex> vertices;
    Lumo::MemoryImage* texture;
    std::int32_t mode;
    Rect clip;
    // Kept for comparing addresses and not for reading: the surface may be unlocked by the time a
    // test looks at it.
    std::uint32_t* bits;
    std::int32_t pitch;
    std::int32_t format;
};

// Global because the rasterizer hook is a plain function with no argument through which a fixture
// could be passed.
std::vector<Handed> g_handed;

// Draws nothing and leaves out the colour and the two flags at the end. Pixels that change while
// it is installed were therefore written by some other route.
void record_(const Lumo::RasterVertex* vertices, std::int32_t count, Lumo::MemoryImage* texture,
             const Color&, std::int32_t mode, const Rect& clip, std::uint32_t* bits,
             std::int32_t pitch, std::int32_t format, bool, bool) {
    g_handed.push_back({std::vector<Lumo::RasterVertex>(vertices, vertices + count), texture, mode,
                        clip, bits, pitch, format});
}

class SurfaceTriangles : public SurfaceTest {
protected:
    // The records of an earlier test are cleared before the recorder goes in, and the rasterizer
    // it replaces is kept for TearDown.
    void SetUp() override {
        SurfaceTest::SetUp();
        g_handed.clear();
        m_previous = Lumo::set_triangle_strip_rasterizer(record_);
    }
    void TearDown() override {
        // Restored before the base class tears down. Left in place, the recorder would swallow the
        // triangles of later tests that expect real pixels.
        Lumo::set_triangle_strip_rasterizer(m_previous);
        SurfaceTest::TearDown();
    }
    static int calls(const char* name) {
        return static_cast<int>(win::ddraw_call_names(name).size());
    }
    // One triangle over the texture's corners (1, 1) included.
    static std::vector<TexVertex> triangle() {
        std::vector<TexVertex> t(3);
        // A right triangle with sides of 8 pixels. Its corners carry the texture coordinates (0,
        // 0), (1, 0) and (1, 1), which makes offsets and scales easy to read from the results.
        t[0].x = 1, t[0].y = 1;
        t[1].x = 9, t[1].y = 1, t[1].u = 1;
        t[2].x = 9, t[2].y = 9, t[2].u = 1, t[2].v = 1;
        return t;
    }

    Lumo::TriangleStripRasterizer m_previous = nullptr;
};

TEST_F(SurfaceTriangles, BlitFInTwoDIsTheRotatedBlitAtAngleZero) {
    bring_up(surface_format("565"));
    std::vector<std::uint32_t> bits;
    // 6 x 5 pixels, every fourth with alpha 0x80. The mask is needed because from i = 26 on the
    // red product passes 255 (26 * 10 = 260) and would spill into alpha.
    for (int i = 0; i < 30; ++i)
        bits.push_back((i % 4 == 0 ? 0x80000000u : 0xFF000000u) | ((i * 0x0A0B0Cu) & 0xFFFFFF));
    auto source = memory_image(bits, 6);
    auto a = surface_image(16, 16, 0x1111);
    auto b = surface_image(16, 16, 0x1111);
    // Both modes draw on the same pair of images, so the additive pass also blends over the result
    // of the first one.
    for (std::int32_t mode : {0, 1}) {
        a->blit_f(source.get(), 3.4f, 2.7f, Rect(0, 0, 6, 5), Rect(1, 1, 12, 12), k_triangles_white,
                  mode);
        b->blit_rotated(source.get(), 3.4f, 2.7f, Rect(0, 0, 6, 5), Rect(1, 1, 12, 12),
                        k_triangles_white, mode, 0.0, 0.0f, 0.0f);
    }
    EXPECT_EQ(pixels(*a), pixels(*b));
    // Guards against two images that are equal because neither was drawn. It also shows that this
    // path does not use the triangle rasterizer, since the recorder would have left 0x1111
    // everywhere.
    EXPECT_NE(pixels(*a), std::vector<std::uint32_t>(256, 0x1111));
}

TEST_F(SurfaceTriangles, TheRasterizerGetsTheLockedSurfaceAndItsFormat) {
    const struct {
        const char* format;
        std::int32_t code; // 0: not handed over
    } cases[] = {{"565", 0x565}, {"555", 0x555}, {"rgb32", 0x888}, {"bgr32", 0}, {"444", 0}};
    const std::vector<TexVertex> t = triangle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        bring_up(surface_format(c.format));
        g_handed.clear();
        auto texture = memory_image(std::vector<std::uint32_t>(4, 0xFFFFFFFF), 2);
        auto dest = surface_image(12, 12, 0);
        // The clip of 40 x 40 is larger than the 12 x 12 image on purpose. The triangle draw after
        // it has a clip that fits inside.
        dest->blit_matrix(texture.get(), 6, 6, Lumo::Matrix3x3(), Rect(0, 0, 40, 40),
                          k_triangles_white, 0, Rect(0, 0, 2, 2), true);
        dest->draw_triangles(texture.get(), t.data(), 1, Rect(2, 2, 5, 5), k_triangles_white, 0, 0,
                             0, false);
        if (c.code == 0) {
            // In formats the rasterizer has no code for, both slots must hold the call back,
            // because it would otherwise write pixels in the wrong layout.
            EXPECT_TRUE(g_handed.empty());
            continue;
        }
        // One record from each slot, in the order of the calls.
        ASSERT_EQ(g_handed.size(), 2u);
        for (const Handed& h : g_handed) {
            EXPECT_EQ(h.format, c.code);
            // Compared after both draws have ended, so this relies on the descriptor keeping its
            // address and on the surface staying at that address from one lock to the next.
            EXPECT_EQ(h.bits, dest->m_lock_desc.lpSurface);
            EXPECT_EQ(h.pitch, dest->m_lock_desc.lPitch);
            EXPECT_EQ(h.texture, texture.get());
        }
        // Clipped to the surface as well as to the clip rectangle.
        EXPECT_EQ(g_handed[0].clip, Rect(0, 0, 12, 12));
        EXPECT_EQ(g_handed[1].clip, Rect(2, 2, 5, 5));
    }
}

TEST_F(SurfaceTriangles, OtherModesStillLockUnlockAndFree) {
    bring_up(surface_format("565"));
    auto texture = memory_image(std::vector<std::uint32_t>(4, 0xFFFFFFFF), 2);
    const std::vector<TexVertex> t = triangle();
    for (std::int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        auto dest = surface_image(12, 12, 0x0841);
        for (int draw = 0; draw < 2; ++draw) {
            // Brings the memory copy back before each draw, so that finding m_bits null afterwards
            // proves that the draw freed it.
            ASSERT_NE(dest->GetBits(), nullptr);
            // Reading the bits may have locked the surface, so the log is emptied after it and the
            // counts belong to the draw alone.
            win::clear_ddraw_calls();
            g_handed.clear();
            if (draw == 0)
                dest->blit_matrix(texture.get(), 6, 6, Lumo::Matrix3x3(), Rect(0, 0, 12, 12),
                                  k_triangles_white, mode, Rect(0, 0, 2, 2), true);
            else
                dest->draw_triangles(texture.get(), t.data(), 1, Rect(0, 0, 12, 12),
                                     k_triangles_white, mode, 0, 0, true);
            // One lock matched by one unlock, with the count back at 0: a draw whose mode has no
            // effect must still leave the surface usable.
            EXPECT_EQ(calls("IDirectDrawSurface::Lock"), 1);
            EXPECT_EQ(calls("IDirectDrawSurface::Unlock"), 1);
            EXPECT_EQ(dest->m_lock_count, 0);
            EXPECT_EQ(dest->m_bits, nullptr);
            // The mode reaches the rasterizer, which draws only mode 0.
            ASSERT_EQ(g_handed.size(), 1u);
            EXPECT_EQ(g_handed[0].mode, mode);
        }
        // The recorder writes nothing, so any change here would come from the slots themselves
        // drawing these modes by another route.
        EXPECT_EQ(pixels(*dest), std::vector<std::uint32_t>(144, 0x0841));
    }
}

TEST_F(SurfaceTriangles, ASubImageSamplesItsPartOfTheParent) {
    bring_up(surface_format("rgb32"));
    auto parent = memory_image(std::vector<std::uint32_t>(256 * 256, 0xFF808080), 256);
    Lumo::Image region;
    // The region starts at column 64 of 256 and is 64 wide and 128 high. So u becomes 0.25 + u *
    // 0.25 and v becomes v * 0.5.
    region.set_region(parent.get(), Rect(64, 0, 64, 128));
    auto dest = surface_image(12, 12, 0);
    const std::vector<TexVertex> t = triangle();
    dest->draw_triangles(&region, t.data(), 1, Rect(0, 0, 12, 12), k_triangles_white, 0, 0.5f, -1,
                         true);
    ASSERT_EQ(g_handed.size(), 1u);
    const Handed& h = g_handed[0];
    // The rasterizer gets the parent, as that is where the pixels are; the region is expressed in
    // the texture coordinates alone.
    EXPECT_EQ(h.texture, parent.get());
    EXPECT_TRUE(parent->m_drawn);
    ASSERT_EQ(h.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(h.vertices[0].u, 0.25f);
    EXPECT_FLOAT_EQ(h.vertices[0].v, 0.0f);
    EXPECT_FLOAT_EQ(h.vertices[2].u, 0.5f);
    EXPECT_FLOAT_EQ(h.vertices[2].v, 0.5f);
    // The offsets (0.5, -1) are added to the positions: 9 + 0.5 = 9.5 and 9 - 1 = 8.
    EXPECT_FLOAT_EQ(h.vertices[2].x, 9.5f);
    EXPECT_FLOAT_EQ(h.vertices[2].y, 8.0f);
}

// Drawing with a region as second texture leaves the parent in m_second_texture. The region's
// offset and scale thus apply to the first draw only, and a caller who wants them again must set
// the region again.
TEST_F(SurfaceTriangles, TheSecondTextureIsReplacedByItsParentForGood) {
    bring_up(surface_format("565"));
    Lumo::DDInterface& d = display();
    DDImage* screen = d.get_screen_image();
    auto texture = memory_image(std::vector<std::uint32_t>(4, 0xFFFFFFFF), 2);
    auto parent = memory_image(std::vector<std::uint32_t>(200 * 100, 0xFFFFFFFF), 200);
    Lumo::Image second;
    // On the 200 x 100 parent this is offset 50 / 200 = 25 / 100 = 0.25 and scale 100 / 200 = 50 /
    // 100 = 0.5 on both axes.
    second.set_region(parent.get(), Rect(50, 25, 100, 50));
    const std::vector<TexVertex> t = triangle();
    {
        // In 2D the replacement happens too.
        Lumo::Graphics g(screen);
        g.m_second_texture = &second;
        g.draw_triangles_tex(texture.get(), t.data(), 1);
        EXPECT_EQ(g.m_second_texture, parent.get());
    }
    d.m_is_3d = true;
    start_recording_renderer(d);
    std::vector<TexVertex> t2 = t;
    // The second coordinates repeat the first, so they run from 0 to 1 and show the factors
    // directly in the output.
    for (TexVertex& v : t2) {
        v.tu2 = v.u;
        v.tv2 = v.v;
    }
    {
        Lumo::Graphics g(screen);
        // The region is set on a new Graphics, since the 2D block replaced it in its own.
        g.m_second_texture = &second;
        g.draw_triangles_tex(texture.get(), t2.data(), 1);
        g.draw_triangles_tex(texture.get(), t2.data(), 1);
        // The second coordinates carry the factors: the region's (offset 0.25, scale 0.5) the
        // first time, the parent's own (0, 1) after.
        const auto& draws = win::d3d_draws();
        ASSERT_EQ(draws.size(), 2u);
        const auto first = vertices_of(draws[0]);
        const auto again = vertices_of(draws[1]);
        ASSERT_EQ(first.size(), 3u);
        ASSERT_EQ(again.size(), 3u);
        EXPECT_FLOAT_EQ(first[0].tu2, 0.25f);
        EXPECT_FLOAT_EQ(first[0].tv2, 0.25f);
        // The last vertex has 1 in both coordinates: 0.25 + 1 * 0.5 = 0.75 with the region's
        // factors, and 1 with the parent's.
        EXPECT_FLOAT_EQ(first[2].tu2, 0.75f);
        EXPECT_FLOAT_EQ(first[2].tv2, 0.75f);
        EXPECT_FLOAT_EQ(again[0].tu2, 0.0f);
        EXPECT_FLOAT_EQ(again[0].tv2, 0.0f);
        EXPECT_FLOAT_EQ(again[2].tu2, 1.0f);
        EXPECT_FLOAT_EQ(again[2].tv2, 1.0f);
    }
    d.m_is_3d = false;
}

TEST_F(SurfaceTriangles, TheThreeDTriangleSlotDrawsNothingInTwoD) {
    bring_up(surface_format("565"));
    auto texture = memory_image(std::vector<std::uint32_t>(4, 0xFFFFFFFF), 2);
    auto dest = surface_image(12, 12, 0x0841);
    std::vector<TexVertex> t = triangle();
    // The device is recorded although the display is in 2D, so that a draw slipping through to it
    // would be noticed.
    start_recording_renderer(display());
    win::clear_ddraw_calls();
    dest->draw_triangles_3d(texture.get(), t, 1, Rect(0, 0, 12, 12), k_triangles_white, 0, 0, 0,
                            true);
    // No handover, no lock and no device call: the slot must return before it touches the surface.
    EXPECT_TRUE(g_handed.empty());
    EXPECT_EQ(calls("IDirectDrawSurface::Lock"), 0);
    EXPECT_TRUE(win::d3d_call_texts("DrawPrimitiveUP").empty());
}

TEST_F(SurfaceTriangles, OnTheThreeDScreenEachSlotReachesTheRenderer) {
    bring_up(surface_format("565"));
    Lumo::DDInterface& d = display();
    DDImage* screen = d.get_screen_image();
    auto source = memory_image(std::vector<std::uint32_t>(6 * 4, 0xFFFFFFFF), 6);
    auto parent = memory_image(std::vector<std::uint32_t>(256 * 256, 0xFFFFFFFF), 256);
    Lumo::Image region;
    region.set_region(parent.get(), Rect(64, 0, 64, 128));
    std::vector<TexVertex> t = triangle();
    // A matrix with sines and cosines that are not 0 or 1, so a lost rotation or a swapped axis
    // changes the vertices.
    Lumo::Matrix3x3 turn;
    turn.rotate(0.5f);
    d.m_is_3d = true;
    start_recording_renderer(d);
    const Rect clip(0, 0, 100, 100);
    // What each slot sent, from the device's log: its draw calls' texts and its vertices.
    struct Sent {
        std::vector<std::string> draws;
        std::vector<std::string> states;
        std::vector<Lumo::D3DTLVertex> vertices;
        std::vector<Lumo::D3DLVertex> vertices_3d;
    };
    auto sent = [](auto&& draw) {
        // Emptied before each draw, so that a capture holds the states and vertices of that one
        // call.
        win::clear_d3d_calls();
        draw();
        Sent out{win::d3d_call_texts("DrawPrimitiveUP"), win::d3d_call_texts("Set"), {}, {}};
        // Vertices are taken when there was exactly one draw and stay empty otherwise, which is
        // why the checks below test the size first. The same bytes are read as both vertex types;
        // a check must use the one that fits its slot.
        if (win::d3d_draws().size() == 1) {
            out.vertices = vertices_of(win::d3d_draws()[0]);
            out.vertices_3d = vertices_of<Lumo::D3DLVertex>(win::d3d_draws()[0]);
        }
        return out;
    };
    // Tells whether a state was set at any moment of the draw, not whether it was the last value
    // set.
    auto has = [](const Sent& s, const std::string& text) {
        return std::find(s.states.begin(), s.states.end(), text) != s.states.end();
    };
    const std::string strip = "DrawPrimitiveUP TRIANGLESTRIP 2 40";
    // blit_f at a whole-pixel-plus-half position: the plain filtered blit.
    Sent s = sent([&] {
        screen->blit_f(source.get(), 10.5f, 20, Rect(0, 0, 6, 4), clip, k_triangles_white, 0);
    });
    EXPECT_EQ(s.draws, std::vector<std::string>{strip});
    EXPECT_TRUE(has(s, "SetTextureStageState 0 MINFILTER 2"));
    ASSERT_EQ(s.vertices.size(), 4u);
    // Half a pixel is taken off: 10.5 becomes 10 and 20 becomes 19.5.
    EXPECT_FLOAT_EQ(s.vertices[0].x, 10.0f);
    EXPECT_FLOAT_EQ(s.vertices[0].y, 19.5f);
    // Crossing the clip: cut by the clipper, additive.
    s = sent([&] {
        // The six columns run from -2.5 to 3.5 and cross the clip's left edge at 0. The draw is no
        // longer the simple strip of two triangles, and no vertex may remain left of 0.
        screen->blit_f(source.get(), -2.5f, 20, Rect(0, 0, 6, 4), clip, k_triangles_white, 1);
    });
    ASSERT_EQ(s.draws.size(), 1u);
    EXPECT_NE(s.draws[0], strip);
    EXPECT_TRUE(has(s, "SetRenderState DESTBLEND 2"));
    for (const Lumo::D3DTLVertex& v : s.vertices)
        EXPECT_GE(v.x, 0.0f);
    // Wholly outside the clip: nothing.
    s = sent([&] {
        // At x = 200 the image lies fully to the right of a clip that ends at 100, so the device
        // must not be called.
        screen->blit_f(source.get(), 200, 20, Rect(0, 0, 6, 4), clip, k_triangles_white, 0);
    });
    EXPECT_TRUE(s.draws.empty());
    // Rotated about (1.5, 2.5) of the source rectangle at (7, 8), multiplying.
    s = sent([&] {
        screen->blit_rotated(source.get(), 7, 8, Rect(1, 0, 5, 4), clip, k_triangles_white, 2, 0.25,
                             1.5f, 2.5f);
    });
    EXPECT_EQ(s.draws, std::vector<std::string>{strip});
    // Source factor 1 is ZERO and destination factor 3 is SRCCOLOR in Direct3D, so the result is
    // the target multiplied by the source.
    EXPECT_TRUE(has(s, "SetRenderState SRCBLEND 1"));
    EXPECT_TRUE(has(s, "SetRenderState DESTBLEND 3"));
    ASSERT_EQ(s.vertices.size(), 4u);
    // The corner keeps its distance from the centre but has turned; u spans columns 1 to 6.
    const float cx = 7 + 1.5f - 0.5f;
    // The turning point on the screen is position plus centre less half a pixel: 7 + 1.5 - 0.5 = 8
    // across and 8 + 2.5 - 0.5 = 10 down.
    const float cy = 8 + 2.5f - 0.5f;
    EXPECT_NEAR(std::hypot(s.vertices[0].x - cx, s.vertices[0].y - cy), std::hypot(1.5, 2.5), 1e-4);
    // Without rotation the corner would be at x = 8 - 1.5 = 6.5. The distance check alone would
    // accept that.
    EXPECT_GT(std::abs(s.vertices[0].x - (cx - 1.5f)), 0.1f);
    // Columns 1 and 6 give u of 1 / w and 6 / w, so the ratio is 6 whatever the width of the
    // texture.
    EXPECT_FLOAT_EQ(s.vertices[3].u, 6 * s.vertices[0].u);
    // Through the matrix, centred on (30, 40), point-filtered.
    s = sent([&] {
        screen->blit_matrix(source.get(), 30, 40, turn, clip, k_triangles_white, 0,
                            Rect(0, 0, 6, 4), false);
    });
    EXPECT_EQ(s.draws, std::vector<std::string>{strip});
    EXPECT_TRUE(has(s, "SetTextureStageState 0 MINFILTER 1"));
    ASSERT_EQ(s.vertices.size(), 4u);
    // Vertices 0 and 3 are opposite corners, so their midpoint is the centre of the quad. It is
    // exactly (30, 40): no half pixel is taken off in this slot.
    EXPECT_NEAR((s.vertices[0].x + s.vertices[3].x) / 2, 30.0f, 1e-4);
    EXPECT_NEAR((s.vertices[0].y + s.vertices[3].y) / 2, 40.0f, 1e-4);
    // From vertex 0 to vertex 1 the source moves down by its height of 4, so x changes by 4 times
    // the matrix element that carries y into x.
    EXPECT_NEAR(s.vertices[1].x - s.vertices[0].x, 4 * turn(0, 1), 1e-4);
    // Triangles of a region go to its parent with the region's factors, moved by (3, 4).
    s = sent([&] {
        screen->draw_triangles(&region, t.data(), 1, clip, k_triangles_white, 0, 3, 4, true);
    });
    EXPECT_EQ(s.draws, std::vector<std::string>{"DrawPrimitiveUP TRIANGLELIST 1 40"});
    ASSERT_EQ(s.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(s.vertices[0].u, 0.25f);
    EXPECT_FLOAT_EQ(s.vertices[1].u, 0.5f);
    EXPECT_FLOAT_EQ(s.vertices[2].v, 0.5f);
    // Position 1 plus offset 4, again with no half pixel taken off.
    EXPECT_FLOAT_EQ(s.vertices[0].y, 5.0f);
    // And in 3D, in the batch colour.
    s = sent(
        [&] { screen->draw_triangles_3d(&region, t, 1, clip, Color(1, 2, 3, 4), 1, 5, 6, false); });
    d.m_is_3d = false;
    EXPECT_EQ(s.draws, std::vector<std::string>{"DrawPrimitiveUP TRIANGLELIST 1 36"});
    ASSERT_EQ(s.vertices_3d.size(), 3u);
    // Alpha goes in the top byte, followed by red, green and blue: Color(1, 2, 3, 4) becomes
    // 0x04010203.
    EXPECT_EQ(s.vertices_3d[0].diffuse, 0x04010203u);
    EXPECT_FLOAT_EQ(s.vertices_3d[1].u, 0.5f);
    EXPECT_FLOAT_EQ(s.vertices_3d[0].x, 6.0f);
    // Holds for all the draws above: with the 3D flag set, none of them may fall back to the
    // software rasterizer.
    EXPECT_TRUE(g_handed.empty());
}

TEST_F(SurfaceTriangles, SpanFillBlendsByCoverageTimesAlpha) {
    for (const char* format : {"565", "rgb32", "444"}) {
        SCOPED_TRACE(format);
        bring_up(surface_format(format));
        const SurfaceFormat& f = surface_format(format);
        auto dest = surface_image(8, 4, 0);
        // A span is row, first column and length: row 1, columns 2 to 5. The coverage bytes line
        // up with these columns, so column 3 has none and column 5 has half.
        std::int32_t spans[] = {1, 2, 4};
        const std::uint8_t coverage[] = {255, 0, 255, 128};
        const Color colour(200, 100, 50, 255);
        // The draw mode is not used: mode 1 draws like mode 0.
        dest->fill_spans_coverage(spans, 1, colour, 1, coverage, 2, 1, 4, 0);
        const std::uint32_t masks[3] = {f.red, f.green, f.blue};
        const std::uint32_t values[3] = {200, 100, 50};
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(x);
            const std::uint32_t p = pixel(*dest, x, 1);
            if (x == 3 || x < 2 || x > 5) {
                EXPECT_EQ(p, 0u); // no coverage, or not in the span
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                std::uint32_t shift = 0;
                // Counts up to the lowest set bit of the channel's mask. The mask must not be 0,
                // or the loop would find no end.
                while (!((masks[c] >> shift) & 1))
                    ++shift;
                // Scales the colour by its mask and keeps the channel's bits. Red 200 in 565: 200
                // * 0xF800 >> 8 is 0xC1C0, masked 0xC000, shifted down 24. The product still fits
                // in 32 bits for the red mask of rgb32.
                const std::uint32_t native = (values[c] * masks[c] >> 8 & masks[c]) >> shift;
                const std::uint32_t got = (p & masks[c]) >> shift;
                // Half coverage of native 24 should be near 12, and one step either way is
                // allowed. In the other branch the difference is unsigned, so a result brighter
                // than the colour wraps to a huge number and fails.
                if (x == 5) // half coverage
                    EXPECT_NEAR(got, native * 128 / 256.0, 1.0);
                else // within one step of the colour
                    EXPECT_LE(native - got, 1u);
            }
        }
        EXPECT_EQ(pixel(*dest, 2, 0), 0u);
    }
}

TEST_F(SurfaceTriangles, SpanFillSkipsPixelsOutsideTheSurface) {
    bring_up(surface_format("565"));
    auto dest = surface_image(4, 3, 0);
    // Rows -1 and 3 and the columns left and right of the surface.
    std::int32_t spans[] = {-1, 0, 4, 3, 0, 4, 1, -2, 8};
    // The coverage block is 10 wide and 6 high and starts at (-2, -1), so it holds a byte for each
    // span pixel, including those off the surface. The spans may therefore be skipped or cut, but
    // the lookup must still count from the block's own corner.
    std::vector<std::uint8_t> coverage(6 * 10, 255);
    dest->fill_spans_coverage(spans, 3, Color(255, 255, 255), 0, coverage.data(), -2, -1, 10, 0);
    // White in 565 is 0xF7DE, at t = 255 one step less in each channel.
    EXPECT_EQ(pixels(*dest),
              (std::vector<std::uint32_t>{0, 0, 0, 0, 0xEFBD, 0xEFBD, 0xEFBD, 0xEFBD, 0, 0, 0, 0}));
}

TEST_F(SurfaceTriangles, SpanFillInThreeDBlitsATemporaryImageAndRewritesTheSpans) {
    bring_up(surface_format("565"));
    Lumo::DDInterface& d = display();
    // Not const, since the call rewrites it: afterwards the span is relative to the temporary
    // image, and the array cannot be passed again for the same place.
    std::int32_t spans[] = {5, 10, 3};
    const std::uint8_t coverage[] = {255, 255, 255};
    d.m_is_3d = true;
    start_recording_renderer(d);
    d.get_screen_image()->fill_spans_coverage(spans, 1, Color(255, 0, 0), 0, coverage, 10, 5, 3, 0);
    d.m_is_3d = false;
    EXPECT_EQ(spans[0], 0);
    EXPECT_EQ(spans[1], 0);
    EXPECT_EQ(spans[2], 3);
    // One plain blit of the 3 x 1 temporary image at (10, 5).
    EXPECT_EQ(win::d3d_call_texts("DrawPrimitiveUP"),
              std::vector<std::string>{"DrawPrimitiveUP TRIANGLESTRIP 2 40"});
    ASSERT_EQ(win::d3d_draws().size(), 1u);
    const auto quad = vertices_of(win::d3d_draws()[0]);
    ASSERT_EQ(quad.size(), 4u);
    // The image is placed at (10, 5) less half a pixel, and its size of 3 x 1 gives the far corner
    // (12.5, 5.5).
    EXPECT_FLOAT_EQ(quad[0].x, 9.5f);
    EXPECT_FLOAT_EQ(quad[0].y, 4.5f);
    EXPECT_FLOAT_EQ(quad[3].x, 12.5f);
    EXPECT_FLOAT_EQ(quad[3].y, 5.5f);
}

TEST_F(SurfaceTriangles, PalettizeDropsTheSurfaceOnlyWhenItConverts) {
    bring_up(surface_format("565"));
    std::vector<std::uint32_t> many;
    // 300 different colours, more than a palette of 256 can hold. The factor is odd, so no two
    // products share their low 24 bits, and a carry past them falls on alpha bits that are already
    // set.
    for (std::uint32_t i = 0; i < 300; ++i)
        many.push_back(0xFF000000 | i * 0x010307);
    auto rich = std::make_unique<DDImage>(&display());
    rich->set_bits(many.data(), 20, 15, true);
    ASSERT_TRUE(rich->generate_surface());
    EXPECT_FALSE(rich->palettize());
    // A refused conversion must leave the image as it was, surface included.
    EXPECT_NE(rich->m_surface, nullptr);

    // Converted with a surface: true, and the pixels live on in the palette.
    const std::vector<std::uint32_t> few(16, 0xFF123456);
    auto plain = std::make_unique<DDImage>(&display());
    plain->set_bits(few.data(), 4, 4, true);
    ASSERT_TRUE(plain->generate_surface());
    EXPECT_TRUE(plain->palettize());
    EXPECT_EQ(plain->m_surface, nullptr);
    ASSERT_NE(plain->m_palette, nullptr);
    // Already a palette image, now with a surface of the display's: true at once, surface gone.
    win::DDSURFACEDESC2 desc;
    desc.dwSize = win::k_ddsurfacedesc2_size;
    // The flags must name the fields that are filled in, because DirectDraw ignores the others.
    desc.dwFlags = win::DDSD_CAPS | win::DDSD_WIDTH | win::DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = win::DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = 4;
    desc.dwHeight = 4;
    win::IDirectDrawSurface* surface = nullptr;
    ASSERT_GE(display().create_surface(&desc, &surface), 0);
    plain->set_surface(surface);
    // The test gives up its own reference here and relies on the image to keep the surface alive
    // until palettize drops it.
    surface->Release();
    ASSERT_NE(plain->m_surface, nullptr);
    EXPECT_TRUE(plain->palettize());
    EXPECT_EQ(plain->m_surface, nullptr);
    EXPECT_NE(plain->m_palette, nullptr);
    // The colour has to come back from the palette, since the surface that was just dropped held
    // no copy of it.
    EXPECT_EQ(plain->GetBits()[5], 0xFF123456u);
}

} // namespace

// The real rasterizer on 16-bit surfaces: what it writes, what it leaves, and the rows' padding.
class SurfaceRaster16 : public SurfaceTest {
protected:
    // The bytes of every row past its last pixel.
    static std::vector<std::uint8_t> padding(DDImage& image) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(image.lock_surface());
        const win::DDSURFACEDESC& desc = image.m_lock_desc;
        for (int y = 0; y < image.m_height; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(desc.lpSurface) +
                              static_cast<std::ptrdiff_t>(y) * desc.lPitch;
            // Starts 2 bytes per pixel into the row, so this fits 16-bit surfaces only. What is
            // collected lies between the last pixel and the pitch, where a span that runs too far
            // would write.
            bytes.insert(bytes.end(), row + 2 * image.m_width, row + desc.lPitch);
        }
        image.unlock_surface();
        return bytes;
    }

    // As a member it lives exactly as long as one test's fixture.
    raster_test::InstalledRasterizer m_rasterizer;
};

TEST_F(SurfaceRaster16, TheIdentityMatrixWritesThePackedTexels) {
    std::vector<std::uint32_t> texels;
    // The largest value, 15 * 0x0F1D2B, is 0xE2B585, so the sum never reaches alpha and all the
    // texels stay opaque.
    for (int i = 0; i < 16; ++i)
        texels.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 0x0F1D2B));
    for (const char* name : {"565", "555"}) {
        SCOPED_TRACE(name);
        bring_up(surface_format(name));
        const bool is_565 = std::string(name) == "565";
        auto texture = memory_image(texels, 4);
        auto dest = surface_image(20, 20, 0x5A5A);
        const std::vector<std::uint8_t> pad = padding(*dest);
        // If the rows had no padding, the comparison at the end would pass without checking
        // anything.
        ASSERT_FALSE(pad.empty());
        dest->blit_matrix(texture.get(), 10, 10, Lumo::Matrix3x3(), Rect(0, 0, 20, 20),
                          k_triangles_white, 0, Rect(0, 0, 4, 4), false);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
                // Centred on (10, 10), the 4 x 4 texture covers 8 to 11 on both axes. Pixel (9, 8)
                // must then show texel 1, and everything else must keep 0x5A5A.
                const bool inside = x >= 8 && x < 12 && y >= 8 && y < 12;
                const std::uint32_t t = inside ? texels[(y - 8) * 4 + (x - 8)] : 0;
                const std::uint32_t want = !inside  ? 0x5A5A
                                           : is_565 ? Lumo::pack_565(t)
                                                    : Lumo::pack_555(t);
                EXPECT_EQ(pixel(*dest, x, y), want);
            }
        EXPECT_EQ(padding(*dest), pad);
    }
}

TEST_F(SurfaceRaster16, VertexColouredTrianglesGiveTheOraclesPixels) {
    // The alpha falls from 255 through 0x80 to 0x20 across the corners, so blending with the white
    // target changes from pixel to pixel.
    std::vector<TexVertex> fan(3);
    fan[0].x = 1, fan[0].y = 2, fan[0].color = 0xFFFF0000;
    fan[1].x = 17, fan[1].y = 4, fan[1].color = 0x8000FF00;
    fan[2].x = 5, fan[2].y = 15, fan[2].color = 0x200000FF;
    for (const char* name : {"565", "555"}) {
        SCOPED_TRACE(name);
        bring_up(surface_format(name));
        const std::int32_t format = std::string(name) == "565" ? 0x565 : 0x555;
        for (const Color& color : {k_triangles_white, Color(200, 100, 255, 180)}) {
            auto dest = surface_image(20, 20, 0xFFFF);
            // The oracle on a copy of the surface, from the records the front end makes.
            const bool global = color.m_red != 255 || color.m_green != 255 || color.m_blue != 255 ||
                                color.m_alpha != 255;
            Lumo::RasterFixedVertex records[3];
            for (int i = 0; i < 3; ++i) {
                const std::uint32_t c = fan[i].color;
                // Positions are 16.16 fixed point: 17 becomes 0x110000. The channels, in the order
                // alpha, red, green, blue, are each moved to bits 16 to 23, so 0x8000FF00 gives
                // alpha 0x800000 and green 0xFF0000.
                records[i] = {static_cast<std::int32_t>(fan[i].x * 65536),
                              static_cast<std::int32_t>(fan[i].y * 65536),
                              static_cast<std::int32_t>((c >> 8) & 0xFF0000),
                              static_cast<std::int32_t>(c & 0xFF0000),
                              static_cast<std::int32_t>((c << 8) & 0xFF0000),
                              static_cast<std::int32_t>((c << 16) & 0xFF0000),
                              0,
                              0};
            }
            GuardedSurface expected(format, 20, 20, 1);
            // Must be the same start value as the tested surface, because the colours are blended
            // with what is already there.
            expected.fill(0xFFFF);
            // The record takes alpha first, unlike Color, whose constructor has it last.
            const Lumo::RasterColor record{color.m_alpha, color.m_red, color.m_green, color.m_blue};
            // The code is made of the format, 0x40 for 565 or 0x60 for 555, and 4, or 6 when a
            // colour other than opaque white applies. A white draw on 565 uses 0x44, a tinted one
            // on 555 uses 0x66.
            ASSERT_TRUE(raster_test::reference_draw(
                (format == 0x565 ? 0x40 : 0x60) | (global ? 6 : 4), records, expected.dest(),
                expected.pitch(), Lumo::RasterTexture{}, record));
            dest->draw_triangles(nullptr, fan.data(), 1, Rect(0, 0, 20, 20), color, 0, 0, 0, false);
            EXPECT_EQ(pixels(*dest), expected.pixels());
            // Without this, two untouched surfaces would count as a match.
            EXPECT_NE(pixels(*dest), std::vector<std::uint32_t>(400, 0xFFFF));
        }
    }
}

TEST_F(SurfaceRaster16, A555SurfaceLosesBitFifteenOnlyWhereDrawn) {
    bring_up(surface_format("555"));
    auto texture = memory_image(std::vector<std::uint32_t>(16, 0x80FFFFFF), 4);
    // Bit 15 belongs to no channel in 555, but it is set here so that the test can see which
    // pixels were rewritten.
    auto dest = surface_image(20, 20, 0xFFFF);
    dest->blit_matrix(texture.get(), 10, 10, Lumo::Matrix3x3(), Rect(0, 0, 20, 20),
                      k_triangles_white, 0, Rect(0, 0, 4, 4), false);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // Inside, the three channels of 29 pack to 0x77BD with bit 15 clear. Outside, the full
            // 0xFFFF must survive.
            const bool inside = x >= 8 && x < 12 && y >= 8 && y < 12;
            // White at 128 over white: (255 × 128) >> 8 packs to 15, plus 31 × 15 >> 5.
            EXPECT_EQ(pixel(*dest, x, y), inside ? (29u << 10 | 29u << 5 | 29u) : 0xFFFFu)
                << x << ", " << y;
        }
}

// The renderer on the software device, judged by pixels: culling, render-target blits and their
// profiler scopes, the 3D frame's cursor, triangles kept inside the clip rectangle, and sprites,
// stretched and rotated blits and a textured batch against a small reference of our own.
#include "framework/display/direct3d/renderer_fixture.h"

#include "framework/display/direct3d/RTImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/GraphicsState.h"
#include "framework/graphics/geometry/Matrix3x3.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "zorva/profile/ProfileScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Lumo::Color;
using Lumo::Rect;

// Where the vertex colour is multiplied in, white leaves the texel as it is, so the expected
// pixels are plain source colours.
const Color k_white(255, 255, 255);

// Gives the tests a device that really draws, so they check pixels instead of call lists. The
// tests still call start() themselves, which lets SetUp choose the device kind first.
class SoftwareRendererTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        win::d3d_settings().device_kind = win::D3DDeviceKind::software;
    }
    // A 64 x 64 target, drawn by `draw` between its begin_draw and end_draw, read back.
    std::vector<std::uint32_t> draw_into_target(const std::function<void()>& draw) {
        Lumo::RTImage target;
        target.m_width = 64;
        target.m_height = 64;
        target.begin_draw();
        draw();
        target.end_draw();
        std::vector<std::uint32_t> out(64 * 64);
        // The read happens after end_draw, when the drawing into the target is finished.
        Lumo::Image::Lock lock(&target, Rect(0, 0, 64, 64), Lumo::Image::Lock::k_read);
        // An EXPECT, because gtest's ASSERT works only in functions that return void. On failure
        // the zeroed pixels go back and the caller's own checks fail as well.
        EXPECT_NE(lock.m_bits, nullptr);
        if (!lock.m_bits)
            return out;
        // Copied row by row because m_pitch is the distance between rows in bytes and may be more
        // than the 64 * 4 = 256 bytes that are wanted.
        for (int y = 0; y < 64; ++y)
            std::memcpy(&out[y * 64],
                        reinterpret_cast<const std::uint8_t*>(lock.m_bits) + y * lock.m_pitch,
                        64 * 4);
        return out;
    }
    // The shift binds tighter than the mask, so 0xFF336699 with shift 8 gives 0x66. The result is
    // signed so that the difference of two channels can go below zero.
    static int channel(std::uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFF); }
    // Red, green and blue each within one step.
    static bool near_rgb(std::uint32_t got, std::uint32_t want) {
        // The shifts cover blue, green and red. Alpha, at shift 24, is left out, so callers may
        // pass wanted values with any alpha.
        for (int shift : {0, 8, 16})
            if (std::abs(channel(got, shift) - channel(want, shift)) > 1)
                return false;
        return true;
    }
};

TEST_F(SoftwareRendererTest, OneSidedDrawingCullsOnlyTheNonMirroringTransformedBlit) {
    start();
    Lumo::MemoryImage white(m_host.get());
    fill(white, 8, 8, 0xFFFFFFFF);
    Lumo::GraphicsState one_sided;
    one_sided.m_two_sided = false;
    // Four 8 x 8 draws side by side, starting at x = 0, 10, 20 and 30, all with the one-sided
    // state. The gaps keep one draw from hiding the absence of another.
    const auto pixels = draw_into_target([&] {
        renderer().blit(&white, 0, 0, Rect(0, 0, 8, 8), k_white, 0, &one_sided, false);
        renderer().fill_rect(Rect(10, 0, 8, 8), k_white, 0, &one_sided);
        renderer().blit_mirror(&white, 20, 0, Rect(0, 0, 8, 8), k_white, 0, &one_sided, false);
        renderer().blit_transformed(&white, Rect(0, 0, 64, 64), k_white, 0, Rect(0, 0, 8, 8),
                                    Lumo::Matrix3x3(), false, &one_sided, 30, 0, false);
    });
    // One sample in row 3 of each draw, 3 pixels in from its left edge. The last one, made with an
    // identity matrix, is expected to be culled and so to leave the target at 0.
    const struct {
        int x;
        bool drawn;
    } cases[] = {{3, true}, {13, true}, {23, true}, {33, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(pixels[3 * 64 + c.x] & 0xFFFFFF, c.drawn ? 0xFFFFFFu : 0u);
    }
}

TEST_F(SoftwareRendererTest, RenderTargetBlitsClipAndTheirScopesReachTheProfiler) {
    start();
    // Quadrants: red, green / blue, white.
    std::vector<std::uint32_t> quadrants(20 * 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            quadrants[y * 20 + x] =
                y < 10 ? (x < 10 ? 0xFFFF0000 : 0xFF00FF00) : (x < 10 ? 0xFF0000FF : 0xFFFFFFFF);
    Lumo::MemoryImage source(m_host.get());
    fill(source, 20, 20, quadrants);
    Lumo::RTImage target;
    target.Create(32, 32);
    target.begin_draw();
    // At (-10, -10) the source pixel (10, 10) lands on (0, 0) and (19, 19) on (9, 9), so only the
    // white quadrant is visible. Red at the origin would mean that the destination was clipped
    // without moving the source along with it.
    target.blit(&source, -10, -10, Rect(0, 0, 20, 20), k_white, 0);
    target.end_draw();
    {
        // The lock sits in its own block so that it is released before GetBits and cleanup use the
        // target.
        Lumo::Image::Lock lock(&target, Rect(0, 0, 32, 32), Lumo::Image::Lock::k_read);
        ASSERT_NE(lock.m_bits, nullptr);
        auto at = [&](int x, int y) {
            return reinterpret_cast<const std::uint32_t*>(
                reinterpret_cast<const std::uint8_t*>(lock.m_bits) + y * lock.m_pitch)[x];
        };
        // The lower-right 10 x 10 at (0, 0), the rest still transparent.
        EXPECT_EQ(at(0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(at(9, 9), 0xFFFFFFFFu);
        EXPECT_EQ(at(10, 0), 0u);
        EXPECT_EQ(at(0, 10), 0u);
    }
    // The result is ignored: this call and cleanup are made here so that their profiler scopes
    // exist when the tree is walked below.
    target.GetBits();
    target.cleanup();
    EXPECT_EQ(Lumo::D3DInterface::m_error_text, "");
    // Every scope of the target in the thread's tree, the copy and the lock under do_lock.
    std::set<std::string> names;
    std::set<std::string> under_lock;
    // A std::function because the lambda calls itself and needs a named type for that. It goes
    // depth first and hands each node's name down as the parent of its children; the children of
    // the root get an empty parent.
    std::function<void(const zorva::ProfileNode&, const std::string&)> walk =
        [&](const zorva::ProfileNode& node, const std::string& parent) {
            for (const auto& [name, child] : node.children()) {
                names.insert(name);
                // Takes direct children alone, so a copy or lock scope that ran somewhere else
                // would not satisfy the two under_lock checks.
                if (parent == "RTImage:do_lock")
                    under_lock.insert(name);
                walk(child, name);
            }
        };
    // Checked before the walk dereferences it.
    ASSERT_NE(zorva::this_thread_profile(), nullptr);
    walk(zorva::this_thread_profile()->root(), "");
    for (const char* scope : {"RTImage:Create", "RTImage:begin_draw", "RTImage:end_draw",
                              "RTImage:do_lock", "RTImage:GetBits", "RTImage:cleanup"})
        EXPECT_TRUE(names.count(scope)) << scope;
    EXPECT_TRUE(under_lock.count("RTImage:do_lock:CopyRects"));
    EXPECT_TRUE(under_lock.count("RTImage:do_lock:LockRect"));
}

TEST_F(SoftwareRendererTest, MirroringASubImageLeavesTheParentsDrawnFlag) {
    start();
    Lumo::MemoryImage parent(m_host.get());
    fill(parent, 16, 16, 0xFFFFFFFF);
    // A view of the middle 8 x 8 of the parent, so a draw of the region can be traced to the
    // parent through its m_drawn flag.
    Lumo::Image region;
    region.set_region(&parent, Rect(4, 4, 8, 8));
    Lumo::RTImage target;
    target.Create(16, 16);
    target.begin_draw();
    target.blit_mirror(&region, 0, 0, Rect(0, 0, 8, 8), k_white, 0);
    // The mirrored blit has to come first. After the plain blit the flag is already true and could
    // no longer tell whether mirroring had set it.
    EXPECT_FALSE(parent.m_drawn);
    target.blit(&region, 0, 0, Rect(0, 0, 8, 8), k_white, 0);
    EXPECT_TRUE(parent.m_drawn);
    target.end_draw();
}

TEST_F(SoftwareRendererTest, TheImageCursorIsDrawnIntoTheThreeDFrame) {
    start();
    Lumo::MemoryImage arrow(m_host.get());
    fill(arrow, 4, 4, 0xFFFF0000);
    ASSERT_TRUE(display().set_cursor_image(&arrow));
    display().set_cursor_pos(50, 60);
    ASSERT_TRUE(display().redraw());
    const win::PresentedFrame& frame = win::presented_frame();
    ASSERT_EQ(frame.width, 1024);
    // Centred on the position.
    EXPECT_EQ(frame.pixels[60 * frame.width + 50] & 0xFFFFFF, 0xFF0000u);
    // A 4 x 4 image centred on (50, 60) covers x 48 to 51 and y 58 to 61. This is its first pixel,
    // and (52, 62) below is the first one past the opposite corner.
    EXPECT_EQ(frame.pixels[58 * frame.width + 48] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(frame.pixels[62 * frame.width + 52] & 0xFFFFFF, 0u);
    EXPECT_EQ(frame.pixels[10 * frame.width + 10] & 0xFFFFFF, 0u);
    // Takes the cursor drawer away before the local arrow image is destroyed, since the display
    // belongs to the fixture and outlives this body.
    display().set_cursor_drawer(nullptr);
}

// A triangle far larger than a small clip rectangle, drawn through a drawing context on either
// kind of 3D destination: only the pixels inside the rectangle change, and a draw after it
// reaches the whole destination again.
TEST_F(SoftwareRendererTest, TrianglesThroughTheRendererStayInsideTheClipRectangle) {
    start();
    Lumo::MemoryImage red(m_host.get());
    fill(red, 8, 8, 0xFFFF0000, 8);
    std::vector<Lumo::TexVertex> big(3);
    // A right triangle whose long side runs along x + y = 190. The farthest pixel of a 64 x 64
    // area has x + y = 126, so without clipping the whole area would turn red. The texture is one
    // flat colour, so the texture coordinates can stay at their defaults.
    big[0].x = -10, big[0].y = -10;
    big[1].x = 200, big[1].y = -10;
    big[2].x = -10, big[2].y = 200;
    // Covers x 20 to 35 and y 24 to 35. The rectangle filled afterwards lies wholly outside it, so
    // a clip that was still active would swallow that fill.
    const Rect clip(20, 24, 16, 12);
    const Rect after(48, 48, 8, 8); // filled once the clip is cleared
    // Draws the scene with g; then reads pixel (x, y) of the destination.
    auto draw = [&](Lumo::Graphics& g) {
        g.set_clip_rect(clip);
        g.draw_triangles_tex(&red, big.data(), 1);
        g.clear_clip_rect();
        g.set_color(Color(0, 0, 255));
        g.fill_rect(after);
    };
    // Brings both destinations into one form, so that the same pixel check can run over the target
    // and the screen.
    struct Shown {
        const char* name;
        std::vector<std::uint32_t> pixels; // 0xRRGGBB
        int width;
    };
    std::vector<Shown> shown;
    {
        Lumo::RTImage target;
        target.Create(64, 64);
        target.begin_draw();
        {
            // The context is closed by its block before end_draw finishes the target.
            Lumo::Graphics g(&target);
            draw(g);
        }
        target.end_draw();
        Lumo::Image::Lock lock(&target, Rect(0, 0, 64, 64), Lumo::Image::Lock::k_read);
        ASSERT_NE(lock.m_bits, nullptr);
        Shown s{"triangle_clip_target.png", std::vector<std::uint32_t>(64 * 64), 64};
        // Alpha is masked off, which lets the target and the presented frame be compared with the
        // same wanted colours.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                s.pixels[y * 64 + x] =
                    reinterpret_cast<const std::uint32_t*>(
                        reinterpret_cast<const std::uint8_t*>(lock.m_bits) + y * lock.m_pitch)[x] &
                    0xFFFFFF;
        shown.push_back(std::move(s));
    }
    {
        ASSERT_TRUE(display().m_is_3d);
        Lumo::Graphics g(display().get_screen_image());
        draw(g);
        // The drawing can be read from the presented frame only after redraw has presented it.
        ASSERT_TRUE(display().redraw());
        const win::PresentedFrame& frame = win::presented_frame();
        // Only the top left 64 x 64 pixels of the screen are compared; the two size checks keep
        // the indexing below inside the frame.
        ASSERT_GE(frame.width, 64);
        ASSERT_GE(frame.height, 64);
        Shown s{"triangle_clip_screen.png", std::vector<std::uint32_t>(64 * 64), 64};
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                s.pixels[y * 64 + x] = frame.pixels[y * frame.width + x] & 0xFFFFFF;
        shown.push_back(std::move(s));
    }
    EXPECT_EQ(Lumo::D3DInterface::m_error_text, "");
    std::filesystem::create_directories(LUMO_PICTURES_DIR);
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.name);
        auto picture = ImageLib::Image::create(s.width, s.width);
        ASSERT_TRUE(picture);
        // Alpha was masked off when the pixels were read, so it is set to opaque here or the
        // picture would be fully transparent. The picture is written before the pixels are judged,
        // so a failing run leaves one to look at.
        for (std::size_t i = 0; i < s.pixels.size(); ++i)
            picture->m_bits[i] = 0xFF000000u | s.pixels[i];
        EXPECT_TRUE(ImageLib::write_png(std::string(LUMO_PICTURES_DIR) + "/" + s.name, *picture));
        int wrong = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // The right and bottom edges are exclusive: x = 35 is inside the clip and x = 36
                // must already be untouched.
                const bool in_clip = x >= clip.m_x && x < clip.m_x + clip.m_width &&
                                     y >= clip.m_y && y < clip.m_y + clip.m_height;
                const bool in_after = x >= after.m_x && x < after.m_x + after.m_width &&
                                      y >= after.m_y && y < after.m_y + after.m_height;
                const std::uint32_t want = in_clip ? 0xFF0000u : in_after ? 0x0000FFu : 0u;
                const std::uint32_t got = s.pixels[y * 64 + x];
                // The increment is reached only on a mismatch, so wrong counts all of them while
                // just the first three are printed.
                if (got != want && wrong++ < 3)
                    ADD_FAILURE() << "at (" << x << ", " << y << ") " << std::hex << got << " for "
                                  << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The reference: the blend of the source texel over the destination, straight alpha, per
// channel; the renderer's texel for each destination pixel is worked out by hand per case.
std::uint32_t over(std::uint32_t source, std::uint32_t dest) {
    const std::uint32_t a = source >> 24;
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const std::uint32_t s = source >> shift & 0xFF;
        const std::uint32_t d = dest >> shift & 0xFF;
        // For 0x80FF8000 over 0xFF0000FF, a is 128: red is 255 * 128 / 255 = 128, green 128 * 128
        // / 255 = 64 and blue 255 * 127 / 255 = 127, giving 0x0080407F. Alpha stays 0, which
        // near_rgb ignores.
        out |= ((s * a + d * (255 - a)) / 255) << shift;
    }
    return out;
}

TEST_F(SoftwareRendererTest, DrawsAgreeWithTheReferenceWithinOneStep) {
    start();
    // A 4 x 4 source of distinct opaque colours, and a half-transparent sprite.
    std::vector<std::uint32_t> tiles(16);
    // The column sets red and the row sets green, in steps of 80, with blue fixed. Texel 6 is
    // column 2, row 1: red 160, green 80. Neighbours differ by far more than the tolerance, so a
    // shifted, flipped or filtered sample shows.
    for (int i = 0; i < 16; ++i)
        tiles[i] = 0xFF000000u | static_cast<std::uint32_t>(i % 4 * 80) << 16 |
                   static_cast<std::uint32_t>(i / 4 * 80) << 8 | 0x20;
    Lumo::MemoryImage source(m_host.get());
    // 32-bit textures: a 16-bit one would round the colours before the draw.
    fill(source, 4, 4, tiles, 8);
    Lumo::MemoryImage sprite(m_host.get());
    fill(sprite, 8, 8, 0x80FF8000, 8);
    const std::uint32_t background = 0xFF0000FF;
    // Two triangles over (40, 40)-(56, 56), texel centres on pixel centres, vertex colour grey.
    std::vector<Lumo::TexVertex> quad(6);
    // Two triangles that share the diagonal from (1, 0) to (0, 1). The same unit corners serve as
    // positions, once scaled, and as texture coordinates.
    const float corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
        // Direct3D 8 has its pixel centres at whole coordinates, so an edge at 39.5 lies half a
        // pixel before pixel 40. The square from 39.5 to 55.5 therefore covers exactly pixels 40
        // to 55, and no centre falls on an edge.
        quad[i].x = 39.5f + 16 * corners[i][0];
        quad[i].y = 39.5f + 16 * corners[i][1];
        quad[i].u = corners[i][0];
        quad[i].v = corners[i][1];
        quad[i].color = 0xFF808080;
    }
    // A drawing context's state: without one the stage-0 colour is added, not multiplied.
    Lumo::GraphicsState state;
    // The background has to be filled first, because the half-transparent sprite is blended over
    // it and its wanted colour is worked out from blue.
    const auto pixels = draw_into_target([&] {
        renderer().fill_rect(Rect(0, 0, 64, 64), Color(0, 0, 255), 0, &state);
        renderer().blit(&sprite, 2, 2, Rect(0, 0, 8, 8), k_white, 0, &state, false);
        renderer().blit_stretched(&source, Rect(20, 0, 16, 16), Rect(0, 0, 4, 4),
                                  Rect(0, 0, 64, 64), k_white, 0, true, &state, false);
        // Half a turn about (2, 2), the middle of the 4 x 4 image, puts it back on the same square
        // with both axes reversed: local (0, 0) shows texel (3, 3).
        renderer().blit_rotated(&source, 4, 24, Rect(0, 0, 64, 64), k_white, 0, M_PI, 2, 2,
                                Rect(0, 0, 4, 4), &state);
        renderer().draw_triangles(quad.data(), 2, nullptr, k_white, 0, &source, &state, 0, 0, false,
                                  Lumo::TextureFactors{}, Lumo::TextureFactors{});
    });
    auto texel = [&](int x, int y) { return tiles[static_cast<std::size_t>(y * 4 + x)]; };
    auto grey = [](std::uint32_t p) {
        std::uint32_t out = 0;
        // The vertex colour 0x80 multiplies each channel, so a texel red of 240 becomes 240 * 128
        // / 255 = 120.
        for (int shift : {0, 8, 16})
            out |= ((p >> shift & 0xFF) * 0x80 / 255) << shift;
        return out;
    };
    struct Area {
        const char* name;
        Rect rect;
        std::function<std::uint32_t(int, int)> want; // local position in the area
    };
    // Stretching 4 texels over 16 pixels gives blocks of 4, so local (5, 9) wants texel (1, 2):
    // red 80, green 160. The background patch lies clear of all the other areas and shows that no
    // draw spilled into it.
    const Area areas[] = {
        {"sprite", Rect(2, 2, 8, 8), [&](int, int) { return over(0x80FF8000, background); }},
        {"stretched", Rect(20, 0, 16, 16), [&](int x, int y) { return texel(x / 4, y / 4); }},
        {"rotated half a turn", Rect(4, 24, 4, 4),
         [&](int x, int y) { return texel(3 - x, 3 - y); }},
        {"textured batch", Rect(40, 40, 16, 16),
         [&](int x, int y) { return grey(texel(x / 4, y / 4)); }},
        {"background", Rect(12, 50, 8, 8), [&](int, int) { return background; }},
    };
    for (const Area& area : areas) {
        SCOPED_TRACE(area.name);
        int wrong = 0;
        for (int y = 0; y < area.rect.m_height; ++y)
            for (int x = 0; x < area.rect.m_width; ++x) {
                const std::uint32_t got =
                    pixels[static_cast<std::size_t>((area.rect.m_y + y) * 64 + area.rect.m_x + x)];
                // One step of tolerance allows for rounding, as the reference divides whole
                // numbers and drops the remainder. Mismatches are all counted, but only the first
                // three are printed.
                if (!near_rgb(got, area.want(x, y)) && wrong++ < 3)
                    ADD_FAILURE() << "at (" << x << ", " << y << ") " << std::hex << got << " for "
                                  << area.want(x, y);
            }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace

/*
 * Exercises the stretched blits of an image backed by a DirectDraw surface, plain and mirrored,
 * fast and smooth. A test brings up the display in a named pixel format, makes its images after
 * that, draws a small source with known colours, and then compares pixels or the recorded
 * DirectDraw and Direct3D calls. Together the cases pin down clipping, blend modes, handling of
 * source alpha, and which route a draw takes: hardware copy, direct surface write, memory bits or
 * the 3D renderer.
 */
#include "framework/display/surface_fixture.h"

#include "framework/display/direct3d/D3DInterface.h"

#include <string>
#include <vector>

namespace {

using Lumo::Color;
using Lumo::DDImage;
using Lumo::Rect;

// The neutral colour: full white at alpha 255. The tables below count even alpha 254 as coloured,
// so a change to any channel here would move these draws onto other paths.
const Color k_stretch_white(255, 255, 255, 255);

// Adds to the surface fixture one shared 2 x 2 source in four distinct colours, so that a wrong
// row, column or orientation shows up as a wrong colour.
class SurfaceStretch : public SurfaceTest {
protected:
    // A pixel of a surface that no image may hold any more.
    static std::uint32_t surface_pixel(win::IDirectDrawSurface* surface, int x, int y) {
        // DirectDraw reads dwSize to tell which structure it was given, so it has to be set before
        // Lock.
        win::DDSURFACEDESC desc;
        desc.dwSize = win::k_ddsurfacedesc_size;
        EXPECT_GE(surface->Lock(nullptr, &desc, win::DDLOCK_WAIT, nullptr), 0);
        // lPitch counts bytes and may exceed the width of the pixels, so the row is found on a
        // byte pointer and is cast to the pixel type only afterwards.
        const auto* row = static_cast<const std::uint8_t*>(desc.lpSurface) +
                          static_cast<std::ptrdiff_t>(y) * desc.lPitch;
        // Two depths are told apart: 16 bits, and anything else read as 32.
        const std::uint32_t value = desc.ddpfPixelFormat.dwRGBBitCount == 16
                                        ? reinterpret_cast<const std::uint16_t*>(row)[x]
                                        : reinterpret_cast<const std::uint32_t*>(row)[x];
        surface->Unlock(nullptr);
        return value;
    }
    // A surface image of the quad's colours.
    std::unique_ptr<DDImage> quad_surface() {
        auto image = surface_image(2, 2, 0);
        // The four colours all have alpha 255, so the image has neither transparent nor partly
        // transparent pixels to keep it off a surface.
        image->set_bits(m_quad.data(), 2, 2, true);
        EXPECT_TRUE(image->generate_surface());
        return image;
    }

    // Four opaque colours, left to right, top to bottom.
    const std::vector<std::uint32_t> m_quad = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
};

// Exact pixel doubling: the 4 x 4 target at (1, 1) leaves a border one pixel wide in the 6 x 6
// image, which must stay 0 and so catches a draw that is one pixel too wide or misplaced.
TEST_F(SurfaceStretch, FastTwoByTwoIntoFourByFourDuplicatesEachPixel) {
    bring_up(surface_format("rgb32"));
    auto source = memory_image(m_quad, 2);
    auto dest = surface_image(6, 6, 0);
    dest->blit_stretched(source.get(), Rect(1, 1, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 6, 6),
                         k_stretch_white, 0, true);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            SCOPED_TRACE(::testing::Message() << x << ", " << y);
            // Maps a target pixel back to its source pixel by integer division. For (3, 2) the row
            // is (2 - 1) / 2 = 0 and the column (3 - 1) / 2 = 1, which gives index 1, green.
            const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
            // The white normal blend adds the whole native value: its alpha lands in bits 24-31.
            const std::uint32_t want =
                inside ? m_quad[static_cast<std::size_t>((y - 1) / 2 * 2 + (x - 1) / 2)] : 0;
            EXPECT_EQ(pixel(*dest, x, y), want);
        }
}

// A clip must cut the result without restarting or shifting the steps through the source. The same
// stretch is drawn once whole and once clipped, and the visible part has to match pixel for pixel.
// The sizes, 7 x 5 to 20 x 9, give no whole-number scale, so a wrong starting fraction would be
// seen.
TEST_F(SurfaceStretch, ClippingAwayTheLeftHalfKeepsTheVisibleHalf) {
    bring_up(surface_format("565"));
    std::vector<std::uint32_t> bits;
    // 35 is 7 x 5 pixels. The largest value, 34 * 0x070503, is 0xEEAA66, so no channel carries
    // into the next and alpha stays 255.
    for (int i = 0; i < 35; ++i)
        bits.push_back(0xFF000000 | static_cast<std::uint32_t>(i * 0x070503));
    auto source = memory_image(bits, 7);
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        auto whole = surface_image(24, 12, 0);
        auto half = surface_image(24, 12, 0);
        // The target spans columns 2 to 21. A clip that begins at column 12 therefore removes 10
        // of its 20 columns.
        const Rect to(2, 1, 20, 9);
        // The clip is the one argument that differs between the two images, so any difference in
        // the pixels comes from clipping.
        auto draw = [&](DDImage& d, const Rect& clip) {
            if (mirror)
                d.blit_stretched_mirror(source.get(), to, Rect(0, 0, 7, 5), clip, k_stretch_white,
                                        0, true);
            else
                d.blit_stretched(source.get(), to, Rect(0, 0, 7, 5), clip, k_stretch_white, 0,
                                 true);
        };
        draw(*whole, Rect(0, 0, 24, 12));
        draw(*half, Rect(12, 0, 12, 12));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(pixel(*half, x, y), x < 12 ? 0u : pixel(*whole, x, y)) << x << ", " << y;
    }
}

TEST_F(SurfaceStretch, TheMirrorPutsTheLeftPixelAtTheRightEnd) {
    bring_up(surface_format("rgb32"));
    auto source = memory_image({0xFF102030, 0xFF405060}, 2);
    auto dest = surface_image(4, 1, 0);
    // The last argument asks for the smooth stretch, yet the expected row has no mixed colours:
    // each source pixel fills two whole columns, in reversed order.
    dest->blit_stretched_mirror(source.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1),
                                k_stretch_white, 0, false);
    EXPECT_EQ(pixels(*dest),
              (std::vector<std::uint32_t>{0xFF405060, 0xFF405060, 0xFF102030, 0xFF102030}));
}

TEST_F(SurfaceStretch, TheHardwareCopyOnlyForAPlainSurfaceSource) {
    bring_up(surface_format("565"));
    // The first row meets all the conditions for a hardware copy. Each later row breaks just one
    // of them, so a failure names the condition that was missed.
    const struct {
        const char* what;
        bool surface_source;
        bool partial_alpha;
        Color color;
        std::int32_t mode;
        int blts;
    } cases[] = {
        {"surface image, white, mode 0", true, false, k_stretch_white, 0, 1},
        {"memory image", false, false, k_stretch_white, 0, 0},
        {"partial alpha", true, true, k_stretch_white, 0, 0},
        {"coloured", true, false, Color(255, 255, 255, 254), 0, 0},
        {"additive", true, false, k_stretch_white, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto dest = surface_image(8, 8, 0);
        // Held through the base class so that either kind of source fits the same call.
        std::unique_ptr<Lumo::MemoryImage> source;
        if (c.surface_source) {
            auto image = quad_surface();
            // Read as it stands: the hardware copy does not refresh the flag.
            image->m_has_alpha = c.partial_alpha;
            source = std::move(image);
        } else {
            source = memory_image(m_quad, 2);
        }
        // Cleared after both images exist, so that blits made while preparing them are not
        // counted.
        win::clear_ddraw_calls();
        dest->blit_stretched(source.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 8, 8),
                             c.color, c.mode, true);
        EXPECT_EQ(blt_count(), c.blts);
        // Either way the red quarter is drawn.
        EXPECT_GE(pixel(*dest, 1, 1), 0xE000u);
        // Pixel (6, 6) lies outside the 4 x 4 target though inside the clip, so neither route may
        // touch it. The check on red above is a lower bound, because a software blend may lose a
        // few steps from 0xF800.
        EXPECT_EQ(pixel(*dest, 6, 6), 0u);
    }
}

// DirectDraw refuses a blit to a locked surface, so a copy made while the caller holds a lock has
// to give that lock up and take it again. The caller must get back the same count and a usable
// pointer.
TEST_F(SurfaceStretch, TheHardwareCopyKeepsTheCallersLock) {
    bring_up(surface_format("565"));
    auto dest = surface_image(8, 8, 0);
    auto image = quad_surface();
    ASSERT_TRUE(dest->lock_surface());
    dest->blit_stretched(image.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 8, 8),
                         k_stretch_white, 0, true);
    EXPECT_EQ(dest->m_lock_count, 1);
    ASSERT_NE(dest->m_lock_desc.lpSurface, nullptr);
    // Read through the descriptor after the blit: the pointer must be valid and must show the new
    // red pixel, not the old 0.
    EXPECT_EQ(*static_cast<std::uint16_t*>(dest->m_lock_desc.lpSurface), 0xF800);
    dest->unlock_surface();
    EXPECT_EQ(pixel(*dest, 3, 3), 0xFFFFu);
}

TEST_F(SurfaceStretch, ModeTwoAddsWhenStretchedAndDrawsNothingMirrored) {
    bring_up(surface_format("565"));
    auto source = memory_image({0xFF080808, 0xFF080808}, 2);
    // 0x0841 is red 1, green 2, blue 1 in 565 steps. Doubling gives 2, 4, 2, which packs to
    // 0x1082.
    auto dest = surface_image(4, 2, 0x0841);
    dest->blit_stretched(source.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 2),
                         k_stretch_white, 2, true);
    // The mirrored draw goes to row 1 and the plain one to row 0, so one image shows both results
    // side by side.
    dest->blit_stretched_mirror(source.get(), Rect(0, 1, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 2),
                                k_stretch_white, 2, true);
    // 0x0841 plus 0x0841 (8, 8, 8 in 565) in each channel.
    EXPECT_EQ(pixels(*dest), (std::vector<std::uint32_t>{0x1082, 0x1082, 0x1082, 0x1082, 0x0841,
                                                         0x0841, 0x0841, 0x0841}));
}

TEST_F(SurfaceStretch, FullyTransparentSourcePixelsChangeNothingInAnyBlend) {
    for (const char* format : {"565", "rgb32"}) {
        SCOPED_TRACE(format);
        bring_up(surface_format(format));
        // Two of the colours are white with alpha 0: a blend that added colour without looking at
        // alpha would brighten the target.
        auto source = memory_image({0x00FFFFFF, 0x00000000, 0x00808080, 0x00FFFFFF}, 2);
        // The same colour in both native layouts: 0x40, 0x80, 0xC0 become 8, 32, 24 in 565, which
        // is 0x4418.
        const std::uint32_t d = std::string(format) == "565" ? 0x4418 : 0x4080C0;
        auto dest = surface_image(6, 6, d);
        // Eight draws pile up on one image with no reset between them, so even a loss of one step
        // in a single blend remains visible at the end.
        for (const Color& color : {k_stretch_white, Color(255, 128, 64, 200)})
            for (std::int32_t mode : {0, 1}) {
                dest->blit_stretched(source.get(), Rect(0, 0, 5, 5), Rect(0, 0, 2, 2),
                                     Rect(0, 0, 6, 6), color, mode, true);
                dest->blit_stretched_mirror(source.get(), Rect(1, 0, 5, 6), Rect(0, 0, 2, 2),
                                            Rect(0, 0, 6, 6), color, mode, true);
            }
        EXPECT_EQ(pixels(*dest), std::vector<std::uint32_t>(36, d));
    }
}

TEST_F(SurfaceStretch, OnThirtyTwoBitsOnlyTheWhiteNormalBlendKeepsTheSourceAlpha) {
    bring_up(surface_format("rgb32"));
    auto source = memory_image({0x80FF0000}, 1);
    const struct {
        const char* what;
        Color color;
        std::int32_t mode;
        std::uint32_t top;
    } cases[] = {
        {"white normal", k_stretch_white, 0, 0x80},
        {"coloured normal", Color(255, 255, 255, 254), 0, 0},
        {"white additive", k_stretch_white, 1, 0},
        {"coloured additive", Color(128, 128, 128, 255), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The top byte starts at 0, so whatever is found in bits 24 to 31 afterwards was put there
        // by the draw.
        auto dest = surface_image(2, 2, 0x00000040);
        dest->blit_stretched(source.get(), Rect(0, 0, 2, 2), Rect(0, 0, 1, 1), Rect(0, 0, 2, 2),
                             c.color, c.mode, true);
        EXPECT_EQ(pixel(*dest, 1, 1) >> 24, c.top);
        // Red must have arrived; otherwise a draw that did nothing would pass the rows that expect
        // a top byte of 0.
        EXPECT_NE(pixel(*dest, 1, 1) & 0xFF0000, 0u);
    }
}

TEST_F(SurfaceStretch, SmoothMatchesTheMemoryImagesStretch) {
    bring_up(surface_format("rgb32"));
    auto source = memory_image(m_quad, 2);
    auto dest = surface_image(12, 10, 0xFF102030);
    // The memory image serves as the reference: same background, same arguments, and the pixels
    // must be equal, not just close.
    Lumo::MemoryImage twin(m_host.get());
    const std::vector<std::uint32_t> background(120, 0xFF102030);
    twin.set_bits(background.data(), 12, 10, true);
    const Rect to(1, 2, 9, 7);
    // The target covers columns 1 to 9 and the clip ends after column 7, so the comparison also
    // covers a smooth stretch that is cut on the right.
    const Rect clip(0, 0, 8, 10);
    dest->blit_stretched(source.get(), to, Rect(0, 0, 2, 2), clip, k_stretch_white, 0, false);
    twin.blit_stretched(source.get(), to, Rect(0, 0, 2, 2), clip, k_stretch_white, 0, false);
    EXPECT_EQ(pixels(*dest), std::vector<std::uint32_t>(twin.GetBits(), twin.GetBits() + 120));
    // Smooth: something between the corners' colours.
    EXPECT_NE(pixel(*dest, 4, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(pixel(*dest, 4, 5) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(SurfaceStretch, DestinationFlagsChooseMemoryOnlyForTheSmoothStretch) {
    bring_up(surface_format("565"));
    auto source = memory_image(m_quad, 2);
    // Keyed by one transparent pixel: the surface keeps it as its colour key.
    std::vector<std::uint32_t> keyed(16, 0xFF000000);
    keyed[15] = 0;
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        auto dest = std::make_unique<DDImage>(&display());
        dest->set_bits(keyed.data(), 4, 4, true);
        ASSERT_TRUE(dest->generate_surface());
        ASSERT_TRUE(dest->m_has_trans);
        win::IDirectDrawSurface* surface = dest->m_surface;
        // The smooth draw makes the image let go of its surface. This extra reference keeps the
        // surface readable afterwards and is given back by the Release at the end of the loop.
        surface->AddRef();
        dest->blit_stretched(source.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4),
                             k_stretch_white, 0, fast);
        if (fast) {
            // The fast stretch wrote straight to the surface, so the bits in memory were out of
            // date and are gone.
            EXPECT_EQ(surface_pixel(surface, 0, 0), 0xF800u);
            EXPECT_EQ(dest->m_bits, nullptr);
        } else {
            // Drawn into the bits, which the surface no longer stands for.
            EXPECT_EQ(surface_pixel(surface, 0, 0), 0u);
            EXPECT_EQ(dest->m_surface, nullptr);
            ASSERT_NE(dest->m_bits, nullptr);
            EXPECT_EQ(dest->m_bits[0] & 0xFF0000, 0xFF0000u);
        }
        surface->Release();
    }
    // Partial alpha does not stop the fast stretch either.
    auto dest = surface_image(4, 4, 0);
    // Set by hand after the surface was made, since pixels with real partial alpha would not have
    // been given one.
    dest->m_has_alpha = true;
    dest->blit_stretched(source.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4),
                         k_stretch_white, 0, true);
    EXPECT_EQ(pixel(*dest, 3, 0), 0x07E0u);
}

TEST_F(SurfaceStretch, TheThreeDScreenHandsBothToTheRenderer) {
    bring_up(surface_format("565"));
    Lumo::DDInterface& d = display();
    DDImage* screen = d.get_screen_image();
    auto source = memory_image(m_quad, 2);
    // The flag and the recorder must both be in place before the first draw, as the flag is what
    // sends the screen image's blits to the renderer.
    d.m_is_3d = true;
    start_recording_renderer(d);
    // Fast and additive: one point-filtered quad over the destination, inside the clip.
    screen->blit_stretched(source.get(), Rect(1, 2, 30, 40), Rect(0, 0, 2, 2), Rect(0, 0, 50, 50),
                           k_stretch_white, 1, true);
    EXPECT_EQ(win::d3d_call_texts("DrawPrimitiveUP"),
              std::vector<std::string>{"DrawPrimitiveUP TRIANGLESTRIP 2 40"});
    const auto blends = win::d3d_call_texts("SetRenderState DESTBLEND");
    ASSERT_FALSE(blends.empty());
    // In Direct3D, destination blend 2 is ONE: the target is kept whole and the source is added to
    // it.
    EXPECT_EQ(blends.back(), "SetRenderState DESTBLEND 2");
    EXPECT_TRUE(win::d3d_call_texts("SetTextureStageState 0 MINFILTER 2").empty());
    ASSERT_EQ(win::d3d_draws().size(), 1u);
    auto quad = vertices_of(win::d3d_draws()[0]);
    ASSERT_EQ(quad.size(), 4u);
    // Corners sit half a pixel up and left of the rectangle. The target (1, 2, 30, 40) runs from 1
    // - 0.5 = 0.5 to 1 + 30 - 0.5 = 30.5 across, and from 1.5 to 41.5 down.
    EXPECT_FLOAT_EQ(quad[0].x, 0.5f);
    EXPECT_FLOAT_EQ(quad[0].y, 1.5f);
    EXPECT_FLOAT_EQ(quad[3].x, 30.5f);
    EXPECT_FLOAT_EQ(quad[3].y, 41.5f);
    // Smooth and mirrored: the source's one column, its left edge at the right, filtered.
    win::clear_d3d_calls();
    screen->blit_stretched_mirror(source.get(), Rect(1, 2, 30, 40), Rect(1, 0, 1, 2),
                                  Rect(0, 0, 50, 50), k_stretch_white, 0, false);
    d.m_is_3d = false;
    const auto filters = win::d3d_call_texts("SetTextureStageState 0 MINFILTER");
    ASSERT_FALSE(filters.empty());
    EXPECT_EQ(filters.back(), "SetTextureStageState 0 MINFILTER 2");
    ASSERT_EQ(win::d3d_draws().size(), 1u);
    quad = vertices_of(win::d3d_draws()[0]);
    ASSERT_EQ(quad.size(), 4u);
    // Mirroring swaps the x positions and leaves the texture coordinates in order: the first
    // vertex still has the source's left edge but sits at the right. Its u is 1 / w and the last
    // one's 2 / w, so the ratio of 2 holds for any texture width w.
    EXPECT_FLOAT_EQ(quad[0].x, 30.5f);
    EXPECT_FLOAT_EQ(quad[3].x, 0.5f);
    EXPECT_FLOAT_EQ(quad[3].y, 41.5f);
    // Source column 1 to 2 of the texture.
    EXPECT_FLOAT_EQ(quad[3].u, 2 * quad[0].u);
}

} // namespace

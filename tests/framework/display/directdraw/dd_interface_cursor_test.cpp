/*
 * Checks a cursor that the display paints into DirectDraw surfaces itself. A drawer or an image
 * supplies the picture, and the display keeps a saved copy of the 64 x 64 area around the cursor
 * point so that it can put the background back. The cases compare raw pixels and the exact
 * rectangles of the recorded Blt calls. The call log is cleared just before a measured step,
 * because init and earlier moves record calls too.
 */
#include "framework/display/display_fixture.h"

#include "framework/display/directdraw/CursorDrawer.h"
#include "framework/graphics/drawing/Graphics.h"

#include <string>
#include <vector>

namespace {

using namespace win;
using Lumo::Color;

// Paints a solid 20 x 20 square centred on the cursor point and counts its calls.
class SquareDrawer : public Lumo::BaseCursorDrawer {
public:
    void update(float seconds) override { m_updates.push_back(seconds); }
    void draw(Lumo::Graphics* g, std::int32_t x, std::int32_t y) override {
        ++m_draws;
        g->set_color(Color(255, 0, 255));
        // The square covers x - 10 to x + 9, so a cursor at 300 paints columns 290 to 309. The
        // pixel checks below rely on these edges.
        g->fill_rect(x - 10, y - 10, 20, 20);
    }
    int m_draws = 0;
    std::vector<float> m_updates;
};

// A surface's pixels as 0xAARRGGBB-independent raw words, row by row.
std::vector<std::uint32_t> raw_pixels(IDirectDrawSurface* surface) {
    DDSURFACEDESC desc;
    desc.dwSize = k_ddsurfacedesc_size;
    std::vector<std::uint32_t> all;
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) < 0)
        return all;
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        // Rows are stepped by lPitch in bytes, which may exceed the pixel width. The padding is
        // dropped, so pixel x, y sits at y * width + x in the result.
        const auto* row = static_cast<const std::uint8_t*>(desc.lpSurface) + y * desc.lPitch;
        for (DWORD x = 0; x < desc.dwWidth; ++x)
            all.push_back(desc.ddpfPixelFormat.dwRGBBitCount == 16
                              ? reinterpret_cast<const std::uint16_t*>(row)[x]
                              : reinterpret_cast<const std::uint32_t*>(row)[x]);
    }
    surface->Unlock(nullptr);
    return all;
}

// Fills a surface with a pattern that no two neighbouring pixels share.
void paint_pattern(IDirectDrawSurface* surface) {
    // Writes 32-bit pixels, so the surface must have that depth. Neighbours differ by 7 across and
    // 131 down, which makes a restore that is off by one pixel show up.
    DDSURFACEDESC desc;
    desc.dwSize = k_ddsurfacedesc_size;
    ASSERT_GE(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), 0);
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        auto* row = static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch;
        for (DWORD x = 0; x < desc.dwWidth; ++x)
            reinterpret_cast<std::uint32_t*>(row)[x] = (x * 7 + y * 131) & 0x00FFFFFF;
    }
    surface->Unlock(nullptr);
}

class SoftwareCursor : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The padding has to be in place before init creates the surfaces. Rows then take more
        // bytes than their pixels need, so stepping by width instead of pitch gives wrong pixels.
        desktop().pitch_padding = 8;
        ASSERT_EQ(init(), 0);
        m_drawer = std::make_shared<SquareDrawer>();
    }
    IDirectDrawSurface* primary() { return display().m_primary_surface; }
    // The primary's pixel at a client position of the window (client origin 100, 50).
    std::uint32_t screen_at(int x, int y) {
        const std::vector<std::uint32_t> all = raw_pixels(primary());
        return all[static_cast<std::size_t>(y + 50) * desktop().width + x + 100];
    }
    static std::vector<std::string> blts() {
        std::vector<std::string> details;
        for (const DDrawCall& call : ddraw_calls())
            if (call.name == "IDirectDrawSurface::Blt")
                details.push_back(call.detail);
        return details;
    }
    std::shared_ptr<SquareDrawer> m_drawer;
};

// Opaque magenta as a 32-bit fill writes it (no rounding term: 254).
const std::uint32_t k_magenta = 0xFE00FE;

TEST_F(SoftwareCursor, DrawMoveAndEraseLeaveNoTrace) {
    paint_pattern(primary());
    const std::vector<std::uint32_t> original = raw_pixels(primary());
    EXPECT_TRUE(display().set_cursor_drawer(m_drawer));
    EXPECT_FALSE(display().set_cursor_drawer(m_drawer));
    display().set_cursor_pos(300, 200);
    EXPECT_TRUE(display().m_cursor_drawn);
    EXPECT_EQ(screen_at(300, 200), k_magenta);
    // One pixel diagonally outside the square's corner at 290, 190, so it keeps the pattern.
    // Client 289, 189 is screen 389, 239.
    EXPECT_EQ(screen_at(289, 189), original[239 * desktop().width + 389]);

    // By 10: the areas overlap in 54 x 64, copied from the old area into the new one.
    clear_ddraw_calls();
    display().set_cursor_pos(310, 200);
    const std::vector<std::string> moved = blts();
    ASSERT_EQ(moved.size(), 5u);
    // The old area starts at x 268 and the new one at 278, both 64 wide, so they share 278 to 332.
    // That is 10 to 64 of the old copy and 0 to 54 of the new. Taking this part from the saved
    // copy keeps the old square out of the new background.
    EXPECT_EQ(moved[1], "system 0,0-54,64 <- system 10,0-64,64");
    EXPECT_EQ(screen_at(310, 200), k_magenta);
    EXPECT_EQ(screen_at(291, 200), original[250 * desktop().width + 391]); // the old square's left
    EXPECT_EQ(screen_at(300, 200), k_magenta);

    // By more than 64: no overlap step.
    clear_ddraw_calls();
    display().set_cursor_pos(400, 300);
    EXPECT_EQ(blts().size(), 4u);
    EXPECT_EQ(screen_at(400, 300), k_magenta);

    display().erase_cursor(primary(), true);
    EXPECT_FALSE(display().m_cursor_drawn);
    EXPECT_EQ(raw_pixels(primary()), original);
}

TEST_F(SoftwareCursor, AtTheCornerOnlyTheVisibleQuarterIsSavedAndDrawn) {
    display().set_cursor_drawer(m_drawer);
    clear_ddraw_calls();
    display().set_cursor_pos(0, 0);
    const std::vector<std::string> drawn = blts();
    // The area runs from -32 to 32 on both axes. Clipping to the client leaves 0 to 32, which is
    // 32 to 64 within the area, so the same quarter appears in all three steps.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], "system 32,32-64,64 <- primary 100,50-132,82"); // save
    EXPECT_EQ(drawn[1], "system 32,32-64,64 <- system 32,32-64,64");    // compose
    EXPECT_EQ(drawn[2], "primary 100,50-132,82 <- system 32,32-64,64"); // show
    EXPECT_EQ(screen_at(5, 5), k_magenta);
    EXPECT_EQ(screen_at(10, 10), 0u);
}

TEST_F(SoftwareCursor, AFailedSaveIsRetriedClippedToTheScreen) {
    // The desktop size must be set before init, so the fixture is taken down and set up again.
    // Calling the base SetUp leaves out the init in this class's version and keeps the m_drawer
    // already made.
    TearDown();
    DisplayTest::SetUp();
    desktop().width = 1100;
    desktop().height = 800;
    ASSERT_EQ(init(), 0);
    display().set_cursor_drawer(m_drawer);
    clear_ddraw_calls();
    display().set_cursor_pos(1020, 760);
    const std::vector<std::string> drawn = blts();
    ASSERT_GE(drawn.size(), 2u);
    // The window reaches 1124, 818 on a desktop of 1100 x 800. The area is first cut to the
    // client, 36 x 40, which still crosses the screen's edge and fails. The retry keeps 1100 -
    // 1088 = 12 by 800 - 778 = 22.
    EXPECT_EQ(drawn[0], "system 0,0-36,40 <- primary 1088,778-1124,818");
    EXPECT_EQ(drawn[1], "system 0,0-12,22 <- primary 1088,778-1100,800");
    EXPECT_TRUE(display().m_cursor_drawn);
    // When the retry fails too, the cursor counts as not drawn.
    display().erase_cursor(primary(), true);
    fail_ddraw_call("IDirectDrawSurface::Blt", DDERR_SURFACELOST, 2);
    display().m_cursor_drawn_x = 500;
    display().draw_cursor(primary(), true);
    EXPECT_FALSE(display().m_cursor_drawn);
}

TEST_F(SoftwareCursor, DuringAPresentPositionsAreOnlyStored) {
    display().set_cursor_drawer(m_drawer);
    // With this flag set, set_cursor_pos stores the position and issues no Blt; the next redraw
    // draws the cursor there.
    display().m_in_redraw = true;
    clear_ddraw_calls();
    display().set_cursor_pos(50, 60);
    EXPECT_TRUE(blts().empty());
    EXPECT_EQ(display().m_cursor_x, 50);
    display().m_in_redraw = false;
    ASSERT_TRUE(display().redraw());
    const PresentedFrame& frame = presented_frame();
    EXPECT_EQ(frame.pixels[60 * frame.width + 50], 0xFFFE00FEu);
    // The frame itself is clean again, the cursor stays on the screen.
    EXPECT_TRUE(display().m_cursor_drawn);
    const std::vector<std::uint32_t> drawn = raw_pixels(display().m_draw_surface);
    EXPECT_EQ(drawn[60 * 1024 + 50], 0u);
}

TEST_F(SoftwareCursor, NoImageDrawsNothingWhileTheAreasFollow) {
    paint_pattern(primary());
    const std::vector<std::uint32_t> original = raw_pixels(primary());
    EXPECT_TRUE(display().set_cursor_image(nullptr));
    EXPECT_TRUE(display().set_cursor_image(nullptr));
    clear_ddraw_calls();
    display().set_cursor_pos(300, 200);
    display().set_cursor_pos(320, 210);
    // The first position saves, composes and shows with 3 blits. The second is only 20, 10 away,
    // so the areas overlap and the move takes 5.
    EXPECT_EQ(blts().size(), 3u + 5u);
    EXPECT_EQ(raw_pixels(primary()), original);
}

TEST_F(SoftwareCursor, AnImageCursorIsCentredOnThePoint) {
    auto image = std::make_unique<Lumo::DDImage>(&display());
    const std::vector<std::uint32_t> bits(9, 0xFF00FF00);
    image->set_bits(bits.data(), 3, 3, true);
    display().set_cursor_image(image.get());
    display().set_cursor_pos(200, 100);
    // The 3 x 3 image covers 199 to 201 across and 99 to 101 down, so both corners are green and
    // column 202 is not.
    EXPECT_EQ(screen_at(199, 99) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(screen_at(201, 101) & 0xFFFFFF, 0x00FF00u);
    EXPECT_NE(screen_at(202, 100) & 0xFFFFFF, 0x00FF00u);
    // The image belongs to this test and the display is given a bare pointer, so the cursor is
    // erased and the image detached before the image is destroyed.
    display().erase_cursor(primary(), true);
    display().set_cursor_image(nullptr);
}

TEST_F(SoftwareCursor, EraseRestoresWhatTheSaveTookWithAnOffsetPresentation) {
    paint_pattern(primary());
    const std::vector<std::uint32_t> original = raw_pixels(primary());
    // The area spans 175 - 32 = 143 to 207 and so straddles the offset of 170. The save and the
    // erase must clip and shift alike, or some of the pattern would stay changed.
    display().m_presentation_rect = Lumo::Rect(170, 0, 1024, 768);
    display().set_cursor_drawer(m_drawer);
    display().set_cursor_pos(175, 100);
    display().erase_cursor(primary(), true);
    EXPECT_EQ(raw_pixels(primary()), original);
}

TEST_F(SoftwareCursor, ThePresentPathsDrawAndErase) {
    display().set_cursor_drawer(m_drawer);
    // Written directly, because set_cursor_pos would already draw the cursor before the present.
    display().m_cursor_x = 300;
    display().m_cursor_y = 200;
    // Windowed, frame in system memory: drawn into the frame, erased from it after the blit.
    clear_ddraw_calls();
    ASSERT_TRUE(display().redraw());
    // The background is saved from the frame, the frame is copied with the cursor in it, and the
    // background is put back. There is no compose blit, as the drawer paints into the frame
    // itself.
    EXPECT_EQ(blts(), (std::vector<std::string>{
                          "system 0,0-64,64 <- system 268,168-332,232",
                          "primary 100,50-1124,818 <- system 0,0-1024,768",
                          "system 268,168-332,232 <- system 0,0-64,64",
                      }));
    EXPECT_TRUE(display().m_cursor_drawn);
    // Full screen, flipping: composed onto the back buffer in screen coordinates (the window
    // still lies at 100, 50), then flipped.
    TearDown();
    DisplayTest::SetUp();
    ASSERT_EQ(init(false), 0);
    display().set_cursor_drawer(m_drawer);
    display().m_cursor_x = 300;
    display().m_cursor_y = 200;
    clear_ddraw_calls();
    ASSERT_TRUE(display().redraw());
    EXPECT_EQ(ddraw_call_names("IDirectDrawSurface::Flip").size(), 1u);
    // The cursor's rectangle is the client area at 268, 168 moved by 100, 50. No restoring blit
    // follows, since a present starts by copying the full frame over the back buffer.
    EXPECT_EQ(blts(), (std::vector<std::string>{
                          "backbuffer 100,50-1124,818 <- system 0,0-1024,768",
                          "system 0,0-64,64 <- backbuffer 368,218-432,282",
                          "system 0,0-64,64 <- system 0,0-64,64",
                          "backbuffer 368,218-432,282 <- system 0,0-64,64",
                      }));
    // Full screen without flipping: only the frame is copied.
    m_host->m_page_flip = false;
    clear_ddraw_calls();
    ASSERT_TRUE(display().redraw());
    EXPECT_EQ(blts(), (std::vector<std::string>{"primary 100,50-1124,818 <- system 0,0-1024,768"}));
}

TEST_F(SoftwareCursor, TheTickReachesTheDrawersUpdate) {
    // The application layer's fixed-step tick, as it will call the display.
    auto tick = [&](std::uint32_t step_ms) {
        if (auto drawer = display().get_cursor_drawer())
            drawer->update(static_cast<float>(step_ms) / 1000.0f);
    };
    // No drawer is set yet, so this tick reaches nobody and m_updates ends with two entries, not
    // three.
    tick(10);
    display().set_cursor_drawer(m_drawer);
    tick(10);
    tick(25);
    EXPECT_EQ(m_drawer->m_updates, (std::vector<float>{0.01f, 0.025f}));
    EXPECT_EQ(m_drawer->m_draws, 0);
}

} // namespace

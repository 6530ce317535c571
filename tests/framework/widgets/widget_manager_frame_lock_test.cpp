/*
 * Checks that drawing a frame takes one DirectDraw lock on the screen image for the whole frame.
 * Widgets that fill rectangles are drawn through draw_screen, and the recorded DirectDraw calls
 * are then counted together with the image's own lock count. A lock that fails and a target in
 * plain memory are covered as well.
 */
#include "framework/display/display_fixture.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace win;

// A widget that fills itself and notes the screen's lock count while it draws.
class FillWidget : public Lumo::Widget {
public:
    explicit FillWidget(std::function<void()> on_draw) : m_on_draw(std::move(on_draw)) {
        m_width = 10;
        m_height = 10;
    }
    // The callback runs before the first fill, so a lock count it reads comes from the frame and
    // not from a fill. Two fills per widget give a lock taken per operation the chance to show up
    // as extra calls.
    void draw(Lumo::Graphics* g) override {
        m_on_draw();
        g->set_color(Lumo::Color(255, 255, 255));
        g->fill_rect(0, 0, 5, 5);
        g->fill_rect(5, 5, 5, 5);
    }
    std::function<void()> m_on_draw;
};

class FrameLock : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(init(), 0);
        m_manager = std::make_unique<Lumo::WidgetManager>(m_host.get());
    }
    // The manager goes first because it holds bare pointers to the widgets, and the display it
    // draws to goes last.
    void TearDown() override {
        m_manager->remove_all_widgets(false, true);
        m_manager.reset();
        m_widgets.clear();
        DisplayTest::TearDown();
    }
    void add_widget(std::function<void()> on_draw) {
        m_widgets.push_back(std::make_unique<FillWidget>(std::move(on_draw)));
        m_manager->add_widget(m_widgets.back().get());
        // draw_screen skips clean widgets, so without the mark there might be nothing to draw.
        m_widgets.back()->mark_dirty();
    }
    std::unique_ptr<Lumo::WidgetManager> m_manager;
    std::vector<std::unique_ptr<FillWidget>> m_widgets;
};

TEST_F(FrameLock, TheScreenIsLockedOnceForTheWholeFrame) {
    Lumo::DDImage* screen = display().get_screen_image();
    m_manager->m_image = screen;
    std::vector<int> counts;
    add_widget([&] { counts.push_back(screen->m_lock_count); });
    add_widget([&] { counts.push_back(screen->m_lock_count); });
    // Drops the calls made during setup, so the counts below belong to the one frame.
    clear_ddraw_calls();
    EXPECT_TRUE(m_manager->draw_screen());
    EXPECT_EQ(counts, (std::vector<int>{1, 1}));
    EXPECT_EQ(ddraw_call_names("IDirectDrawSurface::Lock").size(), 1u);
    EXPECT_EQ(ddraw_call_names("IDirectDrawSurface::Unlock").size(), 1u);
    EXPECT_EQ(screen->m_lock_count, 0);
    m_manager->m_image = nullptr;
}

TEST_F(FrameLock, AFailedLockIsNotUnlocked) {
    Lumo::DDImage* screen = display().get_screen_image();
    m_manager->m_image = screen;
    add_widget([] {});
    fail_ddraw_call_always("IDirectDrawSurface::Lock", DDERR_SURFACELOST);
    clear_ddraw_calls();
    // The frame still counts as drawn when the lock fails, but an Unlock without a matching Lock
    // must not be sent.
    EXPECT_TRUE(m_manager->draw_screen());
    fail_ddraw_call("IDirectDrawSurface::Lock", 0, 0);
    EXPECT_TRUE(ddraw_call_names("IDirectDrawSurface::Unlock").empty());
    EXPECT_EQ(screen->m_lock_count, 0);
    m_manager->m_image = nullptr;
}

TEST_F(FrameLock, AMemoryImageTakesNoLock) {
    Lumo::MemoryImage image(m_host.get());
    image.Create(20, 20);
    m_manager->m_image = &image;
    add_widget([] {});
    clear_ddraw_calls();
    EXPECT_TRUE(m_manager->draw_screen());
    EXPECT_TRUE(ddraw_call_names("IDirectDrawSurface::Lock").empty());
    // The image is a local and dies at the end of this test, before TearDown uses the manager
    // again, so the manager must let go of it.
    m_manager->m_image = nullptr;
}

} // namespace

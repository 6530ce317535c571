// The debug overlays on a fake performance counter with a font that notes what it is asked to
// draw, and their place on the screen in the drawing pass.
#include "framework/app/display_app_fixture.h"

#include "framework/app/loop_state.h"
#include "framework/app/overlay_state.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/services/text/strings.h"
#include "framework/services/timing/Profiler.h"
#include "framework/services/timing/counters.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/system_font.h"
#include "platform/fs/path_resolver.h"
#include "platform/sys/clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct DrawnText {
    int x;
    int y;
    std::string text;
    std::uint32_t colour;
};

std::vector<DrawnText> g_drawn;
std::vector<std::pair<std::wstring, int>> g_fonts_made; // face and size
std::int64_t g_counter_ms = 0;

// Ascent 10, height 12; notes each text with its baseline and colour.
class NotingFont : public Lumo::Font {
public:
    NotingFont() {
        m_ascent = 10;
        m_height = 12;
    }
    void draw_string(Lumo::Graphics*, std::int32_t x, std::int32_t y, const std::wstring& text,
                     const Lumo::Color& color, const Lumo::Rect&) override {
        g_drawn.push_back({x, y, Lumo::wstring_to_string(text), color.to_argb()});
    }
    Lumo::Font* duplicate() override { return new NotingFont(*this); }
};

class OverlayBoxWidget : public Lumo::Widget {
public:
    void draw(Lumo::Graphics* g) override {
        m_nesting_seen = Lumo::Profiler::nesting();
        if (!m_triangles.empty()) {
            count_triangles(m_triangles.front());
            m_triangles.erase(m_triangles.begin());
        }
        // A room: wall, floor, a window and a chest, none of them black.
        const int floor_y = m_height * 2 / 3;
        g->set_color(Lumo::Color(200, 60, 40));
        g->fill_rect(0, 0, m_width, floor_y);
        g->set_color(Lumo::Color(120, 80, 40));
        g->fill_rect(0, floor_y, m_width, m_height - floor_y);
        g->set_color(Lumo::Color(240, 220, 120));
        g->fill_rect(m_width / 8, m_height / 8, m_width / 4, m_height / 4);
        g->set_color(Lumo::Color(40, 60, 140));
        g->fill_rect(m_width / 2, floor_y - m_height / 8, m_width / 6, m_height / 6);
    }
    // The renderer's counting, as the 3D statistics see it.
    static void count_triangles(int count) { Lumo::g_app->m_frame_triangles += count; }
    std::vector<int> m_triangles; // counted by the next draws
    int m_nesting_seen = -1;
};

class OverlayTest : public lumo_test::DisplayAppTest {
protected:
    void SetUp() override {
        DisplayAppTest::SetUp();
        g_drawn.clear();
        g_fonts_made.clear();
        g_counter_ms = 1000000;
        Lumo::set_counter_source({[](std::int64_t& value) {
                                      value = g_counter_ms;
                                      return true;
                                  },
                                  [](std::int64_t& value) {
                                      value = 1000;
                                      return true;
                                  },
                                  {}});
        Lumo::set_system_font_maker(
            [](const std::wstring& face, int size, int, bool, bool, bool) -> Lumo::Font* {
                g_fonts_made.emplace_back(face, size);
                return new NotingFont;
            });
        Lumo::loop_state().display_lost = false;
        Lumo::loop_state().idle_suspended = false;
        m_app = std::make_unique<Lumo::LumoAppBase>();
        m_app->m_want_3d = want_3d();
        m_app->init();
        ASSERT_NE(m_app->m_display, nullptr);
    }
    void TearDown() override {
        if (m_app && m_box)
            m_app->m_widget_manager->remove_widget(m_box.get());
        m_app.reset();
        m_box.reset();
        Lumo::set_system_font_maker(nullptr);
        Lumo::set_counter_source({});
        DisplayAppTest::TearDown();
    }
    // The texts of the last redraw.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const DrawnText& drawn : g_drawn)
            out.push_back(drawn.text);
        return out;
    }
    // Turns the overlay on as the developer key does and takes the first redraw.
    void switch_on() {
        m_app->m_show_fps = true;
        m_app->restart_fps_overlay();
        m_app->draw_fps_overlay();
    }
    virtual bool want_3d() const { return false; }

public:
    // Everything dirty and a present due: the pass draws and presents.
    static void prepare_present(Lumo::LumoAppBase& app) {
        app.m_widget_manager->mark_all_dirty();
        app.m_force_draw = true;
        app.m_next_draw_time = win::timeGetTime();
    }
    bool draw_frame() {
        prepare_present(*m_app);
        return m_app->draw_dirty();
    }
    OverlayBoxWidget& add_screen_box() {
        m_box = std::make_unique<OverlayBoxWidget>();
        m_box->resize(0, 0, m_app->m_width, m_app->m_height);
        m_app->m_widget_manager->add_widget(m_box.get());
        return *m_box;
    }

    std::unique_ptr<Lumo::LumoAppBase> m_app;
    std::unique_ptr<OverlayBoxWidget> m_box;
};

TEST_F(OverlayTest, TheFrameRateReadsZeroFirstAndThenTheRoundedFramesOfTheSecond) {
    switch_on();
    ASSERT_EQ(g_drawn.size(), 7u);
    EXPECT_EQ(g_drawn[0].text, "FPS: 0");
    EXPECT_EQ(g_fonts_made.front(), std::make_pair(std::wstring(L"Tahoma"), 8));

    // 31 frames in 1.5 s: 20.67 to the nearest whole number. Before the second is up the image
    // keeps its content.
    g_drawn.clear();
    for (int frame = 1; frame <= 30; ++frame) {
        g_counter_ms += 33;
        m_app->draw_fps_overlay();
    }
    EXPECT_TRUE(g_drawn.empty());
    g_counter_ms += 510;
    m_app->draw_fps_overlay();
    ASSERT_FALSE(g_drawn.empty());
    EXPECT_EQ(g_drawn[0].text, "FPS: 21");

    // The count starts again: 10 frames in exactly one second.
    g_drawn.clear();
    for (int frame = 0; frame < 10; ++frame) {
        g_counter_ms += 100;
        m_app->draw_fps_overlay();
    }
    ASSERT_FALSE(g_drawn.empty());
    EXPECT_EQ(g_drawn[0].text, "FPS: 10");

    // A new image is drawn at once, as after switching on.
    delete m_app->m_fps_overlay_image;
    m_app->m_fps_overlay_image = nullptr;
    g_drawn.clear();
    g_counter_ms += 10;
    m_app->draw_fps_overlay();
    ASSERT_FALSE(g_drawn.empty());
    EXPECT_EQ(g_drawn[0].text, "FPS: 0");
}

TEST_F(OverlayTest, TheStatisticsLinesShowThePeaksOnTheirBaselinesInWhite) {
    // The sound manager's 32 instances are all free.
    switch_on();
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"FPS: 0", "n_triangles: 0", "n_texles: 0", "n_pixels: 0",
                                        "n_dp: 0", "c(a, p, f): 32, 0, 32", "snds: 0/ 256"}));
    for (std::size_t k = 0; k < g_drawn.size(); ++k) {
        EXPECT_EQ(g_drawn[k].x, 2);
        EXPECT_EQ(g_drawn[k].y, k == 0 ? 10 : 10 + static_cast<int>(k) * 12 + 4);
        EXPECT_EQ(g_drawn[k].colour, 0xFFFFFFFFu);
    }

    m_app->m_peak_triangles = 1234;
    m_app->m_peak_texels = 55.9f;
    m_app->m_peak_pixels = 7.2f;
    m_app->m_peak_draw_calls = 9;
    g_drawn.clear();
    m_app->restart_fps_overlay();
    m_app->draw_fps_overlay();
    EXPECT_EQ(texts(), (std::vector<std::string>{"FPS: 0", "n_triangles: 1234", "n_texles: 55",
                                                 "n_pixels: 7", "n_dp: 9", "c(a, p, f): 32, 0, 32",
                                                 "snds: 0/ 256"}));

    // The image is black where nothing is written (the noting font writes nothing).
    Lumo::DDImage* image = m_app->m_fps_overlay_image;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetBits()[0] & 0xFFFFFFu, 0u);
    EXPECT_EQ(image->GetBits()[image->pixel_count() - 1] & 0xFFFFFFu, 0u);
}

TEST_F(OverlayTest, TheDrawingPassShowsTheLargestTriangleCountOfTheLastFrames) {
    OverlayBoxWidget& box = add_screen_box();
    box.m_triangles = {5, 40, 7};
    m_app->m_show_fps = true;
    m_app->restart_fps_overlay();
    for (int frame = 0; frame < 4; ++frame)
        draw_frame();
    g_drawn.clear();
    g_counter_ms += 1000;
    m_app->draw_dirty();
    ASSERT_GE(g_drawn.size(), 2u);
    EXPECT_EQ(g_drawn[1].text, "n_triangles: 40");
}

TEST_F(OverlayTest, TheStatisticsImageKeepsTheSizeOfTheOverlayThatMadeIt) {
    struct Row {
        int first_kind;
        int width;
        int height;
    };
    for (const Row& row : {Row{0, 150, 6 * 16}, Row{1, 50, 16}}) {
        SCOPED_TRACE(row.first_kind);
        delete m_app->m_fps_overlay_image;
        m_app->m_fps_overlay_image = nullptr;
        for (int kind : {row.first_kind, 1 - row.first_kind}) {
            if (kind == 0)
                switch_on();
            else
                m_app->draw_mouse_overlay(3, 4);
            ASSERT_NE(m_app->m_fps_overlay_image, nullptr);
            EXPECT_EQ(m_app->m_fps_overlay_image->get_width(), row.width);
            EXPECT_EQ(m_app->m_fps_overlay_image->get_height(), row.height);
        }
    }
}

TEST_F(OverlayTest, TheMouseOverlayWritesThePositionOnEveryCall) {
    for (auto [x, y] : {std::pair{12, 34}, std::pair{12, 34}, std::pair{-5, 700}}) {
        g_drawn.clear();
        m_app->draw_mouse_overlay(x, y);
        ASSERT_EQ(g_drawn.size(), 1u);
        EXPECT_EQ(g_drawn[0].text, std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(g_drawn[0].x, 2);
        EXPECT_EQ(g_drawn[0].y, 10);
    }
}

TEST_F(OverlayTest, TheDemoOverlayShowsTheTimeLeftOncePerSecondOfPlay) {
    m_app->m_update_count = 500;
    m_app->m_demo_length = 6500; // 6000 updates of 10 ms
    m_app->m_frame_time = 10;
    m_app->draw_demo_overlay();
    ASSERT_EQ(texts(), std::vector<std::string>{"00:01:00"});
    ASSERT_NE(m_app->m_demo_overlay_image, nullptr);
    EXPECT_EQ(m_app->m_demo_overlay_image->get_width(), 50);
    EXPECT_EQ(m_app->m_demo_overlay_image->get_height(), 16);

    // At twice the speed the next redraw is due after half a second.
    m_app->m_update_multiplier = 2.0;
    m_app->m_demo_length = 500 + 100 * 3600 + 5;
    g_drawn.clear();
    win::Sleep(400);
    m_app->draw_demo_overlay();
    EXPECT_TRUE(g_drawn.empty());
    win::Sleep(100);
    m_app->draw_demo_overlay();
    EXPECT_EQ(texts(), std::vector<std::string>{"01:00:00"});

    // A new image is drawn at once.
    delete m_app->m_demo_overlay_image;
    m_app->m_demo_overlay_image = nullptr;
    g_drawn.clear();
    m_app->draw_demo_overlay();
    EXPECT_EQ(texts(), std::vector<std::string>{"01:00:00"});
}

// During demo playback the pass draws the frame-rate and demo images at the bottom right of the
// presented frame.
void expect_overlays_placed(OverlayTest& test, Lumo::LumoAppBase& app) {
    test.add_screen_box();
    app.m_show_fps = true;
    app.m_playing_demo = true;
    app.m_demo_length = 100;
    app.restart_fps_overlay();
    ASSERT_TRUE(test.draw_frame());
    app.m_playing_demo = false;

    const win::PresentedFrame& frame = win::presented_frame();
    ASSERT_GT(frame.count, 0);
    const int width = frame.width;
    const int height = frame.height;
    auto black = [&](int x, int y) {
        return (frame.pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu) == 0;
    };
    // The frame-rate image, 150 x 96, ends 10 pixels from the right and bottom edges.
    const int fps_x = width - 150 - 10;
    const int fps_y = height - 96 - 10;
    EXPECT_TRUE(black(fps_x, fps_y));
    EXPECT_TRUE(black(fps_x + 149, fps_y + 95));
    EXPECT_FALSE(black(fps_x - 1, fps_y));
    EXPECT_FALSE(black(fps_x + 150, fps_y + 95));
    EXPECT_FALSE(black(fps_x, fps_y + 96));
    // The demo image, 50 x 16, 15 pixels above it.
    const int demo_x = width - 50 - 10;
    const int demo_y = height - 96 - 16 - 15;
    EXPECT_TRUE(black(demo_x, demo_y));
    EXPECT_TRUE(black(demo_x + 49, demo_y + 15));
    EXPECT_FALSE(black(demo_x - 1, demo_y));
    EXPECT_FALSE(black(demo_x, demo_y + 16));
}

TEST_F(OverlayTest, TheDrawingPassPlacesTheImagesAtTheBottomRight) {
    expect_overlays_placed(*this, *m_app);
}

class Overlay3DTest : public OverlayTest {
protected:
    bool want_3d() const override { return true; }
};

TEST_F(Overlay3DTest, TheDrawingPassPlacesTheImagesAtTheBottomRight) {
    ASSERT_TRUE(m_app->is_3d_accelerated());
    expect_overlays_placed(*this, *m_app);
}

// --- The profiler's nesting around the drawing pass.

TEST_F(OverlayTest, TheDrawingPassLeavesTheProfilerNestingAsItFoundItOnEveryExit) {
    OverlayBoxWidget& box = add_screen_box();
    struct Exit {
        const char* name;
        void (*prepare)(Lumo::LumoAppBase&);
    };
    const Exit exits[] = {
        {"display lost", [](Lumo::LumoAppBase&) { Lumo::loop_state().display_lost = true; }},
        {"idle suspended",
         [](Lumo::LumoAppBase&) {
             // A watch that just ran does not run again to clear the flag.
             Lumo::loop_state().last_idle_watch = win::timeGetTime();
             Lumo::loop_state().idle_suspended = true;
         }},
        {"nothing to present",
         [](Lumo::LumoAppBase& app) {
             app.m_force_draw = false;
             app.m_last_present_time = win::timeGetTime();
         }},
        {"presented", [](Lumo::LumoAppBase& app) { prepare_present(app); }},
    };
    for (const Exit& exit : exits) {
        SCOPED_TRACE(exit.name);
        exit.prepare(*m_app);
        m_app->draw_dirty();
        Lumo::loop_state().display_lost = false;
        Lumo::loop_state().idle_suspended = false;
        EXPECT_EQ(Lumo::Profiler::nesting(), 0);
    }
    EXPECT_EQ(box.m_nesting_seen, 1); // raised while the widgets draw
}

// --- Screenshots for a person to look at: the real "Tahoma" 8 (DejaVu here).

class OverlayPictureTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        Lumo::set_system_font_maker(nullptr);
    }
    // The screenshot the developer key takes, copied into the pictures folder; its pixels.
    std::unique_ptr<ImageLib::Image> shoot(const std::string& name) {
        m_app->take_screenshot();
        namespace fs = std::filesystem;
        const std::string shot =
            win::resolve_path(Lumo::get_app_data_folder() + "_screenshots/image1.png");
        EXPECT_TRUE(fs::exists(shot));
        auto image = ImageLib::read_png(shot);
        EXPECT_TRUE(image);
        fs::create_directories(LUMO_PICTURES_DIR);
        fs::copy_file(shot, std::string(LUMO_PICTURES_DIR) + "/" + name,
                      fs::copy_options::overwrite_existing);
        fs::remove(shot);
        return image;
    }
    // Whether two colours differ by at most the tolerance in each channel (alpha aside).
    static bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
            if (d < -tolerance || d > tolerance)
                return false;
        }
        return true;
    }
    // How many pixels of the rectangle are near the colour.
    static int count_near(const ImageLib::Image& image, int x0, int y0, int width, int height,
                          std::uint32_t colour, int tolerance) {
        int count = 0;
        for (int y = y0; y < y0 + height; ++y)
            for (int x = x0; x < x0 + width; ++x)
                count += near(image.m_bits[static_cast<std::size_t>(y * image.m_width + x)], colour,
                              tolerance);
        return count;
    }
    static std::uint32_t at(const ImageLib::Image& image, int x, int y) {
        return image.m_bits[static_cast<std::size_t>(y * image.m_width + x)] & 0xFFFFFFu;
    }
};

TEST_F(OverlayPictureTest, ScreenshotsOfAScene) {
    OverlayBoxWidget& box = add_screen_box();
    box.m_triangles = {120, 340, 95};
    m_app->m_show_fps = true;
    m_app->restart_fps_overlay();
    for (int frame = 0; frame < 3; ++frame) {
        draw_frame();
        g_counter_ms += 16;
    }
    g_counter_ms += 1000;
    draw_frame();
    const std::unique_ptr<ImageLib::Image> statistics = shoot("overlay_statistics.png");
    ASSERT_TRUE(statistics);
    // The scene (its colours as the surface blits give them, within a step), and the statistics
    // in white on their black box in the bottom right corner.
    EXPECT_TRUE(near(at(*statistics, 10, 10), 0xC83C28u, 1)) << std::hex << at(*statistics, 10, 10);
    EXPECT_TRUE(near(at(*statistics, 10, 400), 0x785028u, 1));
    EXPECT_GT(count_near(*statistics, 480, 362, 150, 108, 0x000000u, 0), 150 * 108 / 2);
    EXPECT_GT(count_near(*statistics, 480, 362, 150, 108, 0xFFFFFFu, 64), 300);
    EXPECT_EQ(count_near(*statistics, 0, 0, 470, 480, 0xFFFFFFu, 64), 0);

    // The mouse-position overlay in the image it makes for itself.
    delete m_app->m_fps_overlay_image;
    m_app->m_fps_overlay_image = nullptr;
    m_app->m_fps_overlay_kind = 1;
    m_app->m_widget_manager->m_last_mouse_x = 321;
    m_app->m_widget_manager->m_last_mouse_y = 123;
    draw_frame();
    const std::unique_ptr<ImageLib::Image> mouse = shoot("overlay_mouse.png");
    ASSERT_TRUE(mouse);
    // Only the small box of the position is left, in the same corner.
    EXPECT_GT(count_near(*mouse, 580, 452, 50, 18, 0xFFFFFFu, 64), 40);
    EXPECT_GT(count_near(*mouse, 580, 452, 50, 18, 0x000000u, 0), 50 * 18 / 2);
    EXPECT_TRUE(near(at(*mouse, 560, 400), 0x785028u, 1));
    EXPECT_EQ(count_near(*mouse, 480, 362, 90, 80, 0x000000u, 0), 0);
}

} // namespace

/*
 * Drives a slider with mouse events sent through the widget manager and checks its value, its
 * reports to the listener, the cursor and the blits it makes. The fixture places one slider at
 * 50,50, so a mouse position in these tests is 50 plus a position inside the slider. The drawing
 * test instead calls draw directly on a recording screen and works in the slider's own
 * coordinates.
 */
#include "framework/widgets/widget_fixture.h"

#include "framework/graphics/drawing/recording_image.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/SliderListener.h"

#include <memory>

namespace {

using Lumo::Slider;
using Lumo::testing::RecordingImage;
using lumo_test::Events;

// Ids and values are parallel lists with one entry per report, in the order of arrival. Nothing
// clears them during a test, so later expectations repeat the earlier values.
class LogSliderListener : public Lumo::SliderListener {
public:
    void slider_value(int id, double value) override {
        m_ids.push_back(id);
        m_values.push_back(value);
    }
    std::vector<int> m_ids;
    std::vector<double> m_values;
};

class SliderTest : public lumo_test::WidgetTest {
protected:
    // The base SetUp has to run first because it creates m_manager. The file paths become the
    // image names in the recorded blits.
    void SetUp() override {
        WidgetTest::SetUp();
        m_track.m_file_path = "track";
        m_thumb.m_file_path = "thumb";
        m_slider = std::make_unique<Slider>(&m_track, &m_thumb, 4, &m_listener);
        m_slider->resize(50, 50, 100, 20);
        m_manager->add_widget(m_slider.get());
    }
    // The manager holds a bare pointer to the slider, so the slider leaves the tree before it is
    // freed and before the base class empties the tree.
    void TearDown() override {
        m_manager->remove_widget(m_slider.get());
        m_slider.reset();
        WidgetTest::TearDown();
    }
    int cursor() const { return m_app->get_cursor(); }

    RecordingImage m_track{30, 8}; // three cels of 10
    // Lying flat, the thumb takes 10 of 100 pixels and leaves 90 of travel. Upright it takes 16
    // and leaves 84.
    RecordingImage m_thumb{10, 16};
    LogSliderListener m_listener;
    std::unique_ptr<Slider> m_slider;
};

TEST_F(SliderTest, AClickBesideTheThumbJumpsAtOnceAndReportsOnlyAtTheRelease) {
    m_manager->mouse_move(100, 60);
    m_manager->mouse_down(100, 60, 1);
    // A jump divides by the full length, 50 / 100 = 0.5, while a drag divides by the travel, which
    // is the length less the thumb.
    EXPECT_DOUBLE_EQ(m_slider->m_value, 0.5);
    EXPECT_FALSE(m_slider->m_dragging);
    EXPECT_TRUE(m_listener.m_values.empty());
    m_manager->mouse_up(100, 60, 1);
    EXPECT_EQ(m_listener.m_values, (std::vector<double>{0.5}));
    EXPECT_EQ(m_listener.m_ids, (std::vector<int>{4}));
}

TEST_F(SliderTest, ADragReportsOnlyChangesAndRedrawsWhatLiesBelow) {
    lumo_test::LogWidget* below = make("below", 40, 40, 120, 40);
    m_manager->add_widget(below);
    // The log widget was added after the slider and covers its whole area, so without this it
    // would lie on top and take the mouse.
    m_manager->bring_to_front(m_slider.get());
    m_manager->mouse_move(55, 60); // on the thumb at 0 to 10
    EXPECT_EQ(cursor(), 2);
    m_manager->mouse_down(55, 60, 1);
    EXPECT_TRUE(m_slider->m_dragging);
    EXPECT_EQ(m_slider->m_rel_x, 5);
    clear_dirty();
    m_manager->mouse_move(50 + 50, 60); // (50 - 5) / 90
    EXPECT_EQ(m_listener.m_values, (std::vector<double>{0.5}));
    EXPECT_TRUE(below->m_dirty);
    m_manager->mouse_move(50 + 50, 70); // the same value
    // (300 - 5) / 90 is above 1 and is clamped. The next move clamps to the same 1 and so adds no
    // report.
    m_manager->mouse_move(50 + 300, 60);
    m_manager->mouse_move(50 + 400, 60); // still 1
    m_manager->mouse_move(50 - 50, 60);
    EXPECT_EQ(m_listener.m_values, (std::vector<double>{0.5, 1.0, 0.0}));
    // The release reports the value once more although the last move already did, hence the second
    // 0.0.
    m_manager->mouse_up(0, 60, 1);
    EXPECT_EQ(m_listener.m_values, (std::vector<double>{0.5, 1.0, 0.0, 0.0}));
    EXPECT_FALSE(m_slider->m_dragging);
    EXPECT_EQ(cursor(), 0);
    m_manager->remove_widget(below);
}

TEST_F(SliderTest, SetValueClampsAndNeverReports) {
    const std::pair<double, double> cases[] = {{0.25, 0.25}, {1.5, 1.0}, {-2, 0.0}};
    for (auto [given, kept] : cases) {
        m_slider->set_value(given);
        EXPECT_DOUBLE_EQ(m_slider->m_value, kept);
    }
    EXPECT_TRUE(m_listener.m_values.empty());
    EXPECT_TRUE(m_slider->is_slider());
}

TEST_F(SliderTest, TheCursorDragsOverTheThumbOnlyAndStaysWhileDragging) {
    m_slider->set_value(0.5); // thumb at 45 to 55
    const std::pair<int, int> cases[] = {{44, 0}, {45, 2}, {54, 2}, {55, 0}, {10, 0}};
    for (auto [x, expected] : cases) {
        m_manager->mouse_move(50 + x, 60);
        EXPECT_EQ(cursor(), expected) << x;
    }
    m_manager->mouse_move(100, 60);
    m_manager->mouse_down(100, 60, 1);
    // Called by hand to play the pointer leaving in the middle of a drag: the drag cursor has to
    // hold until the release.
    m_slider->mouse_leave();
    EXPECT_EQ(cursor(), 2);
    m_manager->mouse_up(100, 60, 1);
    m_manager->mouse_move(101, 60);
    EXPECT_EQ(cursor(), 2);
    m_manager->mouse_exit(0, 0);
    EXPECT_EQ(cursor(), 0);
}

TEST_F(SliderTest, AVerticalSliderWorksAlongY) {
    m_slider->m_horizontal = false;
    m_slider->resize(50, 50, 20, 100);
    m_manager->mouse_move(60, 50 + 25); // beside the thumb at 0 to 16
    // 25 lies beyond the thumb's 16 pixels, so the press jumps to 25 / 100 = 0.25. That puts the
    // thumb at 0.25 * 84 = 21.
    m_manager->mouse_down(60, 50 + 25, 1);
    EXPECT_DOUBLE_EQ(m_slider->m_value, 0.25);
    m_manager->mouse_up(60, 50 + 25, 1);
    m_manager->mouse_move(60, 50 + 30); // thumb at 21 to 37
    m_manager->mouse_down(60, 50 + 30, 1);
    EXPECT_EQ(m_slider->m_rel_y, 9);
    m_manager->mouse_move(60, 50 + 9 + 42); // 42 of 84
    EXPECT_DOUBLE_EQ(m_listener.m_values.back(), 0.5);
    m_manager->mouse_up(60, 50 + 9 + 42, 1);
}

TEST_F(SliderTest, TheTrackRepeatsItsMiddleCelClippedBetweenTheCaps) {
    struct Case {
        bool horizontal;
        int width, height;
        Events calls;
    };
    // At 0.5 the thumb starts at half the travel, rounded toward zero: 90 / 2 = 45 and 35 / 2 =
    // 17. In the last case the travel is 9 - 16 = -7, which gives -3, so the screen's top edge
    // cuts three rows and 13 of 16 remain.
    const Case cases[] = {
        // (100 - 11) / 10 = 8 middle cels fill 10 to 90 exactly.
        {true,
         100,
         20,
         {"blit track at 0,6 from (0,0,10,8)", "blit track at 10,6 from (10,0,10,8)",
          "blit track at 20,6 from (10,0,10,8)", "blit track at 30,6 from (10,0,10,8)",
          "blit track at 40,6 from (10,0,10,8)", "blit track at 50,6 from (10,0,10,8)",
          "blit track at 60,6 from (10,0,10,8)", "blit track at 70,6 from (10,0,10,8)",
          "blit track at 80,6 from (10,0,10,8)", "blit track at 90,6 from (20,0,10,8)",
          "blit thumb at 45,2 from (0,0,10,16)"}},
        // (45 - 11) / 10 = 3 cels; the third is cut at the end cap.
        {true,
         45,
         20,
         {"blit track at 0,6 from (0,0,10,8)", "blit track at 10,6 from (10,0,10,8)",
          "blit track at 20,6 from (10,0,10,8)", "blit track at 30,6 from (10,0,5,8)",
          "blit track at 35,6 from (20,0,10,8)", "blit thumb at 17,2 from (0,0,10,16)"}},
        // Stacked cels of 30 by 8/3 = 2 rows: (9 - 3) / 2 = 3 middle cels, the last one cut.
        {false,
         30,
         9,
         {"blit track at 0,0 from (0,0,30,2)", "blit track at 0,2 from (0,2,30,2)",
          "blit track at 0,4 from (0,2,30,2)", "blit track at 0,6 from (0,2,30,1)",
          "blit track at 0,7 from (0,4,30,2)", "blit thumb at 10,0 from (0,3,10,13)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        m_slider->m_horizontal = c.horizontal;
        m_slider->resize(0, 0, c.width, c.height);
        m_slider->set_value(0.5);
        RecordingImage screen(200, 200);
        Lumo::Graphics g(&screen);
        m_slider->draw(&g);
        Events calls;
        // The recorder puts colour and draw mode after the position and source rectangle. Cutting
        // at " c" drops them, so the expected lines hold geometry only.
        for (const std::string& call : screen.take())
            calls.push_back(call.substr(0, call.find(" c")));
        EXPECT_EQ(calls, c.calls);
    }
}

} // namespace

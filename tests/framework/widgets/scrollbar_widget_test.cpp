/*
 * Checks the scrollbar's arithmetic, reports, mouse handling and drawing, and then the arrow
 * buttons on their own. The value is kept between 0 and the maximum less the page size, and thumb
 * size and position are worked out from that range and the track, the stretch between the two
 * arrow buttons. Tests set a layout and a range, act on the bar directly or through the manager,
 * and compare the values its listener received. Holding the mouse is simulated by counting calls
 * to update_widgets(), so no test depends on real time.
 */
#include "framework/widgets/widget_fixture.h"

#include "framework/graphics/drawing/recording_image.h"
#include "framework/widgets/ScrollListener.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/ScrollbuttonWidget.h"

#include <cmath>
#include <memory>

namespace {

using Lumo::Rect;
using Lumo::ScrollbarWidget;
using Lumo::ScrollbuttonWidget;
using Lumo::testing::RecordingImage;
using lumo_test::Events;

// Keeps each report twice: as text with the bar's id, and as a plain number for exact comparison.
// Tests clear m_values between steps but leave m_log, so its last entry is the latest report since
// the test began.
class LogScrollListener : public Lumo::ScrollListener {
public:
    void scroll_position(int id, double position) override {
        m_log.push_back(std::to_string(id) + " " + std::to_string(position));
        m_values.push_back(position);
    }
    Events m_log;
    std::vector<double> m_values;
};

std::string rect_text(Lumo::Widget* widget) {
    return RecordingImage::text(widget->get_rect());
}

// Gives each test a fresh bar with id 5. The listener is declared before the bar, which holds a
// pointer to it, so it is destroyed later.
class ScrollbarTest : public lumo_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        m_bar = std::make_unique<ScrollbarWidget>(5, &m_listener);
    }
    void TearDown() override {
        // The manager must let go of the bar before reset() frees it; this also runs in tests that
        // never added it.
        m_manager->remove_widget(m_bar.get());
        m_bar.reset();
        WidgetTest::TearDown();
    }
    // A vertical bar of width 10 whose track is the given length, with the range set.
    void vertical(int track, double max_value, double page_size) {
        // The arrow buttons are squares as wide as the bar, 10 pixels at each end, hence track +
        // 20. With the bar at 20, 20, a point p pixels along it is at y = 20 + p for the manager.
        m_bar->resize_scrollbar(20, 20, 10, track + 20);
        m_bar->set_max_value(max_value);
        m_bar->set_page_size(page_size);
        // Drops any reports caused by the setup, so a test sees only its own.
        m_listener.m_values.clear();
    }
    Events draw_bar() {
        RecordingImage screen(200, 200);
        Lumo::Graphics g(&screen);
        m_bar->draw(&g);
        return screen.take();
    }

    LogScrollListener m_listener;
    std::unique_ptr<ScrollbarWidget> m_bar;
};

TEST_F(ScrollbarTest, ThumbGeometryFollowsRangePageAndTrack) {
    struct Case {
        int track;
        double max_value, page_size, value;
        int thumb_size, thumb_position;
        bool disabled;
    };
    // The size is track * page / maximum + 0.5, truncated. The position spreads the value over the
    // pixels the thumb leaves free: with a track of 80 and a thumb of 8 there are 72, so value 45
    // out of 90 gives 10 + 36 = 46. The bar is disabled when the page is at least as large as the
    // maximum.
    const Case cases[] = {
        // 8.0 + 0.5 truncates to 8; value 90 puts the thumb's end at the track's end (10 + 80).
        {80, 100, 10, 0, 8, 10, false},
        {80, 100, 10, 90, 8, 82, false},
        {80, 100, 10, 45, 8, 46, false},
        // Never below 8 pixels.
        {80, 1000, 10, 0, 8, 10, false},
        // The whole track, yet still something to scroll.
        {50, 100, 99, 0, 50, 10, false},
        // Maximum equal to the page: disabled, filling the track from its start.
        {50, 30, 30, 0, 50, 10, true},
        // A page above the maximum: no thumb.
        {50, 30, 40, 0, 0, 10, true},
        // A new bar's empty range fills the track instead of dividing 0 by 0.
        {50, 0, 0, 0, 50, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.track) + " " + std::to_string(c.max_value) + " " +
                     std::to_string(c.page_size) + " " + std::to_string(c.value));
        // One bar serves all cases, so the range has to be set before the value; otherwise the
        // value would be clamped against the range of the case before.
        vertical(c.track, c.max_value, c.page_size);
        m_bar->set_value(c.value);
        EXPECT_EQ(m_bar->get_track_size(), c.track);
        EXPECT_EQ(m_bar->get_thumb_size(), c.thumb_size);
        EXPECT_EQ(m_bar->get_thumb_position(), c.thumb_position);
        EXPECT_EQ(m_bar->m_disabled, c.disabled);
        EXPECT_EQ(m_bar->m_up_button->m_disabled, c.disabled);
        EXPECT_EQ(m_bar->m_down_button->m_disabled, c.disabled);
    }
}

TEST_F(ScrollbarTest, ANewBarIsDisabledWithDisabledButtonsAndUnlaidOut) {
    EXPECT_TRUE(m_bar->m_disabled);
    EXPECT_TRUE(m_bar->m_up_button->m_disabled);
    EXPECT_TRUE(m_bar->m_down_button->m_disabled);
    ASSERT_EQ(m_bar->m_widgets.size(), 2u);
    // Only resize_scrollbar() places the buttons; a plain resize() changes the bar's own rectangle
    // and leaves them at zero size.
    m_bar->resize(0, 0, 10, 100);
    EXPECT_EQ(rect_text(m_bar->m_down_button), "(0,0,0,0)");
}

// Clamping and setting each send a report, so a value out of range is reported twice, both times
// as already clamped. The range setters only clamp, and stay silent when the value still fits.
TEST_F(ScrollbarTest, SetValueReportsAlwaysAndClampingOnlyOnAChange) {
    vertical(80, 100, 10);
    m_bar->set_value(-5); // clamped from -5 to 0, then reported again
    EXPECT_EQ(m_listener.m_values, (std::vector<double>{0, 0}));
    m_listener.m_values.clear();
    m_bar->set_value(500);
    EXPECT_EQ(m_listener.m_values, (std::vector<double>{90, 90}));
    m_listener.m_values.clear();
    // The largest value becomes 50 - 10 = 40, so 90 is pulled down with a single report.
    m_bar->set_max_value(50); // 90 no longer fits
    EXPECT_EQ(m_listener.m_values, (std::vector<double>{40}));
    m_listener.m_values.clear();
    m_bar->set_page_size(10);
    EXPECT_TRUE(m_listener.m_values.empty());
    // The page size was already 10, so nothing new was sent, and the last text entry is still the
    // one from the smaller maximum.
    EXPECT_EQ(m_listener.m_log.back(), "5 40.000000");
}

// The largest value is 100 - 10 = 90. At 88.5 the bar is 1.5 short and not at the bottom, while
// 89, exactly 1 short, counts. Going to the bottom sends one report, as 90 needs no clamping.
TEST_F(ScrollbarTest, BottomIsWithinOneOfTheEnd) {
    vertical(80, 100, 10);
    m_bar->set_value(88.5);
    EXPECT_FALSE(m_bar->at_bottom());
    m_bar->set_value(89);
    EXPECT_TRUE(m_bar->at_bottom());
    m_bar->set_value(0);
    m_listener.m_values.clear();
    m_bar->go_to_bottom();
    EXPECT_EQ(m_listener.m_values, (std::vector<double>{90}));
}

TEST_F(ScrollbarTest, ResizeScrollbarLaysOutTheButtonsInBothOrientations) {
    // Button rectangles are relative to the bar. The second one starts at 80 - 12 = 68, and the
    // track is 80 - 2 * 12 = 56.
    m_bar->resize_scrollbar(5, 6, 12, 80);
    EXPECT_EQ(rect_text(m_bar.get()), "(5,6,12,80)");
    EXPECT_EQ(rect_text(m_bar->m_up_button), "(0,0,12,12)");
    EXPECT_EQ(rect_text(m_bar->m_down_button), "(0,68,12,12)");
    EXPECT_EQ(m_bar->get_track_size(), 56);

    // The orientation is passed on to both buttons and must be set before resize_scrollbar(),
    // which lays them out along the current direction.
    m_bar->set_horizontal(true);
    EXPECT_TRUE(m_bar->m_up_button->m_horizontal);
    EXPECT_TRUE(m_bar->m_down_button->m_horizontal);
    m_bar->resize_scrollbar(5, 6, 80, 12);
    EXPECT_EQ(rect_text(m_bar->m_up_button), "(0,0,12,12)");
    EXPECT_EQ(rect_text(m_bar->m_down_button), "(68,0,12,12)");
    EXPECT_EQ(m_bar->get_track_size(), 56);
    // A plain resize leaves the buttons where they are.
    m_bar->resize(5, 6, 100, 12);
    EXPECT_EQ(rect_text(m_bar->m_down_button), "(68,0,12,12)");
}

TEST_F(ScrollbarTest, InvisibleIfNoScrollHidesAndShowsBarAndButtons) {
    vertical(80, 10, 20);
    m_bar->set_invisible_if_no_scroll(true);
    // Three digits for the bar, the up button and the down button, which have to change together.
    auto shown = [&] {
        return std::string(m_bar->m_visible ? "1" : "0") +
               (m_bar->m_up_button->m_visible ? "1" : "0") +
               (m_bar->m_down_button->m_visible ? "1" : "0");
    };
    EXPECT_EQ(shown(), "000");
    m_bar->set_max_value(100);
    EXPECT_EQ(shown(), "111");
    // A page equal to the maximum leaves nothing to scroll, so it hides the bar just as a larger
    // page does.
    m_bar->set_page_size(100);
    EXPECT_EQ(shown(), "000");
    // Switching the option off does not bring the bar back; it stays as it was when the option was
    // last applied.
    m_bar->set_invisible_if_no_scroll(false);
    m_bar->set_page_size(10);
    EXPECT_EQ(shown(), "000"); // no longer managed: nothing shows it again
}

TEST_F(ScrollbarTest, AHeldArrowStepsAtThePressAndEveryUpdateFromThe25th) {
    vertical(80, 100, 10);
    m_manager->add_widget(m_bar.get());
    // 115 is 95 pixels along a bar of 100, inside the last 10 that belong to the down button.
    m_manager->mouse_move(25, 115); // the down button, at the bar's end
    m_manager->mouse_down(25, 115, 1);
    EXPECT_EQ(m_listener.m_values, (std::vector<double>{1}));
    std::vector<int> stepped_at;
    // An update counts as a step if the listener got something during it. The press gives 1 and
    // updates 25 to 30 add six more, which makes the 7 checked below.
    for (int update = 1; update <= 30; ++update) {
        std::size_t before = m_listener.m_values.size();
        m_manager->update_widgets();
        if (m_listener.m_values.size() != before)
            stepped_at.push_back(update);
    }
    EXPECT_EQ(stepped_at, (std::vector<int>{25, 26, 27, 28, 29, 30}));
    EXPECT_DOUBLE_EQ(m_bar->m_value, 7);
    m_manager->mouse_up(25, 115, 1);
    m_manager->mouse_move(25, 25); // the up button
    m_manager->mouse_down(25, 25, 1);
    EXPECT_DOUBLE_EQ(m_bar->m_value, 6);
    m_manager->mouse_up(25, 25, 1);
}

TEST_F(ScrollbarTest, AHeldTrackPagesAtThePressAfter25UpdatesThenEvery5UntilTheThumb) {
    // Track 90 (10 to 100), thumb 9: the press at 95 lies after it.
    vertical(90, 100, 10);
    // A press beside the thumb moves by one page of 10, in the direction of the mouse.
    // m_pressed_area is 1 before the thumb, 2 after it and 0 when no part of the track is held.
    m_manager->add_widget(m_bar.get());
    m_manager->mouse_move(25, 20 + 95);
    m_manager->mouse_down(25, 20 + 95, 1);
    EXPECT_EQ(m_bar->m_pressed_area, 2);
    EXPECT_EQ(m_listener.m_values, (std::vector<double>{10}));
    std::vector<int> paged_at;
    int released_at = 0;
    // The press reaches 10, and eight pages later, at update 60, the value is 90. The thumb then
    // covers 91 to 100 and so the mouse at 95; at 80 it still ended at 91. The next update finds
    // this and ends the paging. Running on to 80 shows that nothing moves afterwards, although the
    // button is still held.
    for (int update = 1; update <= 80; ++update) {
        std::size_t before = m_listener.m_values.size();
        m_manager->update_widgets();
        if (m_listener.m_values.size() != before)
            paged_at.push_back(update);
        if (!released_at && m_bar->m_pressed_area == 0)
            released_at = update;
    }
    EXPECT_EQ(paged_at, (std::vector<int>{25, 30, 35, 40, 45, 50, 55, 60}));
    EXPECT_DOUBLE_EQ(m_bar->m_value, 90);
    EXPECT_EQ(m_bar->get_area_at(0, 95), 0); // the thumb reached the mouse
    EXPECT_EQ(released_at, 61);
    m_manager->mouse_up(25, 20 + 95, 1);

    // Before the thumb: paging back, the first area.
    m_manager->mouse_move(25, 20 + 12);
    // The thumb now starts at 91, so 12 lies in the track before it.
    m_manager->mouse_down(25, 20 + 12, 1);
    EXPECT_EQ(m_bar->m_pressed_area, 1);
    EXPECT_DOUBLE_EQ(m_bar->m_value, 80);
    m_manager->mouse_up(25, 20 + 12, 1);
    EXPECT_EQ(m_bar->m_pressed_area, 0);
}

TEST_F(ScrollbarTest, DraggingTheThumbFollowsTheMouseInBothOrientations) {
    for (bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        m_bar->set_horizontal(horizontal);
        if (horizontal)
            m_bar->resize_scrollbar(20, 20, 110, 10);
        else
            m_bar->resize_scrollbar(20, 20, 10, 110);
        // The same bar goes through both orientations, so range and value are set again to start
        // the second pass from 0.
        m_bar->set_max_value(100);
        m_bar->set_page_size(10);
        m_bar->set_value(0);
        m_manager->add_widget(m_bar.get());
        // Thumb 9 on a track of 90: 81 pixels of travel for 90 of value.
        auto at = [&](int along) {
            return horizontal ? std::pair{20 + along, 25} : std::pair{25, 20 + along};
        };
        // 12 lies inside the thumb, which covers 10 to 19, so the press starts a drag and not
        // paging.
        auto [x, y] = at(12);
        m_manager->mouse_move(x, y);
        m_manager->mouse_down(x, y, 1);
        EXPECT_TRUE(m_bar->m_dragging);
        // 27 pixels of the 81 are a third of the travel, so the value is 27 * 90 / 81 = 30,
        // compared with a tolerance because of floating-point rounding.
        auto [x2, y2] = at(12 + 27);
        m_manager->mouse_move(x2, y2);
        EXPECT_NEAR(m_bar->m_value, 30, 1e-9);
        // This point is past the end of the bar. The drag still follows the mouse, and the value
        // stops at its limit.
        auto [x3, y3] = at(150);
        m_manager->mouse_move(x3, y3);
        EXPECT_DOUBLE_EQ(m_bar->m_value, 90);
        m_manager->mouse_up(x3, y3, 1);
        EXPECT_FALSE(m_bar->m_dragging);
        m_manager->remove_widget(m_bar.get());
    }
}

// The thumb is 49.5 + 0.5 = 50 pixels, as long as the track, though the value can still run from 0
// to 1. There is no travel to turn pixels into a value, so a thumb position changes nothing and
// sends no report.
TEST_F(ScrollbarTest, AThumbFillingTheTrackLeavesTheValueWhenDragged) {
    vertical(50, 100, 99);
    m_bar->set_value(0.5);
    m_listener.m_values.clear();
    m_bar->set_thumb_position(30);
    EXPECT_DOUBLE_EQ(m_bar->m_value, 0.5);
    EXPECT_TRUE(m_listener.m_values.empty());
}

TEST_F(ScrollbarTest, DrawsTheTrackShadesAroundTheBevelledThumb) {
    vertical(80, 100, 10);
    // Moves the bar to the origin at its old size, so the recorded coordinates can be read as
    // distances along the bar.
    m_bar->resize(0, 0, 10, 100);
    const std::string light = " c232.232.232.255 m0";
    const std::string dark = " c48.48.48.255 m0";
    const Events thumb = {
        "fill (0,10,10,8) c212.212.212.255 m0", "fill (1,11,8,1) c255.255.255.255 m0",
        "fill (1,11,1,6) c255.255.255.255 m0",  "fill (0,17,10,1) c0.0.0.255 m0",
        "fill (9,10,1,8) c0.0.0.255 m0",        "fill (1,16,8,1) c132.132.132.255 m0",
        "fill (8,11,1,6) c132.132.132.255 m0"};
    // The thumb's seven fills stand between the two track pieces. That lets the pressed cases
    // below change only the first or last entry, and shows that a press darkens just the piece it
    // is on.
    Events expected = {"fill (0,0,10,10)" + light};
    expected.insert(expected.end(), thumb.begin(), thumb.end());
    expected.push_back("fill (0,18,10,82)" + light);
    EXPECT_EQ(draw_bar(), expected);

    m_bar->m_pressed_area = 2;
    expected.back() = "fill (0,18,10,82)" + dark;
    EXPECT_EQ(draw_bar(), expected);
    m_bar->m_pressed_area = 1;
    expected.front() = "fill (0,0,10,10)" + dark;
    expected.back() = "fill (0,18,10,82)" + light;
    EXPECT_EQ(draw_bar(), expected);

    // A page above the maximum: no thumb, and the whole track unpressed.
    m_bar->m_pressed_area = 0;
    m_bar->set_page_size(200);
    EXPECT_EQ(draw_bar(), (Events{"fill (0,0,10,10)" + light, "fill (0,10,10,90)" + light}));

    // Horizontal: the same along x.
    m_bar->set_horizontal(true);
    m_bar->resize_scrollbar(0, 0, 100, 10);
    m_bar->set_page_size(10);
    Events across = draw_bar();
    // One fill before the thumb, seven for the thumb and one after it, which is why index 8 is the
    // far piece of the track.
    ASSERT_EQ(across.size(), 9u);
    EXPECT_EQ(across[0], "fill (0,0,10,10)" + light);
    EXPECT_EQ(across[1], "fill (10,0,8,10) c212.212.212.255 m0");
    EXPECT_EQ(across[8], "fill (18,0,82,10)" + light);
}

// Needs no manager, because the buttons are drawn directly with their flags set by hand.
class ScrollbuttonTest : public ::testing::Test {
protected:
    // The four arrow rows drawn by a 16-pixel button, named by where they point.
    static std::string arrow(ScrollbuttonWidget& button) {
        // The size is set here and stays on the button afterwards, so a caller can draw it again
        // at 16 by 16.
        button.m_width = 16;
        button.m_height = 16;
        RecordingImage screen(100, 100);
        Lumo::Graphics g(&screen);
        button.draw(&g);
        Events calls = screen.take();
        // The arrow is drawn last, as four bars 1, 3, 5 and 7 pixels long. The face and border
        // calls before it vary with the button's state and are left out.
        Events rows(calls.end() - 4, calls.end());
        const std::string c = button.m_disabled ? " c132.132.132.255 m0" : " c0.0.0.255 m0";
        // A pressed button's arrow sits one pixel further right and down. Position and colour are
        // part of the comparison, so a wrong shift or shade is returned as unknown.
        const int o = button.is_button_down() ? 1 : 0;
        auto row = [&](int x, int y, int w, int h) {
            return "fill " + RecordingImage::text(Rect(x + o, y + o, w, h)) + c;
        };
        const std::pair<const char*, Events> shapes[] = {
            {"up", {row(7, 6, 1, 1), row(6, 7, 3, 1), row(5, 8, 5, 1), row(4, 9, 7, 1)}},
            {"down", {row(7, 9, 1, 1), row(6, 8, 3, 1), row(5, 7, 5, 1), row(4, 6, 7, 1)}},
            {"left", {row(6, 7, 1, 1), row(7, 6, 1, 3), row(8, 5, 1, 5), row(9, 4, 1, 7)}},
            {"right", {row(9, 7, 1, 1), row(8, 6, 1, 3), row(7, 5, 1, 5), row(6, 4, 1, 7)}},
        };
        for (const auto& [name, shape] : shapes)
            if (rows == shape)
                return name;
        return "unknown: " + rows[0];
    }
};

TEST_F(ScrollbuttonTest, ArrowPointsByIdTypeAndOrientation) {
    struct Case {
        int id, type;
        bool horizontal;
        const char* points;
    };
    // Id 0 gives up or left in these cases, whatever the type. For id 1 the types 1 to 4 choose
    // up, down, left and right on a vertical button. On a horizontal one, types 0 to 2 all point
    // right, while 3 still points left.
    const Case cases[] = {
        {0, 0, false, "up"},   {1, 0, false, "down"}, {1, 1, false, "up"},    {1, 2, false, "down"},
        {0, 2, false, "up"},   {1, 3, false, "left"}, {1, 4, false, "right"}, {0, 4, false, "left"},
        {0, 0, true, "left"},  {1, 0, true, "right"}, {1, 1, true, "right"},  {0, 1, true, "left"},
        {1, 2, true, "right"}, {1, 3, true, "left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " type " + std::to_string(c.type) +
                     (c.horizontal ? " horizontal" : ""));
        ScrollbuttonWidget button(c.id, nullptr, c.type);
        button.m_horizontal = c.horizontal;
        EXPECT_EQ(arrow(button), c.points);
    }
}

TEST_F(ScrollbuttonTest, PressedButtonsOutlineAndShiftTheArrowAndDisabledOnesGreyIt) {
    ScrollbuttonWidget button(1, nullptr, 0);
    button.m_is_down = true;
    button.m_is_over = true;
    EXPECT_EQ(arrow(button), "down"); // shifted by one, checked inside
    RecordingImage screen(100, 100);
    Lumo::Graphics g(&screen);
    // Relies on arrow() having set the size above. A pressed button has a plain outline straight
    // after its face, where an unpressed one has its bevel.
    button.draw(&g);
    Events calls = screen.take();
    EXPECT_EQ(calls[0], "fill (0,0,16,16) c212.212.212.255 m0");
    EXPECT_EQ(calls[1], "rect (0,0,15,15) c132.132.132.255 m0");
    // The down and over flags stay set, but being disabled overrides them: the arrow goes back to
    // its unshifted place and the bevel's white top edge returns as the second call.
    button.m_disabled = true; // pressed no more, and grey
    EXPECT_EQ(arrow(button), "down");
    button.draw(&g);
    calls = screen.take();
    EXPECT_EQ(calls[1], "fill (1,1,14,1) c255.255.255.255 m0");
}

} // namespace

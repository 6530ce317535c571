// The screen system's input: window messages turned into events, the dispatch to the accepting
// controls topmost first, the input state, and the tooltip under the resting mouse.
#include "lumo/controls/control_fixture.h"

#include "lumo/controls/Tooltip.h"
#include "lumo/gui/BasicScreen.h"
#include "lumo/gui/ScreenSystem.h"
#include "lumo/input/events.h"

#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zorva::lumo;
using zorva::math::Dimensions2;
using zorva::math::Point2;

// A text for each event kind with its data and the input state the event reads.
std::string describe(const events::Event& event) {
    auto at = [](const CursorEvent& e) {
        Point2<int> p = e.cursor_position();
        return " at " + std::to_string(p.x) + "," + std::to_string(p.y);
    };
    if (auto* e = dynamic_cast<const PositionEvent*>(&event))
        return "move " + std::to_string(e->movement().x) + "," + std::to_string(e->movement().y) +
               at(*e);
    if (auto* e = dynamic_cast<const WheelEvent*>(&event))
        return "wheel " + std::to_string(e->delta());
    if (dynamic_cast<const SelectPressEvent*>(&event))
        return "select press";
    if (dynamic_cast<const SelectReleaseEvent*>(&event))
        return "select release";
    if (dynamic_cast<const OpenEvent_*>(&event))
        return "open";
    if (dynamic_cast<const ContextPressEvent*>(&event))
        return "context press";
    if (dynamic_cast<const ContextReleaseEvent*>(&event))
        return "context release";
    if (dynamic_cast<const ContextOpenEvent*>(&event))
        return "context open";
    if (dynamic_cast<const MiddlePressEvent*>(&event))
        return "middle press";
    if (dynamic_cast<const MiddleReleaseEvent*>(&event))
        return "middle release";
    if (auto* e = dynamic_cast<const KeyPressEvent*>(&event))
        return "press " + std::to_string(e->key_code()) + (e->repeat() ? " repeat" : "") +
               (e->is_key_down(e->key_code()) ? " down" : " up");
    if (auto* e = dynamic_cast<const KeyReleaseEvent*>(&event))
        return "release " + std::to_string(e->key_code()) +
               (e->is_key_down(e->key_code()) ? " down" : " up");
    if (auto* e = dynamic_cast<const CharEvent*>(&event))
        return "char " + std::to_string(e->character()) + (e->repeat() ? " repeat" : "");
    return "other";
}

// A control that writes down what it is asked and answers as it is told.
class Probe : public Control {
public:
    Probe(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}

    bool accepts(const events::Event&) override { return m_accepts; }
    bool handle(const events::Event& event) override {
        m_log->push_back(m_name + ": " + describe(event) +
                         (event.handled() ? " (handled by " + name_of(event.handled()) + ")" : ""));
        if (m_on_handle)
            m_on_handle();
        return m_handles;
    }
    std::shared_ptr<Control> tooltip() override { return m_tooltip; }

    static std::string name_of(Control* control) {
        auto* probe = dynamic_cast<Probe*>(control);
        return probe ? probe->m_name : "?";
    }

    std::string m_name;
    std::vector<std::string>* m_log;
    bool m_accepts = true;
    bool m_handles = false;
    std::function<void()> m_on_handle;
    std::shared_ptr<Control> m_tooltip;
};

class HiddenLog : public Tooltip {
public:
    explicit HiddenLog(int* hidden) : Tooltip("menu/tooltip"), m_hidden(hidden) {}
    void on_tooltip_hidden() override { ++*m_hidden; }
    int* m_hidden;
};

class ScreenSystemTest : public lumo_test::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        common_skin(); // where tooltips find their frames
        m_widgets->set_mouse_rects(Lumo::Rect(0, 0, 640, 480), Lumo::Rect(0, 0, 640, 480));
        m_screens = std::make_unique<ScreenSystem>(m_widgets, m_resources.get());
    }
    void TearDown() override {
        m_screens.reset();
        m_probes.clear();
        ControlTest::TearDown();
    }
    // A probe covering the rectangle; top-level (in the widget manager) without a parent.
    Probe* probe(const std::string& name, Control* parent, int x, int y, int w, int h) {
        m_probes.push_back(std::make_unique<Probe>(name, &m_log));
        Probe* made = m_probes.back().get();
        made->set_position(Point2<int>(x, y));
        made->set_dimensions(Dimensions2<int>(w, h));
        if (parent)
            parent->add_control(made);
        else
            m_widgets->add_widget(made->widget());
        return made;
    }
    void send(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam) {
        m_screens->translate(message, wparam, lparam);
    }
    static std::int32_t at(int x, int y) {
        return static_cast<std::int32_t>(win::MAKELPARAM(x, y));
    }
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(m_log);
        return taken;
    }

    std::vector<std::string> m_log;
    std::vector<std::unique_ptr<Probe>> m_probes;
    std::unique_ptr<ScreenSystem> m_screens;
};

TEST_F(ScreenSystemTest, MessagesBecomeTheirEventsAndKeysAreRecordedAfterDelivery) {
    probe("p", nullptr, 0, 0, 640, 480);
    send(win::WM_MOUSEMOVE, 0, at(100, 100));
    take();
    const std::int32_t repeat_bit = 1 << 30;
    struct Case {
        std::uint32_t message;
        std::uint32_t wparam;
        std::int32_t lparam;
        std::vector<std::string> events;
    } cases[] = {
        {win::WM_MOUSEMOVE, 0, at(98, 105), {"p: move -2,5 at 98,105"}},
        {win::WM_MOUSEWHEEL, 0xFF880000u, 0, {"p: wheel -120"}},
        {win::WM_LBUTTONDOWN, 0, 0, {"p: select press"}},
        {win::WM_LBUTTONUP, 0, 0, {"p: select release"}},
        {win::WM_LBUTTONDBLCLK, 0, 0, {"p: select press", "p: open"}},
        {win::WM_RBUTTONDOWN, 0, 0, {"p: context press"}},
        {win::WM_RBUTTONUP, 0, 0, {"p: context release"}},
        {win::WM_RBUTTONDBLCLK, 0, 0, {"p: context press", "p: context open"}},
        {win::WM_MBUTTONDOWN, 0, 0, {"p: middle press"}},
        {win::WM_MBUTTONUP, 0, 0, {"p: middle release"}},
        {win::WM_MBUTTONDBLCLK, 0, 0, {}},
        {win::WM_KEYDOWN, 65, 1, {"p: press 65 up"}}, // delivered while the key still reads up
        {win::WM_KEYDOWN, 65, repeat_bit | 1, {"p: press 65 repeat down"}},
        {win::WM_KEYUP, 65, static_cast<std::int32_t>(0xC0000001u), {"p: release 65 down"}},
        {win::WM_SYSKEYDOWN, 18, 0, {"p: press 18 up"}},
        {win::WM_SYSKEYUP, 18, 0, {"p: release 18 down"}},
        {win::WM_CHAR, 0x0416, repeat_bit, {"p: char 22 repeat"}}, // the low byte only
        {win::WM_SYSCHAR, 'x', 0, {"p: char 120"}},
        {0x8001, 0, 0, {}},
    };
    for (const Case& row : cases) {
        send(row.message, row.wparam, row.lparam);
        EXPECT_EQ(take(), row.events) << "message " << row.message;
    }
    EXPECT_EQ(m_screens->input().cursor_position(), Point2<int>(98, 105));
    EXPECT_FALSE(m_screens->input().is_key_down(65));
    send(win::WM_KEYDOWN, 17, 0);
    EXPECT_TRUE(m_screens->input().is_key_down(17));
}

TEST_F(ScreenSystemTest, InputWhileScreenCommandsWaitIsDroppedButKeysStillGoUp) {
    probe("p", nullptr, 0, 0, 640, 480);
    send(win::WM_KEYDOWN, 17, 0); // Ctrl down before the change of screens
    take();
    zorva::screens::Screen screen(*m_screens);
    m_screens->push_screen(&screen);
    send(win::WM_MOUSEMOVE, 0, at(10, 10));
    send(win::WM_LBUTTONDOWN, 0, 0);
    send(win::WM_CHAR, 'a', 0);
    send(win::WM_KEYDOWN, 65, 0);
    send(win::WM_KEYUP, 17, 0);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(m_screens->input().cursor_position(), Point2<int>(0, 0));
    EXPECT_FALSE(m_screens->input().is_key_down(65));
    EXPECT_FALSE(m_screens->input().is_key_down(17)); // Ctrl is not stuck down
    m_screens->calculate();
    send(win::WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(take(), std::vector<std::string>{"p: select press"});
    m_screens->pop_all_screens();
    m_screens->calculate();
}

TEST_F(ScreenSystemTest, DispatchAsksTheTopmostFirstAndSkipsHiddenAndDestroyedControls) {
    Probe* background = probe("background", nullptr, 0, 0, 640, 480);
    background->m_handles = true;
    Probe* screen = probe("screen", nullptr, 0, 0, 640, 480);
    Probe* first = probe("first", screen, 10, 10, 50, 50);
    Probe* second = probe("second", screen, 70, 10, 50, 50);
    Probe* panel = probe("panel", screen, 0, 100, 200, 200);
    probe("in hidden panel", panel, 0, 0, 50, 50);
    panel->set_visible(false);
    Probe* disabled = probe("disabled", screen, 0, 0, 10, 10);
    disabled->set_enabled(false);
    Probe* refusing = probe("refusing", screen, 0, 0, 10, 10);
    refusing->m_accepts = false;
    second->m_handles = true;
    first->m_handles = true;
    screen->m_handles = true;
    send(win::WM_LBUTTONDOWN, 0, 0);
    // The later sibling first, both before their parent, every live candidate called; the
    // handler is the first that reported the event handled.
    EXPECT_EQ(take(), (std::vector<std::string>{"second: select press",
                                                "first: select press (handled by second)",
                                                "screen: select press (handled by second)",
                                                "background: select press (handled by second)"}));

    // A candidate destroyed by an earlier handler is not called.
    second->m_on_handle = [&] {
        for (auto& made : m_probes)
            if (made.get() == first)
                made.reset();
    };
    second->m_handles = false;
    send(win::WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"second: select release", "screen: select release",
                                                "background: select release (handled by screen)"}));
}

TEST_F(ScreenSystemTest, TooltipIsPlacedAboveThePointInsideTheScreenLessItsOffset) {
    struct Case {
        int x, y, width, height, offset_x, offset_y;
        Point2<int> placed;
    } cases[] = {
        {300, 200, 100, 40, 0, 0, {250, 162}},
        {301, 200, 101, 40, 0, 0, {251, 162}}, // halves toward zero
        {30, 200, 100, 40, 0, 0, {0, 162}},    // no room on the left
        {620, 200, 100, 40, 0, 0, {540, 162}}, // ends at the right edge of the 640-wide screen
        {300, 10, 100, 40, 0, 0, {250, 0}},    // near the top
        {300, 200, 100, 40, 5, -7, {245, 169}},
    };
    for (const Case& row : cases) {
        auto tooltip = std::make_shared<Tooltip>("menu/tooltip");
        tooltip->set_dimensions(Dimensions2<int>(row.width, row.height));
        tooltip->set_offset(Point2<int>(row.offset_x, row.offset_y));
        m_screens->show_tooltip(tooltip, row.x, row.y);
        EXPECT_EQ(tooltip->position(), row.placed) << row.x << "," << row.y;
        EXPECT_EQ(m_widgets->m_popup, tooltip->widget());
    }
    m_screens->hide_tooltip();
    EXPECT_EQ(m_widgets->m_popup, nullptr);
    EXPECT_EQ(m_screens->tooltip(), nullptr);

    // The system that goes takes its tooltip out of the widget manager.
    auto last = std::make_shared<Tooltip>("menu/tooltip");
    m_screens->show_tooltip(last, 10, 10);
    m_screens.reset();
    last.reset();
    EXPECT_EQ(m_widgets->m_popup, nullptr);
    EXPECT_TRUE(m_widgets->m_widgets.empty());
}

TEST_F(ScreenSystemTest, MovingOutOfTheTooltipHidesItAndInsideKeepsIt) {
    int hidden = 0;
    auto tooltip = std::make_shared<HiddenLog>(&hidden);
    tooltip->set_dimensions(Dimensions2<int>(100, 40));
    m_screens->show_tooltip(tooltip, 300, 200); // at (250, 162)
    send(win::WM_MOUSEMOVE, 0, at(260, 170));
    send(0x00A0, 0, at(340, 195)); // the frame's moves count too
    EXPECT_EQ(m_screens->tooltip(), tooltip);
    EXPECT_EQ(hidden, 0);
    send(0x00A0, 0, at(360, 170));
    EXPECT_EQ(m_screens->tooltip(), nullptr);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(m_widgets->m_popup, nullptr);
}

// A tooltip the hover found on a control lasts while the mouse is on that control, even where
// the tooltip lies over it, and goes once the mouse leaves the control, even onto the tooltip;
// a screen pushed over it takes it away.
TEST_F(ScreenSystemTest, AHoveredTooltipGoesOffItsControlAndUnderAPushedScreen) {
    int hidden = 0;
    auto tip = std::make_shared<HiddenLog>(&hidden);
    tip->set_dimensions(Dimensions2<int>(120, 40));
    Probe* button = probe("button", nullptr, 100, 300, 160, 48);
    button->m_tooltip = tip;

    send(win::WM_MOUSEHOVER, 0, at(180, 320)); // the tooltip at (120, 282) to (240, 322)
    ASSERT_EQ(m_screens->tooltip(), tip);
    send(win::WM_MOUSEMOVE, 0, at(250, 340)); // off the tooltip, on the button
    EXPECT_EQ(m_screens->tooltip(), tip);
    send(win::WM_MOUSEMOVE, 0, at(180, 290)); // on the tooltip, off the button
    EXPECT_EQ(m_screens->tooltip(), nullptr);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(m_widgets->m_popup, nullptr);

    // A destroyed owner leaves the tooltip to the old rule instead of a dangling box.
    send(win::WM_MOUSEHOVER, 0, at(180, 320));
    ASSERT_EQ(m_screens->tooltip(), tip);
    button->m_tooltip.reset();
    m_widgets->remove_widget(button->widget());
    m_probes.clear();
    send(win::WM_MOUSEMOVE, 0, at(130, 290)); // on the tooltip
    EXPECT_EQ(m_screens->tooltip(), tip);

    for (const bool modal : {false, true}) {
        m_screens->show_tooltip(tip, 180, 320);
        ASSERT_EQ(m_screens->tooltip(), tip);
        zorva::lumo::BasicScreen over(*m_screens, "");
        if (modal)
            m_screens->push_modal_screen(&over);
        else
            m_screens->push_screen(&over);
        m_screens->calculate();
        EXPECT_EQ(m_screens->tooltip(), nullptr) << (modal ? "modal" : "plain");
        EXPECT_EQ(m_widgets->m_popup, nullptr);
        m_screens->pop_all_screens();
        m_screens->calculate();
    }
}

TEST_F(ScreenSystemTest, HoverFindsTheInnermostTooltipAboveTheTopmostScreenOnly) {
    int hidden = 0;
    auto below_tip = std::make_shared<HiddenLog>(&hidden);
    auto parent_tip = std::make_shared<HiddenLog>(&hidden);
    auto sibling_tip = std::make_shared<HiddenLog>(&hidden);
    for (auto& tip : {below_tip, parent_tip, sibling_tip})
        tip->set_dimensions(Dimensions2<int>(20, 10));

    // A screen below whose control has a tooltip everywhere.
    zorva::lumo::BasicScreen lower(*m_screens, "");
    zorva::lumo::BasicScreen upper(*m_screens, "");
    zorva::lumo::Control& lower_root = lower.control();
    lower_root.set_dimensions(Dimensions2<int>(640, 480));
    lower_root.set_tooltip(below_tip);
    m_widgets->add_widget(lower_root.widget());
    zorva::lumo::Control& upper_root = upper.control();
    upper_root.set_dimensions(Dimensions2<int>(640, 480));
    m_widgets->add_widget(upper_root.widget());

    Probe* panel = probe("panel", &upper_root, 100, 100, 200, 200);
    panel->m_tooltip = parent_tip;
    Probe* sibling = probe("sibling", panel, 0, 0, 100, 100);
    sibling->m_tooltip = sibling_tip;
    probe("plain", panel, 0, 0, 50, 50); // above the sibling, without a tooltip

    // Over the plain child: the sibling below it, then the parent.
    send(win::WM_MOUSEHOVER, 0, at(120, 120));
    EXPECT_EQ(m_screens->tooltip(), sibling_tip);
    send(win::WM_MOUSEHOVER, 0, at(250, 250));
    EXPECT_EQ(m_screens->tooltip(), parent_tip);
    EXPECT_EQ(hidden, 0); // replaced, not hidden
    // Beside the panel: the lower screen's tooltip is never searched.
    send(win::WM_MOUSEHOVER, 0, at(500, 400));
    EXPECT_EQ(m_screens->tooltip(), nullptr);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(m_widgets->m_popup, nullptr);

    // A click elsewhere closed the popup: the next hover forgets the tooltip, without a call.
    send(win::WM_MOUSEHOVER, 0, at(250, 250));
    ASSERT_EQ(m_screens->tooltip(), parent_tip);
    m_widgets->close_popup();
    send(win::WM_MOUSEHOVER, 0, at(500, 400));
    EXPECT_EQ(m_screens->tooltip(), nullptr);
    EXPECT_EQ(hidden, 1);
}

TEST_F(ScreenSystemTest, CursorReachesTheApplicationOnlyOnAChangeAndHidingRemembersIt) {
    m_app->set_cursor(Lumo::cursor_number::hand);
    m_screens->hide_cursor(false);
    EXPECT_EQ(m_app->get_cursor(), Lumo::cursor_number::none);
    m_screens->hide_cursor(true);
    EXPECT_EQ(m_screens->cursor(), Lumo::cursor_number::hand);
}

} // namespace

// The control base: liveness tokens, the tree, position and size with their hooks, hit tests,
// the widget's forwarding, drawing into another context, the active-screen test, the skin
// set-up and the two control-bound rectangle holders.
#include "lumo/controls/control_fixture.h"

#include "lumo/controls/Control.h"
#include "lumo/gui/BasicScreen.h"
#include "lumo/gui/ScreenSystem.h"
#include "lumo/properties/ControlPropertyHolder.h"
#include "lumo/properties/PropertySpotHolder.h"
#include "lumo/spots/BasicSpot.h"
#include "zorva/properties/property_manager_ids.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace ids = zorva::properties;
using lumo_test::ControlTest;
using zorva::lumo::Control;
using Calls = std::vector<std::string>;
using Point = zorva::math::Point2<int>;
using Size = zorva::math::Dimensions2<int>;

// Writes down every operation the base calls on it.
class LogControl : public Control {
public:
    LogControl() = default;
    LogControl(const std::string& skin_path, const std::string& manager_id)
        : Control(skin_path, manager_id) {}

    // The number becomes text through std::to_string, which gives six decimals, so a test has to
    // build its expected entry with the same call on a float, as "update " +
    // std::to_string(0.01f), and not with a hand-written "0.01".
    void update(float dt) override { note("update " + std::to_string(dt)); }
    bool is_visually_editable() override { return m_editable; }

    // Empty by default, in which case a proposed position passes through unchanged. A test sets it
    // to replace the position while the base is still deciding on it.
    std::function<void(Point&)> m_correct_position;
    bool m_editable = false;
    Calls calls;

protected:
    void on_draw(Lumo::Graphics&) override { note("draw"); }
    void on_child_added() override { note("child added"); }
    void on_added_to_parent() override { note("added to parent"); }
    // The entry is written before the correction runs, so the log shows that the base asked even
    // when the corrected point turns out to be no change. The point comes by reference, and what
    // is left in it is what the base goes on with.
    void correct_position(Point& p) override {
        note("correct position");
        // Calling an empty std::function throws std::bad_function_call, so the check is needed for
        // controls that set no correction.
        if (m_correct_position)
            m_correct_position(p);
    }
    void on_position_changed() override { note("position"); }
    // Leaves the size as it came, so any clamping a test sees was done by the base and not by this
    // class.
    void correct_dimensions(Size&) override { note("correct dimensions"); }
    void on_dimensions_changed() override { note("dimensions"); }
    void on_visible_changed() override { note("visible"); }
    void on_enabled_changed() override { note("enabled"); }
    void on_mouse_move(int x, int y) override { note("move " + at(x, y)); }
    void on_mouse_enter() override { note("enter"); }
    void on_mouse_leave() override { note("leave"); }
    void on_select_press(int x, int y) override { note("select press " + at(x, y)); }
    void on_select_release(int x, int y) override { note("select release " + at(x, y)); }
    void on_open(int x, int y) override { note("open " + at(x, y)); }
    void on_context_press(int x, int y) override { note("context press " + at(x, y)); }
    void on_context_release(int x, int y) override { note("context release " + at(x, y)); }
    void on_context_open(int x, int y) override { note("context open " + at(x, y)); }

private:
    static std::string at(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    // Entries are appended in call order, so comparing the whole vector checks the order of the
    // hooks as well as their presence.
    void note(const std::string& what) { calls.push_back(what); }
};

// Hands over the log and leaves it empty, so each check sees just the calls since the previous
// take. Tests also call it with the result dropped, to clear away what their own set-up caused;
// without that, entries such as "dimensions" or "enabled" would turn up in the next comparison.
Calls take(LogControl& control) {
    Calls calls;
    calls.swap(control.calls);
    return calls;
}

TEST(VitalityInformer, TokensReportTheDeathAndTheRecordGoesWithTheLastToken) {
    zorva::VitalityInformer::Token kept;
    EXPECT_FALSE(kept.alive());
    {
        auto control = std::make_unique<Control>();
        zorva::VitalityInformer::Token first = control->vitality_token();
        zorva::VitalityInformer::Token second = control->vitality_token();
        // The copy is declared outside the block, so it is the one token left when first and
        // second go out of scope at the closing brace.
        kept = first;
        EXPECT_TRUE(kept.alive() && second.alive());
        control.reset();
        EXPECT_FALSE(first.alive());
        EXPECT_FALSE(second.alive());
    }
    // The record outlives the control and two of its tokens; the sanitizer sees it freed once,
    // after this last token.
    EXPECT_FALSE(kept.alive());
    // Assigning an empty token lets go of the dead control's record. An empty token answers
    // alive() with false too, so the expectation after it holds for a different reason than the
    // one before.
    kept = zorva::VitalityInformer::Token();
    EXPECT_FALSE(kept.alive());
}

TEST(Control, PositionAndSizeCallTheirHooksOnlyForARealChange) {
    LogControl control;
    // A new control is at 0,0, visible and enabled, so these three calls ask for what is already
    // there. Not even the correction hook runs.
    control.set_position(Point(0, 0));
    control.set_visible(true);
    control.set_enabled(true);
    EXPECT_EQ(take(control), Calls{});

    control.set_position(Point(5, 6));
    EXPECT_EQ(take(control), (Calls{"correct position", "position"}));
    // The correction sends every proposal back to the current place: 9,9 is asked for, 5,6 comes
    // out, and since that equals the stored position the "position" hook stays silent. The base
    // therefore compares twice, before the correction and after it.
    control.m_correct_position = [](Point& p) { p = Point(5, 6); };
    control.set_position(Point(9, 9));
    EXPECT_EQ(take(control), Calls{"correct position"});
    EXPECT_EQ(control.position(), Point(5, 6));

    // The negative width is raised to 0 and the height kept, giving 0 by 10. That differs from the
    // initial 0 by 0, so both hooks run.
    control.set_dimensions(Size(-5, 10));
    EXPECT_EQ(control.dimensions(), Size(0, 10));
    EXPECT_EQ(take(control), (Calls{"correct dimensions", "dimensions"}));
    control.set_dimensions(Size(-1, 10)); // the same size once raised to 0
    EXPECT_EQ(take(control), Calls{});

    control.hide();
    control.disable();
    EXPECT_FALSE(control.visible());
    EXPECT_FALSE(control.enabled());
    EXPECT_EQ(take(control), (Calls{"visible", "enabled"}));
}

TEST(Control, TheTreeMovesChildrenAndADestroyedParentLeavesThemParentless) {
    LogControl first;
    LogControl second;
    LogControl child;
    first.add_control(&child);
    EXPECT_EQ(child.parent(), &first);
    EXPECT_EQ(take(first), Calls{"child added"});
    EXPECT_EQ(take(child), Calls{"added to parent"});

    // Adding to a second parent takes the child out of the first by itself; no explicit removal is
    // needed. Both the control's parent and the widget lists must agree afterwards.
    second.add_control(&child);
    EXPECT_EQ(child.parent(), &second);
    EXPECT_TRUE(first.widget()->m_widgets.empty());
    EXPECT_EQ(second.widget()->m_widgets.size(), 1u);

    // Again to the same parent: out and in, with both notifications.
    take(second);
    take(child);
    second.add_control(&child);
    EXPECT_EQ(second.widget()->m_widgets.size(), 1u);
    EXPECT_EQ(take(second), Calls{"child added"});
    EXPECT_EQ(take(child), Calls{"added to parent"});

    // The parent lives on the heap so that it can die before its child. The child is a local that
    // the tree does not own: a parent that deleted its children would destroy a stack object here.
    auto parent = std::make_unique<LogControl>();
    LogControl orphan;
    parent->add_control(&orphan);
    // Taken before the parent goes, so it can tell whether the child itself was destroyed along
    // with it.
    zorva::VitalityInformer::Token token = orphan.vitality_token();
    parent.reset();
    EXPECT_TRUE(token.alive());
    EXPECT_EQ(orphan.parent(), nullptr);
    EXPECT_EQ(orphan.widget()->m_parent, nullptr);
}

TEST(Control, ContainsOnlyInsideEveryAncestor) {
    LogControl parent;
    LogControl child;
    // The parent covers 10 to 59 on both axes, the far edge 60 being outside. The child starts at
    // 10 + 40 = 50 and would reach 79, so just 50 to 59 of it can be hit.
    parent.set_position(Point(10, 10));
    parent.set_dimensions(Size(50, 50));
    parent.add_control(&child);
    child.set_position(Point(40, 40));
    child.set_dimensions(Size(30, 30));
    EXPECT_EQ(child.screen_position(), Point(50, 50));
    EXPECT_TRUE(child.contains(Point(55, 55)));
    EXPECT_TRUE(child.contains(Point(50, 50)));
    EXPECT_FALSE(child.contains(Point(60, 60))); // inside the child, outside the parent
    EXPECT_FALSE(parent.contains(Point(60, 60)));
    EXPECT_TRUE(parent.contains(Point(59, 59)));
}

TEST_F(ControlTest, MouseButtonsAndClickCountsReachTheirOperations) {
    // One mouse button and click count with the entries expected for the press and the release. A
    // null pointer means that the event must reach no operation at all.
    struct Row {
        int button;
        int count;
        const char* down; // nothing when null
        const char* up;
    };
    // Button 0 leads to the select operations and button 1 to the context ones. A count of 2 turns
    // the press into an open, and its release is then silent. Button 2 and a count of 3 reach
    // nothing.
    const Row rows[] = {
        {0, 1, "select press 3,4", "select release 3,4"},
        {0, 2, "open 3,4", nullptr},
        {1, 1, "context press 3,4", "context release 3,4"},
        {1, 2, "context open 3,4", nullptr},
        {2, 1, nullptr, nullptr},
        {0, 3, nullptr, nullptr},
        {1, 3, nullptr, nullptr},
    };
    // The control has no size yet. That does not matter in the loop, which calls the widget
    // directly and so skips the search for the widget under the mouse; the part after the loop
    // does need a size.
    LogControl control;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.button) + " x" + std::to_string(row.count));
        control.widget()->mouse_down(3, 4, row.button, row.count);
        EXPECT_EQ(take(control), row.down ? Calls{row.down} : Calls{});
        control.widget()->mouse_up(3, 4, row.button, row.count);
        EXPECT_EQ(take(control), row.up ? Calls{row.up} : Calls{});
    }

    // Through the framework: the widget under the mouse gets the notifications.
    control.set_dimensions(Size(50, 50));
    m_widgets->add_widget(control.widget());
    take(control);
    m_widgets->mouse_move(10, 12);
    EXPECT_EQ(take(control), (Calls{"enter", "move 10,12"}));
    // This call takes a click count and no button. The 2 arrives as a double click of button 0,
    // hence "open". The coordinates are unchanged because the control sits at 0,0.
    m_widgets->mouse_down(10, 12, 2);
    EXPECT_EQ(take(control), Calls{"open 10,12"});
}

TEST_F(ControlTest, ADisabledControlIsDrawnButNotUpdated) {
    LogControl control;
    control.set_dimensions(Size(20, 20));
    m_widgets->add_widget(control.widget());
    take(control);
    m_widgets->update_widgets();
    EXPECT_EQ(take(control), Calls{"update " + std::to_string(0.01f)});

    control.disable();
    // Drops the "enabled" entry, so that the final check can demand a single "draw" and thereby
    // prove that the update pass in between left the control alone.
    take(control);
    m_widgets->update_widgets();
    Lumo::testing::RecordingImage target(100, 100);
    Lumo::Graphics g(&target);
    m_widgets->draw_widgets_to(&g);
    EXPECT_EQ(take(control), Calls{"draw"});
}

TEST_F(ControlTest, DrawIntoForcesTheDrawFlagAndLeavesTheContextAsItWas) {
    LogControl parent;
    LogControl child;
    parent.set_dimensions(Size(40, 40));
    child.set_dimensions(Size(10, 10));
    parent.add_control(&child);
    take(parent);
    take(child);
    // The screen below a modal one: its widget's modifier takes the draw flag away.
    const Lumo::FlagModifier hidden(0, Lumo::FLAG_DRAW);
    parent.widget()->m_flags_mod = hidden;

    Lumo::testing::RecordingImage target(200, 200);
    Lumo::Graphics g(&target);
    // The translation is non-zero and different on each axis, so a context that was reset to 0,0
    // instead of restored would be noticed.
    g.translate(7, 8);
    g.set_fast_stretch(false);
    // A copy, not a reference: it has to keep the clip from before the drawing for the comparison
    // afterwards.
    const Lumo::Rect clip = g.m_clip_rect;
    parent.draw_into(g, 100, 120);
    EXPECT_EQ(take(parent), Calls{"draw"});
    EXPECT_EQ(take(child), Calls{"draw"});
    EXPECT_EQ(parent.widget()->m_flags_mod, hidden);
    EXPECT_EQ(g.m_trans_x, 7.0f);
    EXPECT_EQ(g.m_trans_y, 8.0f);
    EXPECT_FALSE(g.get_fast_stretch());
    // A later control drawn elsewhere into the same context is not cut to this one.
    EXPECT_EQ(Lumo::testing::RecordingImage::text(g.m_clip_rect),
              Lumo::testing::RecordingImage::text(clip));

    parent.hide();
    take(parent);
    // Forcing the draw flag does not override visibility: a hidden control draws nothing even when
    // asked directly.
    parent.draw_into(g, 0, 0);
    EXPECT_EQ(take(parent), Calls{});
}

TEST_F(ControlTest, OnlyAControlOfTheTopScreenIsOnTheActiveScreen) {
    zorva::lumo::ScreenSystem screens(m_widgets, nullptr);
    zorva::lumo::BasicScreen below(screens, "");
    zorva::lumo::BasicScreen modal(screens, "");
    zorva::lumo::Control& root = below.control();
    LogControl panel;
    LogControl button;
    // The button is two levels below the screen's root, so the test has to climb through the panel
    // to find its screen. The stray control has no parent and belongs to no screen.
    root.add_control(&panel);
    panel.add_control(&button);
    LogControl stray;

    screens.push_screen(&below);
    screens.calculate();
    EXPECT_TRUE(zorva::lumo::is_control_on_active_screen(button));
    EXPECT_TRUE(zorva::lumo::is_control_on_active_screen(root));
    EXPECT_FALSE(zorva::lumo::is_control_on_active_screen(stray));

    screens.push_modal_screen(&modal);
    screens.calculate();
    EXPECT_FALSE(zorva::lumo::is_control_on_active_screen(button));
    // The stack holds pointers to the two local screens, which are destroyed before the screen
    // system because they were declared after it. Emptying the stack first keeps it from pointing
    // at dead screens.
    screens.pop_all_screens();
    screens.calculate();
}

TEST_F(ControlTest, MultiInstancesIsReadFromTheCommonManagerAndTheSkinOnce) {
    skin_with(R"(<menu><item position="10;20" dimensions="30;40"/></menu>)");
    put(m_common, "menu/item", "multi_instances", "true");
    LogControl control("menu/item", ids::lang_property_manager_id);
    EXPECT_EQ(control.position(), Point(10, 20));
    EXPECT_EQ(control.dimensions(), Size(30, 40));
    // Read once: an edit of the stored value moves nothing.
    m_lang->find_properties("menu/item")->find_property("position")->set_value("1; 2");
    EXPECT_EQ(control.position(), Point(10, 20));
    // The flag is looked up in the common manager even for a control bound to the language
    // manager, and no copy of it appears in the latter.
    EXPECT_FALSE(value(m_lang, "menu/item", "multi_instances"));

    // Another manager keeps both the flag and the rectangle.
    put(m_common, "other", "multi_instances", "true");
    put(m_common, "other", "position", "3; 4");
    LogControl other("other", ids::common_property_manager_id);
    EXPECT_EQ(other.position(), Point(3, 4));
    // No size was stored and none is made up: a control with multiple instances gets 0 by 0, not
    // the 50 by 50 fallback of a single-instance one.
    EXPECT_EQ(other.dimensions(), Size(0, 0));
}

TEST_F(ControlTest, ASingleInstanceControlFollowsItsProperties) {
    skin_with(R"(<menu><item position="10;20" dimensions="30;40"/></menu>)");
    // Fresh: the holder's fallback rectangle, stored.
    LogControl fresh("menu/fresh", ids::lang_property_manager_id);
    EXPECT_EQ(fresh.position(), Point(0, 0));
    EXPECT_EQ(fresh.dimensions(), Size(50, 50));
    EXPECT_EQ(value(m_lang, "menu/fresh", "dimensions"), "50; 50");
    EXPECT_EQ(value(m_common, "menu/fresh", "multi_instances"), "false");

    // Stored: the stored rectangle; edited: followed at once.
    put(m_lang, "menu/stored", "position", "7; 8");
    LogControl stored("menu/stored", ids::lang_property_manager_id);
    EXPECT_EQ(stored.position(), Point(7, 8));
    m_lang->find_properties("menu/stored")->find_property("position")->set_value("70; 80");
    // Just the position was put beforehand. The dimensions property exists here because
    // constructing the control stored the fallback size.
    m_lang->find_properties("menu/stored")->find_property("dimensions")->set_value("5; 6");
    EXPECT_EQ(stored.position(), Point(70, 80));
    EXPECT_EQ(stored.dimensions(), Size(5, 6));

    // A skin value registered before under the same holder name wins over the fallback.
    zorva::lumo::skin().position("menu/item");
    zorva::lumo::skin().dimensions("menu/item");
    LogControl skinned("menu/item", ids::lang_property_manager_id);
    EXPECT_EQ(skinned.position(), Point(10, 20));
    EXPECT_EQ(skinned.dimensions(), Size(30, 40));

    LogControl plain;
    EXPECT_EQ(plain.dimensions(), Size(0, 0));
    EXPECT_EQ(plain.skin_path(), "");
}

TEST_F(ControlTest, ControlHoldersAreShownOnlyForAVisibleControlOfTheTopScreen) {
    zorva::lumo::ScreenSystem screens(m_widgets, nullptr);
    zorva::lumo::BasicScreen screen(screens, "");
    zorva::lumo::Control& root = screen.control();
    root.set_position(Point(100, 10));
    LogControl control;
    root.add_control(&control);
    control.set_position(Point(5, 6));
    control.set_dimensions(Size(0, 0));
    screens.push_screen(&screen);
    screens.calculate();

    // Nothing is stored under "a", so binding applies the fallback rectangle: the control goes
    // from 5,6 to 0,0 and grows from 0 by 0 to 50 by 50.
    zorva::lumo::ControlPropertyHolder editable(&control, "a", ids::lang_property_manager_id);
    EXPECT_EQ(control.dimensions(), Size(50, 50));
    control.set_dimensions(Size(12, 13));
    EXPECT_EQ(editable.dimensions(), Size(12, 13)); // the control's own size
    // The stored fallback rectangle moved the control to the root's corner.
    EXPECT_EQ(editable.screen_position(), Point(100, 10));
    EXPECT_FALSE(editable.is_shown()); // not visually editable
    control.m_editable = true;
    EXPECT_TRUE(editable.is_shown());

    LogControl tip;
    root.add_control(&tip);
    tip.set_position(Point(1, 2));
    // Unlike the holder above, this one stores the control's own position, 1; 2, instead of moving
    // it, while the size stored is the fallback. On screen that gives 100 + 1 and 10 + 2. It is
    // shown although the tip is not visually editable.
    zorva::lumo::PropertyControlHolder tooltip(&tip, "tip", false);
    EXPECT_EQ(value(m_lang, "tip", "position"), "1; 2");
    EXPECT_EQ(value(m_lang, "tip", "dimensions"), "50; 50");
    EXPECT_EQ(tooltip.screen_position(), Point(101, 12));
    EXPECT_TRUE(tooltip.is_shown());
    tip.hide();
    EXPECT_FALSE(tooltip.is_shown());

    zorva::lumo::BasicSpot spot;
    zorva::lumo::PropertySpotHolder spot_holder(&spot, &control, "spot", true,
                                                ids::lang_property_manager_id);
    // Moved after the holder was made, and the holder follows: the control's screen position
    // 100,10 plus 3,3 is 103,13.
    spot.set_position(Point(3, 3));
    EXPECT_EQ(spot_holder.screen_position(), Point(103, 13));
    EXPECT_TRUE(spot_holder.is_shown());
    // The control stays visible and editable, so the screen leaving the stack is what hides both
    // holders.
    screens.pop_all_screens();
    screens.calculate();
    EXPECT_FALSE(spot_holder.is_shown());
    EXPECT_FALSE(editable.is_shown());
}

} // namespace

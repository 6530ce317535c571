// The player's side of the group panel over the field's box, its first slot drawn over the box:
// the tooltip of a picture slot after the mouse rests, kept while it stays near, closed when it
// leaves, none for a title slot, reset when it expires; a click on a slot with and without the
// hint; the base object's click; the cursors; the clicks and hit tests the panel swallows.
#include "gui/renderers/group_fixture.h"

#include "Core/session/Session.h"
#include "gui/level/GameDesktop_Impl_.h"
#include "gui/renderers/TooltipRenderer.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/task_elements/task_element_actions.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "logic/objects/placement/Shape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;
using PointQuestion = logic::GameActionData_Value<std::pair<Point, bool>>;

// Lets the tests act as the player: they move the mouse, let time pass and send presses or clicks,
// then read the tooltips asked for, the hints spent and the cursor. open_panel() has to come
// first, as it sets the desktop and starts the recording of tooltips.
class GroupInteractionTest : public gui_test::GroupLevelTest {
protected:
    void send(int kind, const std::shared_ptr<logic::GameActionData>& payload) const {
        logic::GameAction action(kind, payload);
        session().packet_sender().send_packet(action);
    }
    // The field with the group in play, its first slot over the box's middle, the panel open.
    std::shared_ptr<gui::TaskElementGroupElementsRenderer> open_panel() {
        gui::GameDesktop& desktop = group_level();
        m_desktop_in_play = &desktop;
        // Set before the renderer is made. The shift of 40 to the left brings the first slot over
        // the box, which the cursor test needs to have both under the mouse.
        m_element->items_drawer_shift = {-40.0f, 0.0f};
        auto renderer = group_renderer(desktop);
        EXPECT_TRUE(renderer);
        if (renderer)
            run_for(0.6f);
        // Records the requests for tooltips from here on, including the one that says a hint is
        // not ready. Tests therefore tell them apart by their skin path.
        listen(logic::k_create_tooltip, [this](logic::GameAction& action) {
            if (auto payload = action.data<logic::GameActionCreateTooltip>())
                m_tooltips.push_back(payload);
        });
        return renderer;
    }
    // The mouse takes whole pixels, so the fraction is cut off: 20.7 becomes 20.
    void mouse_at(const Point& at) const {
        move_mouse(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // Looks through the level's renderers for the ring's tooltip by its text. One that is already
    // disappearing counts as hidden, although it is still in the list. The payload is merely
    // checked for null and does not choose the tooltip.
    bool hidden(const std::shared_ptr<logic::GameActionCreateTooltip>& payload) const {
        for (const auto& renderer : m_desktop_in_play->renderers())
            if (auto tooltip = std::dynamic_pointer_cast<gui::TooltipRenderer>(renderer))
                if (tooltip->text() == L"Ring" && !tooltip->disappearance())
                    return false;
        return payload != nullptr;
    }

    // Null until open_panel() has run; hidden() uses it without a check.
    gui::GameDesktop* m_desktop_in_play = nullptr;
    std::vector<std::shared_ptr<logic::GameActionCreateTooltip>> m_tooltips;
};

TEST_F(GroupInteractionTest, APictureSlotsTooltipOpensAfterTheMouseRestsAndClosesWhenItLeaves) {
    const auto renderer = open_panel();
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->items_count(), 3);
    const Point ring = slot_point(*renderer, 0);
    const Point rope = slot_point(*renderer, 2);
    const Point away(20, 20);
    ASSERT_EQ(renderer->item_at(ring), 0);
    // Slots are numbered from 0, so -1 means that the point is on none.
    ASSERT_EQ(renderer->item_at(away), -1);

    // The rows form one continuous story and cannot be reordered. The 2.0 s of the first and the
    // 2.5 s of the second would pass 3 s together, but the move in between restarts the rest; 0.6
    // s more makes 3.1 s and the tooltip opens. On the title slot the renderer notes slot 2 while
    // the count stays at 1.
    struct Row {
        const char* what;
        Point at;
        float rest;
        std::size_t tooltips; // opened so far
        int item;             // the tooltip's slot after the rest
    } const rows[] = {
        {"entered: not yet", ring, 2.0f, 0, -1},
        {"moved on the slot: the rest starts again", {ring.x, ring.y + 1}, 2.5f, 0, -1},
        {"rested 3 s after the last move", {ring.x, ring.y + 1}, 0.6f, 1, 0},
        {"a small move keeps it", {ring.x, ring.y + 3}, 0.5f, 1, 0},
        {"leaving the slot closes it", away, 0.1f, 1, -1},
        {"a title slot gets none", rope, 3.5f, 1, 2},
        {"back on the picture slot", ring, 3.5f, 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        mouse_at(row.at);
        run_for(row.rest);
        EXPECT_EQ(m_tooltips.size(), row.tooltips);
        EXPECT_EQ(renderer->tooltip_item(), row.item);
        // Checked in this row because the first tooltip has just been closed and no second one
        // exists yet.
        if (row.at == away) {
            ASSERT_EQ(m_tooltips.size(), 1u);
            EXPECT_TRUE(hidden(m_tooltips[0])) << "the hide handle was called";
        }
    }
    ASSERT_EQ(m_tooltips.size(), 2u);
    const auto& opened = m_tooltips.back();
    EXPECT_EQ(opened->title_key, "objs/ring");
    EXPECT_EQ(opened->skin_path, "menu/game/task/TaskElementGroupElements/item_tooltip");

    // Expiring by itself resets the slot; the resting mouse asks again.
    std::shared_ptr<logic::TooltipExpiredCallback> expired = opened->expired_callback.lock();
    // The payload refers to the callback weakly, so it has to be locked before it can be called.
    ASSERT_TRUE(expired);
    (*expired)();
    // Lets go of the callback at once, so the test does not keep it alive while the renderer moves
    // on.
    expired.reset();
    EXPECT_EQ(renderer->tooltip_item(), -1);
    // One step is enough: expiring clears the slot but not the time rested, so the next update
    // asks again without another 3 s.
    step();
    EXPECT_EQ(m_tooltips.size(), 3u);
    EXPECT_EQ(renderer->tooltip_item(), 0);
}

TEST_F(GroupInteractionTest, AClickOnASlotSpendsTheHintOnItsMemberOrSaysItIsNotReady) {
    const auto renderer = open_panel();
    ASSERT_TRUE(renderer);
    gui::GameDesktop& desktop = *m_desktop_in_play;
    std::vector<logic::TaskElementActions> hints;
    Access::impl(desktop).m_on_use_hint = [&](const logic::TaskElementActions& actions) {
        hints.push_back(actions);
    };
    const Point bar = slot_middle(*renderer, 1);
    mouse_at(bar);
    // Drains the tip so that the first press finds no hint ready.
    desktop.game().add_tip_progress(-1.0f);
    ASSERT_FALSE(desktop.game().tip_ready());
    send(logic::k_scene_press, nullptr);
    ASSERT_EQ(m_tooltips.size(), 1u) << "the not-ready answer";
    // The answer comes through the same action as the slot tooltips; this skin marks it as the one
    // about the hint.
    EXPECT_EQ(m_tooltips[0]->skin_path, "menu/game/tip/tooltip");
    EXPECT_TRUE(hints.empty());
    // The press did not spend a hint, yet the click must still not reach the scene behind the
    // slot.
    auto click = std::make_shared<logic::GameActionData_Value<bool>>(true);
    send(logic::k_scene_click_allowed, click);
    EXPECT_FALSE(click->value) << "swallowed all the same";
    // Zero time: the update picks the cursor for the current tip progress and nothing else moves
    // on.
    renderer->update(0.0f);
    EXPECT_EQ(desktop.game().cursor_id(), "hint_not_avail");

    desktop.game().add_tip_progress(1.0f);
    send(logic::k_scene_press, nullptr);
    ASSERT_EQ(hints.size(), 1u);
    ASSERT_EQ(hints[0].size(), 1u);
    // The hint goes to the object of the slot's member, here the bar in slot 1.
    EXPECT_EQ(hints[0][0].obj, desktop.game().find_obj(zorva::BasicStrDup("bar")));
    renderer->update(0.0f);
    EXPECT_EQ(desktop.game().cursor_id(), "hint");

    // Away from the slots the press spends nothing, even with the tip filled, and the click is
    // left to the scene.
    mouse_at({20, 20});
    send(logic::k_scene_press, nullptr);
    EXPECT_EQ(hints.size(), 1u) << "nothing under the mouse";
    auto free_click = std::make_shared<logic::GameActionData_Value<bool>>(true);
    send(logic::k_scene_click_allowed, free_click);
    EXPECT_TRUE(free_click->value);
}

TEST_F(GroupInteractionTest, TheBaseObjectTogglesThePanelUntilTheGroupCompleted) {
    const auto renderer = open_panel();
    ASSERT_TRUE(renderer);
    gui::GameDesktop& desktop = *m_desktop_in_play;
    const auto box = desktop.game().find_obj(zorva::BasicStrDup("box"));
    const auto ring = desktop.game().find_obj(zorva::BasicStrDup("ring"));
    ASSERT_TRUE(renderer->panel().all_visible());

    // The ring is a member of the group but not its base object, so its click is not for the
    // panel.
    auto on_ring = std::make_shared<logic::GameActionData_ObjClick>(ring.get());
    send(logic::k_obj_click, on_ring);
    EXPECT_FALSE(on_ring->handled);
    // The panel starts open, so the first click closes it and the second opens it again. The wait
    // lets the animation end before visibility is read.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        auto on_box = std::make_shared<logic::GameActionData_ObjClick>(box.get());
        send(logic::k_obj_click, on_box);
        EXPECT_TRUE(on_box->handled);
        run_for(0.6f);
        EXPECT_EQ(renderer->panel().all_visible(), open);
    }
    desktop.game().set_marking_mode(0);
    // Tells the renderer alone that the group has completed, by the action and not through the
    // manager's own complete().
    send(logic::k_task_element_complete,
         std::make_shared<logic::GameActionData_Value<logic::TaskElementManagerBase&>>(*m_manager));
    EXPECT_TRUE(renderer->group_completed());
    // Left unhandled, so a late click can no longer toggle a panel that is about to go.
    auto late = std::make_shared<logic::GameActionData_ObjClick>(box.get());
    send(logic::k_obj_click, late);
    EXPECT_FALSE(late->handled);
}

TEST_F(GroupInteractionTest, TheHintCursorOverASlotWinsOverTheBaseObjectsCursor) {
    const auto renderer = open_panel();
    ASSERT_TRUE(renderer);
    gui::GameDesktop& desktop = *m_desktop_in_play;
    const auto box = desktop.game().find_obj(zorva::BasicStrDup("box"))->shape()->visible_box();
    // One pixel inside the box, where no slot covers it.
    const Point corner(box.left + 1, box.top + 1);
    const Point slot = slot_point(*renderer, 0);
    // Fills the tip, so that a slot gives the cursor of a ready hint and not that of an
    // unavailable one.
    desktop.game().add_tip_progress(1.0f);
    struct Row {
        const char* what;
        Point at;
        bool open;
        const char* cursor;
    } const rows[] = {
        {"the box, panel open", corner, true, "obj_items_hide"},
        {"a slot over the box", slot, true, "hint"},
        {"the box, panel closed", corner, false, "obj_items_show"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clicks the box only when the panel is not yet in the row's state; in this table that is
        // the last row.
        if (renderer->panel().all_visible() != row.open) {
            send(logic::k_obj_click, std::make_shared<logic::GameActionData_ObjClick>(
                                         desktop.game().find_obj(zorva::BasicStrDup("box")).get()));
            run_for(0.6f);
        }
        if (row.at == corner) {
            ASSERT_EQ(renderer->panel().hit(corner), 0u);
        }
        mouse_at(row.at);
        // Gives the level time to find the object under the mouse before the renderer is asked for
        // its cursor.
        run_for(0.1f);
        // Over an opaque slot the scene's objects are not found, the box neither.
        EXPECT_EQ(desktop.obj_under_cursor() != nullptr, row.at == corner);
        // Clears the cursor first, so the id read below must come from this update and cannot be
        // left over from the row before.
        desktop.game().set_cursor_id(0);
        renderer->update(0.0f);
        EXPECT_EQ(desktop.game().cursor_id(), row.cursor);
    }
}

TEST_F(GroupInteractionTest, TheSceneBelowAnOpaqueSlotIsNotConsidered) {
    const auto renderer = open_panel();
    ASSERT_TRUE(renderer);
    struct Row {
        Point at;
        bool asked;
        bool value;
    } const rows[] = {
        {slot_middle(*renderer, 1), true, false},
        {{20, 20}, true, true},
        {slot_middle(*renderer, 1), false, false},
    };
    // The mouse is not moved, as the question brings its own point. Over the slot true becomes
    // false, elsewhere it stays true, and an answer that was false from the start is not turned
    // back.
    for (const Row& row : rows) {
        auto question = std::make_shared<PointQuestion>(std::make_pair(row.at, row.asked));
        send(logic::k_point_search_allowed, question);
        EXPECT_EQ(question->value.second, row.value);
    }
}

} // namespace

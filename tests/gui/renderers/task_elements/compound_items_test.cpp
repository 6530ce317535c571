// The compound object's items panel over the clock level: the slots it fills and the parts they
// stand for, the game actions it answers (clicks, take and state questions, the scene's hit
// tests, the element's completion, its own look-up), the active and complete items of ordered
// and unordered compounds, the hint on a missing part, the cursors, and the end of the renderer;
// and the panels whose item files lack a look, which still let the element complete.
#include "gui/renderers/compound_fixture.h"

#include "Core/session/Session.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/drawers/a3d/ObjItemDrawer.h"
#include "gui/level/GameDesktop_Impl_.h"
#include "gui/renderers/TooltipRenderer.h"
#include "gui/renderers/flights/SetCompoundPartRenderer.h"
#include "lib/images/ImagesCache.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/task_elements/task_element_actions.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/placement/Shape.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;
using ObjQuestion = logic::GameActionData_Value<std::pair<const logic::MaterialObj*, bool>>;
using PointQuestion = logic::GameActionData_Value<std::pair<Point, bool>>;
using ElementQuestion =
    logic::GameActionData_Value<std::pair<const logic::TaskElementManagerBase*, bool>>;

// Common ground for the tests of this panel. A test first loads the level with clock_level(), then
// calls open_panel(), and from there talks to the renderer through game actions sent by send() or
// by reading the panel directly. The derived fixtures change the inputs around this SetUp() and
// keep the rest.
class CompoundItemsRendererTest : public gui_test::CompoundLevelTest {
protected:
    void SetUp() override {
        // Assigned ahead of the base SetUp(), so that the markup is in place for whatever that
        // call builds. The derived fixture without a folder keeps the same order for its own
        // strings.
        m_menu_nodes = "<SetCompoundPartRenderer rotation_speed=\"0\"><moving_params "
                       "accel_abs=\"16\" speed_max_abs=\"4\" back_accel_abs=\"16\"/>"
                       "<image_disappearance_params alpha_speed=\"2000\"/>"
                       "</SetCompoundPartRenderer>";
        CompoundLevelTest::SetUp();
    }
    // The payload is shared with the caller: handlers write their answer into it, and the tests
    // read that answer as soon as this returns. They therefore rely on the packet being delivered
    // within the call.
    void send(int kind, const std::shared_ptr<logic::GameActionData>& payload) const {
        logic::GameAction action(kind, payload);
        session().packet_sender().send_packet(action);
    }
    // The clock level with the clock's panel filled and shown.
    std::shared_ptr<gui::CompoundObjItemsRenderer> open_panel(gui::GameDesktop& desktop) {
        // Keeps a reference to the element in the fixture, so it outlives this method.
        m_element = clock_element(desktop);
        auto renderer = items_renderer(desktop, m_element);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. On failure the null pointer goes back to the test, which has to stop
        // with its own ASSERT_TRUE before using it.
        EXPECT_TRUE(renderer);
        if (renderer)
            run_for(0.6f);
        return renderer;
    }
    // The question starts out as true and a handler that objects turns it to false. A true result
    // therefore means that nobody refused, not that somebody agreed.
    bool ask_obj(int kind, const logic::MaterialObj* asked) const {
        auto question = std::make_shared<ObjQuestion>(std::make_pair(asked, true));
        send(kind, question);
        return question->value.second;
    }

    // Filled by open_panel(); null in a test that builds its renderer without it.
    std::shared_ptr<logic::TaskElementCompoundComplete> m_element;
};

TEST_F(CompoundItemsRendererTest, ThePanelFillsOneSlotPerPartAroundTheCompound) {
    gui::GameDesktop& desktop = clock_level();
    EXPECT_FALSE(items_renderer(desktop, clock_element(desktop, "no_such_presentation")))
        << "no object shows it: finished when added";
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    // Fatal, since the checks below index slots 0 to 2.
    ASSERT_EQ(renderer->slots_count(), 3);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(renderer->slot_part(slot), slot);
    EXPECT_EQ(renderer->layer, 0);
    EXPECT_EQ(renderer->order, 546000000);
    // The panel sits on the centre of the object's visible box, not on its origin: a box from 100
    // to 300 across would put it at x = 200.
    const auto box = obj(desktop, "clock")->shape()->visible_box();
    EXPECT_EQ(renderer->panel().position(),
              Point((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    EXPECT_TRUE(renderer->panel().all_visible()) << "opens as it fills";
    EXPECT_NE(renderer->item_position(0), renderer->item_position(1)) << "turned apart";
    // Slot 5 lies past the last slot, 2. Such an index gives the origin, so a caller cannot tell
    // it from a real position at (0, 0).
    EXPECT_EQ(renderer->item_position(5), Point(0, 0));
}

// Item parameters with a fitting size and nothing that says where the item files are. The effect
// path is there to make each attempt at filling the panel visible as a load, which the test can
// count.
class CompoundItemsWithoutFolderTest : public CompoundItemsRendererTest {
protected:
    void SetUp() override {
        m_item_params = "<item_draw_params size_fit=\"16;16\"/>";
        m_invisible_effect = "items_invisible_effect_file_path=\"data/items/effect.a3d\"";
        CompoundItemsRendererTest::SetUp();
    }
};

// At namespace scope because the observer below is a lambda without captures and cannot reach a
// local of the test.
int g_compound_a3d_loads = 0;

TEST_F(CompoundItemsWithoutFolderTest, NoSlotIsFilledAndTheFillIsTriedOnEveryUpdate) {
    gui::GameDesktop& desktop = clock_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    // Still empty after the 0.6 s of open_panel(), while the renderer itself exists and goes on
    // being updated.
    EXPECT_EQ(renderer->slots_count(), 0);
    // Installed after the panel was opened, so the attempts made during those first updates do not
    // enter the count.
    zorva::game::lib::testing::set_images_cache_observer(
        [](const zorva::game::lib::ImagesCache&, const char* operation) {
            // The comparison adds 1 for a load of an a3d and 0 for other cache operations.
            g_compound_a3d_loads += std::string(operation) == "load_a3d";
        });
    g_compound_a3d_loads = 0;
    // Called on the renderer directly rather than through step(), so that exactly three updates,
    // and hence three attempts, fall between the reset and the check.
    for (int i = 0; i < 3; ++i)
        renderer->update(0.01f);
    // Taken out again so that loads in later tests do not reach this counter.
    zorva::game::lib::testing::set_images_cache_observer(nullptr);
    EXPECT_EQ(g_compound_a3d_loads, 3) << "the panel's effect asked for once per fill";
    EXPECT_EQ(renderer->slots_count(), 0);
}

// Slot numbers are dense while part numbers keep their gaps. With parts 0, 1 and 2 and no object
// for part 1, the slots are 0 for part 0 and 1 for part 2, so one number must not be used in place
// of the other.
TEST_F(CompoundItemsRendererTest, APartWithoutItsObjectHasNoSlotAndLaterSlotsKeepTheirParts) {
    gui::GameDesktop& desktop = clock_level("clock_no_pendulum");
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->slots_count(), 2);
    EXPECT_EQ(renderer->slot_part(0), 0);
    EXPECT_EQ(renderer->slot_part(1), 2) << "slot 1 stands for part 2";
    const logic::MaterialObj* clock = obj(desktop, "clock").get();
    struct Row {
        int part;
        int item;
    };
    // The look-up takes a part and answers with a slot: 2 gives 1, 0 gives 0, and part 1 gives -1.
    // The renderer is filled in even for -1, so a caller has to test the index as well as the
    // pointer.
    for (const Row row : {Row{2, 1}, Row{1, -1}, Row{0, 0}}) {
        SCOPED_TRACE(row.part);
        auto asked = std::make_shared<gui::GameAction_GetCompoundObjItemsRenderer>(clock, row.part);
        send(logic::k_get_compound_obj_items_renderer, asked);
        EXPECT_EQ(asked->renderer.lock(), renderer) << "handed out all the same";
        EXPECT_EQ(asked->item_index, row.item);
    }
    // Asked about an object that is not this panel's compound, the renderer leaves the payload
    // untouched and the weak pointer stays empty.
    auto other = std::make_shared<gui::GameAction_GetCompoundObjItemsRenderer>(
        obj(desktop, "ring").get(), 0);
    send(logic::k_get_compound_obj_items_renderer, other);
    EXPECT_TRUE(other->renderer.expired());
}

TEST_F(CompoundItemsRendererTest, ThePanelAnswersTheClicksAndTheQuestionsOfTheScene) {
    gui::GameDesktop& desktop = clock_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    const std::shared_ptr<logic::MaterialObj> clock = obj(desktop, "clock");
    const std::shared_ptr<logic::MaterialObj> ring = obj(desktop, "ring");
    // Both questions carry the same payload and get the same answer: the compound that owns the
    // panel is refused, another object is left as it was asked.
    for (int kind : {logic::k_obj_takeable, logic::k_obj_state_change_allowed}) {
        EXPECT_FALSE(ask_obj(kind, clock.get())) << kind;
        EXPECT_TRUE(ask_obj(kind, ring.get())) << kind;
    }
    const Point opaque = slot_middle(*renderer, 0);
    const Point transparent(20, 20);
    // Proves the two sample points before they are used. A non-zero hit means an opaque spot of a
    // slot, 0 means the scene shows through; without this the rows below could pass for the wrong
    // reason.
    ASSERT_GT(renderer->panel().hit(opaque), 0u);
    ASSERT_EQ(renderer->panel().hit(transparent), 0u);
    struct Row {
        Point at;
        bool value;
    };
    for (const Row row : {Row{opaque, false}, Row{transparent, true}}) {
        SCOPED_TRACE(row.value);
        // The click question carries no position and is judged by where the mouse is, so the mouse
        // has to be moved first. The point search below brings its own point.
        move_mouse(static_cast<int>(row.at.x), static_cast<int>(row.at.y));
        auto click = std::make_shared<logic::GameActionData_Value<bool>>(true);
        send(logic::k_scene_click_allowed, click);
        EXPECT_EQ(click->value, row.value);
        auto point = std::make_shared<PointQuestion>(std::make_pair(row.at, true));
        send(logic::k_point_search_allowed, point);
        EXPECT_EQ(point->value.second, row.value);
    }

    // The handled flag tells the sender that somebody used the click. It stays false for the ring,
    // which does not belong to this panel.
    auto on_ring = std::make_shared<logic::GameActionData_ObjClick>(ring.get());
    send(logic::k_obj_click, on_ring);
    EXPECT_FALSE(on_ring->handled);
    auto on_clock = std::make_shared<logic::GameActionData_ObjClick>(clock.get());
    send(logic::k_obj_click, on_clock);
    EXPECT_TRUE(on_clock->handled);
    // Closing takes time, so visibility is read after the animation. Opening differs: further down
    // all_visible() is already true right after the click.
    run_for(0.6f);
    EXPECT_FALSE(renderer->panel().all_visible()) << "closed";
    EXPECT_TRUE(listed(desktop, renderer.get())) << "a closed panel lives on";
    // A fresh payload, since the flag of the first one is already true and would hide an ignored
    // click.
    auto again = std::make_shared<logic::GameActionData_ObjClick>(clock.get());
    send(logic::k_obj_click, again);
    EXPECT_TRUE(again->handled);
    EXPECT_TRUE(renderer->panel().all_visible()) << "open again";
}

TEST_F(CompoundItemsRendererTest, AnOrderedCompoundActivatesOnlyItsNextPart) {
    gui::GameDesktop& desktop = clock_level();
    const std::shared_ptr<logic::MaterialObj> clock = obj(desktop, "clock");
    struct Row {
        bool in_order;
        std::vector<int> groups; // of the slots, before any part is set
    };
    // Without an order the three slots share one group from the start; with an order slot 0 alone
    // has it, because part 0 is the next to be set.
    const Row rows[] = {{false, {1, 1, 1}}, {true, {1, 0, 0}}};
    std::shared_ptr<gui::CompoundObjItemsRenderer> ordered;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in_order);
        // Changed before the renderer is made, so that it sees the row's setting from its first
        // fill.
        clock->presentation_data_curr()->compound_out_data.install_parts_in_order = row.in_order;
        const auto renderer = items_renderer(desktop, clock_element(desktop));
        ASSERT_TRUE(renderer);
        run_for(0.6f);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(renderer->panel().item_group(slot), row.groups[slot]) << slot;
        // Slot 0 stands for an unset part in both rows, whatever the order setting.
        EXPECT_EQ(renderer->uninstalled_part_at(slot_middle(*renderer, 0)), 0);
        // The unordered renderer is removed before the next row adds its own, so one panel at a
        // time answers for the clock. The ordered one is kept for the steps after the loop.
        if (row.in_order)
            ordered = renderer;
        else
            Access::impl(desktop).m_renderers.remove(renderer);
    }
    // The first part in place: its slot completes after asking once, the second turns active.
    note_kinds({logic::k_compound_obj_part_placed});
    // Installs the part straight on the object, without the click that would send its picture
    // flying. The slot then has no flight to wait for.
    clock->install_compound_part(0);
    run_for(0.6f);
    ASSERT_FALSE(m_kinds.empty()) << "asked before completing";
    EXPECT_TRUE(ordered->panel().is_item_complete(0));
    EXPECT_EQ(ordered->panel().item_group(1), gui::item_active);
    EXPECT_EQ(ordered->panel().item_group(2), gui::item_inactive);
    // The point still lies on slot 0, but its part is set, so the answer is the same -1 that
    // stands for no part at all.
    EXPECT_EQ(ordered->uninstalled_part_at(slot_middle(*ordered, 0)), -1) << "in place";
}

TEST_F(CompoundItemsRendererTest, ASlotCompletesOnlyOnceItsPartsFlightHasArrived) {
    gui::GameDesktop& desktop = clock_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    // A click installs the part in the logic at once, as the next check shows, while its picture
    // is still on its way. The installed flag alone is therefore not enough for the slot to
    // complete.
    obj(desktop, "hands")->on_click();
    ASSERT_TRUE(obj(desktop, "clock")->compound_part_installed(0));
    int flying_steps = 0;
    // Steps one by one to look at the slot during the flight. The limit of 200 makes a slot that
    // does not complete fail the test instead of hanging it.
    for (int i = 0; i < 200 && !renderer->panel().is_item_complete(0); ++i) {
        bool flying = false;
        // A flight that has arrived may still be in the list of renderers, so it is the arrival
        // that counts here and not the presence of the renderer.
        for (const auto& held : desktop.renderers())
            if (auto flight = std::dynamic_pointer_cast<gui::SetCompoundPartRenderer>(held))
                flying = flying || !flight->flight().arrived();
        if (flying) {
            ++flying_steps;
            EXPECT_LT(renderer->panel().item(0)->state(), 9) << "no completion while it flies";
        }
        step();
    }
    // Guards against an empty pass: with no step in flight, the check inside the loop would not
    // have run.
    EXPECT_GT(flying_steps, 3) << "the part flew for a while";
    EXPECT_TRUE(renderer->panel().is_item_complete(0));
}

TEST_F(CompoundItemsRendererTest, TheElementWaitsForTheOpenPanelWhichClosesOnceAllIsInPlace) {
    gui::GameDesktop& desktop = clock_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    auto question = std::make_shared<ElementQuestion>(std::make_pair(m_manager.get(), true));
    // Asking is more than a read. The renderer refuses while its panel is open and from then on
    // counts as completing, which the next lines rely on.
    send(logic::k_task_element_can_complete, question);
    EXPECT_FALSE(question->value.second) << "held while open in play mode";
    EXPECT_TRUE(renderer->completing());
    const std::shared_ptr<logic::MaterialObj> clock = obj(desktop, "clock");
    auto on_clock = std::make_shared<logic::GameActionData_ObjClick>(clock.get());
    send(logic::k_obj_click, on_clock);
    EXPECT_FALSE(on_clock->handled) << "no toggling while completing";
    // Sets the three parts directly, so no flights delay the slots.
    for (unsigned part = 0; part < 3; ++part)
        clock->install_compound_part(part);
    // Two waits for two stages: within 0.7 s the slots play their completion, and within a further
    // 0.5 s the panel hides and the renderer leaves the list.
    run_for(0.7f);
    EXPECT_TRUE(renderer->panel().all_complete());
    run_for(0.5f);
    EXPECT_FALSE(listed(desktop, renderer.get())) << "closed, then finished";
    // A new question, because the first one holds false and a handler has no reason to turn it
    // back. With the renderer gone nobody refuses, so the initial true remains.
    auto later = std::make_shared<ElementQuestion>(std::make_pair(m_manager.get(), true));
    send(logic::k_task_element_can_complete, later);
    EXPECT_TRUE(later->value.second);
}

TEST_F(CompoundItemsRendererTest, TheLevelEditorEndsTheRendererWithItsPanelOpen) {
    gui::GameDesktop& desktop = clock_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(renderer->panel().all_visible());
    // Mode 1 is the level editor, 0 is play. The refusal depends on the mode as well as on the
    // open panel, so the same question now passes.
    desktop.game().set_marking_mode(1);
    auto question = std::make_shared<ElementQuestion>(std::make_pair(m_manager.get(), true));
    send(logic::k_task_element_can_complete, question);
    EXPECT_TRUE(question->value.second) << "held only in play mode";
    // One short update is enough: in the editor the renderer does not wait for the panel to hide.
    desktop.update_renderers(0.01f);
    EXPECT_FALSE(listed(desktop, renderer.get()));
    desktop.game().set_marking_mode(0);
}

TEST_F(CompoundItemsRendererTest, APressOnAMissingPartsItemSpendsTheHintOnItsObject) {
    gui::GameDesktop& desktop = clock_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    std::vector<logic::TaskElementActions> hints;
    // Collects what the game is told to hint at, so the test can count the hints spent and see
    // their target.
    Access::impl(desktop).m_on_use_hint = [&](const logic::TaskElementActions& elements) {
        hints.push_back(elements);
    };
    const Point on_weight = slot_middle(*renderer, 2);
    // Confirms that the point is on the slot of part 2, the weight, and that the part is still
    // unset; a press there is what asks for a hint.
    ASSERT_EQ(renderer->uninstalled_part_at(on_weight), 2);
    move_mouse(static_cast<int>(on_weight.x), static_cast<int>(on_weight.y));
    // Empties the tip progress first, so that the press takes the branch without a hint.
    desktop.game().add_tip_progress(-1.0f);
    ASSERT_FALSE(desktop.game().tip_ready());
    // No payload: the renderer works out the slot from the mouse moved above.
    send(logic::k_scene_press, nullptr);
    const auto tooltip_shown = [&desktop] {
        for (const auto& renderer : desktop.renderers())
            if (dynamic_cast<gui::TooltipRenderer*>(renderer.get()))
                return true;
        return false;
    };
    EXPECT_TRUE(tooltip_shown()) << "the hint is not ready";
    EXPECT_TRUE(hints.empty());
    // The cursor is chosen during the update. A step of zero time refreshes it without moving any
    // animation on.
    renderer->update(0.0f);
    EXPECT_EQ(desktop.game().cursor_id(), "hint_not_avail");

    desktop.game().add_tip_progress(1.0f);
    ASSERT_TRUE(desktop.game().tip_ready());
    send(logic::k_scene_press, nullptr);
    ASSERT_EQ(hints.size(), 1u);
    ASSERT_EQ(hints[0].size(), 1u);
    EXPECT_EQ(hints[0][0].obj, obj(desktop, "weight"));
    EXPECT_EQ(hints[0][0].kind, logic::TaskElementAction::click);
    renderer->update(0.0f);
    EXPECT_EQ(desktop.game().cursor_id(), "hint");

    // No slot lies here, so a press with a ready hint must leave it unspent.
    move_mouse(5, 5);
    send(logic::k_scene_press, nullptr);
    EXPECT_EQ(hints.size(), 1u) << "nothing under the mouse";
}

TEST_F(CompoundItemsRendererTest, TheCursorOverTheCompoundShowsWhatAClickDoes) {
    gui::GameDesktop& desktop = clock_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    const auto box = obj(desktop, "clock")->shape()->visible_box();
    // Two pixels inside the box, away from the slots: the clock is under the mouse but the panel
    // is not, as the zero hit confirms.
    const Point corner(box.left + 2, box.top + 2);
    ASSERT_EQ(renderer->panel().hit(corner), 0u);
    move_mouse(static_cast<int>(corner.x), static_cast<int>(corner.y));
    // A full step is needed for the level to find the object under the new mouse position, on
    // which the cursor depends.
    step();
    ASSERT_EQ(desktop.obj_under_cursor(), obj(desktop, "clock"));
    renderer->update(0.0f);
    EXPECT_EQ(desktop.game().cursor_id(), "obj_items_hide");
    auto on_clock = std::make_shared<logic::GameActionData_ObjClick>(obj(desktop, "clock").get());
    send(logic::k_obj_click, on_clock);
    run_for(0.6f);
    renderer->update(0.0f);
    EXPECT_EQ(desktop.game().cursor_id(), "obj_items_show");
}

// The item files of the panels lack a look: the last part set still closes the panel and lets
// the element complete.
class CompoundItemsMissingFilesTest : public CompoundItemsRendererTest,
                                      public ::testing::WithParamInterface<std::set<std::string>> {
protected:
    // The base SetUp() runs first this time, so that files it lays down are there to be deleted;
    // the level is opened later, in the test body. Removing a file that does not exist is no error
    // for std::filesystem::remove().
    void SetUp() override {
        CompoundItemsRendererTest::SetUp();
        for (const std::string& name : GetParam())
            std::filesystem::remove(program() / "data/items/clock" / (name + ".a3d"));
    }
};

TEST_P(CompoundItemsMissingFilesTest, TheLastPartSetClosesThePanelAndTheElementCompletes) {
    gui::GameDesktop& desktop = clock_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    // Parts are set by clicks, as a player would, so the flights are part of what has to finish.
    for (const char* part : gui_test::k_clock_parts) {
        obj(desktop, part)->on_click();
        run_for(0.1f);
    }
    // Waits for the renderer to leave, for at most 400 steps, so a panel stuck on a look it cannot
    // play shows up as a failure.
    for (int i = 0; i < 400 && listed(desktop, renderer.get()); ++i)
        step();
    EXPECT_FALSE(listed(desktop, renderer.get())) << "the panel closed and the renderer ended";
    // The element gets a few more updates to complete, now that the renderer no longer holds it.
    run_for(0.2f);
    EXPECT_TRUE(m_manager->completed());
}

// The empty set is the control with complete item files. The second lacks the look for hiding, the
// third the looks of a completed slot.
INSTANTIATE_TEST_SUITE_P(ItemFolders, CompoundItemsMissingFilesTest,
                         ::testing::Values(std::set<std::string>{},
                                           std::set<std::string>{"disappearing"},
                                           std::set<std::string>{"completion", "complete",
                                                                 "complete_appearing",
                                                                 "complete_disappearing"}));

} // namespace

// The group element's panel over the field's box: the slots it adds as members arrive, the hold
// on the members' and the group's completion, its deafness to another group's members and
// completion, its end, the text variant a titled slot takes, its answer to the flights' look-up,
// a panel without item parameters, and one whose item files lack the complete and disappearing
// looks.
#include "gui/renderers/group_fixture.h"

#include "Core/session/Session.h"
#include "gui/actions/gui_game_actions.h"
#include "lib/images/ImagesCache.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/objects/placement/Shape.h"
#include "logic/tasks/managers/TaskElementTakeObjsManager.h"
#include "zorva/math/Matrix3.h"
#include "zorva/math/Matrix4.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;
using ElementQuestion =
    logic::GameActionData_Value<std::pair<const logic::TaskElementManagerBase*, bool>>;

// Drives the group panel through the same actions the game sends. A test loads the field with
// group_level() and then gets the renderer, usually through open_panel(); the gates of the base
// fixture decide when each member becomes available.
class GroupPanelTest : public gui_test::GroupLevelTest {
protected:
    void send(int kind, const std::shared_ptr<logic::GameActionData>& payload) const {
        logic::GameAction action(kind, payload);
        session().packet_sender().send_packet(action);
    }
    // Besides returning the answer, the question leaves a mark on the renderer: asking for a
    // member sets its slot's completed flag, and asking for the group sets the group's. Tests that
    // read those flags depend on when they called this.
    bool may_complete(const logic::TaskElementManagerBase* manager) const {
        auto question = std::make_shared<ElementQuestion>(std::make_pair(manager, true));
        send(logic::k_task_element_can_complete, question);
        return question->value.second;
    }
    // The field with every member in play and the panel open.
    std::shared_ptr<gui::TaskElementGroupElementsRenderer> open_panel(gui::GameDesktop& desktop) {
        auto renderer = group_renderer(desktop);
        EXPECT_TRUE(renderer);
        // A null renderer is reported above without stopping, so time passes only when there is a
        // panel to open; callers check the result again.
        if (renderer)
            run_for(0.6f);
        return renderer;
    }
};

TEST_F(GroupPanelTest, MembersArrivingOneByOneGrowThePanelInTheirOrderOfArrival) {
    // Closed before the level is loaded, so that no member is available when the panel opens.
    for (auto& gate : m_gates)
        *gate = false;
    gui::GameDesktop& desktop = group_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->order, 546000000);
    EXPECT_EQ(renderer->items_count(), 0) << "nothing available yet";
    int arrivals = 0;
    // Counts the announcements separately from the slots, so a slot added without its action, or
    // an action without its slot, would show.
    listen(logic::k_group_member_available, [&](logic::GameAction&) { ++arrivals; });
    // Deliberately not the order of the elements. Gate 2 opens first and its member takes slot 0,
    // then element 0 takes slot 1 and element 1 slot 2, so a slot number says nothing about the
    // element until item_element() is asked.
    const std::vector<int> order = {2, 0, 1};
    for (std::size_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE(order[k]);
        *m_gates[static_cast<std::size_t>(order[k])] = true;
        run_for(0.2f);
        EXPECT_EQ(arrivals, static_cast<int>(k) + 1);
        // Fatal, as the lines below read slot k.
        ASSERT_EQ(renderer->items_count(), static_cast<int>(k) + 1);
        EXPECT_EQ(renderer->item_element(static_cast<int>(k)), order[k]);
        EXPECT_TRUE(renderer->item_shown(static_cast<int>(k)));
        EXPECT_FALSE(renderer->item_completed(static_cast<int>(k)));
    }
    EXPECT_EQ(renderer->panel().count(), 3);
    const auto box = desktop.game().find_obj(zorva::BasicStrDup("box"))->shape()->visible_box();
    EXPECT_EQ(renderer->panel().position(),
              Point((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    EXPECT_EQ(renderer->layer, 0);
}

TEST_F(GroupPanelTest, MembersAnnouncedBeforeThePanelsFirstUpdateTakeItsLayout) {
    // The gates are left as the fixture sets them, so the members arrive in the first step.
    gui::GameDesktop& desktop = group_level();
    const auto renderer = group_renderer(desktop);
    ASSERT_TRUE(renderer);
    // The game's update, which makes the members available, runs before the renderers'.
    step();
    // One step covers both the announcements and the renderer's first update, so three slots must
    // exist already.
    ASSERT_EQ(renderer->items_count(), 3);
    // Slots added before the panel had its layout must still be turned like later ones: slot 0 by
    // 0, slot 1 by 2 and slot 2 by 4 radians about the z axis. Members left at their default
    // transform would fail from slot 1 on.
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        zorva::math::Matrix4 turned; // two radians a slot, from 0
        turned.multiply_rotation(zorva::math::Matrix3({0, 0, 1}, 2.0f * static_cast<float>(slot)));
        EXPECT_EQ(renderer->panel().item(slot)->transform(), turned);
    }
}

TEST_F(GroupPanelTest, ASlotWaitsForItsFlightBeforeItCompletes) {
    gui::GameDesktop& desktop = group_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->items_count(), 3);
    // Hiding the item stands for a picture still on its way to the slot; no real flight is needed
    // for the test.
    renderer->set_item_shown(0, false);
    renderer->set_item_shown(7, false); // beyond the slots: nothing
    const auto ring = member(0);
    ASSERT_TRUE(ring);
    // The refusal comes with a side effect: the slot is now marked as completed, although its look
    // has not changed yet. That flag is what the panel acts on later.
    EXPECT_FALSE(may_complete(ring.get())) << "its slot is not complete";
    EXPECT_TRUE(renderer->item_completed(0));
    // Long enough for a slot to complete otherwise, as the same wait proves below, so it is the
    // hidden item that holds it back.
    run_for(0.6f);
    EXPECT_FALSE(renderer->panel().is_item_complete(0)) << "the picture still flies";
    EXPECT_FALSE(may_complete(ring.get()));
    // The picture has arrived. The slot may now play its completion, and once that is done the
    // member's question is no longer refused.
    renderer->set_item_shown(0, true);
    run_for(0.6f);
    EXPECT_TRUE(renderer->panel().is_item_complete(0));
    EXPECT_TRUE(may_complete(ring.get()));
}

TEST_F(GroupPanelTest, TheGroupCompletesOnlyOnceEverySlotIsCompleteAndThePanelHidden) {
    gui::GameDesktop& desktop = group_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    // The first question about the group is refused because the panel is open, yet it already
    // marks the group as completed in the renderer.
    EXPECT_FALSE(may_complete(m_manager.get())) << "shown in play mode";
    EXPECT_TRUE(renderer->group_completed());
    // A question without a manager matches neither the group nor a member and stays true.
    EXPECT_TRUE(may_complete(nullptr));
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The group must not complete right after this call, not even for the last member, since
        // the slot still has to play its completion.
        member(i)->complete();
        EXPECT_FALSE(m_manager->completed());
        run_for(0.6f);
    }
    // Time for the panel to hide after the last slot. The test sends no question of its own here:
    // the game completes the group once the renderer stops refusing.
    run_for(1.0f);
    EXPECT_TRUE(m_manager->completed());
    EXPECT_FALSE(renderer->panel().all_visible()) << "hidden";
}

TEST_F(GroupPanelTest, TheRendererEndsAtOnceWhenTheEditorComesOnAfterTheGroupHasGone) {
    gui::GameDesktop& desktop = group_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    EXPECT_FALSE(renderer->is_finished());
    // Takes the group out of the game and then drops the fixture's own reference, so the renderer
    // has to get by without it.
    desktop.game().remove_obj(m_manager.get());
    m_manager.reset();
    run_for(0.1f);
    EXPECT_FALSE(renderer->is_finished()) << "still shown in play mode";
    desktop.game().set_marking_mode(1);
    // Read with no update in between: is_finished() takes the current mode into account itself,
    // open panel or not.
    EXPECT_TRUE(renderer->is_finished());
    desktop.game().set_marking_mode(0);
}

TEST_F(GroupPanelTest, AnotherGroupsMembersAndCompletionsLeaveThisPanelAlone) {
    for (auto& gate : m_gates)
        *gate = false;
    gui::GameDesktop& desktop = group_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    // The second group shares the base object and, further down, the member index with the first.
    // What is left to tell them apart is the manager, so a panel that compared less would be
    // caught.
    auto other_element = std::make_shared<logic::TaskElementGroupElements>();
    other_element->base_obj_data_id = zorva::BasicStrDup("box");
    auto other = std::make_shared<logic::TaskElementGroupElementsManager>();
    other->set_task_element(other_element);
    using Member =
        logic::GameActionData_Value<std::pair<logic::TaskElementGroupElementsManager*, unsigned>>;
    // The payload names the group as well as the index, because indices start again in every
    // group.
    const auto member_of = [](logic::TaskElementGroupElementsManager* group, unsigned index) {
        return std::make_shared<Member>(std::make_pair(group, index));
    };

    *m_gates[1] = true;
    // A real arrival first: member 1 of this group takes slot 0. The foreign actions below use the
    // same index 1.
    run_for(0.2f);
    ASSERT_EQ(renderer->items_count(), 1) << "this group's member arrived";
    EXPECT_EQ(renderer->item_element(0), 1);
    send(logic::k_group_member_available, member_of(other.get(), 1));
    EXPECT_EQ(renderer->items_count(), 1) << "the same index arriving in another group";

    send(logic::k_group_member_completed, member_of(other.get(), 1));
    EXPECT_FALSE(renderer->item_completed(0)) << "the same index in another group";
    EXPECT_TRUE(may_complete(other.get())) << "another group is not held";
    // Carries the manager by reference, so the other group has to stay alive during the send.
    send(logic::k_task_element_complete,
         std::make_shared<logic::GameActionData_Value<logic::TaskElementManagerBase&>>(*other));
    EXPECT_FALSE(renderer->group_completed());
    // The counter-check: the same action and index with this group's manager does mark the slot,
    // so it was the group that made the difference above.
    send(logic::k_group_member_completed, member_of(m_manager.get(), 1));
    EXPECT_TRUE(renderer->item_completed(0));
}

// The function returns the index of the chosen variant, or -1 when none was drawn. Text of 30 by
// 10 leaves 2 and 6 pixels in a box of 32 by 16 but 34 and 22 in one of 64 by 32, so the smaller
// box wins although it comes second.
TEST(GroupTextVariants, AFittingVariantBeatsAnyOtherThenTheSmallerMisfitWins) {
    using Fit = gui::TextVariantFit;
    // Takes the size of the drawn text first and the size of its box second; text larger than its
    // box in either direction is a misfit.
    const auto fit = [](int w, int h, int box_w, int box_h) {
        return Fit{true, {w, h}, {box_w, box_h}};
    };
    // A variant that was not drawn; its sizes do not count and it cannot be chosen.
    const Fit none{false, {}, {}};
    // Fitting is decided before closeness: text 34 wide misses a box of 32 by just 2 pixels, yet
    // loses to 10 by 10 in a box of 64 by 64, whichever comes first. Between misfits the overshoot
    // decides: 100 by 40 exceeds 32 by 16 by 68 and 24, 40 by 20 by 8 and 4, so the second is
    // taken.
    struct Row {
        const char* what;
        std::vector<Fit> variants;
        int chosen;
    } const rows[] = {
        {"nothing drawn", {none, none}, -1},
        {"the only picture", {none, fit(10, 10, 5, 5)}, 1},
        {"both fit: the closer box", {fit(30, 10, 64, 32), fit(30, 10, 32, 16)}, 1},
        {"both fit: the first stays on a tie", {fit(10, 10, 20, 20), fit(10, 10, 20, 20)}, 0},
        {"a fitting one beats a closer misfit", {fit(34, 10, 32, 10), fit(10, 10, 64, 64)}, 1},
        {"a fitting one is kept against a closer misfit",
         {fit(10, 10, 64, 64), fit(34, 10, 32, 10)},
         0},
        {"neither fits: the smaller misfit", {fit(100, 40, 32, 16), fit(40, 20, 32, 16)}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(gui::choose_text_variant(row.variants), row.chosen);
    }
}

TEST_F(GroupPanelTest, TheLookUpOfAMembersSlotAnswersOnlyForAShownMemberAndOnlyOnce) {
    *m_gates[2] = false;
    gui::GameDesktop& desktop = group_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    // The ring and the bar have slots; the rope's gate is closed.
    ASSERT_EQ(renderer->items_count(), 2);
    const auto bar = member(1);
    ASSERT_TRUE(bar);
    auto asked = std::make_shared<gui::GameAction_GetTaskElementGroupRendererItem>(bar.get());
    send(logic::k_find_group_renderer_item, asked);
    EXPECT_EQ(asked->renderer.lock(), renderer);
    EXPECT_EQ(asked->item_index, 1);

    // A renderer without a group, made just to be a live answer. The payload holds it weakly, so
    // this variable has to keep it alive until the checks.
    auto other = std::make_shared<gui::TaskElementGroupElementsRenderer>(
        desktop, std::weak_ptr<logic::TaskElementGroupElementsManager>());
    auto taken = std::make_shared<gui::GameAction_GetTaskElementGroupRendererItem>(bar.get());
    taken->renderer = other;
    taken->item_index = 5;
    // An answer that is already there must not be overwritten, though this panel could give its
    // own. The index 5, which no slot here has, shows that neither field was touched.
    send(logic::k_find_group_renderer_item, taken);
    EXPECT_EQ(taken->renderer.lock(), other) << "a live answer stands";
    EXPECT_EQ(taken->item_index, 5);

    // The rope has no slot yet: a manager of its element finds none.
    logic::TaskElementTakeObjsManager rope_manager;
    // Points the manager at the rope's element in the group, so what the look-up lacks is the slot
    // and not the element.
    rope_manager.set_task_element(m_element->elements[2]);
    auto rope = std::make_shared<gui::GameAction_GetTaskElementGroupRendererItem>(&rope_manager);
    send(logic::k_find_group_renderer_item, rope);
    EXPECT_TRUE(rope->renderer.expired());
}

// A group without item parameters but with an effect path, whose loads reveal how often the panel
// tries to set itself up.
class GroupPanelWithoutParamsTest : public GroupPanelTest {
protected:
    void SetUp() override {
        m_group_params.clear();
        m_group_attributes = " items_invisible_effect_file_path=\"data/items/effect.a3d\"";
        GroupPanelTest::SetUp();
    }
};

// The observer is a lambda without captures, so its counter cannot be a local of the test.
int g_group_a3d_loads = 0;

TEST_F(GroupPanelWithoutParamsTest, NoSlotIsAddedAndTheInitialisationIsTriedOnEveryUpdate) {
    gui::GameDesktop& desktop = group_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->items_count(), 0);
    zorva::game::lib::testing::set_images_cache_observer(
        [](const zorva::game::lib::ImagesCache&, const char* operation) {
            g_group_a3d_loads += std::string(operation) == "load_a3d";
        });
    // Set back just before the updates, so three updates with one load each give 3.
    g_group_a3d_loads = 0;
    for (int i = 0; i < 3; ++i)
        renderer->update(0.01f);
    zorva::game::lib::testing::set_images_cache_observer(nullptr);
    EXPECT_EQ(g_group_a3d_loads, 3) << "the panel's effect asked for once per try";
    EXPECT_EQ(renderer->items_count(), 0);
    // The failed set-up does not end the renderer, which is why it goes on trying.
    EXPECT_FALSE(renderer->is_finished());
}

// Item files without any complete state and without the disappearing animation.
class GroupPanelWithoutCompleteLooksTest : public GroupPanelTest {
protected:
    void SetUp() override {
        m_missing_item_files = {"disappearing"};
        // Picks the names out of the table of states by their group, so the set follows the table
        // if its states change. It has to be filled before the base SetUp(), like the other
        // inputs.
        for (const gui::ObjItemState& state : gui::k_obj_item_states)
            if (state.group == gui::item_complete)
                m_missing_item_files.insert(state.name);
        GroupPanelTest::SetUp();
    }
};

TEST_F(GroupPanelWithoutCompleteLooksTest, TheGroupStillCompletesAfterItsLastMember) {
    gui::GameDesktop& desktop = group_level();
    const auto renderer = open_panel(desktop);
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->items_count(), 3);
    // With no look to play, a slot must count as complete without waiting for one; otherwise the
    // group would be held for good.
    for (std::size_t i = 0; i < 3; ++i) {
        member(i)->complete();
        run_for(0.3f);
    }
    // Leaves time for the panel to go, again without its animation, and for the group to complete
    // after it.
    run_for(1.0f);
    EXPECT_TRUE(m_manager->completed());
    EXPECT_FALSE(renderer->panel().all_visible());
}

} // namespace

// The level game in play: the order of one tick, the walk of a click to a take or a bad click,
// the bad-click sum, the separate window's confinement, and objects leaving the game.
#include "logic/actions/action_kinds.h"
#include "logic/game/game/play_fixture.h"

#include "logic/game/CampaignProgressData.h"
#include "logic/game/TakenObjInfo.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/tasks/managers/TaskElementManagerDummy.h"
#include "lumo/config/ConfigStore.h"

#include <gtest/gtest.h>

namespace {

namespace logic = zorva::game::logic;

using namespace play_test;
using logic::GameAction;
using logic::GameTestAccess;
using zorva::BasicStrDup;

// Plays a level game through the shared fixture and checks it by what it leaves behind: the
// actions handed over by trace(), the marked objects, the bad-click sum and the creator's list of
// removed objects. Objects are placed first, update_map() then renews the map that a click walks,
// and only after that is an object clicked. Reading trace() also empties it, so a reading covers
// just what was sent since the last one. Objects leave in two steps: remove_obj marks them, and
// remove_expired_objs or the end of a tick drops them. Tests that loop over cases call start() for
// a new game each time.
const zorva::math::Box2<float> k_box{0, 0, 50, 50};
// The middle of k_box, so a click here meets every object stacked on that box, topmost first.
const zorva::math::Point2<float> k_on_box{25, 25};
// Outside every box used here; the farthest one ends at x = 250, y = 50.
const zorva::math::Point2<float> k_nowhere{700, 500};

class GameUpdate : public PlayTest {};

// The order is read from side effects. The cursor is chosen before the objects run, so the "hand"
// set by an object in the first tick survives it, and the second tick, in which nobody sets a
// cursor, is back at "pointer".
TEST_F(GameUpdate, TimeCursorObjectsThenTheMission) {
    auto first = actor("first", k_box, 0);
    auto second = actor("second", k_box, 1);
    std::string seen;
    first->frame = [&](Actor& self) {
        seen += " first";
        if (self.frames == 1)
            m_game->set_cursor_id("hand");
    };
    second->frame = [&](Actor&) { seen += " second"; };
    m_listeners.subscribe(logic::k_mission_may_complete, [&](GameAction&) { seen += " 31"; });

    m_game->update(0.25f);
    EXPECT_FLOAT_EQ(m_game->game_time(), 0.25f);
    EXPECT_EQ(m_game->cursor_id(), "hand");
    // The empty list lets the mission complete after the objects ran.
    EXPECT_EQ(seen, " first second 31");
    EXPECT_EQ(m_mission->state(), logic::Mission::completed);
    m_game->update(0.5f);
    EXPECT_FLOAT_EQ(m_game->game_time(), 0.75f);
    EXPECT_EQ(m_game->cursor_id(), "pointer");
    // The may-complete action goes out in each tick, even after the mission has been completed by
    // the first.
    EXPECT_EQ(seen, " first second 31 first second 31");
}

// Removal inside a frame only marks the object. The drop comes later in the same update, after the
// walk, so the callback runs to its end and the neighbour still gets its frame.
TEST_F(GameUpdate, AnObjectThatRemovesItselfFinishesItsFrame) {
    auto quitter = actor("quitter", k_box, 0);
    auto stays = actor("stays", k_box, 1);
    bool finished = false;
    quitter->frame = [&](Actor& self) {
        m_game->remove_obj(&self);
        finished = true;
    };
    // Empties the creator's record so that the size of 1 below counts this tick's drop alone.
    m_creator.removed.clear();
    m_game->update(0.1f);
    EXPECT_TRUE(finished);
    EXPECT_EQ(stays->frames, 1);
    ASSERT_EQ(m_game->objs().size(), 1u);
    EXPECT_EQ(m_game->objs()[0], stays);
    EXPECT_EQ(quitter->removes, 1);
    ASSERT_EQ(m_creator.removed.size(), 1u);
    // The weak reference can still be locked because the local quitter keeps the object alive
    // after the game let go of it.
    EXPECT_EQ(m_creator.removed[0].lock(), quitter);
    EXPECT_EQ(quitter->game(), nullptr);
}

// The walk covers the objects present when it began. One spawner plus 64 additions make 65
// objects, and the last one added has 0 frames after the first tick and 1 after the second.
TEST_F(GameUpdate, AnObjectAddedDuringTheWalkRunsFromTheNextFrame) {
    auto spawner = actor("spawner", k_box, 0);
    std::shared_ptr<Actor> spawned;
    spawner->frame = [&](Actor& self) {
        // Enough to make the list move to new storage while the walk is on it.
        if (self.frames == 1)
            for (int i = 0; i < 64; ++i)
                spawned = add<Actor>("spawner", at(1));
    };
    m_game->update(0.1f);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(spawned->frames, 0);
    EXPECT_EQ(m_game->objs().size(), 65u);
    m_game->update(0.1f);
    EXPECT_EQ(spawned->frames, 1);
    EXPECT_EQ(spawner->frames, 2);
}

TEST_F(GameUpdate, ALockedOrUncreatedGameStandsStill) {
    auto obj = actor("cup", k_box, 0);
    // One click on nothing raises the sum to 2, which gives the ticks below something to drain; a
    // sum of 0 would not show whether a locked game drains.
    click(k_nowhere);
    ASSERT_FLOAT_EQ(sum(), 2.0f);
    // Throws away the action of that click, so that the later empty trace speaks for the locked
    // tick alone.
    trace();

    m_game->lock();
    m_game->update(1.0f);
    EXPECT_FLOAT_EQ(m_game->game_time(), 0.0f);
    EXPECT_EQ(obj->frames, 0);
    EXPECT_FLOAT_EQ(sum(), 2.0f);
    EXPECT_EQ(trace(), "");

    m_game->unlock();
    // One unlock more than there were locks: the surplus must not leave the game locked.
    m_game->unlock();
    EXPECT_FALSE(m_game->is_locked());
    m_game->update(1.0f);
    EXPECT_FLOAT_EQ(m_game->game_time(), 1.0f);
    EXPECT_EQ(obj->frames, 1);
    // One second at a fall speed of 1 takes the sum from 2 to 1. The locked second before it took
    // nothing.
    EXPECT_FLOAT_EQ(sum(), 1.0f);

    // Clears the created flag directly, leaving the objects in place, so the missing frame can
    // only come from the flag.
    GameTestAccess::created(*m_game) = false;
    m_game->update(1.0f);
    EXPECT_EQ(obj->frames, 1);
}

class GameClick : public PlayTest {};

TEST_F(GameClick, TheWalkFromTheTopmostObjectDown) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        // In the strings, 7 asks whether the object is takeable, 33 who takes it, 8 comes before
        // the take, 9 is the take and 22 the bad click. A full take asks 7 three times: before 33,
        // before 8 and before 9, since a listener may change the answer in between.
        std::string trace; // of the k_foul, k_obj_takeable, k_before_take_obj, k_take_obj,
                           // k_bad_click and k_who_takes_obj
        std::string marked;
        float sum;
    };
    // An object that is not takeable, or that nobody takes and that does not react, passes the
    // click on to the one below. The click is bad only when the walk runs out of objects: the leaf
    // over the apple costs nothing, the leaf alone costs 2.
    const Case cases[] = {
        {"nothing under the click", [] {}, "22", "", 2.0f},
        {"a wanted apple under an unwanted leaf",
         [this] {
             actor("apple", k_box, 0);
             actor("leaf", k_box, 1, true);
             m_list->wanted = {"apple"};
         },
         "7 leaf, 33 leaf, 7 apple, 33 apple, 7 apple, 8 apple, 7 apple, 9 apple", "apple", 0.0f},
        {"the topmost wanted object not takeable now",
         [this] {
             actor("apple", k_box, 0);
             actor("pear", k_box, 1, true);
             m_list->wanted = {"apple", "pear"};
             // Refuses the pear alone, so its part of the walk ends at the first 7 without a 33,
             // and the apple below is taken instead.
             m_listeners.subscribe(logic::k_obj_takeable, [](GameAction& action) {
                 auto payload = action.data<Takeable>();
                 if (payload->value.first->obj_data_id().str() == "pear")
                     payload->value.second = false;
             });
         },
         "7 pear, 7 apple, 33 apple, 7 apple, 8 apple, 7 apple, 9 apple", "apple", 0.0f},
        {"an item nobody wants",
         [this] {
             actor("key", k_box, 0);
             make_item("key");
         },
         "7 key, 33 key, 7 key, 8 key, 7 key, 9 key", "key", 0.0f},
        {"a take refused before it happens",
         [this] {
             actor("apple", k_box, 0);
             m_list->wanted = {"apple"};
             // A refusal at this stage stops the walk after 8: there is no 9 and no mark, but the
             // click was spent on an object and is not a bad one.
             m_listeners.subscribe(logic::k_before_take_obj, [](GameAction& action) {
                 action.data<logic::GameActionBeforeTakeObj>()->allowed = false;
             });
         },
         "7 apple, 33 apple, 7 apple, 8 apple", "", 0.0f},
        {"an unwanted object without a reaction", [this] { actor("leaf", k_box, 0); },
         "7 leaf, 33 leaf, 22", "", 2.0f},
        {"an unwanted object that reacts",
         [this] { actor("leaf", k_box, 0)->click = [] { return true; }; }, "7 leaf, 33 leaf", "",
         0.0f},
    };
    for (const Case& c : cases) {
        start();
        c.setup();
        // Has to follow the setup, as the click finds objects through the map and not through the
        // object list.
        update_map();
        click(k_on_box);
        EXPECT_EQ(trace(), c.trace) << c.what;
        EXPECT_EQ(marked(), c.marked) << c.what;
        EXPECT_FLOAT_EQ(sum(), c.sum) << c.what;
        // Only an item goes to the campaign.
        EXPECT_EQ(m_game->campaign_has_obj("key"), c.marked == "key") << c.what;
        // The apple is taken in several cases, yet it was never made an item, so the campaign must
        // not receive it.
        EXPECT_FALSE(m_game->campaign_has_obj("apple")) << c.what;
    }
}

// There is neither a drop nor a new map between the two clicks. The second one meets the marked
// key, skips it without even a 7, and ends as a bad click, so the count in the progress stays at
// 1.
TEST_F(GameClick, AnItemIsTakenOnceThoughTheMapStillHoldsIt) {
    actor("key", k_box, 0);
    make_item("key");
    update_map();
    click(k_on_box);
    click(k_on_box);
    EXPECT_EQ(trace(), "7 key, 33 key, 7 key, 8 key, 7 key, 9 key, 22");
    const auto& collected = m_creator.progress().items(0);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].second, 1);
    // Called straight, a second take of the marked object is refused too.
    auto* key = dynamic_cast<logic::MaterialObj*>(m_game->objs()[0].get());
    // Both entry points check the mark themselves. Each logs one failed expectation and returns
    // without sending an action, which makes the two log entries below.
    m_game->take(key, nullptr);
    m_game->try_take(key, nullptr);
    EXPECT_EQ(trace(), "");
    EXPECT_EQ(m_log.count("EXPECT: !marked_for_removal(obj)"), 2u);
    EXPECT_EQ(collected[0].second, 1);
}

class BadClicksTest : public PlayTest {
protected:
    // The configuration is shared by the whole program and outlives the test, so the values the
    // other tests count on (2 a click, foul at 5, 1 a second) are put back.
    void TearDown() override {
        configure(2, 5, 1);
        PlayTest::TearDown();
    }
    static void configure(float click_error, float error_for_foul, float error_fall_speed) {
        auto& config = zorva::lumo::app_config();
        config.set<float>("bad_clicks/@click_error", click_error);
        config.set<float>("bad_clicks/@error_for_foul", error_for_foul);
        config.set<float>("bad_clicks/@error_fall_speed", error_fall_speed);
        config.sync_values();
    }
};

// A click adds click_error, and a sum that reaches error_for_foul is a foul, which sets it to 0
// unless the listener cleared reset. With count cleared the click adds nothing.
TEST_F(BadClicksTest, TheSumRisesToAFoulAndDrains) {
    // A step clicks on nothing (its listener may clear the payload's flags) or ticks.
    struct Step {
        float tick = 0; // a tick of that length instead of a click
        bool count = true;
        bool reset = true;
        float sum = 0;
        bool foul = false;
    };
    struct Case {
        const char* what;
        float click_error = 2, error_for_foul = 5, error_fall_speed = 1;
        std::vector<Step> steps;
    };
    // The usual run with 2 a click and a limit of 5: 2, then 4, then 6, which is past the limit,
    // so a foul is sent and the sum ends at 0.
    const Step click2{0, true, true, 2}, click4{0, true, true, 4}, foul0{0, true, true, 0, true};
    // With reset cleared the sum stays at 6, and the next click makes 8 and a second foul. Two
    // clicks of 2.5 reach exactly 5, which is enough. Half a second drains 2 to 1.5, and ten more
    // seconds stop at 0 instead of going to -8.5.
    const Case cases[] = {
        {"three at once", 2, 5, 1, {click2, click4, foul0}},
        {"reset on foul cleared",
         2,
         5,
         1,
         {click2, click4, {0, true, false, 6, true}, {0, true, false, 8, true}}},
        {"count cleared at 4", 2, 5, 1, {click2, click4, {0, false, true, 4}}},
        {"equal is a foul", 2.5f, 5, 1, {{0, true, true, 2.5f}, {0, true, true, 0, true}}},
        {"no draining",
         2,
         5,
         0,
         {click2, {10, true, true, 2}, click4, foul0, click2, click4, foul0}},
        {"draining never below 0", 2, 5, 1, {click2, {0.5f, true, true, 1.5f}, {10}}},
    };
    for (const Case& c : cases) {
        configure(c.click_error, c.error_for_foul, c.error_fall_speed);
        start();
        const Step* current = nullptr;
        // Subscribed once for each case and holding current by reference, so it sees the step
        // being played; current must therefore be set before the click.
        m_listeners.subscribe(logic::k_bad_click, [&current](GameAction& action) {
            auto payload = action.data<logic::GameActionData_BadClick>();
            payload->count = current->count;
            payload->reset = current->reset;
        });
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            current = &c.steps[i];
            if (current->tick > 0)
                m_game->update(current->tick);
            else
                click(k_nowhere);
            const std::string sent = trace();
            EXPECT_FLOAT_EQ(sum(), current->sum) << c.what << ", step " << i;
            if (current->tick == 0) {
                // The bad click is sent before the foul, which is why its listener can still
                // decide whether the click counts and whether the sum is reset.
                EXPECT_EQ(sent, current->foul ? "22, 4" : "22") << c.what << ", step " << i;
            }
        }
    }
}

class SeparateWindow : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        show_chest();
    }
    // The chest D at the box, level 1: its first state is shown in the separate window and its
    // second is not, so that its next state closes the window. Its child lies on it; the
    // child's own child, the stranger and a wanted apple lie beside it.
    void show_chest() {
        auto data = std::make_shared<logic::DynamicObjData>();
        data->name = BasicStrDup("chest");
        // Registers the data under the name that the chest is given as its data id below.
        m_manager->data()->objs[data->name] = data;
        logic::DynObjState open;
        open.position = at(1);
        open.separate_window = true;
        logic::DynObjState closed;
        closed.position = at(1);
        m_chest = std::make_shared<logic::DynamicObj>();
        m_chest->set_obj_data_id(data->name);
        m_chest->set_id("chest");
        m_chest->set_states({open, closed});
        m_game->add_obj(m_chest);
        shape(*m_chest).place(k_box);
        m_child = actor("coin", k_box, 2);
        m_child->set_parent(m_chest, {at(2), at(2)});
        m_grandchild = actor("ring", {100, 0, 150, 50}, 2);
        // Its parent is the coin and not the chest, which makes it a grandchild and so not part of
        // what is played.
        m_grandchild->set_parent(m_child, {at(2), at(2)});
        m_stranger = actor("stone", {200, 0, 250, 50}, 0);
        // All three are wanted, so when a click does not take one of them, the cause is the
        // separate window and not the task list.
        m_list->wanted = {"coin", "ring", "stone"};
        m_game->set_dyn_obj_in_separate_window(m_chest);
        update_map();
        // Drops whatever the setup sent, so the tests start from an empty trace.
        trace();
    }
    // Holds only while m_chest is set: with m_chest reset, an expired reference would lock to null
    // and compare equal. The test that drops the chest asks expired() instead.
    bool shown() const { return m_game->dyn_obj_in_separate_window().lock() == m_chest; }
    logic::Game::Impl& impl() { return GameTestAccess::impl(*m_game); }

    std::shared_ptr<logic::DynamicObj> m_chest;
    std::shared_ptr<Actor> m_child;
    std::shared_ptr<Actor> m_grandchild;
    std::shared_ptr<Actor> m_stranger;
};

TEST_F(SeparateWindow, OnlyTheShownObjectAndItsChildrenArePlayed) {
    EXPECT_TRUE(shown());
    EXPECT_TRUE(m_game->is_obj_accessible(m_chest.get()));
    EXPECT_TRUE(m_game->is_obj_accessible(m_child.get()));
    EXPECT_FALSE(m_game->is_obj_accessible(m_grandchild.get()));
    EXPECT_FALSE(m_game->is_obj_accessible(m_stranger.get()));
    EXPECT_FALSE(impl().out_of_dyn_obj_in_separate_window(k_on_box));
    // This point lies on the stranger, whose box runs from x = 200 to 250.
    EXPECT_TRUE(impl().out_of_dyn_obj_in_separate_window(zorva::math::Point2<float>{225, 25}));
    EXPECT_TRUE(impl().out_of_dyn_obj_in_separate_window(k_nowhere));

    // A click beside it closes it; that is no bad click.
    click({225, 25});
    // The stone under the click is wanted, but it is not even asked whether it is takeable: the
    // click is used up by closing.
    EXPECT_EQ(trace(), "");
    EXPECT_FALSE(shown());
    // Closing means moving the chest on from state 0 to state 1, which is not shown in the
    // separate window.
    EXPECT_EQ(m_chest->dyn_state_index(), 1u);
    EXPECT_EQ(marked(), "");
    EXPECT_FLOAT_EQ(sum(), 0.0f);
}

TEST_F(SeparateWindow, ClicksInsideOnNothingAndOnAGrandchild) {
    // No object lies here. Though the point counts as outside, the click does not close the
    // window; it is an ordinary bad click. Closing takes a hit on an object that does not belong
    // to the window.
    click(k_nowhere);
    EXPECT_EQ(trace(), "22");
    EXPECT_TRUE(shown());
    EXPECT_EQ(m_chest->dyn_state_index(), 0u);

    // The grandchild alone counts as outside.
    click({125, 25});
    EXPECT_EQ(trace(), "");
    EXPECT_FALSE(shown());

    // The chest has moved to its closed state, so a new game and a new chest are needed to try the
    // child.
    start();
    show_chest();
    // The coin at level 2 and the chest at level 1 share this box, and the coin gets the click
    // first. Taking it leaves the window open.
    click(k_on_box);
    EXPECT_EQ(trace(), "7 coin, 33 coin, 7 coin, 8 coin, 7 coin, 9 coin");
    EXPECT_EQ(marked(), "coin");
    EXPECT_TRUE(shown());
}

// The cursor is chosen anew in each tick from the creator's cursor position: (225, 25) is on the
// stranger, (10, 10) is inside the chest's box.
TEST_F(SeparateWindow, TheCursorOutsideSaysSo) {
    m_creator.cursor = {225, 25};
    m_game->update(0.1f);
    EXPECT_EQ(m_game->cursor_id(), "dyn_obj_in_separate_window_change");
    m_creator.cursor = {10, 10};
    m_game->update(0.1f);
    EXPECT_NE(m_game->cursor_id(), "dyn_obj_in_separate_window_change");
}

TEST_F(SeparateWindow, ADroppedObjectLeavesNothingShown) {
    m_game->remove_obj(m_chest.get());
    m_game->remove_expired_objs();
    // The fixture's own reference would otherwise keep the chest alive.
    m_chest.reset();
    EXPECT_TRUE(m_game->dyn_obj_in_separate_window().expired());
    EXPECT_TRUE(m_game->is_obj_accessible(m_stranger.get()));
    // With nothing shown there is no outside, so even a point on no object gives false.
    EXPECT_FALSE(impl().out_of_dyn_obj_in_separate_window(k_nowhere));
    // Renews the map after the drop; the stone is then taken by the full walk, as if no window had
    // been open.
    update_map();
    click({225, 25});
    EXPECT_EQ(trace(), "7 stone, 33 stone, 7 stone, 8 stone, 7 stone, 9 stone");
    m_creator.cursor = {225, 25};
    m_game->update(0.1f);
    EXPECT_EQ(m_game->cursor_id(), "pointer");
}

class Removal : public PlayTest {
protected:
    std::shared_ptr<logic::TaskElementManagerDummy> manager() {
        auto made = std::make_shared<logic::TaskElementManagerDummy>();
        m_game->add_obj(made);
        return made;
    }
};

TEST_F(Removal, MarksAreDroppedOnceAndForgotten) {
    auto apple = actor("apple", k_box, 0);
    auto pear = actor("pear", k_box, 0);
    // Never added to the game. Marking it must do nothing: no mark is kept and it is never told
    // that it was removed.
    Actor stranger;
    m_game->remove_obj(nullptr);
    m_game->remove_obj(apple.get());
    // A second mark on the same object must not lead to a second removal, hence the single entry
    // in removes and in the creator's record.
    m_game->remove_obj(apple.get());
    m_game->remove_obj(&stranger);
    // Still there, and still running, until the drop.
    EXPECT_EQ(m_game->objs().size(), 2u);
    EXPECT_EQ(m_game->shared_obj_by_ptr(apple.get()), apple);
    m_creator.removed.clear();
    m_game->remove_expired_objs();
    ASSERT_EQ(m_game->objs().size(), 1u);
    EXPECT_EQ(m_game->objs()[0], pear);
    EXPECT_EQ(apple->removes, 1);
    EXPECT_EQ(m_creator.removed.size(), 1u);
    // The lookup goes by the game's own list, so it finds nothing although apple still keeps the
    // object alive.
    EXPECT_EQ(m_game->shared_obj_by_ptr(apple.get()), nullptr);
    EXPECT_FALSE(m_game->marked_for_removal(&stranger));
    EXPECT_EQ(stranger.removes, 0);
}

// The last manager moves into the gap: a, b, c without a becomes c, b, so the order of this list
// is not kept. The object list still has all three, since a is only marked there until the drop.
TEST_F(Removal, AManagerLeavesTheManagerListAtOnce) {
    auto a = manager();
    auto b = manager();
    auto c = manager();
    m_game->remove_obj(a.get());
    const auto& managers = GameTestAccess::managers(*m_game);
    ASSERT_EQ(managers.size(), 2u);
    EXPECT_EQ(managers[0].lock(), c);
    EXPECT_EQ(managers[1].lock(), b);
    EXPECT_EQ(m_game->objs().size(), 3u);
}

TEST_F(Removal, WhatLeavingObjectsMarkOrAddWaitsForTheNextDrop) {
    auto first = actor("first", k_box, 0);
    auto second = actor("second", k_box, 0);
    std::shared_ptr<Actor> added;
    // Called from within the drop. It marks another object and adds 64 more while the game is
    // still working through the expired ones.
    first->leave = [&](Actor&) {
        m_game->remove_obj(second.get());
        for (int i = 0; i < 64; ++i)
            added = add<Actor>("first", at(1));
    };
    m_game->remove_obj(first.get());
    m_game->remove_expired_objs();
    EXPECT_EQ(first->removes, 1);
    EXPECT_EQ(second->removes, 0);
    EXPECT_TRUE(m_game->marked_for_removal(second.get()));
    // Two objects, less the first, plus 64 added make 65. The second is marked but stays until the
    // next drop, which leaves 64.
    EXPECT_EQ(m_game->objs().size(), 65u);
    m_game->remove_expired_objs();
    EXPECT_EQ(second->removes, 1);
    EXPECT_EQ(m_game->objs().size(), 64u);
    EXPECT_EQ(m_game->shared_obj_by_ptr(added.get()), added);
}

TEST_F(Removal, TakenObjectsAreRecordedForTheLocationOnlyWhenAsked) {
    struct Case {
        const char* what;
        const char* skin;
        bool mission_done;
        bool recorded;
    } cases[] = {
        {"switch absent", "<menu><game/></menu>", false, false},
        {"switch on, mission running",
         "<menu><game remove_taken_objs_from_location=\"true\"/></menu>", false, true},
        {"switch on, mission completed",
         "<menu><game remove_taken_objs_from_location=\"true\"/></menu>", true, false},
    };
    for (const Case& c : cases) {
        // The old skin goes before the next is loaded, and the game starts after both, so each
        // case plays under its own switch.
        zorva::lumo::destroy_skin_common();
        skin(c.skin);
        start();
        // Keeps a record made by an earlier case from being counted in this one.
        m_creator.progress().clear_taken_objs();
        auto apple = actor("apple", k_box, 0);
        // Two positions, so that the record can be seen to carry the whole list and not just the
        // current one.
        apple->set_parent(nullptr, {logic::Position(0, -1, {10, 20}, 0, true),
                                    logic::Position(1, -1, {30, 40}, 0, true)});
        m_list->wanted = {"apple"};
        // Completed before the click: the apple can still be taken, but it is no longer recorded.
        if (c.mission_done)
            m_mission->do_complete();
        update_map();
        click(k_on_box);
        // Makes sure the take happened; without it, an empty record would prove nothing.
        ASSERT_EQ(marked(), "apple") << c.what;
        const auto& taken = m_creator.progress().taken_objs_info_curr_location();
        ASSERT_EQ(taken.size(), c.recorded ? 1u : 0u) << c.what;
        if (c.recorded) {
            EXPECT_EQ(taken[0], logic::TakenObjInfo(*apple)) << c.what;
            EXPECT_EQ(taken[0].positions.size(), 2u) << c.what;
        }
    }
}

} // namespace

// Dynamic objects: the state cycle played by clicks, the movement between states, the key and
// mini-game locks, the cursor they show, their records, and the game's lookups and separate
// window.
#include "logic/actions/action_kinds.h"
#include "logic/objects/objs_fixture.h"
#include "logic/objects/records_fixture.h"
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/CampaignProgressData.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "zorva/factory/AbstractFactory.h"
#include "zorva/factory/StreamName.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace logic = zorva::game::logic;
using logic::DynamicObj;
using logic::DynObjState;
using logic::GameAction;
using logic::Position;
using zorva::BasicStrDup;

// A state at (x, 0), level 1; with a movement of one second to the right when moving.
DynObjState state(float x, bool moving = false, bool separate_window = false) {
    DynObjState s;
    // Derived from x, so a test can tell the state from its picture: state(200) shows "door_200".
    s.presentation_name = BasicStrDup("door_" + std::to_string(static_cast<int>(x)));
    s.position = Position(0, 0, {x, 0}, 1, true);
    s.separate_window = separate_window;
    // The movement ends at x + 100, not at the next state's place. With state(0, true) followed by
    // state(200), 100 means the curve has run out and 200 means the state has changed.
    if (moving)
        s.movement.positions = {{0, {x, 0}}, {1, {x + 100, 0}}};
    return s;
}

// Registers a "door" kind and builds doors from lists of states, so a test reads as clicks,
// updates and the actions recorded in between. Tests that need other flags register "door" again
// before making their object.
class DynamicObjTest : public logic_test::ObjsTest {
protected:
    // The default door wraps after its last state and is not held back by objects lying on it.
    void SetUp() override {
        ObjsTest::SetUp();
        dyn_kind("door", true, false);
    }

    // Writes the two flags into XML and lets the real reader parse them. An existing kind with the
    // same name is replaced.
    void dyn_kind(const std::string& name, bool cyclic, bool only_if_no_child) {
        read("<obj0 states_cyclic=\"" + std::string(cyclic ? "1" : "0") +
             "\" change_state_only_if_no_child=\"" + (only_if_no_child ? "1" : "0") +
             "\"><name value=\"" + name + "\"/></obj0>");
        auto data = std::make_shared<logic::DynamicObjData>();
        data->read_xml(m_reader, "obj0", presentation_reader());
        m_manager->data()->objs[data->name] = data;
    }
    // Made as the game's creator makes it, then joined to the game.
    std::shared_ptr<DynamicObj> door(const std::vector<DynObjState>& states,
                                     const std::string& id = "door_1", bool join = true) {
        // Name, id and states are all set before the object joins the game. With join false it has
        // no game and no shape, which is enough for a test that only takes its bytes.
        auto obj = std::make_shared<DynamicObj>();
        obj->set_obj_data_id(BasicStrDup("door"));
        obj->set_id(id);
        obj->set_states(states);
        if (join) {
            m_game->add_obj(obj);
            // Covers (0, 0) to (50, 50), so a cursor at (10, 10) lies on the door.
            shape(*obj).place({0, 0, 50, 50});
        }
        return obj;
    }
    // Steps until the movement has ended, at most ten seconds of them.
    void play(DynamicObj& obj) {
        // The limit turns a movement that does not end into a failed check instead of an endless
        // loop.
        for (int i = 0; i < 100 && obj.moving(); ++i)
            obj.update(0.1f);
        EXPECT_FALSE(obj.moving());
    }
    // Key locks look for their key among the campaign's collected items, so this is how a test
    // hands one over.
    void collect(const std::string& name) { m_creator.progress().add_item(0, BasicStrDup(name)); }
    // Matches a part of the captured text, so the caller can give just the failed condition.
    bool logged(const std::string& line) const {
        return m_log.messages().find(line) != std::string::npos;
    }

    zorva::testing::LogCapture m_log;
};

TEST_F(DynamicObjTest, AClickPlaysTheMovementAndThenTheStateChanges) {
    record_kinds({logic::k_dyn_obj_change_state, logic::k_dyn_obj_enabled});
    auto obj = door({state(0, true), state(200)});
    EXPECT_EQ(obj->position().m_point.x, 0.0f);
    ASSERT_TRUE(obj->on_click());
    // The running movement holds one count on the disable counter and releases it at the end. A
    // count, unlike a flag, lets several reasons overlap.
    EXPECT_EQ(obj->disable_count(), 1);
    EXPECT_TRUE(obj->moving());
    // Disabled while it moves: the click is the material one.
    EXPECT_FALSE(obj->on_click());
    obj->update(0.5f);
    EXPECT_GT(obj->position().m_point.x, 0.0f);
    EXPECT_LT(obj->position().m_point.x, 100.0f);
    // Nothing is announced halfway; both actions wait for the movement's end.
    EXPECT_TRUE(m_kinds.empty());
    play(*obj);
    // The order matters to listeners: the object is enabled again first, then the state change is
    // announced.
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_dyn_obj_enabled, logic::k_dyn_obj_change_state}));
    EXPECT_EQ(obj->dyn_state_index(), 1u);
    // The new state's own position replaces the 100 at which the movement stopped.
    EXPECT_EQ(obj->position(), state(200).position);
    EXPECT_EQ(obj->presentation_variant().str(), "door_200");
    EXPECT_TRUE(obj->is_enabled());

    // Without keys the state changes at once, and the cycle wraps.
    m_kinds.clear();
    // State 200 has no movement keys, so this one click completes the change without an update.
    ASSERT_TRUE(obj->on_click());
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_dyn_obj_enabled, logic::k_dyn_obj_change_state}));
    EXPECT_EQ(obj->dyn_state_index(), 0u);
    EXPECT_EQ(obj->position(), state(0, true).position);
}

// After one click a two-state object stands on its last state. If it does not wrap, that state is
// final: it disables the object, and the second click leaves the index at 1. A cyclic kind wraps
// to 0, and so does a non-cyclic one when the marking mode is 1.
TEST_F(DynamicObjTest, TheLastStateOfACycleThatDoesNotWrapIsFinal) {
    struct Case {
        const char* name;
        bool cyclic;
        std::int32_t marking_mode;
        unsigned index_after_two_clicks;
        bool final_after_one;
    };
    const Case cases[] = {
        {"not cyclic", false, 0, 1, true},
        {"cyclic", true, 0, 0, false},
        {"marking mode", false, 1, 0, false},
    };
    record_kinds({logic::k_dyn_obj_enabled});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game comes first, then the kind, then the mode, then the door; the mode belongs
        // to the game object, so setting it earlier would be lost.
        new_game();
        dyn_kind("door", c.cyclic, false);
        logic::GameTestAccess::marking_mode(*m_game) = c.marking_mode;
        auto obj = door({state(0), state(200)});
        EXPECT_FALSE(obj->is_final_state());
        obj->on_click();
        EXPECT_EQ(obj->is_final_state(), c.final_after_one);
        EXPECT_EQ(obj->is_enabled(), !c.final_after_one);
        obj->on_click();
        EXPECT_EQ(obj->dyn_state_index(), c.index_after_two_clicks);
        // The final state's disabling sends no second 14.
        EXPECT_EQ(m_kinds.size(), c.final_after_one ? 1u : 2u);
        m_kinds.clear();
    }
}

TEST_F(DynamicObjTest, EveryReturnOfTheDisableCounterToZeroIsAnnounced) {
    record_kinds({logic::k_dyn_obj_enabled});
    auto obj = door({state(0)});
    // enable(true) lowers the counter and enable(false) raises it, so starting with enable(true)
    // takes it from 0 to -1 and logs the broken condition.
    obj->enable(true);
    EXPECT_EQ(obj->disable_count(), -1);
    EXPECT_TRUE(logged("EXPECT: m_disable >= 0"));
    EXPECT_TRUE(m_kinds.empty());
    obj->enable(false);
    EXPECT_EQ(obj->disable_count(), 0);
    // The announcement depends on the counter arriving at zero, not on the direction: -1 + 1 = 0
    // is reported although the call was enable(false).
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_dyn_obj_enabled}));
}

TEST_F(DynamicObjTest, AKeyLockOpensWithTheKeyOnceTheUnlockingHasPlayed) {
    // Holds the payload's callback past the send, so the test decides when the unlocking has
    // finished playing.
    std::function<void()> completion;
    m_creator.sender().connect(logic::k_dyn_obj_unlock, [&](GameAction& action) {
        auto data = action.data<logic::GameActionDynObjUnlock>();
        completion = data->on_complete;
        // Tells the sender that a listener has taken on the unlocking and will call back. Without
        // it the unlock stays pending in the object.
        data->flag = true;
    });
    record_kinds({logic::k_dyn_obj_unlock, logic::k_dyn_obj_change_state});
    auto obj = door({state(0), state(200)});
    obj->lock_with_key("brass_key");
    // Without the key the click is refused and sends nothing, not even a failed unlock.
    EXPECT_FALSE(obj->on_click());
    EXPECT_TRUE(obj->locked());
    EXPECT_TRUE(m_kinds.empty());

    collect("brass_key");
    // One click spends the key, clears the lock and sends the unlock action, but the object stays
    // disabled until the callback comes.
    EXPECT_TRUE(obj->on_click());
    EXPECT_FALSE(m_game->campaign_has_obj("brass_key"));
    EXPECT_FALSE(obj->locked());
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_dyn_obj_unlock}));
    EXPECT_FALSE(obj->is_enabled());
    EXPECT_FALSE(obj->unlock_pending());
    ASSERT_TRUE(completion);
    // The callback only enables the object; the state change that the click asked for follows in
    // the next update.
    completion();
    EXPECT_TRUE(obj->is_enabled());
    EXPECT_EQ(obj->dyn_state_index(), 0u);
    obj->update(0.1f);
    EXPECT_EQ(obj->dyn_state_index(), 1u);
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_dyn_obj_unlock, logic::k_dyn_obj_change_state}));

    // A completion kept past the object's end does nothing.
    m_game->remove_obj(obj.get());
    // The replaced game and the released pointer may both hold references, so both go before the
    // callback is called again. The callback must cope with its object being gone.
    new_game();
    obj.reset();
    completion();
}

TEST_F(DynamicObjTest, AMiniGameLockIsAnnouncedOnceAndOpensWhenWon) {
    // Keeps the latest result callback, so one start can be answered first with a loss and then
    // with a win.
    std::function<void(bool)> finished;
    m_creator.sender().connect(logic::k_run_mini_game, [&](GameAction& action) {
        finished = action.data<logic::GameActionRunMiniGame>()->on_complete;
    });
    record_kinds({logic::k_load_mini_game, logic::k_run_mini_game, logic::k_dyn_obj_unlock});
    auto obj = door({state(0), state(200)});
    obj->lock_with_mini_game("puzzle", "p1", "");
    // Two updates, one load request: the object remembers that it has asked.
    obj->update(0.1f);
    obj->update(0.1f);
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_load_mini_game}));
    EXPECT_TRUE(obj->on_click());
    ASSERT_TRUE(finished);
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_load_mini_game, logic::k_run_mini_game}));
    // A loss keeps the lock and clears that memory, so the next update asks for the mini-game to
    // be loaded again.
    finished(false);
    EXPECT_TRUE(obj->locked());
    obj->update(0.1f);
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_load_mini_game, logic::k_run_mini_game,
                                         logic::k_load_mini_game}));
    // Winning unlocks by itself, with no further click.
    finished(true);
    EXPECT_FALSE(obj->locked());
    EXPECT_EQ(m_kinds.back(), logic::k_dyn_obj_unlock);
    // No listener took the unlocking: it completes when the object is read back.
    EXPECT_TRUE(obj->unlock_pending());
    EXPECT_FALSE(obj->is_enabled());
}

TEST_F(DynamicObjTest, AnObjectLyingOnItBlocksTheChangeWhenTheDataSaysSo) {
    // Starts clean so that the door below is made from the kind with change_state_only_if_no_child
    // set.
    new_game();
    dyn_kind("door", true, true);
    static_kind("cup", {"cup"});
    auto obj = door({state(0), state(200)});
    // With nothing on it the door changes as usual, so the later refusal can be put down to the
    // cup.
    EXPECT_TRUE(obj->on_click());
    EXPECT_EQ(obj->dyn_state_index(), 1u);
    auto cup = add<logic::StaticObj>("cup", at(2));
    // One position for each of the door's two states. The door is cyclic, so without the child the
    // next click would have moved it from 1 back to 0.
    cup->set_parent(obj, {at(2), at(2)});
    EXPECT_FALSE(obj->on_click());
    EXPECT_EQ(obj->dyn_state_index(), 1u);
}

TEST_F(DynamicObjTest, TheCursorTellsWhatAClickWouldDo) {
    // A setup runs after the object has joined the game, so it can lock or disable a finished
    // door.
    struct Case {
        const char* name;
        std::function<void(DynamicObj&)> setup;
        std::vector<DynObjState> states;
        std::string cursor;
    };
    // The lock outranks the ordinary change cursor. The window cursor depends on the next state's
    // flag, not the current one. An object already in the window shows the plain pointer, in line
    // with clicks on it doing nothing.
    const std::vector<Case> cases = {
        {"locked",
         [](DynamicObj& o) { o.lock_with_key("key"); },
         {state(0), state(200)},
         "dyn_obj_locked"},
        {"to the window",
         [](DynamicObj&) {},
         {state(0), state(200, false, true)},
         "dyn_obj_change_to_separate_window"},
        {"change", [](DynamicObj&) {}, {state(0), state(200)}, "dyn_obj_change"},
        {"disabled", [](DynamicObj& o) { o.enable(false); }, {state(0), state(200)}, "pointer"},
        {"in the window", [](DynamicObj&) {}, {state(0, false, true), state(200)}, "pointer"},
        {"no states", [](DynamicObj&) {}, {}, "pointer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_game();
        dyn_kind("door", true, false);
        presentation("door_0");
        presentation("door_200");
        auto obj = door(c.states);
        c.setup(*obj);
        // Inside the door's 50 by 50 shape.
        m_creator.cursor = {10, 10};
        // Clears the id left by object setup, so the name found afterwards was chosen by the
        // update below.
        m_game->set_cursor_id(0);
        update_map();
        obj->update(0.1f);
        EXPECT_EQ(m_game->cursor_id(), c.cursor);
    }
}

TEST_F(DynamicObjTest, ThePositionsAreTheStates) {
    auto obj = door({state(0), state(200)});
    EXPECT_EQ(obj->positions(), (logic::Positions{state(0).position, state(200).position}));
    std::vector<float> seen;
    obj->for_each_position([&](Position& p) { seen.push_back(p.m_point.x); });
    // The object's current position is visited first and then those of the states, so 0 appears
    // twice. A caller that shifts positions through this visit reaches all three.
    EXPECT_EQ(seen, (std::vector<float>{0, 0, 200}));
    EXPECT_EQ(obj->state_for_children(), 0);
}

// The state index must stay within the list when the list shrinks under it, and an empty list must
// not be indexed at all.
TEST_F(DynamicObjTest, AShrinkingStateListOrNoneNeverReadsPastIt) {
    auto obj = door({state(0), state(100), state(200)});
    obj->on_click();
    obj->on_click();
    ASSERT_EQ(obj->dyn_state_index(), 2u);
    // Index 2 has no state in a list of two, so it drops to 1 and the object moves to that state's
    // position.
    obj->set_states({state(0), state(100)});
    EXPECT_EQ(obj->dyn_state_index(), 1u);
    EXPECT_EQ(obj->position(), state(100).position);

    auto bare = door({}, "bare");
    bare->set_position(Position(0, 0, {7, 7}, 1, true));
    // With no states a click is refused, and activation and updates leave the position set by
    // hand.
    EXPECT_FALSE(bare->on_click());
    bare->activate();
    bare->update(0.1f);
    EXPECT_EQ(bare->position().m_point.x, 7.0f);
    EXPECT_TRUE(bare->presentation_variant().empty());
}

// Same doors, grouped separately for the tests of the byte records.
class DynamicObjRecords : public DynamicObjTest {};

TEST_F(DynamicObjRecords, ARecordRoundTripsAndTheCopyKeepsEverything) {
    auto obj = door({state(0, true), state(200, false, true)});
    obj->lock_with_mini_game("puzzle", "p1", "start.ogg");
    // One disable and one enable bring the counter back to 0, so this source is at rest while the
    // second has a count of 1.
    obj->enable(false);
    obj->enable(true);
    // Moving, halfway: the curves go with the record.
    auto moving = door({state(0, true), state(200)}, "moving");
    moving->on_click();
    // Half of the one-second movement, so the curves, their time and the disable count all hold
    // values that differ from a new object's.
    moving->update(0.5f);

    for (const DynamicObj* source : {obj.get(), moving.get()}) {
        // The object read back has no game; the comparisons use its own fields alone.
        DynamicObj back = logic_test::read_bytes<DynamicObj>(logic_test::bytes_of(*source));
        EXPECT_EQ(back.id(), source->id());
        EXPECT_EQ(back.states(), source->states());
        EXPECT_EQ(back.dyn_state_index(), source->dyn_state_index());
        EXPECT_EQ(back.disable_count(), source->disable_count());
        EXPECT_EQ(back.locked(), source->locked());
        EXPECT_EQ(back.moving(), source->moving());
        EXPECT_EQ(back.mini_game_type(), source->mini_game_type());
        EXPECT_EQ(back.mini_game_id(), source->mini_game_id());
        EXPECT_EQ(back.start_sound_file_path(), source->start_sound_file_path());
        EXPECT_EQ(back.interpolators().current_time(), source->interpolators().current_time());
        EXPECT_EQ(back.interpolators().keys(), source->interpolators().keys());
    }

    zorva::AbstractFactory* factory = zorva::find_factory("class zorva::game::logic::DynamicObj");
    ASSERT_NE(factory, nullptr);
    auto* copy =
        static_cast<DynamicObj*>(factory->uninitialized_copy(factory->allocate(), moving.get()));
    // Copying in memory is a separate path from the record, so the running movement is checked
    // again here.
    EXPECT_TRUE(copy->moving());
    EXPECT_EQ(copy->interpolators().position(), moving->interpolators().position());
    EXPECT_EQ(copy->interpolators().current_time(), 0.5f);
    EXPECT_EQ(copy->disable_count(), 1);
    factory->destroy(copy);
}

TEST_F(DynamicObjRecords, OlderVersionsReadInTheirOwnOrder) {
    // No states, no id and no game, so the fields of its own part are zero or empty and can be
    // spelled out below.
    auto fresh = door({}, "", false);
    const std::string full = logic_test::bytes_of(*fresh);
    const std::string own_v2 = zorva::testing::Bytes()
                                   .text(logic_test::byte(2))
                                   .u32(0) // id
                                   .u32(0) // states
                                   .u32(0) // state index
                                   .u32(0) // disable
                                   .text(logic_test::byte(0))
                                   .u32(0) // phase
                                   .u32(0)
                                   .u32(0)
                                   .u32(0)
                                   .u32(0) // four texts
                                   .str();
    // Taken from a default manager, so the test does not repeat the format of the curves.
    const std::string manager = logic_test::bytes_of(logic::InterpolatorsManager());
    const std::string flags = std::string(2, '\0');
    // A record is the base part, the object's own part, the manager and two flag bytes. Checking
    // the tail first makes the cut by length below reliable.
    ASSERT_EQ(full.substr(full.size() - own_v2.size() - manager.size() - 2),
              own_v2 + manager + flags);
    // The base part is reused as it is in front of the older own parts, so only the layout under
    // test differs.
    const std::string base = full.substr(0, full.size() - own_v2.size() - manager.size() - 2);

    // Version 0: an ignored byte, phase, index, an enabled byte of 0, locked.
    const std::string v0 = base +
                           zorva::testing::Bytes()
                               .text(logic_test::byte(0))
                               .name("door_1")
                               .u32(0xFFFFFFFE)
                               .u32(1)
                               .text(logic_test::bytes_of(state(5)))
                               .text(logic_test::byte(7)) // ignored
                               .u32(0)                    // phase
                               .u32(0)                    // state index
                               .text(logic_test::byte(0)) // not enabled
                               .text(logic_test::byte(1)) // locked
                               .name("key")
                               .u32(0)
                               .u32(0)
                               .str() +
                           manager + flags;
    DynamicObj old = logic_test::read_bytes<DynamicObj>(v0);
    EXPECT_EQ(old.id(), "door_1");
    ASSERT_EQ(old.states().size(), 1u);
    // The old record has a yes-or-no byte where the new one has a counter: "not enabled" turns
    // into a count of 1.
    EXPECT_EQ(old.disable_count(), 1);
    EXPECT_TRUE(old.locked());
    EXPECT_EQ(old.key_name(), "key");

    // Version 1 has no start sound.
    const std::string v1 = base +
                           zorva::testing::Bytes()
                               .text(logic_test::byte(1))
                               .u32(0)
                               .u32(0)
                               .u32(0)
                               .u32(0)
                               .text(logic_test::byte(0))
                               .u32(0)
                               .u32(0)
                               .name("puzzle")
                               .name("p1")
                               .str() +
                           manager + flags;
    // Three texts instead of four follow here. Reading a fourth would take bytes from the manager
    // behind them and shift everything after it.
    DynamicObj one = logic_test::read_bytes<DynamicObj>(v1);
    EXPECT_EQ(one.mini_game_id(), "p1");
    EXPECT_TRUE(one.start_sound_file_path().empty());
}

// An unlock can be saved between the click and its completion. The callback is not part of the
// bytes, so the pending mark has to finish the job once the object is in a game again.
TEST_F(DynamicObjRecords, AnUnlockPendingInARecordCompletesOnceTheObjectHasItsGame) {
    auto obj = door({state(0), state(200)});
    obj->lock_with_key("key");
    collect("key");
    ASSERT_TRUE(obj->on_click());
    // No listener set the payload's flag, so the unlock stays pending.
    ASSERT_TRUE(obj->unlock_pending());
    const std::string bytes = logic_test::bytes_of(*obj);
    // The record goes into a different game, where nothing from the first can help it along.
    new_game();
    dyn_kind("door", true, false);
    record_kinds({logic::k_dyn_obj_enabled, logic::k_dyn_obj_change_state});

    auto back = std::make_shared<DynamicObj>();
    {
        zorva::io::MemBuf buffer;
        zorva::testing::fill(buffer, bytes);
        zorva::io::IStream in(&buffer);
        back->read(in);
        ASSERT_TRUE(in.good());
    }
    // Reading alone sends nothing, as the object has no game to send through yet.
    EXPECT_TRUE(m_kinds.empty());
    m_game->add_obj(back);
    back->set_game(m_game.get());
    // Joining and then receiving the game completes the unlock once in total, not once per call.
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_dyn_obj_enabled}));
    EXPECT_FALSE(back->unlock_pending());
    // As with a live callback, the state change itself waits for an update.
    back->update(0.1f);
    EXPECT_EQ(back->dyn_state_index(), 1u);
}

// Same doors, used to test what the game does with its dynamic objects.
class GameDynObjs : public DynamicObjTest {};

TEST_F(GameDynObjs, LookupsByIdAndByIndex) {
    EXPECT_EQ(m_game->dyn_obj(0u), nullptr);
    // The cups share the game's object list with the doors; the index must skip them and count
    // dynamic objects only.
    static_kind("cup", {"cup"});
    add<logic::StaticObj>("cup", at(1));
    auto first = door({state(0)}, "");
    add<logic::StaticObj>("cup", at(1));
    auto second = door({state(0)}, "Door");
    // An empty id is looked up like any other text and finds the door that has one. Case counts
    // too: "Door" is found and "door" is not.
    EXPECT_EQ(m_game->dyn_obj(""), first);
    EXPECT_EQ(m_game->dyn_obj("Door"), second);
    EXPECT_EQ(m_game->dyn_obj("door"), nullptr);
    EXPECT_EQ(m_game->dyn_obj(0u), first);
    EXPECT_EQ(m_game->dyn_obj(1u), second);
    // An index past the last dynamic object gives null.
    EXPECT_EQ(m_game->dyn_obj(2u), nullptr);
}

TEST_F(GameDynObjs, TheSeparateWindowHoldsOneObjectAtATime) {
    // Both objects enter the window in their second state, so one click on each is enough to
    // compete for it.
    auto chest = door({state(0), state(100, false, true)}, "chest");
    auto box = door({state(0), state(100, false, true)}, "box");
    chest->on_click();
    EXPECT_EQ(m_game->dyn_obj_in_separate_window().lock(), chest);
    // Clicks on the shown object do nothing; the game moves it on from outside.
    EXPECT_FALSE(chest->on_click());
    // Opening the box first moves the chest on from state 1, which wraps to 0 and frees the
    // window. The two missing log lines further down show that the window was empty by the time
    // the box took it and that the chest's counter did not drop below zero.
    box->on_click();
    EXPECT_EQ(m_game->dyn_obj_in_separate_window().lock(), box);
    // Moved on as by a click outside the window: at rest, enabled, clickable again.
    EXPECT_EQ(chest->dyn_state_index(), 0u);
    EXPECT_EQ(chest->disable_count(), 0);
    EXPECT_FALSE(logged("EXPECT: m_disable >= 0"));
    EXPECT_FALSE(logged("EXPECT: m_dyn_obj_in_separate_window.expired()"));

    // The chest no longer holds the window, so this is logged and the box stays; only the current
    // holder can clear it.
    m_game->reset_dyn_obj_in_separate_window(chest.get());
    EXPECT_TRUE(logged("EXPECT: m_dyn_obj_in_separate_window.lock().get() == obj"));
    EXPECT_EQ(m_game->dyn_obj_in_separate_window().lock(), box);
    m_game->reset_dyn_obj_in_separate_window(box.get());
    EXPECT_TRUE(m_game->dyn_obj_in_separate_window().expired());

    // In this mode the window is not to be used, and the attempt is logged.
    logic::GameTestAccess::play_mode(*m_game) = 2;
    m_game->set_dyn_obj_in_separate_window(chest);
    EXPECT_TRUE(logged("EXPECT: play_mode() != search_differences"));
}

TEST_F(GameDynObjs, TheNecessaryActionIsDoneByItsObjectsStateChange) {
    auto list = std::make_shared<logic::TaskListTitles>();
    // The second argument is the id of the object whose state change counts as the action.
    list->set_necessary_action("open_door", "door");
    m_game->set_task_list(list, false);
    logic::Mission mission;
    mission.set_game(*m_game);
    auto window = door({state(0), state(100)}, "window");
    auto front = door({state(0), state(100)}, "door");
    // A different object changes state, and the mission stays in progress.
    window->on_click();
    mission.on_update();
    EXPECT_EQ(mission.state(), logic::Mission::in_progress);
    // The door has no movement, so its state changes within the click and the action is cleared at
    // once. The mission notices at its next update.
    front->on_click();
    EXPECT_TRUE(list->necessary_action().title_key.empty());
    EXPECT_TRUE(list->necessary_action().dyn_obj_id.empty());
    mission.on_update();
    EXPECT_EQ(mission.state(), logic::Mission::completed);
}

} // namespace

// The two plain kinds of level object: the presentation each shows, the compound steps done
// with collected objects and the cursor that offers them, where each stands, and the cursor and
// pointing event of any material object under the cursor.
#include "logic/actions/action_kinds.h"
#include "logic/objects/objs_fixture.h"
#include "logic/objects/records_fixture.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/CampaignProgressData.h"
#include "logic/objdata/candle_lighter_obj_name.h"
#include "logic/objects/records/ObjActionData.h"
#include "logic/objects/records/ObjEventData.h"
#include "zorva/factory/AbstractFactory.h"
#include "zorva/factory/StreamName.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace logic = zorva::game::logic;
using logic::CompoundObj;
using logic::Position;
using logic::StaticObj;
using zorva::BasicStrDup;

// A box with a lid: state 0 "box", state 1 "lid"; shown first as "box_0", then "box_1" once a
// key is used on it, then "box_2" once a lock is.
const char* const k_box = "<name value=\"box\"/>"
                          "<state_0><presentation id=\"box\" file_name=\"box.png\"/></state_0>"
                          "<state_1><presentation id=\"lid\" file_name=\"lid.png\"/></state_1>"
                          "<CompoundObj><presentation id=\"box_0\" file_name=\"b0.png\"/>"
                          "<state0 item_obj_name=\"key\">"
                          "<presentation id=\"box_1\" file_name=\"b1.png\"/></state0>"
                          "<state1 item_obj_name=\"lock\">"
                          "<presentation id=\"box_2\" file_name=\"b2.png\"/></state1>"
                          "</CompoundObj>";

// Sets up level objects from kind data, keeps the collected objects in the creator's progress, and
// moves the cursor by hand. A test acts by on_click or step() and then looks at the presentation,
// the steps left and the cursor.
class StaticCompoundTest : public logic_test::ObjsTest {
protected:
    void SetUp() override {
        ObjsTest::SetUp();
        // The candle lighter's name is kept outside the fixture, so a name found with one test's
        // kinds would still be there in the next. It is reset on both sides, so that neither
        // earlier nor later tests matter.
        logic::testing::reset_candle_lighter_obj_name();
    }
    void TearDown() override {
        logic::testing::reset_candle_lighter_obj_name();
        ObjsTest::TearDown();
    }

    std::shared_ptr<CompoundObj> box(const Position& position = at(0)) {
        auto data = compound_kind(k_box);
        auto obj = add<CompoundObj>("box", position, data.get());
        // The point {10, 10} used below falls on this shape and {100, 100} falls outside it.
        shape(*obj).place({0, 0, 50, 50});
        return obj;
    }
    void collect(const std::string& name) { m_creator.progress().add_item(0, BasicStrDup(name)); }
    bool collected(const std::string& name) {
        // The count decides, not merely being listed: an entry with a count of 0 is not a
        // collected object.
        for (const auto& [item, count] : m_creator.progress().items(0))
            if (item.str() == name)
                return count > 0;
        return false;
    }
    // One step of the object with the cursor at the point, the game's cursor reset first as the
    // game's own step does.
    void step(logic::MaterialObj& obj, const Point& cursor) {
        // The order matters. The cursor is moved before the map is updated, so the map is worked
        // out for the new point. The game's cursor is reset before the object's update, so any
        // other cursor seen afterwards was set in this step; with nothing offered it reads
        // "pointer".
        m_creator.cursor = cursor;
        m_game->set_cursor_id(0);
        update_map();
        obj.update(0.1f);
    }
};

TEST_F(StaticCompoundTest, AStaticObjectShowsItsStatesPresentation) {
    static_kind("fruit", {"apple", "pear"});
    auto fruit = add<StaticObj>("fruit", at(0));
    EXPECT_EQ(fruit->presentation_curr_name().str(), "apple");
    EXPECT_TRUE(fruit->set_state(1, false));
    EXPECT_EQ(fruit->presentation_curr_name().str(), "pear");
    // For a static object the variant follows the state, so both names agree after the change.
    EXPECT_EQ(fruit->presentation_variant().str(), "pear");
}

TEST_F(StaticCompoundTest, ACompoundObjectShowsItsLastStepUntilItsStateChanges) {
    auto obj = box();
    EXPECT_EQ(obj->presentation_curr_name().str(), "box_0");
    collect("key");
    // The first step wants a key, so this click does it and the variant becomes "box_1".
    EXPECT_TRUE(obj->on_click());
    EXPECT_EQ(obj->presentation_curr_name().str(), "box_1");
    // The state is now the later change, so its name "lid" wins over "box_1", although the step
    // stays done.
    EXPECT_TRUE(obj->set_state(1, false));
    EXPECT_EQ(obj->presentation_curr_name().str(), "lid");
}

TEST_F(StaticCompoundTest, AClickWithoutTheNeededObjectIsTheMaterialClick) {
    auto obj = box();
    // Recording just this kind makes an empty m_kinds mean that no step was done.
    record_kinds({logic::k_compound_obj_changed});
    collect("lock");
    // Steps go in order and the first wants a key, so the lock is of no use yet. The click falls
    // through to the material click, which gives false as long as nobody handles it.
    EXPECT_FALSE(obj->on_click());
    EXPECT_EQ(obj->steps().size(), 2u);
    EXPECT_TRUE(collected("lock"));

    // A listener of the click answers for it: still the material click's result.
    m_creator.sender().connect(logic::k_obj_click, [](logic::GameAction& action) {
        // With no step to do, this flag is what on_click returns.
        action.data<logic::GameActionData_ObjClick>()->handled = true;
    });
    EXPECT_TRUE(obj->on_click());
    EXPECT_EQ(obj->steps().size(), 2u);
    EXPECT_EQ(m_kinds, std::vector<int>{});
}

TEST_F(StaticCompoundTest, AClickWithTheKeyUsesItUpAndDoesTheStep) {
    auto obj = box();
    logic::CompoundObj* changed = nullptr;
    m_creator.sender().connect(logic::k_compound_obj_changed, [&](logic::GameAction& action) {
        changed = action.data<logic::GameActionCompoundObjChanged>()->obj_compound;
    });
    collect("key");
    EXPECT_TRUE(obj->on_click());
    EXPECT_FALSE(collected("key"));
    EXPECT_EQ(obj->presentation_variant().str(), "box_1");
    EXPECT_EQ(changed, obj.get());
    // A step that has been done leaves the list, so what needed the lock is now first. steps()
    // therefore holds the work left, not the history.
    ASSERT_EQ(obj->steps().size(), 1u);
    EXPECT_EQ(obj->steps()[0].item_obj_name.str(), "lock");
    ASSERT_NE(obj->first_step(), nullptr);
    EXPECT_EQ(obj->first_step()->presentation.str(), "box_2");

    // Two more clicks with one lock: one step, then the material click alone.
    collect("lock");
    EXPECT_TRUE(obj->on_click());
    EXPECT_EQ(obj->presentation_variant().str(), "box_2");
    EXPECT_EQ(obj->first_step(), nullptr);
    // Cleared so that another k_compound_obj_changed from the click below would show.
    changed = nullptr;
    // No steps are left and nobody handles the material click, so the result is false.
    EXPECT_FALSE(obj->on_click());
    EXPECT_EQ(changed, nullptr);
}

TEST_F(StaticCompoundTest, TheCursorOffersTheNextStep) {
    struct Case {
        // Names the round in failure messages through SCOPED_TRACE.
        const char* name;
        bool candle; // "lock" is the candle of a candlestick
        bool lock;   // a lock collected
        std::string cursor;
    };
    for (const Case& c :
         {Case{"attach", false, true, "attach"}, Case{"candle", true, true, "candle"},
          Case{"nothing to attach", false, false, "pointer"}}) {
        SCOPED_TRACE(c.name);
        // Each round has its own kinds, so a candle lighter found in an earlier round must not
        // carry over.
        logic::testing::reset_candle_lighter_obj_name();
        new_game();
        // The candlestick's step takes "lock" and leads to "stick_lit", whose light is turned on
        // by the key "fire", and "match" has that key. Together these make "lock" a candle, so the
        // box offers "candle" where it would offer "attach".
        if (c.candle) {
            compound_kind("<name value=\"candlestick\"/><CompoundObj>"
                          "<presentation id=\"stick\" file_name=\"s.png\"/>"
                          "<state0 item_obj_name=\"lock\"><presentation id=\"stick_lit\" "
                          "file_name=\"l.png\"/></state0></CompoundObj>");
            presentation("stick_lit").light_source =
                std::make_shared<logic::presentation_data::LightSource>();
            presentation("stick_lit").light_source->turn_on_obj_key = "fire";
            static_kind("match", {"match"});
            presentation("match").keys.insert("fire");
        }
        auto obj = box();
        collect("key");
        // Gets the key step out of the way, so that the next step is the one wanting the lock in
        // all three rounds.
        ASSERT_TRUE(obj->on_click());
        if (c.lock)
            collect("lock");
        step(*obj, {10, 10});
        EXPECT_EQ(m_game->cursor_id(), c.cursor);
        // Only offered: nothing is used up.
        EXPECT_EQ(collected("lock"), c.lock);
        // Off the shape nothing is offered, even with the lock still in hand.
        step(*obj, {100, 100});
        EXPECT_EQ(m_game->cursor_id(), "pointer");
    }
}

TEST_F(StaticCompoundTest, ARecordKeepsTheStepsLeft) {
    auto obj = box();
    collect("key");
    ASSERT_TRUE(obj->on_click());

    // The object is read back without a game, so the variant and the steps have to come from the
    // record itself. The key step is already done and must not return.
    auto back = logic_test::read_bytes<CompoundObj>(logic_test::bytes_of(*obj));
    EXPECT_EQ(back.presentation_variant().str(), "box_1");
    ASSERT_EQ(back.steps().size(), 1u);
    EXPECT_EQ(back.steps()[0].item_obj_name.str(), "lock");
    EXPECT_EQ(back.steps()[0].presentation.str(), "box_2");
}

TEST_F(StaticCompoundTest, TheFactoriesGoByTheClassNamesAndCopyTheSteps) {
    // Records find their factories by these names, including the "class " in front, so renaming a
    // class or its namespace changes what is written.
    EXPECT_STREQ(zorva::stream_name<StaticObj>(), "class zorva::game::logic::StaticObj");
    EXPECT_STREQ(zorva::stream_name<CompoundObj>(), "class zorva::game::logic::CompoundObj");
    ASSERT_NE(zorva::find_factory("class zorva::game::logic::StaticObj"), nullptr);
    zorva::AbstractFactory* factory = zorva::find_factory("class zorva::game::logic::CompoundObj");
    ASSERT_NE(factory, nullptr);

    auto obj = box();
    collect("key");
    ASSERT_TRUE(obj->on_click());
    // Built in storage from the factory, so it is the test that has to destroy it. The copy takes
    // over the game, the variant and the steps left.
    auto* copy =
        static_cast<CompoundObj*>(factory->uninitialized_copy(factory->allocate(), obj.get()));
    EXPECT_EQ(copy->game(), m_game.get());
    EXPECT_EQ(copy->presentation_curr_name().str(), "box_1");
    ASSERT_EQ(copy->steps().size(), 1u);
    EXPECT_EQ(copy->steps()[0].item_obj_name.str(), "lock");
    factory->destroy(copy);
}

TEST_F(StaticCompoundTest, BothKindsStandAtTheirPositions) {
    auto parent = add<StaticObj>("parent", at(0));
    static_kind("fruit", {"apple"});
    auto lone = add<StaticObj>("fruit", at(4));
    auto data = compound_kind(k_box);
    auto follower = add<CompoundObj>("box", at(4), data.get());
    // The follower now has its own position at level 4 and a list by parent state at levels 2 and
    // 5.
    follower->set_parent(parent, {at(2), at(5)});

    auto levels = [](const logic::Positions& positions) {
        std::vector<int> found;
        for (const Position& position : positions)
            found.push_back(position.level());
        return found;
    };
    // for_each_position hands out references to the object's own positions, so a caller can change
    // them in place; here their levels are just collected.
    auto visited = [](logic::MaterialObj& obj) {
        std::vector<int> found;
        obj.for_each_position([&](Position& position) { found.push_back(position.level()); });
        return found;
    };
    // Without a parent, positions() is the object's own position alone.
    EXPECT_EQ(levels(lone->positions()), std::vector<int>{4});
    EXPECT_EQ(visited(*lone), std::vector<int>{4});
    // With a parent, positions() gives the list only, while for_each_position visits the own
    // position first and then the list: 4, 2, 5.
    EXPECT_EQ(levels(follower->positions()), (std::vector<int>{2, 5}));
    EXPECT_EQ(visited(*follower), (std::vector<int>{4, 2, 5}));

    // The shift has to reach both the own position and the list. For the follower 4 becomes 5 and
    // 5 becomes 6, while 2 is not above 3 and stays.
    m_game->shift_levels_above(3);
    EXPECT_EQ(follower->position().level(), 5);
    EXPECT_EQ(levels(follower->positions()), (std::vector<int>{2, 6}));
    EXPECT_EQ(lone->position().level(), 5);

    // An empty function throws as soon as it is called, and both objects have at least their own
    // position to call it for.
    EXPECT_THROW(lone->for_each_position({}), std::bad_function_call);
    EXPECT_THROW(follower->for_each_position({}), std::bad_function_call);
}

// Material objects under the cursor for three steps, then with the cursor away.
TEST_F(StaticCompoundTest, PointingAndLightCursorsFollowTheTopmostObject) {
    struct Case {
        const char* name;
        bool light;
        bool lit;
        bool turn_off_available;
        // The key that a collected object's presentation must have to light the lamp. When it is
        // empty, nothing is needed and the cursor is "lighting_on".
        const char* turn_on_key;
        bool holds_fire;     // a collected object whose presentation has the key "fire"
        bool out_compound;   // the presentation is drawn in one part, not installed
        bool covered;        // another object lies above it
        std::string cursor;  // while it rests on the object
        int pointing_events; // over the three steps
    };
    // Light decides first. A lit lamp offers "lighting_off" only if it may be turned off. An unlit
    // one whose key is "fire" shows "match" if an object with that key is collected, and stays
    // "pointer" otherwise. A part not yet installed rules lighting out even when no key is needed.
    // Without a light source, the pointing event goes out at each step, hence 3.
    const Case cases[] = {
        {"pointing", false, false, false, "", false, false, false, "pointer", 3},
        {"lit, may turn off", true, true, true, "", false, false, false, "lighting_off", 0},
        {"lit, may not turn off", true, true, false, "", false, false, false, "pointer", 0},
        {"unlit, holding fire", true, false, false, "fire", true, false, false, "match", 0},
        {"unlit, no fire", true, false, false, "fire", false, false, false, "pointer", 0},
        {"unlit, no key", true, false, false, "", false, false, false, "lighting_on", 0},
        {"unlit, incomplete", true, false, false, "", false, true, false, "pointer", 0},
        {"covered", true, false, false, "", false, false, true, "pointer", 0},
        {"covered, pointing", false, false, false, "", false, false, true, "pointer", 0},
    };
    record_kinds({logic::k_run_mini_game});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_game();
        // Drops the events of the case before, so that the count below is this case's own.
        m_kinds.clear();
        static_kind("lamp", {"lamp"});
        logic::PresentationData& lamp = presentation("lamp");
        if (c.light) {
            lamp.light_source = std::make_shared<logic::presentation_data::LightSource>();
            lamp.light_source->turn_off_available = c.turn_off_available;
            lamp.light_source->turn_on_obj_key = c.turn_on_key;
        } else {
            // The pointing event itself is not recorded. Its reaction runs a mini game, and the
            // k_run_mini_game this sends is what gets counted.
            auto mini_game = std::make_shared<logic::ObjActionData_RunMiniGame>();
            mini_game->mini_game_type = "gears";
            m_manager->obj_data(BasicStrDup("lamp"))
                ->states[0]
                .reactions.push_back(
                    {logic::ObjEvent(logic::ObjEventId::cursor_pointing),
                     logic::ObjAction(logic::ObjActionId::run_mini_game, mini_game)});
        }
        // One part that nothing installs, so the presentation is incomplete.
        if (c.out_compound) {
            lamp.out_type = logic::OutType::compound;
            lamp.compound_out_data.parts.resize(1);
        }
        if (c.holds_fire) {
            static_kind("matches", {"matches"});
            presentation("matches").keys.insert("fire");
            // Marks the kind as one that can be collected; its presentation's "fire" is what the
            // lamp's key is matched against.
            m_manager->obj_data(BasicStrDup("matches"))->item = true;
            collect("matches");
        }
        auto obj = add<StaticObj>("lamp", at(1));
        shape(*obj).place({0, 0, 50, 50});
        obj->set_lighting_is_on(c.lit);
        if (c.covered) {
            static_kind("cloth", {"cloth"});
            // Level 2 lies above the lamp's level 1 and the shape is the same, so the cloth is the
            // topmost object at {10, 10} and the lamp must offer nothing.
            auto cloth = add<StaticObj>("cloth", at(2));
            shape(*cloth).place({0, 0, 50, 50});
        }
        // Several steps with the cursor at rest show that the cursor is set anew each time, and
        // that the pointing event is not limited to the moment of entering.
        for (int i = 0; i < 3; ++i) {
            step(*obj, {10, 10});
            EXPECT_EQ(m_game->cursor_id(), c.cursor) << "step " << i;
        }
        EXPECT_EQ(static_cast<int>(m_kinds.size()), c.pointing_events);
        step(*obj, {100, 100});
        EXPECT_EQ(m_game->cursor_id(), "pointer");
        // Leaving the object sends no further event.
        EXPECT_EQ(static_cast<int>(m_kinds.size()), c.pointing_events);
        // Showing the match cursor offers the object without using it up.
        EXPECT_EQ(collected("matches"), c.holds_fire);
    }
}

// The material record of a fresh object named as given, not in a game: version 3, nothing set
// but the name.
std::string fresh_material_record(const std::string& name) {
    // Each empty name is written as a length of 0 with no letters, which is why the creation key
    // and the cached names appear as bare numbers. Any new field in the material record has to be
    // added here in its place, or both kinds' fixtures stop matching.
    return zorva::testing::Bytes()
        .text(std::string("\0\x03", 2))
        .name(name)
        .u32(0) // creation key
        .u32(0)
        .u32(0) // creation value
        .text(logic_test::bytes_of(Position()))
        .text(logic_test::byte(0))  // unlit
        .text(std::string(8, '\0')) // no parent
        .u32(0)                     // no positions by parent state
        .text(logic_test::bytes_of(logic::ObjCreationData()))
        .u32(0) // state 0
        .u32(0)
        .u32(0)
        .u32(0) // the three cached names
        .u32(0) // no statistics
        .u32(0) // no delayed changes
        .str();
}

// Checks the bytes each kind adds after the shared material record. The fixtures are put together
// by hand, so a mistake made alike in writing and reading would still show.
class KindRecords : public StaticCompoundTest {
protected:
    // A box made as the creator makes it, before it joins a game.
    std::shared_ptr<CompoundObj> fresh_box() {
        // Not joined to a game, so it has no statistics and matches fresh_material_record, which
        // writes a count of 0 for them.
        auto data = compound_kind(k_box);
        auto obj = std::make_shared<CompoundObj>();
        obj->set_compound_data(*data);
        obj->set_obj_data_id(BasicStrDup("box"));
        return obj;
    }
    // What a compound object adds: its version byte, the count, two names for each step and then
    // the presentation now shown. The count is a separate argument from the steps written, so the
    // caller has to keep the two in agreement.
    static std::string steps_tail(std::uint32_t count_word, bool second_step) {
        zorva::testing::Bytes bytes;
        bytes.text(logic_test::byte(0)).u32(count_word).name("key").name("box_1");
        if (second_step)
            bytes.name("lock").name("box_2");
        return bytes.name("box_0").str();
    }
};

TEST_F(KindRecords, AStaticObjectIsTheMaterialRecordAndItsVersionByte) {
    StaticObj apple;
    apple.set_obj_data_id(BasicStrDup("apple"));
    // A static object has no fields of its own, so a single byte of 0 follows the material record.
    const std::string fixture = fresh_material_record("apple") + logic_test::byte(0);
    EXPECT_EQ(logic_test::bytes_of(apple), fixture);
    auto back = logic_test::read_bytes<StaticObj>(fixture);
    EXPECT_EQ(back.obj_data_id().str(), "apple");
}

TEST_F(KindRecords, ACompoundObjectAddsItsStepsAndPresentation) {
    auto obj = fresh_box();
    const std::string fixture = fresh_material_record("box") + steps_tail(2, true);
    EXPECT_EQ(logic_test::bytes_of(*obj), fixture);
    // Read from the handmade bytes and not from obj's own, so the reader is checked independently
    // of the writer.
    auto back = logic_test::read_bytes<CompoundObj>(fixture);
    ASSERT_EQ(back.steps().size(), 2u);
    EXPECT_EQ(back.steps()[1].item_obj_name.str(), "lock");
    EXPECT_EQ(back.steps()[1].presentation.str(), "box_2");
    EXPECT_EQ(back.presentation_variant().str(), "box_0");

    // The long-count marker, then the real count.
    auto marked = logic_test::read_bytes<CompoundObj>(
        fresh_material_record("box") + logic_test::byte(0) +
        zorva::testing::Bytes().u32(0xFFFFFFFE).str() + steps_tail(1, false).substr(1));
    // The marker 0xFFFFFFFE stands where the count would be and the real count of 1 follows it.
    // The tail's own version byte is cut off, since that byte has to come before the marker.
    ASSERT_EQ(marked.steps().size(), 1u);
    EXPECT_EQ(marked.steps()[0].presentation.str(), "box_1");
    EXPECT_EQ(marked.presentation_variant().str(), "box_0");
}

TEST_F(KindRecords, AHugeStepCountReadsTheStepsThereAndFails) {
    // 0x7FFFFFFF steps claimed, one there, then the stream ends.
    std::string bytes = fresh_material_record("box") + logic_test::byte(0) +
                        zorva::testing::Bytes().u32(0x7FFFFFFF).name("key").name("box_1").str();
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    zorva::io::IStream in(&buffer);
    // Lets the failed read return normally, so that what was read up to that point can be looked
    // at.
    in.exceptions(0);
    CompoundObj back;
    back.read(in);
    EXPECT_FALSE(in.good());
    // Steps are added as they are read, so the claimed count takes no memory in advance. The one
    // whole step is kept, and the attempt at a second ends the read.
    ASSERT_EQ(back.steps().size(), 1u);
    EXPECT_EQ(back.steps()[0].item_obj_name.str(), "key");
}

} // namespace

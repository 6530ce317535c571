// Animated objects: the click that starts a step's animation, its end by game time with the
// object it leaves right above, the limitation, and the records; and the game's creation of
// objects from creation records and from the marking's dynamic-object records.
#include "logic/actions/action_kinds.h"
#include "logic/objects/objs_fixture.h"
#include "logic/objects/records_fixture.h"
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/objdata/objects/AnimatedObjData.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objects/material/AnimatedObj.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/records/DynObjInfo.h"
#include "logic/objects/records/ObjCreationData.h"
#include "zorva/factory/AbstractFactory.h"
#include "zorva/io/streams/ref_streams.h"

#include <gtest/gtest.h>

namespace {

namespace logic = zorva::game::logic;
using logic::AnimatedObj;
using logic::GameAction;
using logic::Position;
using zorva::BasicStrDup;

// Step 0 hatches a chick 10 to the right and keeps the egg still while the chick lives; step 1
// only wobbles; step 2 has no animation and cannot start.
const char* const k_egg =
    "<name value=\"egg\"/><AnimatedObj>"
    "<state0 animation_time=\"1.5\" obj_new_name=\"chick\" obj_new_position_delta=\"10;0\" "
    "obj_new_limitation=\"disable_parent\"><presentation file_name=\"egg0.png\"/>"
    "<animation file_name=\"crack.a3d\"/></state0>"
    "<state1 animation_time=\"1\"><presentation file_name=\"egg1.png\"/>"
    "<animation file_name=\"wobble.a3d\"/></state1>"
    "</AnimatedObj>";

// Gives each test a game that knows two kinds: the two-step "egg" and the plain "chick" that its
// first step leaves behind. Tests create an egg, click it and move time on by hand, then count the
// chicks in the game.
class AnimatedObjTest : public logic_test::ObjsTest {
protected:
    // The base is set up first because both registrations use the manager and reader it provides.
    // The chick's kind must be known before an egg's step 0 ends, or there would be nothing to
    // create from that name.
    void SetUp() override {
        ObjsTest::SetUp();
        animated_kind("egg", k_egg);
        static_kind("chick", {"chick"});
    }
    // Wraps the body in an obj0 element, parses it and files the data under the name found in the
    // XML. The name argument only verifies that this is the name meant. Calling it again for the
    // same name replaces the entry, which affects objects created afterwards.
    void animated_kind(const std::string& name, const std::string& body) {
        read("<obj0>" + body + "</obj0>");
        auto data = std::make_shared<logic::AnimatedObjData>();
        data->read_xml(m_reader, "obj0", presentation_reader());
        ASSERT_EQ(data->name.str(), name);
        m_manager->data()->objs[data->name] = data;
    }
    // Goes through the game's own creation, which is what fills in the steps from the registered
    // data. The single position puts the egg at (5, 5) on the given level; the cast yields null if
    // another class was made.
    std::shared_ptr<AnimatedObj> egg(std::int32_t level = 3) {
        logic::ObjCreationData record(BasicStrDup("egg"), BasicStrDup(), {0, 0},
                                      {Position(0, 0, {5, 5}, level, true)}, "", false, 0);
        auto obj = std::dynamic_pointer_cast<AnimatedObj>(m_game->create_obj(record));
        EXPECT_NE(obj, nullptr);
        return obj;
    }
    // Game time runs on; the object steps once.
    void run(AnimatedObj& obj, float seconds) {
        // Game time has to move before the step, because the end of an animation is judged by game
        // time and not by the seconds handed to update.
        m_game->add_game_time(seconds);
        obj.update(seconds);
    }
    // Out of the level, as the game's removal of marked objects does.
    void drop(std::shared_ptr<logic::MaterialObj> obj) {
        // Removes the game's reference. The object dies, and weak references to it expire, once
        // the caller holds none either; the by-value parameter goes away with the call.
        auto& objs = logic::GameTestAccess::objs(*m_game);
        std::erase_if(objs, [&](const auto& held) { return held.get() == obj.get(); });
    }
    // Counts by data name among the objects the game still holds, passing over those that are not
    // material.
    std::size_t chicks() const {
        std::size_t n = 0;
        for (const auto& obj : m_game->objs())
            if (auto* material = dynamic_cast<logic::MaterialObj*>(obj.get()))
                n += material->obj_data_id().str() == "chick";
        return n;
    }

    zorva::testing::LogCapture m_log;
};

// Follows game time through one egg: clicked at 2 s, due at 3.5 s, clicked again at 3 s, due at
// 4.5 s and finished exactly then. The later clicks take it round the cycle to show that step 0
// makes its chick a single time.
TEST_F(AnimatedObjTest, AClickPlaysTheStepAndItsEndLeavesTheObjectOnce) {
    std::vector<std::tuple<std::string, Position, float>> animations;
    // Copies the payload's values out during the send, so the checks below do not depend on the
    // action living on.
    m_creator.sender().connect(logic::k_obj_animation, [&](GameAction& action) {
        auto data = action.data<logic::GameActionAnimation>();
        animations.emplace_back(data->animation_name, data->position, data->animation_time);
    });
    auto obj = egg();
    EXPECT_EQ(obj->presentation_variant().str(), "egg0.png");
    ASSERT_TRUE(obj->can_start());
    m_game->add_game_time(2);
    ASSERT_TRUE(obj->on_click());
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(animations[0], std::make_tuple(std::string("crack.a3d"), obj->position(), 1.5f));
    // While the animation plays the object offers no still picture of its own; the next one
    // appears when the step ends.
    EXPECT_TRUE(obj->presentation_variant().empty());
    EXPECT_EQ(obj->end_time(), 3.5f);

    // A second click moves the end.
    run(*obj, 1);
    ASSERT_TRUE(obj->on_click());
    // Counted afresh from the second click: 3 + 1.5 = 4.5.
    EXPECT_EQ(obj->end_time(), 4.5f);
    run(*obj, 1);
    EXPECT_TRUE(obj->playing());
    EXPECT_EQ(chicks(), 0u);
    // Game time reaches 4.5, equal to the end time, so the end is inclusive. These values are
    // exact in binary floating point, which keeps the comparison reliable.
    run(*obj, 0.5f);
    EXPECT_FALSE(obj->playing());
    EXPECT_EQ(chicks(), 1u);
    EXPECT_EQ(obj->states().current_index, 1);
    EXPECT_EQ(obj->presentation_variant().str(), "egg1.png");
    auto chick = obj->created()[0].obj.lock();
    ASSERT_NE(chick, nullptr);
    // The step's delta is added to the egg's own point: (5, 5) + (10, 0) = (15, 5).
    EXPECT_EQ(chick->position().m_point, (zorva::math::Point2<float>{15, 5}));
    EXPECT_EQ(chick->position().level(), 4);
    EXPECT_TRUE(chick->parent().expired());
    EXPECT_EQ(chick->creation_data().extra_value, -1);
    // The current step is already 1, whose XML sets no limitation; what still applies is the one
    // from step 0, which made the chick.
    EXPECT_EQ(obj->limitation(), logic::ObjNewLimitation::disable_parent);

    // The chick keeps the egg still; once it is gone, step 1 makes nothing and step 0 coming
    // round again makes nothing either.
    EXPECT_FALSE(obj->can_start());
    // Two strong references keep the chick alive, the game's and the local one. Both must go
    // before the egg's weak reference expires and lets it start again.
    drop(chick);
    chick.reset();
    ASSERT_TRUE(obj->on_click());
    run(*obj, 1);
    // Two steps, so the index after 1 is 0.
    EXPECT_EQ(obj->states().current_index, 0);
    EXPECT_EQ(chicks(), 0u);
    ASSERT_TRUE(obj->on_click());
    run(*obj, 2);
    EXPECT_EQ(chicks(), 0u);
    // The count survives the chick's removal, and it is this count that stops step 0 from making a
    // second one.
    EXPECT_EQ(obj->created()[0].count, 1);
    // Four accepted clicks, four announcements: step 0 twice at the start, then step 1, then step
    // 0 again. The restart in the middle of the animation counts as well.
    EXPECT_EQ(animations.size(), 4u);
}

// Makes room above the egg at level 3: whatever lies higher moves up by one, 4 to 5 and also 9 to
// 10 although levels between them are free. The egg itself and the other object on level 3 stay
// where they are.
TEST_F(AnimatedObjTest, TheNewObjectSitsRightAboveAndTheOthersMoveUp) {
    auto obj = egg(3);
    auto four = add<logic::StaticObj>("chick", at(4));
    auto nine = add<logic::StaticObj>("chick", at(9));
    auto low = add<logic::StaticObj>("chick", at(3));
    obj->on_click();
    run(*obj, 2);
    auto made = obj->created()[0].obj.lock();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->position().level(), 4);
    EXPECT_EQ(four->position().level(), 5);
    EXPECT_EQ(nine->position().level(), 10);
    EXPECT_EQ(low->position().level(), 3);
    EXPECT_EQ(obj->position().level(), 3);
}

TEST_F(AnimatedObjTest, DisableParentWaitsForThePreviousStepsObject) {
    // Replaces the two-step egg from SetUp, so it must come before egg(). With a single step the
    // cycle returns to the same step, and the object to wait for is the one that step made itself.
    animated_kind("egg", "<name value=\"egg\"/><AnimatedObj>"
                         "<state0 animation_time=\"1\" obj_new_name=\"chick\" "
                         "obj_new_limitation=\"disable_parent\">"
                         "<presentation file_name=\"e0.png\"/><animation file_name=\"a\"/></state0>"
                         "</AnimatedObj>");
    auto obj = egg();
    obj->on_click();
    run(*obj, 1);
    ASSERT_EQ(chicks(), 1u);
    EXPECT_FALSE(obj->can_start());
    EXPECT_FALSE(obj->on_click());
    // A refused click must leave no half-started animation behind.
    EXPECT_FALSE(obj->playing());
    // The temporary from lock() is moved into the parameter, so after the call no strong reference
    // is left and the egg is free.
    drop(obj->created()[0].obj.lock());
    EXPECT_TRUE(obj->can_start());
    EXPECT_TRUE(obj->on_click());
}

// Ten updates of one second would outlast the 1.5-second animation if the end were measured by
// update's argument. Game time stands still, so the egg keeps playing and no chick appears.
TEST_F(AnimatedObjTest, ALockedGameNeverReachesTheEnd) {
    auto obj = egg();
    obj->on_click();
    m_game->lock();
    // The game's step adds no time while locked; the object's own steps go on.
    for (int i = 0; i < 10; ++i)
        obj->update(1);
    EXPECT_TRUE(obj->playing());
    EXPECT_EQ(chicks(), 0u);
    m_game->unlock();
}

TEST_F(AnimatedObjTest, NoStepsNeverStartsAndShortCreatedListsAreFilled) {
    // Default-built, with neither data nor game, so asking must be harmless without them.
    AnimatedObj bare;
    EXPECT_FALSE(bare.can_start());
    auto added = std::make_shared<AnimatedObj>();
    // Setting the name and joining the game does not bring in the steps, although "egg" is
    // registered with two; creation by record does that. Click and update must cope with the empty
    // list.
    added->set_obj_data_id(BasicStrDup("egg"));
    m_game->add_obj(added);
    EXPECT_FALSE(added->on_click());
    added->update(1);

    // A record with one created entry for two steps, its count behind the marker -2.
    auto obj = egg();
    std::string bytes = logic_test::bytes_of(*obj);
    std::string none;
    {
        // Takes the bytes of an empty weak reference from the stream operator itself, so the
        // expected record does not repeat that format by hand.
        zorva::io::MemBuf buffer;
        zorva::io::OStream out(&buffer);
        out << std::weak_ptr<logic::MaterialObj>();
        none = zorva::testing::contents(buffer);
    }
    using zorva::testing::Bytes;
    // The created list of a fresh egg: the count 2, then for each step an empty reference and a
    // zero count.
    const std::string created_two =
        Bytes().u32(2).str() + none + Bytes().u32(0).str() + none + Bytes().u32(0).str();
    const std::string play = logic_test::byte(0) + logic_test::f32(0) + Bytes().u32(0).str();
    // Confirms that the record really ends in these two blocks before they are cut off by length.
    // If the format changes, the test stops here instead of splicing at the wrong place.
    ASSERT_EQ(bytes.substr(bytes.size() - created_two.size() - play.size()), created_two + play);
    bytes = bytes.substr(0, bytes.size() - created_two.size() - play.size()) +
            Bytes().u32(0xFFFFFFFE).u32(1).str() + none + Bytes().u32(1).str() + play;
    AnimatedObj back = logic_test::read_bytes<AnimatedObj>(bytes);
    // The single stored entry keeps its count of 1, and a blank second entry is added so that
    // there is one for each of the two steps. Indexing the list by step then stays within bounds.
    ASSERT_EQ(back.created().size(), 2u);
    EXPECT_EQ(back.created()[0].count, 1);
    EXPECT_EQ(back.created()[1].count, 0);
    EXPECT_EQ(back.states(), obj->states());
}

TEST_F(AnimatedObjTest, TheFactoryCopiesTheSteps) {
    auto obj = egg();
    // Clicked first, so the copy has a running state to carry over and not just default values.
    obj->on_click();
    zorva::AbstractFactory* factory = zorva::find_factory("class zorva::game::logic::AnimatedObj");
    ASSERT_NE(factory, nullptr);
    // The copy is built in storage from the factory and no smart pointer owns it, hence the
    // explicit destroy at the end.
    auto* copy =
        static_cast<AnimatedObj*>(factory->uninitialized_copy(factory->allocate(), obj.get()));
    EXPECT_TRUE(copy->playing());
    EXPECT_EQ(copy->states(), obj->states());
    EXPECT_EQ(copy->created().size(), 2u);
    factory->destroy(copy);
}

// Shares the egg and chick kinds but reports under its own suite name.
class GameCreation : public AnimatedObjTest {};

TEST_F(GameCreation, CreationRecordsGiveTheirKinds) {
    read("<obj0><name value=\"box\"/><CompoundObj><presentation id=\"b0\" file_name=\"b0.png\"/>"
         "<state0 item_obj_name=\"key\"><presentation id=\"b1\" file_name=\"b1.png\"/></state0>"
         "</CompoundObj></obj0><obj1><name value=\"door\"/></obj1>");
    auto compound = std::make_shared<logic::CompoundObjData>();
    compound->read_xml(m_reader, "obj0", presentation_reader());
    m_manager->data()->objs[compound->name] = compound;
    auto door_data = std::make_shared<logic::DynamicObjData>();
    door_data->read_xml(m_reader, "obj1", presentation_reader());
    m_manager->data()->objs[door_data->name] = door_data;

    logic::DynObjInfo info;
    info.obj_name = BasicStrDup("door");
    info.id = "door_1";
    logic::DynObjState closed;
    closed.position = at(1);
    // Three states, to match the three positions in the creation records below: a child has one
    // position for each state of its parent.
    info.states = {closed, closed, closed};
    // Must exist before the box is created, since the box's record names its parent by the id
    // "door_1".
    auto door = m_game->create_dyn_obj(info);

    // All records share three positions, the key "k" and lighting switched on, and differ in kind
    // and parent. An empty parent means none.
    auto record = [](const char* name, std::string parent) {
        return logic::ObjCreationData(BasicStrDup(name), BasicStrDup("k"), {1, 2},
                                      {at(2), at(5), at(6)}, std::move(parent), true, 7);
    };
    auto chick = m_game->create_obj(record("chick", ""));
    EXPECT_NE(std::dynamic_pointer_cast<logic::StaticObj>(chick), nullptr);
    // Without a parent the first of the three positions is used.
    EXPECT_EQ(chick->position(), at(2));
    EXPECT_EQ(chick->creation_key().str(), "k");
    EXPECT_TRUE(chick->lighting_is_on());
    EXPECT_TRUE(chick->parent().expired());
    auto egg_obj = std::dynamic_pointer_cast<AnimatedObj>(m_game->create_obj(record("egg", "")));
    ASSERT_NE(egg_obj, nullptr);
    EXPECT_EQ(egg_obj->states().states.size(), 2u);
    auto box =
        std::dynamic_pointer_cast<logic::CompoundObj>(m_game->create_obj(record("box", "door_1")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->steps().size(), 1u);
    EXPECT_EQ(box->parent().lock(), door);
    // With a parent all three positions are kept, to be picked by the door's state.
    EXPECT_EQ(box->positions_by_parent_state(), (logic::Positions{at(2), at(5), at(6)}));
    // Creation records do not make dynamic objects: a registered "door" gives null just as an
    // unknown name does.
    EXPECT_EQ(m_game->create_obj(record("door", "")), nullptr);
    EXPECT_EQ(m_game->create_obj(record("nothing", "")), nullptr);
}

TEST_F(GameCreation, MarkingRecordsBuildLockedObjectsAndReapplyTheirStates) {
    read("<obj0><name value=\"door\"/></obj0>");
    auto door_data = std::make_shared<logic::DynamicObjData>();
    door_data->read_xml(m_reader, "obj0", presentation_reader());
    m_manager->data()->objs[door_data->name] = door_data;
    // Sets key_name in every record, locked or not, so the checks can tell whether an unlocked
    // object ignores it. The three states lie at levels 1 to 3.
    auto info = [](const char* id, bool locked, const char* type, const char* mini_id) {
        logic::DynObjInfo i;
        i.obj_name = BasicStrDup("door");
        i.id = id;
        for (int s = 0; s < 3; ++s) {
            logic::DynObjState state;
            state.position = at(s + 1);
            i.states.push_back(state);
        }
        i.locked = locked;
        i.key_name = "key";
        i.mini_game_type = type;
        i.mini_game_id = mini_id;
        return i;
    };
    auto open = m_game->create_dyn_obj(info("a", false, "", ""));
    EXPECT_FALSE(open->locked());
    // The record did name a key; it is taken over only together with the lock.
    EXPECT_TRUE(open->key_name().empty());
    auto half = m_game->create_dyn_obj(info("b", false, "puzzle", ""));
    EXPECT_FALSE(half->locked());
    // A type without an id makes no mini-game lock, and the type is dropped too.
    EXPECT_TRUE(half->mini_game_type().empty());
    auto both = m_game->create_dyn_obj(info("c", true, "puzzle", "p1"));
    // A key and a mini-game may both be set on one object, and neither displaces the other.
    EXPECT_TRUE(both->locked());
    EXPECT_EQ(both->key_name(), "key");
    EXPECT_EQ(both->mini_game_id(), "p1");
    EXPECT_EQ(open->position(), at(1));

    // Two clicks take the object from state 0 to 2, the last of three, so the shorter list below
    // no longer covers its index.
    open->on_click();
    open->on_click();
    ASSERT_EQ(open->dyn_state_index(), 2u);
    std::vector<logic::DynObjInfo> marking = {info("x", false, "", ""), info("a", false, "", ""),
                                              info("y", false, "", "")};
    // Object "a" now has two states, the second moved to at(8). Index 2 is past the end and falls
    // back to 1, so the object lands on at(8).
    marking[1].states.pop_back();
    marking[1].states[1].position = at(8);
    m_game->reapply_dyn_obj_states(marking);
    // One complaint each for "x" and "y", which no object carries. "a" between them is still
    // applied, so an unknown id does not end the pass.
    EXPECT_EQ(zorva::testing::count_logged(m_log, "EXPECT: dyn_obj_"), 2u);
    EXPECT_EQ(open->dyn_state_index(), 1u);
    EXPECT_EQ(open->position(), at(8));
    // "b" is in the game but not in the marking list, and it keeps its state.
    EXPECT_EQ(half->position(), at(1));
}

} // namespace

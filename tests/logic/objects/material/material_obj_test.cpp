/*
 * Drives material objects through TestKind and checks which presentation name they show, how a
 * state change is asked for, refused and retried, what a record keeps, and what joining a game
 * sets up. A test usually registers a kind with its states, makes an object of it, then acts by
 * set_state, update_for_test or a read. A recorded listener notes the actions sent in m_sent and
 * may answer the question whether a state may change. A failed expectation inside the tested code
 * shows up as an "EXPECT:" log line, so many tests check the log as well as the result.
 */
#include "logic/actions/action_kinds.h"
#include "logic/objects/material/material_obj_fixture.h"
#include "logic/objects/records_fixture.h"

#include "logic/game/obj_refs.h"
#include "logic/objects/records/ObjActionData.h"
#include "zorva/factory/AbstractFactory.h"
#include "zorva/factory/Factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace material_obj_test {
// A global, so that TestKind's factory exists before the tests run; the factory copy test finds it
// under "class material_obj_test::TestKind".
zorva::Factory<TestKind, 3> g_test_kind_factory;
} // namespace material_obj_test

namespace {

namespace logic = zorva::game::logic;

using material_obj_test::MaterialObjTest;
using material_obj_test::pooled;
using material_obj_test::TestKind;
using namespace zorva::game::logic;
using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;
using zorva::testing::Bytes;

// The data arrives as the base type, so nothing here checks that it fits the action id. The caller
// has to pair them, as set_cursor_type is paired with cursor() below.
ObjReaction reaction(ObjEventId event, ObjActionId type, std::shared_ptr<ObjActionData> data) {
    return {ObjEvent(event), ObjAction(type, std::move(data))};
}

// The id given here is what m_game->cursor_id() returns once the reaction has run, which is how
// the tests see that it ran.
std::shared_ptr<ObjActionData_CursorType> cursor(const char* id) {
    auto data = std::make_shared<ObjActionData_CursorType>();
    data->cursor_id = id;
    return data;
}

// A listener of k_obj_state_change_allowed that refuses while `refuse` is set.
void refuse_while(GameAction& action, bool refuse) {
    // The same listener may be recorded for other kinds too, as SetStateTest does with
    // k_obj_state_set, so the kind is settled before the payload is asked for.
    if (action.type() != logic::k_obj_state_change_allowed)
        return;
    // The answer travels back inside the action: second is the permission. It is set to false but
    // never back to true, so a refusal by another listener stands.
    if (auto question = action.data<GameActionData_Value<std::pair<const MaterialObj*, bool>>>())
        if (refuse)
            question->value.second = false;
}

// ---- Presentation naming -------------------------------------------------------------------

struct NamingCase {
    // Ends up in the test's name through the lambda at the instantiation, so it has to be unique
    // and made of letters and digits.
    const char* label;
    // The presentation name of each state, in state order: with {"box", "lid"}, state 1 shows
    // "lid".
    std::vector<const char*> states;
    // Each step: a variant to set ("" keeps it, "=" back to the state's), or a state to go to.
    std::vector<std::pair<std::string, int>> steps;
    const char* expected;
};

class PresentationNaming : public MaterialObjTest,
                           public ::testing::WithParamInterface<NamingCase> {};

// Two sources compete for the name, the variant and the state. Each step changes one of them, and
// the one that differs from what was last seen decides.
TEST_P(PresentationNaming, TheNameThatChangedLastWins) {
    const NamingCase& test = GetParam();
    kind("thing", test.states);
    auto obj = make_obj("thing");
    for (const auto& [variant, state] : test.steps) {
        if (!variant.empty())
            obj->variant = variant == "=" ? zorva::BasicStrDup() : pooled(variant.c_str());
        // A state of -1 means that the step leaves the state alone.
        if (state >= 0) {
            ASSERT_TRUE(obj->set_state(state, false));
        }
        // The result is dropped on purpose. Asking makes the object remember the names it saw, so
        // the next step is compared with this one; without the call, several steps would look like
        // a single change.
        obj->presentation_curr_name();
    }
    EXPECT_EQ(obj->presentation_curr_name().str(), test.expected);
}

// In TheStateChangesAfter the variant goes to box_0 and then box_1, and the last step moves the
// state from 0 to 1. The variant is still box_1 then, but the state's name went from box to lid,
// so lid is shown. NothingChangesAfter asks once more with no change and must keep lid, not fall
// back to the variant.
INSTANTIATE_TEST_SUITE_P(
    MaterialObj, PresentationNaming,
    ::testing::Values(
        NamingCase{"StateOnly", {"apple"}, {}, "apple"},
        NamingCase{"BothChangedTheVariantWins", {"box", "lid"}, {{"box_0", -1}}, "box_0"},
        NamingCase{"TheVariantChanges", {"box", "lid"}, {{"box_0", -1}, {"box_1", -1}}, "box_1"},
        NamingCase{
            "TheStateChangesAfter", {"box", "lid"}, {{"box_0", -1}, {"box_1", -1}, {"", 1}}, "lid"},
        NamingCase{"NothingChangesAfter",
                   {"box", "lid"},
                   {{"box_0", -1}, {"box_1", -1}, {"", 1}, {"", -1}},
                   "lid"}),
    [](const auto& info) { return info.param.label; });

// The variant was set last, so "ghost" is the name looked up. No presentation has that id: the
// result is null, and the log line names the kind, the state and the id that was not found.
TEST_F(MaterialObjTest, AnUnknownPresentationGivesTheDesignersLine) {
    kind("apple", {"apple"});
    auto obj = make_obj("apple");
    obj->variant = pooled("ghost");
    EXPECT_EQ(obj->presentation_data_curr(), nullptr);
    EXPECT_TRUE(logged("EXPECT: Для MaterialObj: obj_data_id = \"apple\" state_index = 0 не "
                       "найдена PresentationData: id = \"ghost\"\n"))
        << m_log.messages();

    // This one has a kind name but has not joined a game, and the kind's data is reached through
    // the game. The lookup gives null and logs the failed game() check.
    TestKind alone;
    alone.set_obj_data_id(pooled("apple"));
    EXPECT_EQ(alone.obj_data_sp(), nullptr);
    EXPECT_TRUE(logged("EXPECT: game()\n")) << m_log.messages();
}

TEST_F(MaterialObjTest, LookupsOutsideTheStatesAreEmpty) {
    kind("apple", {"apple"});
    auto obj = make_obj("apple");
    // The variant names a presentation that exists, so what comes up empty below is due to the
    // state index alone.
    obj->variant = pooled("apple");
    const bool refuse = false;
    record({logic::k_obj_state_change_allowed},
           [&](GameAction& action) { refuse_while(action, refuse); });
    // The kind has one state, yet index 5 is accepted once the listener allows it. The lookups by
    // state must therefore answer with something empty instead of reading past the end of the
    // list.
    ASSERT_TRUE(obj->set_state(5, false));
    EXPECT_TRUE(obj->presentation_name_from_state().empty());
    EXPECT_TRUE(obj->reactions_at_curr_state().empty());
    EXPECT_TRUE(obj->presentation_curr_stats().compound_parts_stats.empty());
    EXPECT_TRUE(logged("EXPECT: state_index() < m.states_stats.size() || m.states_stats.empty()"))
        << m_log.messages();
}

// ---- State changes -------------------------------------------------------------------------

class SetStateTest : public MaterialObjTest {
protected:
    // The kind gets its reaction before the door is made, and the listener is connected last. The
    // door starts at state 0, "closed", and the reaction sits on state 1.
    void SetUp() override {
        MaterialObjTest::SetUp();
        kind("door", {"closed", "open"})
            .states[1]
            .reactions.push_back(
                reaction(ObjEventId::state_is_set, ObjActionId::set_cursor_type, cursor("hand")));
        m_obj = make_obj("door");
        // Sampling the cursor at the moment k_obj_state_set arrives shows the order: if the
        // reaction has already run by then, the sample is "hand".
        record({logic::k_obj_state_change_allowed, logic::k_obj_state_set},
               [this](GameAction& action) {
                   refuse_while(action, m_refuse);
                   if (action.type() == logic::k_obj_state_set)
                       m_cursor_at_83 = m_game->cursor_id();
               });
    }

    std::shared_ptr<TestKind> m_obj;
    // Read afresh at each question, so a test can change the answer between two steps.
    bool m_refuse = false;
    std::string m_cursor_at_83; // the cursor when k_obj_state_set went out
};

// Asking for the state the object is already in succeeds at once: no permission is asked and no
// k_obj_state_set follows.
TEST_F(SetStateTest, TheCurrentStateAsksNobody) {
    EXPECT_TRUE(m_obj->set_state(0, true));
    EXPECT_TRUE(m_sent.empty());
}

TEST_F(SetStateTest, ARefusalWithoutRetryQueuesNothing) {
    m_refuse = true;
    EXPECT_FALSE(m_obj->set_state(1, false));
    EXPECT_EQ(m_sent, (std::vector<int>{logic::k_obj_state_change_allowed}));
    m_refuse = false;
    // Permission is granted by now, so a queued change would go through in this step. State 0 and
    // the single question in m_sent show that nothing was queued.
    m_obj->update_for_test(0.1f);
    EXPECT_EQ(m_obj->state_index(), 0);
    EXPECT_EQ(m_sent, (std::vector<int>{logic::k_obj_state_change_allowed}));
}

TEST_F(SetStateTest, ARefusalWithRetryIsRetriedEveryStepUntilAllowed) {
    m_refuse = true;
    EXPECT_FALSE(m_obj->set_state(1, true));
    m_obj->update_for_test(0.1f);
    m_obj->update_for_test(0.1f);
    // One question comes from set_state itself and one from each of the two steps.
    EXPECT_EQ(m_sent, (std::vector<int>(3, logic::k_obj_state_change_allowed)));
    EXPECT_EQ(m_obj->state_index(), 0);

    m_refuse = false;
    m_obj->update_for_test(0.1f);
    EXPECT_EQ(m_obj->state_index(), 1);
    // The state's reaction ran before k_obj_state_set went out.
    EXPECT_EQ(m_cursor_at_83, "hand");
    EXPECT_EQ(m_sent.back(), logic::k_obj_state_set);
    // The change has been made and its entry has left the queue, so one more step must add nothing
    // to m_sent.
    const std::size_t sent = m_sent.size();
    m_obj->update_for_test(0.1f);
    EXPECT_EQ(m_sent.size(), sent);
}

TEST_F(SetStateTest, AnObjectTheGameDoesNotHoldQueuesNothing) {
    // Passing false keeps the object out of the game's list. init() gives it the game, but the
    // queue needs the shared pointer that the game's list would supply, so the retry cannot be
    // queued.
    auto stray = make_obj("door", false);
    stray->init(m_game.get());
    m_refuse = true;
    EXPECT_FALSE(stray->set_state(1, true));
    EXPECT_TRUE(logged("EXPECT: obj_shared_ptr_\n")) << m_log.messages();
    m_refuse = false;
    // set_state has already sent its one question; clearing it leaves room for only what the step
    // sends.
    m_sent.clear();
    stray->update_for_test(0.1f);
    EXPECT_TRUE(m_sent.empty());
    EXPECT_EQ(stray->state_index(), 0);
}

TEST_F(SetStateTest, AQueuedEntryWhoseObjectExpiredIsDropped) {
    // The refusal is what gets the change into the queue, and so into the bytes written below.
    m_refuse = true;
    ASSERT_FALSE(m_obj->set_state(1, true));
    // Written on its own, the entry names a second record of the object, which the reading
    // stream makes and lets go.
    MemBuf buffer;
    {
        OStream out(&buffer);
        m_obj->write(out);
    }
    auto read = std::make_shared<TestKind>();
    {
        IStream in(&buffer);
        read->read(in);
        EXPECT_TRUE(in.good());
    }
    m_game->add_obj(read);
    m_refuse = false;
    // The first step finds that the entry's object is gone, logs it and drops the entry. The
    // second has nothing left to report, so the count stays at one and the state at 0.
    read->update_for_test(0.1f);
    read->update_for_test(0.1f);
    EXPECT_EQ(count_logged("EXPECT: !m_obj.expired()\n"), 1u) << m_log.messages();
    EXPECT_EQ(read->state_index(), 0);
}

// ---- Records -------------------------------------------------------------------------------

class MaterialObjRecord : public MaterialObjTest {
protected:
    static std::string bytes_of(const TestKind& obj) { return logic_test::bytes_of(obj); }
    // A fresh object read from the bytes.
    static std::shared_ptr<TestKind> read_from(const std::string& bytes, bool expect_good = true) {
        MemBuf buffer;
        zorva::testing::fill(buffer, bytes);
        IStream in(&buffer);
        // With the exception mask cleared, a read past the end only marks the stream as failed, so
        // the partly read object can still be returned and checked.
        if (!expect_good)
            in.exceptions(0);
        auto obj = std::make_shared<TestKind>();
        obj->read(in);
        EXPECT_EQ(in.good(), expect_good);
        // No bytes may be left over: a reader that skips a field would otherwise pass unnoticed.
        if (expect_good) {
            EXPECT_EQ(in.bytes_left(), 0);
        }
        return obj;
    }
    // The object's record up to the creation data, as version 0 wrote it.
    static std::string record_v0(const TestKind& obj) {
        // The order is the format: the version bytes, the names and values, then the position, the
        // light, the parent and the creation data. The state index, the cached names, the
        // statistics and the delayed changes are not part of it.
        return Bytes()
            .text(std::string(1, '\0'))
            .text(std::string(1, '\0'))
            .name(obj.obj_data_id().str())
            .name(obj.creation_key().str())
            .u32(static_cast<std::uint32_t>(obj.creation_value()[0]))
            .u32(static_cast<std::uint32_t>(obj.creation_value()[1]))
            .text(logic_test::bytes_of(obj.position()))
            .text(logic_test::byte(obj.lighting_is_on()))
            .text(std::string(8, '\0')) // no parent
            .u32(0)                     // no positions by parent state
            .text(logic_test::bytes_of(obj.creation_data()))
            .str();
    }

    // A compound presentation of three parts, the first installed.
    std::shared_ptr<TestKind> make_stats_obj() {
        // The parts are sized before the object is made, because joining the game sizes the
        // statistics from the presentation. Installing part 0 then gives {true, false, false}.
        kind("chest", {"chest"});
        presentation("chest").out_type = OutType::compound;
        presentation("chest").compound_out_data.parts.resize(3);
        auto obj = make_obj("chest");
        obj->install_compound_part(0);
        return obj;
    }
};

TEST_F(MaterialObjRecord, TheNewestRecordRoundTrips) {
    auto obj = make_stats_obj();
    m_game->add_obj(std::make_shared<TestKind>()); // keeps the game's list longer than one
    obj->set_creation_key(pooled("key"), {7, -3});
    obj->set_position(Position(1, 2, {3.5f, 4.5f}, 6, true));
    obj->set_lighting_is_on(true);
    ObjCreationData creation;
    creation.obj_name = pooled("chest");
    creation.positions.push_back(Position(0, 1, {1.0f, 2.0f}, 3, true));
    obj->set_creation_data(creation);
    // Fills the cached names, so that the record carries real ones and not just empty strings.
    obj->presentation_curr_name();

    auto back = read_from(bytes_of(*obj));
    EXPECT_EQ(back->obj_data_id(), obj->obj_data_id());
    EXPECT_EQ(back->creation_key(), pooled("key"));
    EXPECT_EQ(back->creation_value(), obj->creation_value());
    EXPECT_EQ(back->position(), obj->position());
    EXPECT_TRUE(back->lighting_is_on());
    EXPECT_EQ(back->creation_data(), creation);
    EXPECT_EQ(back->state_index(), 0);
    ASSERT_EQ(back->states_stats().size(), 1u);
    EXPECT_EQ(back->states_stats()[0].compound_parts_stats,
              (std::vector<bool>{true, false, false}));
    // The game is not part of the record; an object that has been read gets one when it joins.
    EXPECT_EQ(back->game(), nullptr);
    // Written again, the same bytes.
    EXPECT_EQ(bytes_of(*back), bytes_of(*obj));
}

TEST_F(MaterialObjRecord, AVersionZeroRecordReadsUpToTheCreationData) {
    // Not joined to a game, so it has nothing beyond what the old record can hold.
    auto obj = make_obj("apple", false);
    obj->set_creation_key(pooled("key"), {1, 2});
    obj->set_lighting_is_on(true);
    const std::string bytes = record_v0(*obj);
    // By hand: the two version bytes, then the name's length and letters.
    ASSERT_EQ(bytes.substr(0, 11), std::string("\0\0\x05\0\0\0apple", 11));

    auto back = read_from(bytes);
    EXPECT_EQ(back->obj_data_id(), pooled("apple"));
    EXPECT_EQ(back->creation_key(), pooled("key"));
    EXPECT_EQ(back->creation_value(), (ObjCreationData::CreationValue{1, 2}));
    EXPECT_TRUE(back->lighting_is_on());
    // The old record ends before these fields, so they keep the values of a new object: state 0
    // and no statistics.
    EXPECT_EQ(back->state_index(), 0);
    EXPECT_TRUE(back->states_stats().empty());
}

TEST_F(MaterialObjRecord, AVersionTwoRecordKeepsItsStatisticsWhenItJoins) {
    auto obj = make_stats_obj();
    std::string bytes = bytes_of(*obj);
    // The second byte is the version, 3 in a record written now.
    bytes[1] = 2;
    // Version 2 ends after the statistics. The last four bytes are the count of delayed changes, 0
    // here, so cutting them off gives a whole version 2 record.
    bytes.resize(bytes.size() - 4); // no delayed list
    auto back = read_from(bytes);
    // Joining sizes the statistics of a new object. These already have an entry for the one state,
    // so the installed part has to survive.
    m_game->add_obj(back);
    ASSERT_EQ(back->states_stats().size(), 1u);
    EXPECT_EQ(back->states_stats()[0].compound_parts_stats,
              (std::vector<bool>{true, false, false}));
}

TEST_F(MaterialObjRecord, AHugeStatisticsCountStopsAtTheFirstMissingRecord) {
    auto obj = make_stats_obj();
    std::string bytes = bytes_of(*obj);
    // The statistics count sits before its one record (2 + 4 + 3 bytes) and the delayed count.
    const std::size_t count_at = bytes.size() - 4 - 9 - 4;
    ASSERT_EQ(bytes.substr(count_at, 4), std::string("\x01\0\0\0", 4));
    // Little-endian for 0x7FFFFFFF, about two billion records. The reader has to take them one by
    // one instead of making room for the claimed count. After the one real record only the four
    // bytes of the delayed count remain, too few for another, so the read fails with one record
    // kept.
    bytes.replace(count_at, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    auto back = read_from(bytes, false);
    ASSERT_EQ(back->states_stats().size(), 1u);
    EXPECT_EQ(back->states_stats()[0].compound_parts_stats,
              (std::vector<bool>{true, false, false}));
}

TEST_F(MaterialObjRecord, AQueuedChangeRoundTripsWithTheGamesList) {
    kind("door", {"closed", "open"});
    auto obj = make_obj("door");
    record({logic::k_obj_state_change_allowed},
           [](GameAction& action) { refuse_while(action, true); });
    ASSERT_FALSE(obj->set_state(1, true));
    MemBuf buffer;
    {
        OStream out(&buffer);
        // Written through the shared list, the object and the queue's entry refer to one and the
        // same record. Written on its own, the entry would name a second object that expires after
        // the read, as in AQueuedEntryWhoseObjectExpiredIsDropped.
        ASSERT_TRUE(write_shared_list(out, std::vector<std::shared_ptr<TestKind>>{obj}));
    }
    std::vector<std::shared_ptr<TestKind>> back;
    {
        IStream in(&buffer);
        ASSERT_TRUE(read_shared_list(in, back));
    }
    ASSERT_EQ(back.size(), 1u);
    // Takes away the listener that always refuses, so the queued change can go through at the next
    // step.
    m_recorder.disconnect_all();
    m_game->add_obj(back[0]);
    back[0]->update_for_test(0.1f);
    EXPECT_EQ(back[0]->state_index(), 1);
    // An expired entry would have logged a line, so silence shows that the entry found the object
    // from the list.
    EXPECT_FALSE(logged("EXPECT:")) << m_log.messages();
}

// ---- Life cycle ----------------------------------------------------------------------------

TEST_F(MaterialObjTest, JoiningSubscribesTakesTheShapeAndSizesTheStatistics) {
    // Set before any object is made, since an object takes its shape from the creator when it
    // joins.
    m_creator.shape = std::make_shared<material_obj_test::TestShape>(
        zorva::math::Box2<float>(1.0f, 2.0f, 3.0f, 4.0f));
    kind("plain", {"a", "b"});
    auto& played = kind("played", {"c"});
    // This reaction is what adds the third subscription: an object listens for the end of an
    // animation only if its kind reacts to it. It has to be in place before make_obj.
    played.states[0].reactions.push_back(
        reaction(ObjEventId::animation_has_played, ObjActionId::set_cursor_type, cursor("hand")));
    auto plain = make_obj("plain");
    EXPECT_EQ(plain->subscriptions(), 2u); // its own k_sender_going_away, then k_take_obj
    auto with_animation = make_obj("played");
    EXPECT_EQ(with_animation->subscriptions(), 3u); // and 68
    EXPECT_EQ(plain->shape(), m_creator.shape);
    EXPECT_EQ(plain->states_stats().size(), 2u);

    // The payload names the object whose animation ended, by weak pointer. Only "played" has a
    // reaction to it, and that reaction sets the cursor.
    GameAction played_action(
        logic::k_obj_presentation_finished,
        std::make_shared<GameActionData_Value<std::weak_ptr<MaterialObj>>>(with_animation));
    m_creator.sender().send_packet(played_action);
    EXPECT_EQ(m_game->cursor_id(), "hand");
}

TEST_F(MaterialObjTest, ALoadedObjectForgetsItsTooltipsAndKeepsItsStatistics) {
    kind("chest", {"chest"});
    presentation("chest").out_type = OutType::compound;
    presentation("chest").compound_out_data.parts.resize(2);
    auto obj = make_obj("chest");
    obj->install_compound_part(1);
    // Joins the same game a second time. The statistics already match the kind's one state, so
    // they are kept and part 1 stays installed.
    obj->set_game(m_game.get());
    EXPECT_EQ(obj->states_stats()[0].compound_parts_stats, (std::vector<bool>{false, true}));
}

TEST_F(MaterialObjTest, AFactoryCopyNamesTheGameAndHearsNothing) {
    kind("apple", {"apple"})
        .states[0]
        .reactions.push_back(
            reaction(ObjEventId::take, ObjActionId::set_cursor_type, cursor("hand")));
    auto obj = make_obj("apple");
    zorva::AbstractFactory* factory = zorva::find_factory("class material_obj_test::TestKind");
    ASSERT_NE(factory, nullptr);
    // A capture of its own, started just before the copy, so that it holds only what copying logs.
    zorva::testing::LogCapture copying;
    // The factory hands out raw storage and builds the copy in it. No shared pointer owns the
    // result, so the test has to give it back with destroy().
    auto* copy =
        static_cast<TestKind*>(factory->uninitialized_copy(factory->allocate(), obj.get()));
    EXPECT_EQ(copying.messages(), "EXPECT: false\n");
    EXPECT_EQ(copy->game(), m_game.get());
    EXPECT_EQ(copy->obj_data_id(), obj->obj_data_id());
    // The action names the copy, whose kind does react to being taken. The copy has no
    // subscriptions, though, so the cursor stays "pointer".
    GameAction take(logic::k_take_obj, std::make_shared<GameActionTakeObj>(copy, nullptr, false));
    m_creator.sender().send_packet(take);
    EXPECT_EQ(m_game->cursor_id(), "pointer");
    factory->destroy(copy);
}

// ---- The game's questions ------------------------------------------------------------------

TEST_F(MaterialObjTest, FindObjReportsEveryFurtherMatchAndAnswersTheLast) {
    kind("apple", {"apple"});
    auto first = make_obj("apple");
    auto second = make_obj("apple");
    // The search does not stop at the first match. With two apples, the second is logged as a
    // further match and is the one returned.
    EXPECT_EQ(m_game->find_obj(pooled("apple")), second);
    EXPECT_EQ(count_logged("EXPECT: find_obj(obj_name): найдено неск-ко объектов с obj_name = "
                           "apple\n"),
              1u)
        << m_log.messages();
    EXPECT_EQ(m_game->find_obj(pooled("pear")), nullptr);
}

TEST_F(MaterialObjTest, ShiftLevelsAboveMovesOnlyHigherLevels) {
    std::vector<std::shared_ptr<TestKind>> objs;
    // Each object gets its level before it joins the game.
    for (int level : {2, 3, 4, 5}) {
        objs.push_back(make_obj("apple", false));
        objs.back()->set_position(Position(0, 0, {}, level, true));
        m_game->add_obj(objs.back());
    }
    // The limit itself stays put: 2 and 3 are kept, 4 becomes 5 and 5 becomes 6.
    m_game->shift_levels_above(3);
    std::vector<int> levels;
    for (const auto& obj : objs)
        levels.push_back(obj->position().level());
    EXPECT_EQ(levels, (std::vector<int>{2, 3, 5, 6}));
}

TEST_F(MaterialObjTest, MarkedForRemovalAfterRemoveObj) {
    auto obj = make_obj("apple");
    EXPECT_FALSE(m_game->marked_for_removal(obj.get()));
    // The test still holds the shared pointer, so asking about the object afterwards is valid.
    m_game->remove_obj(obj.get());
    EXPECT_TRUE(m_game->marked_for_removal(obj.get()));
    EXPECT_TRUE(m_game->is_obj_accessible(obj.get())); // nothing in the separate window
}

// ---- Following the parent ------------------------------------------------------------------

TEST_F(MaterialObjTest, APositionFollowsTheParentsStateInsideItsList) {
    kind("shelf", {"s0", "s1", "s2"});
    auto parent = make_obj("shelf");
    auto child = make_obj("apple");
    // Differs from both points in the list, so a move to either of them shows.
    child->set_position(Position(0, 0, {9.0f, 9.0f}, 0, true));
    // The list is indexed by the parent's state: state 0 gives {1, 0} and state 1 gives {2, 0}.
    // The parent has a third state with no entry.
    child->set_parent(
        parent, {Position(0, 0, {1.0f, 0.0f}, 0, true), Position(0, 0, {2.0f, 0.0f}, 0, true)});
    ASSERT_TRUE(parent->set_state(1, false));
    // The parent's change alone moves nothing; the child looks at the parent's state in its own
    // step.
    child->update_for_test(0.1f);
    EXPECT_EQ(child->position().m_point, (zorva::math::Point2<float>{2.0f, 0.0f}));

    // A parent with more states than positions leaves the object where it is.
    ASSERT_TRUE(parent->set_state(2, false));
    // Index 2 is not below the list's size of 2, so the check fails and is logged once, and the
    // child stays at {2, 0}.
    child->update_for_test(0.1f);
    EXPECT_EQ(child->position().m_point, (zorva::math::Point2<float>{2.0f, 0.0f}));
    EXPECT_EQ(count_logged("EXPECT: parent_state < m_positions_by_parent_state.size()\n"), 1u)
        << m_log.messages();
}

} // namespace

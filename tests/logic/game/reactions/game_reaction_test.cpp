/*
 * Follows reactions from their conditions to the action they send: a reaction waits in the game,
 * notes for each condition the time it takes effect, and fires and is marked for removal at an
 * update where all those times have come. The first fixture supplies finished elements whose
 * progress the tests change, a game clock to move, and the question whether the mission may
 * complete, which a waiting reaction answers with no. Saves and exact record bytes are checked
 * there too. The second fixture reads the dialog and message records from XML, alone and inside a
 * titles element.
 */
#include "logic/actions/action_kinds.h"
#include "logic/game/game_objs_fixture.h"

#include "logic/game/reactions/GameMessage.h"
#include "logic/game/reactions/GameReaction.h"
#include "logic/game/reactions/GameReactionData.h"
#include "logic/marking/NecessaryObjectsTitles.h"
#include "logic/tasks/conditions/ConditionByTaskElementProgress.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/MemBuf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace {

namespace logic = zorva::game::logic;

using namespace game_objs_test;
using logic::GameReactionDialog;
using logic::GameReactionDialogData;
using logic::GameReactionMessage;
using logic::GameReactionMessageData;

// The time held for a condition that has not been met yet; no game time reaches it, so such a
// condition keeps the reaction waiting.
constexpr float k_inf = std::numeric_limits<float>::infinity();

// Reaction records and reactions over the progress of two finished elements "a" and "b".
class GameReactionTest : public GameObjsTest {
protected:
    // The base set-up comes first because finished() writes into the game's list of finished
    // elements.
    void SetUp() override {
        GameObjsTest::SetUp();
        m_a = finished("a");
        m_b = finished("b");
    }

    // The game's list and the caller share the returned stats, so a test sets progress on them and
    // the conditions see it at the next update.
    std::shared_ptr<logic::TaskElementStatsBase> finished(const std::string& id) {
        auto element = std::make_shared<logic::TaskElementObjByTitle>();
        element->id = zorva::BasicStrDup(id);
        auto stats = std::make_shared<logic::TaskElementStatsBase>(*element);
        logic::GameTestAccess::finished_elements(*m_game).emplace_back(element, stats);
        return stats;
    }
    // The condition is met from progress 0.5 on (0.75 passes as well) and takes effect `delay`
    // later: met at time 5 with delay 2, it counts from 7.
    static std::shared_ptr<logic::ConditionByTaskElementProgress> half_of(const char* id,
                                                                          float delay) {
        auto condition = std::make_shared<logic::ConditionByTaskElementProgress>();
        condition->task_element_id = zorva::BasicStrDup(id);
        condition->progress = 0.5f;
        condition->delay_time = delay;
        return condition;
    }
    // A dialog reaction on "a" half done (delay 2) and "b" half done (delay 0), in the game.
    std::shared_ptr<GameReactionDialog> dialog_on_a_and_b() {
        GameReactionDialogData record;
        record.availability_conditions = {half_of("a", 2.0f), half_of("b", 0.0f)};
        record.dialog_id = "hello";
        auto reaction = std::make_shared<GameReactionDialog>();
        // The reaction takes its conditions from the record, so the record has to be complete
        // before this call.
        reaction->set_data(record);
        m_game->add_obj(reaction);
        return reaction;
    }
    // Game time moved on to `time`, then one update of the object.
    void step_to(logic::Obj& obj, float time) {
        // The clock is moved by a difference, so a test can name absolute times; they must not run
        // backwards from one call to the next.
        m_game->add_game_time(time - m_game->game_time());
        obj.update(time);
    }
    // k_mission_may_complete as the mission asks it; whether the answer is still yes.
    bool mission_may_complete() {
        // The answer starts as yes and a waiting reaction turns it to no. The action and this
        // function share the payload, so the result can be read after the send.
        auto answer = std::make_shared<logic::GameActionData_Bool>(true);
        send(logic::k_mission_may_complete, answer);
        return answer->value;
    }

    std::shared_ptr<logic::TaskElementStatsBase> m_a;
    std::shared_ptr<logic::TaskElementStatsBase> m_b;
};

// Condition a is met at 5 and has delay 2, so it counts from 7; b is met at 6 without delay and
// counts from 6. The reaction must hold still at 6.5, when b alone is in effect, and fire at 7.
TEST_F(GameReactionTest, FiresAtTheFirstUpdateAfterEveryConditionTookEffect) {
    auto reaction = dialog_on_a_and_b();
    step_to(*reaction, 1.0f);
    // Neither element has made progress, so neither condition has a time.
    EXPECT_EQ(reaction->conditions_stats(), (logic::ConditionsStats{k_inf, k_inf}));
    m_a->progress = 0.5f;
    step_to(*reaction, 5.0f);
    // Found false again before its delay ran out: the time once set stays.
    m_a->progress = 0.0f;
    m_b->progress = 0.5f;
    step_to(*reaction, 6.0f);
    EXPECT_EQ(reaction->conditions_stats(), (logic::ConditionsStats{7.0f, 6.0f}));
    step_to(*reaction, 6.5f);
    EXPECT_EQ(count_of(77), 0u);
    EXPECT_FALSE(mission_may_complete());
    EXPECT_FALSE(m_game->marked_for_removal(reaction.get()));

    step_to(*reaction, 7.0f);
    // The time counts as reached when it equals the game time; nothing later than 7 is needed.
    ASSERT_EQ(count_of(77), 1u);
    EXPECT_EQ(last_payload<logic::GameActionData_StartDialog>(77)->dialog_id, "hello");
    EXPECT_TRUE(m_game->marked_for_removal(reaction.get()));
    // Until it is dropped at the end of the step it still holds the mission.
    EXPECT_FALSE(mission_may_complete());
    drop_marked();
    // The test's own pointer has to go as well: a reaction still alive would go on answering for
    // the mission.
    reaction.reset();
    EXPECT_TRUE(mission_may_complete());
}

// With no delay the condition gets time 3 in the update at 3, and the reaction fires in that same
// update.
TEST_F(GameReactionTest, AMessageReactionSendsItsSharedMessage) {
    GameReactionMessageData record;
    record.availability_conditions = {half_of("a", 0.0f)};
    record.message = std::make_shared<logic::GameMessage>();
    record.message->text_skin_path = "level/note";
    auto reaction = std::make_shared<GameReactionMessage>();
    reaction->set_data(record);
    m_game->add_obj(reaction);
    // The record, the reaction and the action sent all hold the same message object, compared here
    // and below by pointer.
    EXPECT_EQ(reaction->data.message, record.message);

    m_a->progress = 0.75f;
    step_to(*reaction, 3.0f);
    auto sent = last_payload<logic::GameActionData_Value<std::shared_ptr<logic::GameMessage>>>(79);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->value, record.message);
    EXPECT_TRUE(m_game->marked_for_removal(reaction.get()));
}

// An empty set of conditions leaves nothing to wait for, so the first update fires, even at time
// 0. The lack of conditions is reported when the data is set, not when the reaction fires.
TEST_F(GameReactionTest, WithoutConditionsItIsReportedAndFiresAtOnce) {
    auto reaction = std::make_shared<GameReactionMessage>();
    reaction->set_data(GameReactionMessageData{});
    EXPECT_EQ(expects(),
              (std::vector<std::string>{"GameReactionWithCondition не заданы conditions"}));
    m_game->add_obj(reaction);
    step_to(*reaction, 0.0f);
    ASSERT_EQ(count_of(79), 1u);
    // No record message: the screen gets an empty pointer and shows nothing.
    EXPECT_FALSE((
        last_payload<logic::GameActionData_Value<std::shared_ptr<logic::GameMessage>>>(79)->value));

    // Conditions given twice are reported, and replaced all the same.
    auto twice = std::make_shared<GameReactionDialog>();
    twice->set_conditions({half_of("a", 0.0f)});
    twice->set_conditions({half_of("b", 0.0f), half_of("a", 0.0f)});
    EXPECT_EQ(expects().back(), "m_availability_conditions.empty()");
    // Two and not three: the second call replaces the first condition instead of adding to it.
    EXPECT_EQ(twice->availability_conditions().size(), 2u);
}

// A screen whose handler broadcasts but never gives the sender out.
class DeafGameCreator : public logic_test::TestGameCreator {
public:
    // The handler captures the creator itself, so the creator must outlive the game bound to it;
    // the test declares it before the game for that order of destruction.
    ActionHandler action_handler() override {
        return [this](std::shared_ptr<logic::GameAction> action) { sender().send_packet(*action); };
    }
};

// Joining reports the missing sender, but firing goes through the action handler, which still
// broadcasts. The empty record has no conditions, so a single update is enough.
TEST_F(GameReactionTest, WithoutASenderItStillFiresButHoldsNothing) {
    DeafGameCreator deaf;
    logic::Game game;
    game.bind_creator(deaf);
    auto reaction = std::make_shared<GameReactionDialog>();
    reaction->set_data(GameReactionDialogData{});
    game.add_obj(reaction);
    EXPECT_EQ(expects().back(), "game_packet_sender_");
    bool started = false;
    auto connection =
        deaf.sender().connect(logic::k_start_dialog, [&](logic::GameAction&) { started = true; });
    reaction->update(0.0f);
    EXPECT_TRUE(started);
    // The handler writes to a local variable by reference, so it is taken off before that variable
    // goes out of scope.
    deaf.sender().disconnect(connection);
}

// Saves a reaction halfway: a is met and its delay runs until 7, b is still open.
TEST_F(GameReactionTest, AWaitingReactionKeepsItsConditionTimesThroughASave) {
    auto reaction = dialog_on_a_and_b();
    m_a->progress = 0.5f;
    step_to(*reaction, 5.0f);
    ASSERT_EQ(reaction->conditions_stats(), (logic::ConditionsStats{7.0f, k_inf}));

    // Written through a pointer to the base, so the stream itself must carry the real type; the
    // cast below checks that it does.
    const std::shared_ptr<logic::Obj> back =
        tasks_test::shared_round_trip(std::static_pointer_cast<logic::Obj>(reaction));
    auto loaded = std::dynamic_pointer_cast<GameReactionDialog>(back);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->conditions_stats(), reaction->conditions_stats());
    EXPECT_EQ(loaded->data.dialog_id, "hello");
    ASSERT_EQ(loaded->availability_conditions().size(), 2u);
    // The record's conditions and the reaction's are one object each in the stream.
    EXPECT_EQ(loaded->availability_conditions()[0], loaded->data.availability_conditions[0]);
    auto first = std::dynamic_pointer_cast<logic::ConditionByTaskElementProgress>(
        loaded->availability_conditions()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->task_element_id.str(), "a");
    EXPECT_FLOAT_EQ(first->delay_time, 2.0f);

    // Joined to the game again, it goes on with the delay already running.
    loaded->set_game(m_game.get());
    m_b->progress = 0.5f;
    // Condition b gets time 6 here while a keeps its 7. Had a's delay started again at this step,
    // it would end at 8 and the update at 7 would not fire.
    step_to(*loaded, 6.0f);
    step_to(*loaded, 7.0f);
    EXPECT_TRUE(m_game->marked_for_removal(loaded.get()));
}

TEST_F(GameReactionTest, TheRecordsAreTheTablesBytes) {
    auto reaction = std::make_shared<GameReactionDialog>();
    reaction->set_data(GameReactionDialogData{});
    // Set straight on the record after set_data, which shows that writing uses the data as it
    // stands at that moment.
    reaction->data.dialog_id = "d1";
    // Obj 00, base 00, with condition 00, no conditions, times 00 + count 0, dialog 00, the
    // record: 00, no conditions, 00, the id.
    const std::string expected = tasks_test::Record()
                                     .byte(0)
                                     .byte(0)
                                     .byte(0)
                                     .i32(0)
                                     .byte(0)
                                     .i32(0)
                                     .byte(0)
                                     .byte(0)
                                     .i32(0)
                                     .byte(0)
                                     .str("d1")
                                     .bytes();
    EXPECT_EQ(tasks_test::record_body(*reaction), expected);

    // A hand-made record with a -2 marker, two times and an odd version byte reads back.
    const std::string hand = tasks_test::Record()
                                 .byte(0)
                                 .byte(7)
                                 .byte(0)
                                 .i32(-2)
                                 .i32(0)
                                 .byte(3)
                                 .i32(2)
                                 .byte(0)
                                 .f32(4.5f)
                                 .byte(0)
                                 .f32(k_inf)
                                 .byte(0)
                                 .byte(0)
                                 .i32(0)
                                 .byte(0)
                                 .str("next")
                                 .bytes();
    GameReactionDialog read;
    EXPECT_TRUE(tasks_test::read_record_body(read, hand));
    EXPECT_EQ(read.conditions_stats(), (logic::ConditionsStats{4.5f, k_inf}));
    EXPECT_EQ(read.data.dialog_id, "next");

    GameReactionMessage message;
    message.set_data(GameReactionMessageData{});
    // The empty message reference: the stream's null handle.
    const std::string message_bytes = tasks_test::record_body(message);
    GameReactionMessage message_back;
    EXPECT_TRUE(tasks_test::read_record_body(message_back, message_bytes));
    // A reaction without a message comes back without one; reading must not create an empty
    // message in its place.
    EXPECT_FALSE(message_back.data.message);

    // The base kind alone: its object part and version byte.
    EXPECT_EQ(tasks_test::record_body(logic::GameReactionBase()), std::string(2, '\0'));
}

// ---- Reading the records ---------------------------------------------------------------------

class GameReactionXmlTest : public tasks_test::TasksTest {};

// A dialog record needs both an id and at least one condition. The first read has just the
// condition, the second just the id, and both return false; the first still keeps what it read.
TEST_F(GameReactionXmlTest, TheRecordsReadTheirElements) {
    GameReactionDialogData dialog;
    EXPECT_FALSE(dialog.read_xml(
        *node("<dialog><availability_condition type=\"by_element_progress\" task_element_id=\"a\"/>"
              "</dialog>")));
    EXPECT_EQ(dialog.availability_conditions.size(), 1u);
    EXPECT_FALSE(dialog.read_xml(*node("<dialog dialog_id=\"d\"/>")));
    EXPECT_TRUE(dialog.read_xml(
        *node("<dialog dialog_id=\"d\"><availability_condition type=\"by_element_progress\" "
              "task_element_id=\"a\" progress=\"0.5\"/><availability_condition type=\"nothing\"/>"
              "</dialog>")));
    EXPECT_EQ(dialog.dialog_id, "d");
    // The condition of unknown kind is reported and left out without failing the record. The size
    // is also 1 because conditions from the earlier reads into the same object are gone.
    ASSERT_EQ(dialog.availability_conditions.size(), 1u);
    // Unlike the task elements' conditions, no default delay comes in.
    EXPECT_EQ(dialog.availability_conditions[0]->delay_time, 0.0f);
    EXPECT_EQ(expects().back(), "condition");

    GameReactionMessageData message;
    EXPECT_TRUE(message.read_xml(
        *node("<message text_skin_path=\"t\" image_file_path=\"p.png\" image_shift=\"3;4\">"
              "<availability_condition type=\"by_element_progress\" task_element_id=\"a\" "
              "delay_time=\"1.25\"/></message>")));
    ASSERT_TRUE(message.message);
    EXPECT_EQ(message.message->text_skin_path, "t");
    EXPECT_EQ(message.message->image_shift, zorva::math::Point2<int>(3, 4));
    EXPECT_FLOAT_EQ(message.availability_conditions[0]->delay_time, 1.25f);
    // The message's own check does not count against the record.
    GameReactionMessageData bare;
    // The read fails for want of a condition, yet the message object has been made by then.
    EXPECT_FALSE(bare.read_xml(*node("<message/>")));
    EXPECT_TRUE(bare.message);
}

// The first dialog has an empty id and the message has no condition, so both are incomplete, but
// they are kept in their order beside the good dialog.
TEST_F(GameReactionXmlTest, TheTitlesKindKeepsEveryReactionItReads) {
    put("level.xml",
        "<root><necessary_objects num=\"-1\" output_group=\"2\" obj0=\"apple\">"
        "<dialog dialog_id=\"\"><availability_condition type=\"by_element_progress\" "
        "task_element_id=\"a\"/></dialog>"
        "<message text_skin_path=\"m\"/>"
        "<dialog dialog_id=\"second\"><availability_condition type=\"by_element_progress\" "
        "task_element_id=\"a\"/></dialog>"
        "</necessary_objects></root>");
    zorva::lumo::xml::XmlNodeReader document;
    ASSERT_TRUE(document.load("level.xml"));
    logic::NecessaryObjectsTitles titles;
    titles.read_xml(document, "root/necessary_objects");
    ASSERT_EQ(titles.dialogs().size(), 2u);
    EXPECT_EQ(titles.dialogs()[1].dialog_id, "second");
    ASSERT_EQ(titles.messages().size(), 1u);
    // The wrong-dialog report must come once, for the first dialog; the second is complete.
    const std::vector<std::string> lines = expects();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Неправильно задан GameReactionDialogData"),
              1);
    EXPECT_EQ(expects().back(), "loaded");
    // The -1 in the element ends up as 1, the number of titles listed there.
    EXPECT_EQ(titles.num, 1);

    // The stream carries the task elements but not the reactions, so a list read back has its one
    // element and no dialogs or messages.
    auto back =
        tasks_test::shared_round_trip(std::make_shared<logic::NecessaryObjectsTitles>(titles));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->task_elements.size(), 1u);
    EXPECT_TRUE(back->dialogs().empty());
    EXPECT_TRUE(back->messages().empty());
}

} // namespace

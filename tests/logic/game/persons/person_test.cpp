/*
 * Follows a Person from its arrival, by sliding in or by a dialog, through its task to its
 * removal, then checks its binary records. The tests drive it by hand: update advances the slide
 * and polls the task, a button press or a dialog's completion callback moves it to the next stage,
 * and sent actions end the bonus task. Much of what they check is state shared with the game: the
 * current task list and its title key, the mission's completion block, and the mark for removal.
 */
#include "logic/actions/action_kinds.h"
#include "logic/game/persons/persons_fixture.h"

#include "logic/game/bonuses/BonusTaskManager.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;

using namespace persons_test;
using logic::Person;
using logic::PersonParams;

// Logged at each swap of the game's list, so its count tells how far a person got: 0 before the
// task, 1 with its own list in place, 2 once the game's list is back.
constexpr char k_person_swap_reported[] = "Не поддержана подмена task_list";

class PersonTest : public PersonsTest {
protected:
    void SetUp() override {
        PersonsTest::SetUp();
        // Kept so that the tests can tell by pointer whether the game has its own list back after
        // a person's list stood in for it.
        m_list = numbered_list(15, 2);
        params().tasks_list_title_key = "menu/tasks_lists/main";
    }
    // A dialog person with a bonus task of two.
    static PersonParams talker(const std::string& success, const std::string& fail) {
        PersonParams params;
        params.dialog_before_task_id = "before";
        params.dialog_after_task_success_id = success;
        params.dialog_after_task_fail_id = fail;
        params.bonus_task_size = 2;
        return params;
    }
    // k_game_idle_request answered false while busy is set.
    void busy_screen() {
        // The handler reads m_busy at the time of the call, so a test can switch the answer
        // without connecting again. While m_busy is false the action's value is left as it came.
        m_connections.push_back(m_creator.sender().connect(
            logic::k_game_idle_request, [this](logic::GameAction& action) {
                if (auto idle = action.data<logic::GameActionData_Bool>(); idle && m_busy)
                    idle->value = false;
            }));
    }

    std::shared_ptr<NumberedTaskList> m_list; // the game's own list
    bool m_busy = false;
};

TEST_F(PersonTest, AnImagePersonSlidesInFromTheLeftOntoTheScreensBottom) {
    auto person = add_person(anna());
    // Both points have y 468, so the slide runs along x alone, from -200 to 0.
    EXPECT_EQ(person->hidden_point(), (zorva::game::lib::Vector2I{-200, 468}));
    EXPECT_EQ(person->shown_point(), (zorva::game::lib::Vector2I{0, 468}));
    EXPECT_EQ(person->state(), Person::appearing);
    EXPECT_EQ(person->position(), (zorva::game::lib::Vector2F{-200.0f, 468.0f}));
    EXPECT_TRUE(person->motion().active());

    // One short step must end strictly between the two points, which shows that the person moves
    // gradually instead of jumping into place.
    person->update(0.1f);
    EXPECT_GT(person->position().x, -200.0f);
    EXPECT_LT(person->position().x, 0.0f);
    EXPECT_FLOAT_EQ(person->position().y, 468.0f);
    ASSERT_TRUE(step_until(*person, [&] { return person->state() == Person::shown; }));
    EXPECT_EQ(person->position(), (zorva::game::lib::Vector2F{0.0f, 468.0f}));
    EXPECT_TRUE(person->motion().complete());
    // Arriving starts nothing by itself: the task waits for the button, and a person without a
    // dialog id asks for no dialog.
    EXPECT_FALSE(person->task_started());
    EXPECT_EQ(dialogs_since(77), std::vector<std::string>());
}

TEST_F(PersonTest, WithoutItsPictureThePointsStayWhereTheyWere) {
    PersonParams params = anna();
    params.image_path = "data/persons/nobody.png";
    auto person = add_person(params);
    EXPECT_EQ(expect_count("image"), 1u);
    // Without the picture the points can't be worked out and keep their initial zeros. The failure
    // is reported, yet the person still begins to appear.
    EXPECT_EQ(person->hidden_point(), (zorva::game::lib::Vector2I{0, 0}));
    EXPECT_EQ(person->state(), Person::appearing);
}

TEST_F(PersonTest, TheButtonPutsThePersonsListInPlaceAndASecondOneTakesItBack) {
    PersonParams params = anna();
    params.task_list = own_list();
    params.task_list_title_key = "menu/tasks_lists/anna";
    auto person = add_person(params);
    ASSERT_TRUE(step_until(*person, [&] { return person->state() == Person::shown; }));

    person->on_tooltip_button();
    EXPECT_TRUE(person->task_started());
    EXPECT_EQ(person->state(), Person::disappearing);
    EXPECT_TRUE(m_mission->completion_blocked());
    EXPECT_EQ(m_game->task_list(), params.task_list);
    EXPECT_EQ(person->task_list_orig(), m_list);
    EXPECT_EQ(expect_count(k_person_swap_reported), 1u);
    EXPECT_EQ(params.task_list->game(), m_game.get());
    // The check ran: no key lies in the level.
    EXPECT_FALSE(params.task_list->is_expired(0));
    EXPECT_TRUE(params.task_list->is_expired(1));
    EXPECT_EQ(m_game->play_params().tasks_list_title_key, "menu/tasks_lists/anna");

    ASSERT_TRUE(step_until(*person, [&] { return person->state() == Person::away; }));
    EXPECT_EQ(person->position(), (zorva::game::lib::Vector2F{-200.0f, 468.0f}));
    // Away, it waits for its list and for a quiet screen.
    person->update(0.05f);
    EXPECT_EQ(person->state(), Person::away);
    // The check at the swap expired element 1 already, so this one completes the list.
    params.task_list->expire_element(0);
    busy_screen();
    // The finished task is not enough while the screen is busy. The person asks once in this
    // update and stays away, then asks again in the next one, so it comes back as soon as the
    // answer is no longer false.
    m_busy = true;
    const std::size_t mark = m_sent.size();
    person->update(0.05f);
    EXPECT_EQ(count_of(32, mark), 1u);
    EXPECT_EQ(person->state(), Person::away);
    m_busy = false;
    person->update(0.05f);
    EXPECT_EQ(person->state(), Person::appearing); // "complete_task" has a text
    ASSERT_TRUE(step_until(*person, [&] { return person->state() == Person::shown; }));

    // With the task done, the same button ends the person's stay. List, title and mission block
    // are restored at once, while the person is still sliding out.
    person->on_tooltip_button();
    EXPECT_TRUE(person->finished());
    EXPECT_EQ(person->state(), Person::disappearing);
    EXPECT_EQ(m_game->task_list(), m_list);
    EXPECT_EQ(person->task_list_orig(), nullptr);
    EXPECT_FALSE(m_mission->completion_blocked());
    EXPECT_EQ(m_game->play_params().tasks_list_title_key, "menu/tasks_lists/main");
    EXPECT_EQ(expect_count(k_person_swap_reported), 2u);
    ASSERT_TRUE(step_until(*person, [&] { return person->state() == Person::away; }));
    // Reaching the hidden point doesn't yet mark the person; the update after it does.
    EXPECT_FALSE(m_game->marked_for_removal(person.get()));
    person->update(0.05f);
    EXPECT_TRUE(m_game->marked_for_removal(person.get()));
}

TEST_F(PersonTest, WithoutACompletionTextThePersonLeavesWithoutComingBack) {
    PersonParams params = anna();
    // These texts have no complete_task entry, so there is nothing to come back and say. The
    // update that finds the list finished gives back the game's list and asks for removal in one
    // go, without a second slide or press.
    params.lang_xml_path = "menu/persons/bob";
    params.task_list = own_list();
    auto person = add_person(params);
    EXPECT_EQ(person->complete_task_text_key(), "menu/persons/bob/complete_task");
    ASSERT_TRUE(step_until(*person, [&] { return person->state() == Person::shown; }));
    person->on_tooltip_button();
    ASSERT_TRUE(step_until(*person, [&] { return person->state() == Person::away; }));
    params.task_list->expire_element(0);
    person->update(0.05f);
    EXPECT_EQ(person->state(), Person::away);
    EXPECT_EQ(m_game->task_list(), m_list);
    EXPECT_FALSE(m_mission->completion_blocked());
    EXPECT_TRUE(m_game->marked_for_removal(person.get()));
}

TEST_F(PersonTest, ADialogPersonStartsItsTaskWhenTheDialogBeforeEnds) {
    PersonParams params = talker("after_success", "after_fail");
    params.image_path = k_anna_image; // a dialog person all the same
    params.task_list = own_list();
    // With no bonus task the list is the whole task, so expiring its open element is enough to
    // finish it.
    params.bonus_task_size = 0;
    auto person = add_person(params);
    // The dialog is asked for as soon as the person joins the game, before any update. The game
    // keeps its own list until that dialog ends.
    EXPECT_EQ(dialogs_since(77), std::vector<std::string>{"before"});
    EXPECT_TRUE(person->dialog_before_started());
    EXPECT_FALSE(person->task_started());
    EXPECT_EQ(m_game->task_list(), m_list);
    person->update(0.05f);
    EXPECT_EQ(person->state(), Person::appearing); // it never slides
    EXPECT_EQ(person->position(), (zorva::game::lib::Vector2F{0.0f, 0.0f}));

    // Runs the callback that the person handed over with its dialog request, as if the dialog had
    // just been closed.
    last_dialog_completion()();
    EXPECT_TRUE(person->task_started());
    EXPECT_EQ(m_game->task_list(), params.task_list);
    EXPECT_TRUE(m_mission->completion_blocked());

    // Dialogs sent before this mark are left out of the counts below.
    const std::size_t mark = m_sent.size();
    person->update(0.05f);
    EXPECT_EQ(dialogs_since(77, mark), std::vector<std::string>());
    params.task_list->expire_element(0);
    person->update(0.05f);
    EXPECT_EQ(dialogs_since(77, mark), std::vector<std::string>{"after_success"});
    EXPECT_TRUE(person->dialog_after_started());
    // Further updates must neither ask for the dialog again nor remove the person, since its
    // completion is still to come.
    person->update(0.05f);
    EXPECT_EQ(dialogs_since(77, mark).size(), 1u);
    EXPECT_FALSE(m_game->marked_for_removal(person.get()));

    // The end of the second dialog finishes the person. It has no slide to wait for, so it is
    // marked for removal inside the callback, without another update.
    last_dialog_completion()();
    EXPECT_TRUE(person->finished());
    EXPECT_EQ(m_game->task_list(), m_list);
    EXPECT_FALSE(m_mission->completion_blocked());
    EXPECT_TRUE(m_game->marked_for_removal(person.get()));
}

TEST_F(PersonTest, TheDialogAfterTheTaskFollowsItsOutcome) {
    struct Case {
        const char* success;
        const char* fail;
        int bonus_end; // 38 or 39
        std::vector<std::string> dialogs;
    };
    const Case cases[] = {
        {"s", "f", 38, {"s"}},
        {"", "f", 38, {}}, // success without its dialog: the person leaves at once
        {"s", "f", 39, {"f"}},
        {"s", "", 39, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.success) + "/" + c.fail + "/" + std::to_string(c.bonus_end));
        // A fresh game for each row keeps the actions and objects of the row before out of the
        // checks.
        new_game();
        m_list = numbered_list(15, 2);
        // The manager has to be there before the task starts. Without one the bonus part would
        // count as failed at once, and the check below for a task still running would not hold.
        m_game->add_obj(std::make_shared<logic::BonusTaskManager>());
        auto person = add_person(talker(c.success, c.fail));
        last_dialog_completion()();
        ASSERT_TRUE(person->task_started());
        EXPECT_FALSE(person->is_task_done()); // only a bonus task, still running
        person->update(0.05f);
        EXPECT_FALSE(m_game->marked_for_removal(person.get()));

        // The action only records the outcome. The next update acts on it: it starts the dialog
        // for that outcome or, if that id is empty, marks the person for removal.
        send(c.bonus_end);
        EXPECT_TRUE(person->is_task_done());
        EXPECT_EQ(person->is_task_success(), c.bonus_end == 38);
        EXPECT_EQ(person->is_task_fail(), c.bonus_end == 39);
        const std::size_t mark = m_sent.size();
        person->update(0.05f);
        EXPECT_EQ(dialogs_since(77, mark), c.dialogs);
        // With a dialog to play the person has to stay for its completion, so the mark is expected
        // only when the row lists no dialog.
        EXPECT_EQ(m_game->marked_for_removal(person.get()), c.dialogs.empty());
    }
}

TEST_F(PersonTest, ADialogThatEndsAfterThePersonWentDoesNothing) {
    PersonParams params = talker("s", "f");
    params.task_list = own_list();
    auto person = add_person(params);
    std::function<void()> completion = last_dialog_completion();
    ASSERT_TRUE(completion);
    // The person is let go in three steps: remove_obj marks it, drop_marked makes the game release
    // it, and reset gives up the test's own reference. The callback copied above outlives it, so
    // it must neither keep the person alive nor touch it when called.
    m_game->remove_obj(person.get());
    drop_marked();
    person.reset();
    completion();
    EXPECT_EQ(m_game->task_list(), m_list);
    EXPECT_FALSE(m_mission->completion_blocked());
    // No swap was reported, so the late callback did not start the task.
    EXPECT_EQ(expect_count(k_person_swap_reported), 0u);
}

TEST_F(PersonTest, RestoredWhileTheDialogBeforeRanTheTaskStartsAtOnce) {
    PersonParams params = talker("s", "f");
    params.bonus_task_size = 0;
    params.task_list = own_list();
    auto person = add_person(params);
    // Saved after the dialog began and before it ended. The completion callback can't be saved
    // with it, so a restored person that waited for the dialog's end would wait forever; it starts
    // its task instead and doesn't play the dialog again.
    const std::string saved = tasks_test::record_body(*person);
    m_game->remove_obj(person.get());
    drop_marked();

    auto restored = std::make_shared<Person>();
    ASSERT_TRUE(tasks_test::read_record_body(*restored, saved));
    const std::size_t mark = m_sent.size();
    // As the game binds what it read: joined, then told it was loaded.
    logic::GameTestAccess::objs(*m_game).push_back(restored);
    restored->init(m_game.get());
    // Passing the game it already has is what fires on_loaded; init alone would not.
    restored->set_game(m_game.get());
    EXPECT_EQ(dialogs_since(77, mark), std::vector<std::string>());
    EXPECT_TRUE(restored->task_started());
    // Reading makes a new list object, so the game's list is compared with the restored person's
    // and not with params.task_list.
    EXPECT_EQ(m_game->task_list(), restored->params().task_list);
    EXPECT_TRUE(m_mission->completion_blocked());
}

TEST_F(PersonTest, ARestoredPersonWhoseListStandsInBlocksTheMissionAgain) {
    PersonParams params = anna();
    params.task_list = own_list();
    auto person = add_person(params);
    person->on_tooltip_button();
    ASSERT_TRUE(m_mission->completion_blocked());
    // A saved game's mission comes back without its block.
    m_mission->unblock_completion();
    // The same game again means on_loaded alone. There the person finds its list still standing in
    // and renews the block, without a second press.
    person->set_game(m_game.get());
    EXPECT_TRUE(m_mission->completion_blocked());
}

TEST_F(PersonTest, WithoutABonusTaskManagerTheBonusPartCountsAsFailed) {
    PersonParams params = anna();
    params.task_list = own_list();
    params.bonus_task_size = 2;
    auto person = add_person(params);
    // No BonusTaskManager was added to this game, so the bonus part is reported and fails as soon
    // as the task starts.
    person->on_tooltip_button();
    EXPECT_EQ(expect_count("bonus_task_manager"), 1u);
    EXPECT_TRUE(person->bonus_task_fail());
    EXPECT_FALSE(person->is_task_fail()); // its list still runs
    params.task_list->expire_element(0);
    // The task as a whole is judged only when all its parts are over. Here the finished list lets
    // the failed bonus part decide the result, as success needs both.
    EXPECT_TRUE(person->is_task_fail());
    EXPECT_FALSE(person->is_task_success());
}

TEST_F(PersonTest, APersonWithoutPictureOrDialogIsReported) {
    // A default person has neither id nor image path, which breaks the rule that one of them must
    // be set. The question is still answered with false.
    Person person;
    EXPECT_FALSE(person.has_dialog_before());
    // The report carries the text of the failed condition, so rewording that condition means
    // changing this string too.
    EXPECT_EQ(expect_count("!params().dialog_before_task_id.empty() || "
                           "!params().image_path.empty()"),
              1u);
}

// The parameters of a dialog person with every field set, and a list.
PersonParams person_full_params() {
    PersonParams params;
    params.image_path = "data/persons/anna.png";
    params.lang_xml_path = "menu/persons/anna";
    // The values differ from one another and one coordinate is negative, so swapped fields or a
    // lost sign show up after reading.
    params.move_params = {1.5f, 2.5f, 3.5f};
    params.tooltip_position = {-10, 20};
    params.dialog_before_task_id = "before";
    params.dialog_after_task_success_id = "success";
    params.dialog_after_task_fail_id = "fail";
    params.task_list = std::make_shared<logic::TaskListTitles>();
    params.task_list_title_key = "title";
    params.bonus_task_size = 3;
    params.disable_dyn_obj_id = "door";
    return params;
}

std::string person_params_bytes(const PersonParams& params) {
    zorva::io::MemBuf buffer;
    zorva::io::OStream out(&buffer);
    params.write(out);
    EXPECT_TRUE(out.good());
    return zorva::testing::contents(buffer);
}

bool read_person_params_bytes(const std::string& bytes, PersonParams& params) {
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, bytes);
    zorva::io::IStream in(&buffer);
    // With exceptions off, a record that ends too early is left as a failed stream state, which
    // the return value then reports.
    in.exceptions(0);
    logic::read_person_params(in, params);
    // Bytes left over count as a failure too, so a reader that takes too little is caught as well
    // as one that runs short.
    return in.good() && in.bytes_left() == 0;
}

TEST_F(PersonTest, TheParametersRecordComesBackWhole) {
    const PersonParams params = person_full_params();
    const std::string bytes = person_params_bytes(params);
    // The record starts with its version. Version 1 is the one that holds disable_dyn_obj_id.
    ASSERT_EQ(bytes[0], '\x01');
    PersonParams back;
    ASSERT_TRUE(read_person_params_bytes(bytes, back));
    EXPECT_EQ(back.image_path, params.image_path);
    EXPECT_EQ(back.lang_xml_path, params.lang_xml_path);
    EXPECT_EQ(back.move_params, params.move_params);
    EXPECT_EQ(back.tooltip_position, params.tooltip_position);
    EXPECT_EQ(back.dialog_before_task_id, "before");
    EXPECT_EQ(back.dialog_after_task_success_id, "success");
    EXPECT_EQ(back.dialog_after_task_fail_id, "fail");
    ASSERT_TRUE(std::dynamic_pointer_cast<logic::TaskListTitles>(back.task_list));
    EXPECT_EQ(back.task_list_title_key, "title");
    EXPECT_EQ(back.bonus_task_size, 3u);
    EXPECT_EQ(back.disable_dyn_obj_id, "door");
    // Writing the copy again must give the same bytes, which also covers the list's content, of
    // which only the type is checked above.
    EXPECT_EQ(person_params_bytes(back), bytes);
}

TEST_F(PersonTest, AVersionZeroRecordHasNoDynamicObject) {
    // The stream's form of an absent shared object, as any writer puts it.
    zorva::io::MemBuf null_buffer;
    {
        zorva::io::OStream out(&null_buffer);
        out << std::shared_ptr<logic::TaskList>();
    }
    // Built by hand, field by field in the order the reader takes them, because
    // PersonParams::write produces version 1 only.
    tasks_test::Record record;
    record.byte(0)
        .str("data/persons/old.png")
        .str("menu/persons/old")
        .raw(zorva::testing::contents(null_buffer))
        .byte(0)
        .f32(1.0f)
        .f32(2.0f)
        .f32(3.0f)
        .i32(7)
        .i32(-8)
        .str("old_title")
        .i32(4)
        .str("b")
        .str("s")
        .str("f");
    PersonParams params;
    // A value set beforehand shows that reading a version 0 record clears this field instead of
    // leaving the old one in place.
    params.disable_dyn_obj_id = "stale";
    ASSERT_TRUE(read_person_params_bytes(record.bytes(), params));
    EXPECT_EQ(params.image_path, "data/persons/old.png");
    EXPECT_EQ(params.lang_xml_path, "menu/persons/old");
    EXPECT_FALSE(params.task_list);
    EXPECT_EQ(params.move_params, (zorva::game::lib::MotionParams{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(params.tooltip_position, (zorva::game::lib::Vector2I{7, -8}));
    EXPECT_EQ(params.task_list_title_key, "old_title");
    EXPECT_EQ(params.bonus_task_size, 4u);
    EXPECT_EQ(params.dialog_before_task_id, "b");
    EXPECT_EQ(params.dialog_after_task_success_id, "s");
    EXPECT_EQ(params.dialog_after_task_fail_id, "f");
    EXPECT_EQ(params.disable_dyn_obj_id, "");
    // Cut anywhere, the record fails the stream.
    const std::string bytes = record.bytes();
    PersonParams cut;
    // The missing byte falls in the last field, the id of the dialog after a failure, so the
    // fields before it can still be read and the result must be false all the same.
    EXPECT_FALSE(read_person_params_bytes(bytes.substr(0, bytes.size() - 1), cut));
}

TEST_F(PersonTest, ThePersonsRecordComesBackWhole) {
    // A list of a kind the streams know stands for the game's own.
    logic::GameTestAccess::task_list(*m_game).reset();
    m_game->set_task_list(std::make_shared<logic::TaskListTitles>(), false);
    PersonParams params = anna();
    params.task_list = own_list();
    auto person = add_person(params);
    // One step before the press leaves the person partway, so its position and motion differ from
    // those of a new one and a field that is not restored shows.
    person->update(0.1f);
    person->on_tooltip_button();
    // Sets the bonus flag, so that it has to come back as true.
    send(logic::k_bonus_task_completed,
         std::make_shared<logic::GameActionData_BonusTaskComplete>(10));
    const std::string bytes = tasks_test::record_body(*person);
    Person back;
    ASSERT_TRUE(tasks_test::read_record_body(back, bytes));
    EXPECT_EQ(back.state(), Person::disappearing);
    EXPECT_EQ(back.position(), person->position());
    EXPECT_EQ(back.hidden_point(), person->hidden_point());
    EXPECT_EQ(back.shown_point(), person->shown_point());
    EXPECT_EQ(back.motion(), person->motion());
    // The game's own list travels inside the person's record, so it can still be given back after
    // a load.
    ASSERT_TRUE(back.task_list_orig());
    EXPECT_TRUE(back.task_started());
    EXPECT_TRUE(back.bonus_task_complete());
    EXPECT_FALSE(back.finished());
    EXPECT_EQ(back.params().tooltip_position, (zorva::game::lib::Vector2I{10, 20}));
    // Equal bytes also cover the parts of the record that were not compared one by one.
    EXPECT_EQ(tasks_test::record_body(back), bytes);
}

} // namespace

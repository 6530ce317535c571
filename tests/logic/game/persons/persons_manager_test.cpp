/*
 * Checks when a level's persons enter the game as the items of its task list are found, and what
 * of that survives a save. A test loads persons through the marking, puts a numbered list in the
 * game and then adds the manager, which notes the item count C as it joins. After that, items are
 * expired and the manager is stepped; the outcome is read from its counts and from the dialog
 * actions sent, 78 asking for a dialog ahead and 77 starting one. The turns expected here fit the
 * whole part of C * k / (n + 1) for the k-th of n persons.
 */
#include "logic/actions/action_kinds.h"
#include "logic/game/persons/persons_fixture.h"

#include "logic/game/obj_refs.h"
#include "logic/objects/material/DynamicObj.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;

using namespace persons_test;
using logic::PersonsManager;

// Dialog persons, each with a bonus task so that it is read, numbered from 0.
std::string manager_dialog_persons(int count) {
    std::string body;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        body += "<person_" + n + " dialog_before_task_id=\"b" + n +
                "\" dialog_after_task_success_id=\"s" + n + "\" dialog_after_task_fail_id=\"f" + n +
                "\"><bonus_task size=\"1\"/></person_" + n + ">";
    }
    return body;
}

// Holds the manager together with the list it watches, so that a test can find items one by one
// and look at the manager after each step.
class PersonsManagerTest : public PersonsTest {
protected:
    // A list of c items and n persons; the manager joins after the list.
    void start(std::uint32_t c, int n) {
        load_persons(manager_dialog_persons(n));
        // The turns depend on how many persons the marking kept, so a description that lost one
        // would shift every count expected later.
        ASSERT_EQ(persons().size(), static_cast<std::size_t>(n));
        m_list = numbered_list(c, c);
        m_manager_obj = std::make_shared<PersonsManager>();
        m_game->add_obj(m_manager_obj);
        // C is fixed on joining: a manager that joins a game without a list stays uninited, which
        // is why the list goes in first.
        ASSERT_TRUE(m_manager_obj->task_elements_original_inited());
        ASSERT_EQ(m_manager_obj->task_elements_original(), c);
    }
    // One more item found, then the manager's step.
    void find_one() {
        // Elements are expired in the order 0, 1, 2 and so on, so a test can call this at most C
        // times.
        m_list->expire_element(m_found++);
        m_manager_obj->update(0.1f);
    }
    // The person now in the game leaves it.
    void person_leaves() {
        // The local pointer keeps the person alive while the game marks and drops it, as
        // remove_obj is given just the raw pointer.
        auto person = m_manager_obj->person();
        ASSERT_TRUE(person);
        m_game->remove_obj(person.get());
        drop_marked();
    }

    std::shared_ptr<NumberedTaskList> m_list;
    std::shared_ptr<PersonsManager> m_manager_obj;
    // Both the number of items found so far and the index of the next element to expire.
    std::uint32_t m_found = 0;
};

// Nine items and two persons give turns at 9 / 3 = 3 and 18 / 3 = 6 found. One item before each
// turn, at 2 and 5, the before and success dialogs are asked for; the fail dialog is not among
// them.
TEST_F(PersonsManagerTest, PersonsComeSpreadOverTheTaskOneAtATime) {
    start(9, 2);
    m_manager_obj->update(0.1f);
    find_one();
    EXPECT_EQ(dialogs_since(78), std::vector<std::string>());
    find_one(); // 2 found: one item ahead of the first person
    EXPECT_EQ(dialogs_since(78), (std::vector<std::string>{"b0", "s0"}));
    EXPECT_FALSE(m_manager_obj->person());
    find_one(); // 3
    ASSERT_TRUE(m_manager_obj->person());
    EXPECT_EQ(m_manager_obj->persons_appeared_num(), 1u);
    EXPECT_EQ(m_manager_obj->person()->params().dialog_before_task_id, "b0");
    EXPECT_EQ(dialogs_since(77), std::vector<std::string>{"b0"}); // the person joined
    find_one();                                                   // 4
    person_leaves();
    find_one(); // 5
    EXPECT_EQ(dialogs_since(78), (std::vector<std::string>{"b0", "s0", "b1", "s1"}));
    EXPECT_EQ(m_manager_obj->persons_appeared_num(), 1u);
    find_one(); // 6
    ASSERT_TRUE(m_manager_obj->person());
    EXPECT_EQ(m_manager_obj->person()->params().dialog_before_task_id, "b1");
    EXPECT_EQ(m_manager_obj->persons_appeared_num(), 2u);
    person_leaves();
    find_one();
    find_one();
    find_one();
    // All nine items are found by now, and with both persons used up nobody else comes and no
    // further dialog is asked for.
    EXPECT_EQ(m_manager_obj->persons_appeared_num(), 2u);
    EXPECT_EQ(count_of(78), 4u);
}

// Seven found is past the second turn at 6, but the first person is still in the game, so the
// count stays at 1. Once that person has left, a plain step with no new item brings the second.
TEST_F(PersonsManagerTest, TheNextPersonWaitsUntilTheOneBeforeHasLeft) {
    start(9, 2);
    for (int i = 0; i < 7; ++i)
        find_one();
    EXPECT_EQ(m_manager_obj->persons_appeared_num(), 1u);
    EXPECT_EQ(m_manager_obj->person()->params().dialog_before_task_id, "b0");
    person_leaves();
    m_manager_obj->update(0.1f);
    EXPECT_EQ(m_manager_obj->persons_appeared_num(), 2u);
    // Past its turn, its dialogs were never asked for ahead.
    EXPECT_EQ(dialogs_since(78), (std::vector<std::string>{"b0", "s0"}));
}

// With C = 2 and two persons the turns are 2 / 3 = 0 and 4 / 3 = 1, rounded down. The first person
// is due before anything is found, so there is no earlier step in which to ask for the dialogs.
TEST_F(PersonsManagerTest, WithFewItemsTheFirstPersonComesAtOnce) {
    start(2, 2);
    m_manager_obj->update(0.1f);
    ASSERT_TRUE(m_manager_obj->person());
    EXPECT_EQ(dialogs_since(78), std::vector<std::string>());
    person_leaves();
    m_manager_obj->update(0.1f); // 0 found: one ahead of the second
    EXPECT_EQ(dialogs_since(78), (std::vector<std::string>{"b1", "s1"}));
    EXPECT_EQ(m_manager_obj->persons_appeared_num(), 1u);
    find_one();
    EXPECT_EQ(m_manager_obj->persons_appeared_num(), 2u);
}

// Found items are C less those still left, here 3 - 5. Wrapped as an unsigned number that would be
// past any turn and bring the person at once, so the difference has to count as zero.
TEST_F(PersonsManagerTest, MoreItemsLeftThanAtTheStartIsNothingFound) {
    start(3, 1);
    // A list with more items stands in, as a person's or a restored one may.
    m_game->set_task_list(std::make_shared<NumberedTaskList>(5), false);
    for (int i = 0; i < 3; ++i)
        m_manager_obj->update(0.1f);
    EXPECT_FALSE(m_manager_obj->person());
    EXPECT_EQ(m_manager_obj->persons_appeared_num(), 0u);
}

TEST_F(PersonsManagerTest, WithoutATaskListTheManagerReportsEachStep) {
    load_persons(manager_dialog_persons(1));
    auto manager = std::make_shared<PersonsManager>();
    m_game->add_obj(manager);
    // One report comes from joining without a list, another from the step below; the manager
    // carries on after both.
    EXPECT_EQ(expect_count("game()->task_list()"), 1u);
    EXPECT_FALSE(manager->task_elements_original_inited());
    manager->update(0.1f);
    EXPECT_EQ(expect_count("m_task_elements_original_inited"), 1u);
    EXPECT_TRUE(manager->person()); // with C = 0 the first person comes at once
}

TEST_F(PersonsManagerTest, APersonsDynamicObjectWaitsDisabledForItsPerson) {
    // Three cases in one level: an object that exists, one that does not, and a person who names
    // none.
    load_persons("<person_0 dialog_before_task_id=\"b0\" disable_dyn_obj_id=\"door\">"
                 "<bonus_task size=\"1\"/></person_0>"
                 "<person_1 dialog_before_task_id=\"b1\" disable_dyn_obj_id=\"gate\">"
                 "<bonus_task size=\"1\"/></person_1>"
                 "<person_2 dialog_before_task_id=\"b2\"><bonus_task size=\"1\"/></person_2>");
    ASSERT_EQ(persons().size(), 3u);
    auto door = std::make_shared<logic::DynamicObj>();
    door->set_id("door");
    m_game->add_obj(door);
    auto chest = std::make_shared<logic::DynamicObj>();
    chest->set_id("chest");
    m_game->add_obj(chest);
    m_list = numbered_list(8, 8);
    m_manager_obj = std::make_shared<PersonsManager>();
    m_game->add_obj(m_manager_obj);
    EXPECT_TRUE(door->is_enabled());

    // Joining the game leaves the door alone; it is this action, sent once the level's objects are
    // there, that disables it.
    send(logic::k_level_objs_ready);
    EXPECT_FALSE(door->is_enabled());
    EXPECT_TRUE(chest->is_enabled());
    EXPECT_EQ(expect_count("!dyn_obj.expired()"), 1u); // no gate in the level
    m_manager_obj->update(0.1f);
    EXPECT_FALSE(door->is_enabled());
    find_one();
    find_one();
    ASSERT_TRUE(m_manager_obj->person()); // 2 found of 8, with three persons
    // The person's arrival enables the object again; the two steps before it did not.
    EXPECT_TRUE(door->is_enabled());
    EXPECT_EQ(expect_count("!dyn_obj.expired()"), 1u);
}

// The second request for the same person is reported and sends nothing, so the list of 78 dialogs
// still holds one pair.
TEST_F(PersonsManagerTest, DialogsAreAskedForOncePerPerson) {
    start(9, 2);
    m_manager_obj->load_person_dialogs(1);
    EXPECT_TRUE(m_manager_obj->persons_dialogs_loaded(1));
    EXPECT_FALSE(m_manager_obj->persons_dialogs_loaded(0));
    m_manager_obj->load_person_dialogs(1);
    EXPECT_EQ(expect_count("!persons_dialogs_loaded(person_index)"), 1u);
    EXPECT_EQ(dialogs_since(78), (std::vector<std::string>{"b1", "s1"}));
    auto payload = last_payload<logic::GameActionData_LoadDialog>(78);
    ASSERT_TRUE(payload);
    EXPECT_TRUE(payload->flag);
}

TEST_F(PersonsManagerTest, TheRecordKeepsTheCountsAndThePerson) {
    start(9, 2);
    for (int i = 0; i < 3; ++i)
        find_one();
    ASSERT_TRUE(m_manager_obj->person());
    const std::string bytes = tasks_test::record_body(*m_manager_obj);
    ASSERT_GE(bytes.size(), 2u);
    // The second byte is the record's version, which the older form below sets back to 0.
    EXPECT_EQ(bytes[1], '\x01');
    PersonsManager back;
    ASSERT_TRUE(tasks_test::read_record_body(back, bytes));
    EXPECT_EQ(back.persons_appeared_num(), 1u);
    EXPECT_EQ(back.task_elements_original(), 9u);
    EXPECT_TRUE(back.task_elements_original_inited());
    // The dialogs of person 0 were asked for at 2 found, yet a manager read back does not count
    // them as loaded: that mark is not part of the record.
    EXPECT_FALSE(back.persons_dialogs_loaded(0));

    // Version 0 ends after the person: C is taken afresh when the manager joins.
    std::string old = bytes.substr(0, bytes.size() - 5);
    // The version has to change along with the cut, since the five bytes removed are the part
    // version 1 adds: the item count and its inited mark.
    old[1] = '\x00';
    PersonsManager older;
    ASSERT_TRUE(tasks_test::read_record_body(older, old));
    EXPECT_EQ(older.persons_appeared_num(), 1u);
    EXPECT_FALSE(older.task_elements_original_inited());
}

TEST_F(PersonsManagerTest, ASavedListOfObjectsGivesTheManagerItsPersonBack) {
    start(9, 2);
    for (int i = 0; i < 3; ++i)
        find_one();
    ASSERT_TRUE(m_manager_obj->person());
    // The game's list holds the person before the manager names it, as a saved game does.
    const std::vector<std::shared_ptr<logic::Obj>> objs = {m_manager_obj->person(), m_manager_obj};
    zorva::io::MemBuf buffer;
    {
        // The inner scope ends the writer before a reader is opened on the same buffer.
        zorva::io::OStream out(&buffer);
        ASSERT_TRUE(logic::write_shared_list(out, objs));
    }
    zorva::io::IStream in(&buffer);
    std::vector<std::shared_ptr<logic::Obj>> back;
    ASSERT_TRUE(logic::read_shared_list(in, back));
    ASSERT_EQ(back.size(), 2u);
    auto person = std::dynamic_pointer_cast<logic::Person>(back[0]);
    auto manager = std::dynamic_pointer_cast<PersonsManager>(back[1]);
    ASSERT_TRUE(person && manager);
    // Compares pointers: the manager must name the very object in the list, not a second person
    // with equal params.
    EXPECT_EQ(manager->person(), person);
    EXPECT_EQ(person->params().dialog_before_task_id, "b0");
    EXPECT_TRUE(person->dialog_before_started());
}

} // namespace

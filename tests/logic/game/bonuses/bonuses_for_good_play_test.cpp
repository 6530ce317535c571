/*
 * Tests the objects that give bonuses during a level: two that answer a question with a prize, and
 * a schedule that starts bonus tasks while the main list is worked off. A prize is read by
 * broadcasting an empty question object and looking at the score written into it. ScheduleTest
 * plays a whole level instead, erasing list elements and stepping the schedule by hand, and notes
 * when a group starts. The parameters and the task list have to be in place before an object joins
 * the game, because an object that lacks them is marked for removal at once.
 */
#include "logic/actions/action_kinds.h"
#include "logic/game/game_objs_fixture.h"

#include "logic/game/bonuses/BonusTaskManager.h"
#include "logic/game/bonuses/BonusesForGoodPlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;

using namespace game_objs_test;
using logic::BonusGoodClicks;
using logic::BonusTasksScheduleManager;
using logic::BonusWithoutTips;

class BonusesTest : public GameObjsTest {
protected:
    void SetUp() override {
        GameObjsTest::SetUp();
        // The warning about too few elements is held back by a flag that outlives a game, so it is
        // cleared before and after each test. Otherwise the number of warnings a test sees would
        // depend on the tests that ran earlier.
        logic::testing::reset_bonus_schedule_warning();
    }
    void TearDown() override {
        logic::testing::reset_bonus_schedule_warning();
        GameObjsTest::TearDown();
    }

    template <class T>
    std::shared_ptr<T> join() {
        // The caller keeps a share of the object, so a test can still ask or step it after the
        // game has marked it for removal.
        auto obj = std::make_shared<T>();
        m_game->add_obj(obj);
        return obj;
    }
    std::int32_t good_clicks_prize() {
        // A listening bonus object writes into this shared payload while send runs. If none
        // listens, the score keeps its initial 0.
        auto ask = std::make_shared<logic::GameActionData_BonusGoodClicks>();
        send(logic::k_bonus_good_clicks, ask);
        return ask->score;
    }
    std::int32_t without_tips_prize() {
        auto ask = std::make_shared<logic::GameActionData_BonusWithoutTips>();
        send(logic::k_bonus_without_tips, ask);
        return ask->score;
    }
    void bonus_group(std::uint32_t group_size, std::uint32_t groups_num) {
        logic::BonusGroupParams& group = *params().bonus_group_params;
        group.enabled = true;
        group.group_size = group_size;
        group.groups_num = groups_num;
    }
};

TEST_F(BonusesTest, ThePrizeOfTheTierTheBadClicksStayWithin) {
    logic::BonusGoodClicksParams& tiers = *params().bonus_good_clicks_params;
    tiers.enabled = true;
    // The first number is the most bad clicks a tier allows, the second its prize. Two clicks are
    // over the limit of 0 but within 3, so they give 500; four are over both limits and give 0.
    tiers.prizes = {{0, 1000}, {3, 500}};
    auto bonus = join<BonusGoodClicks>();
    struct Row {
        int bad_clicks;
        std::int32_t prize;
    };
    // The count runs on from row to row, so each row sends just the clicks it still lacks. Asking
    // for the prize does not change the count, as the final 4 shows.
    int clicks = 0;
    for (const Row& row : {Row{0, 1000}, Row{1, 500}, Row{2, 500}, Row{3, 500}, Row{4, 0}}) {
        for (; clicks < row.bad_clicks; ++clicks) {
            // Every broadcast counts, whatever the payload says.
            auto click = std::make_shared<logic::GameActionData_BadClick>();
            click->count = false;
            send(logic::k_bad_click, click);
        }
        EXPECT_EQ(good_clicks_prize(), row.prize) << row.bad_clicks;
    }
    EXPECT_EQ(bonus->bad_clicks(), 4);
    send(logic::k_bonus_good_clicks);
    EXPECT_EQ(expects().back(), "action.data<GameActionData_BonusGoodClicks>()");
}

TEST_F(BonusesTest, OneHintTakesTheWithoutTipsPrizeAlsoAfterASave) {
    params().bonus_without_tips_params->enabled = true;
    params().bonus_without_tips_params->score_prize = 300;
    auto bonus = join<BonusWithoutTips>();
    EXPECT_EQ(without_tips_prize(), 300);
    send(logic::k_tip_used);
    EXPECT_EQ(without_tips_prize(), 0);

    const std::string bytes = tasks_test::record_body(*bonus);
    EXPECT_EQ(bytes, tasks_test::Record().byte(0).byte(0).i32(1).bytes());
    // The original has to leave first, or it would answer the questions meant for the loaded copy.
    m_game->remove_obj(bonus.get());
    drop_marked();
    auto loaded = std::make_shared<BonusWithoutTips>();
    ASSERT_TRUE(tasks_test::read_record_body(*loaded, bytes));
    loaded->set_game(m_game.get());
    // A 0 alone would not prove that the copy listens, since an unanswered question gives 0 as
    // well. The report for the question without a payload, sent next, does prove it.
    EXPECT_EQ(without_tips_prize(), 0);
    send(logic::k_bonus_without_tips);
    EXPECT_EQ(expects().back(), "action.data<GameActionData_BonusWithoutTips>()");
}

TEST_F(BonusesTest, WithoutTheirParametersTheyLeaveAtTheFirstStep) {
    // groups_num 0 would give the schedule no share to divide by.
    bonus_group(3, 0);
    numbered_list(5);
    auto schedule = join<BonusTasksScheduleManager>();
    // Nothing has enabled the prize parameters in this test, so both prize objects ask to leave as
    // soon as they join.
    auto clicks = join<BonusGoodClicks>();
    auto tips = join<BonusWithoutTips>();
    for (const auto* obj : std::vector<const logic::Obj*>{schedule.get(), clicks.get(), tips.get()})
        EXPECT_TRUE(m_game->marked_for_removal(obj));
    // Marked, they still take their step before the drop.
    schedule->update(0.1f);
    drop_marked();
    EXPECT_EQ(objs_of<BonusTasksScheduleManager>() + objs_of<BonusGoodClicks>() +
                  objs_of<BonusWithoutTips>(),
              0u);
    EXPECT_EQ(good_clicks_prize(), 0);
    EXPECT_EQ(without_tips_prize(), 0);

    // Enabled, but the level has no task list.
    logic::GameTestAccess::task_list(*m_game).reset();
    // The parameters are usable this time, so the absent list is the only reason left for the
    // schedule to leave.
    bonus_group(3, 1);
    auto listless = join<BonusTasksScheduleManager>();
    EXPECT_TRUE(m_game->marked_for_removal(listless.get()));
}

// Erases main-list elements one by one and steps the schedule after each; the counts of erased
// elements at which a bonus task was started.
class ScheduleTest : public BonusesTest {
protected:
    // Sets up the level, then alternates one schedule step with one erased main element until
    // output group 0 is empty. An empty result means that no group was ever started.
    std::vector<std::uint32_t> starts(std::uint32_t num, std::uint32_t shown,
                                      std::uint32_t group_size, std::uint32_t groups_num) {
        bonus_group(group_size, groups_num);
        m_list = numbered_list(num, shown);
        m_manager = join<logic::BonusTaskManager>();
        m_schedule = join<BonusTasksScheduleManager>();
        std::vector<std::uint32_t> started;
        std::uint32_t groups = 0;
        for (std::uint32_t erased = 0;; ++erased) {
            // Stepping before the erase gives the schedule a step at 0 erased elements and another
            // one after the last erase.
            m_schedule->update(0.1f);
            if (m_schedule->started_groups() != groups) {
                groups = m_schedule->started_groups();
                // Noted before the bonus elements are erased, since those raise the counter too.
                // With 30 elements and two groups of 3, the first start is noted at 6 and the loop
                // below brings the counter to 9.
                started.push_back(m_schedule->erased_elements());
                // The player does the bonus task at once, in its order.
                while (!m_list->output_group_1_cur().empty())
                    m_list->erase_element(*m_list->output_group_1_cur().begin());
            }
            if (m_list->output_group(0).empty())
                break;
            m_list->erase_element(*m_list->output_group(0).begin());
            // Fills the free place from the waiting elements. Without it the level would end once
            // the elements shown first were gone.
            m_list->fill_output_group();
        }
        return started;
    }

    std::shared_ptr<NumberedTaskList> m_list;
    std::shared_ptr<logic::BonusTaskManager> m_manager;
    std::shared_ptr<BonusTasksScheduleManager> m_schedule;
};

TEST_F(ScheduleTest, TheBonusTasksAreSpreadOverTheLevel) {
    // 30 elements in two groups of 3 next to 6 shown: shares of 15, each started 9 before its
    // share ends. The elements of the first bonus task count as erased too.
    EXPECT_EQ(starts(30, 6, 3, 2), (std::vector<std::uint32_t>{6, 21}));
    EXPECT_EQ(m_schedule->erased_elements(), 30u);
    EXPECT_EQ(count_of(38), 2u);
    EXPECT_TRUE(expects().empty());
}

TEST_F(ScheduleTest, ARefusedStartIsReportedAndRetried) {
    bonus_group(3, 2);
    m_list = numbered_list(30, 6);
    m_manager = join<logic::BonusTaskManager>();
    m_schedule = join<BonusTasksScheduleManager>();
    for (std::uint32_t i = 0; i < 6; ++i)
        m_list->erase_element(i);
    // This task occupies output group 1, which has to be empty for the schedule's own start to
    // succeed.
    ASSERT_TRUE(m_manager->start_bonus_task(2)); // a person's bonus task runs
    m_schedule->update(0.1f);
    m_schedule->update(0.1f);
    // A refused group is not counted as started, so it is tried again on the next step: two steps,
    // two pairs of reports.
    EXPECT_EQ(m_schedule->started_groups(), 0u);
    EXPECT_EQ(expect_count("ok"), 2u);
    EXPECT_EQ(expect_count("bonus_task_size > 0 && tasks_list->output_group_1_cur().empty()"), 2u);
    // Failing the running task frees output group 1, and the next step starts the group without
    // another element being erased.
    m_manager->fail_bonus_task();
    m_schedule->update(0.1f);
    EXPECT_EQ(m_schedule->started_groups(), 1u);
}

TEST_F(ScheduleTest, TooFewElementsAreReportedOnceAndNoTaskStarts) {
    // One group has the whole list of 10 as its share, but a start needs 3 + 8 = 11 elements left
    // in it, so there is no point at which it fits.
    EXPECT_EQ(starts(10, 8, 3, 1), (std::vector<std::uint32_t>{}));
    EXPECT_EQ(expect_count("Не хватает объектов в задании на все бонусные группы"), 1u);
    // Another level of the same run stays silent.
    new_game();
    // The capture still holds the first level's warning, which has to go before silence can be
    // checked.
    m_log = zorva::testing::LogCapture();
    EXPECT_EQ(starts(10, 8, 3, 1), (std::vector<std::uint32_t>{}));
    EXPECT_TRUE(expects().empty());
}

TEST_F(ScheduleTest, TheCountersAreTheRecord) {
    EXPECT_EQ(starts(30, 6, 3, 2).size(), 2u);
    const std::string bytes = tasks_test::record_body(*m_schedule);
    EXPECT_EQ(bytes, tasks_test::Record().byte(0).byte(0).i32(2).i32(30).bytes());
    // The loaded counts differ from the saved ones and the second byte is 9 instead of 0, so this
    // also shows that a record with another second byte is accepted.
    BonusTasksScheduleManager back;
    ASSERT_TRUE(tasks_test::read_record_body(
        back, tasks_test::Record().byte(0).byte(9).i32(1).i32(17).bytes()));
    EXPECT_EQ(back.started_groups(), 1u);
    EXPECT_EQ(back.erased_elements(), 17u);
    BonusGoodClicks clicks;
    ASSERT_TRUE(
        tasks_test::read_record_body(clicks, tasks_test::Record().byte(0).byte(0).i32(5).bytes()));
    EXPECT_EQ(clicks.bad_clicks(), 5);
}

} // namespace

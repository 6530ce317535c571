// The level game's tips over the scene of the element tests: when a tip is ready and spent, what
// a bought tip costs, how the progress recharges, and which element a tip points at.
#include "logic/actions/action_kinds.h"
#include "logic/game/scene_fixture.h"

#include "framework/app/app_fixture.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/ResourceManager.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace scene_test;
using logic::GameTestAccess;

// Adds the common skin, the tips switch and a titles list to the element scene. Tests spend tips
// through the game and read back the progress, the count and the recorded k_tip_used.
class TipsTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        record_kinds({logic::k_tip_used});
    }
    // The switch lives in the shared config, so it is turned off for the next test. The game goes
    // before the skin, and the skin before the resource manager it was created with.
    void TearDown() override {
        set_tips_infinity(false);
        m_game.reset();
        zorva::lumo::destroy_skin_common();
        zorva::lumo::testing::reset_skin_settings();
        m_resources.reset();
        SceneTest::TearDown();
    }

    // The common skin with these attributes of "menu/game" and these nodes inside it.
    void skin(const std::string& attributes, const std::string& inside = "") {
        lumo_test::LumoTest::put("common_skin.xml",
                                 "<menu><game " + attributes + ">" + inside + "</game></menu>");
        zorva::lumo::set_common_skin_file_path("common_skin.xml");
        zorva::lumo::create_skin_common(m_resources.get());
    }
    static void set_tips_infinity(bool on) {
        zorva::lumo::app_config().set("debug/@tips_infinity", on);
        zorva::lumo::app_config().sync_values();
    }
    // A titles list on the game whose elements ask for these titles; the given ones shown in the
    // main group.
    std::shared_ptr<logic::TaskListTitles> titles(const std::vector<std::string>& keys,
                                                  const std::vector<std::uint32_t>& shown) {
        // An element's index is its position in keys, and shown refers to those indices.
        auto list = std::make_shared<logic::TaskListTitles>();
        for (const std::string& key : keys)
            list->add_element(by_title(key));
        m_game->set_task_list(list, false);
        for (std::uint32_t index : shown)
            list->output_element(0, index);
        // Drops what setting up the list sent, leaving just the kinds the test itself causes.
        m_kinds.clear();
        return list;
    }
    // Calls the recharge step directly, without the created and lock conditions that matter to
    // update().
    void recharge(float frame_time) { GameTestAccess::impl(*m_game).recharge_tip(frame_time); }
    // Names the object of the first action, or gives an empty string when the hint has none.
    std::string hinted(const logic::TaskElementActions& actions) const {
        return actions.empty() ? "" : actions.front().obj->obj_data_id().str();
    }

    // Declared before the resource manager, which takes its address, so it is built first and
    // destroyed last.
    lumo_test::TestApp m_app;
    std::unique_ptr<zorva::lumo::ResourceManager> m_resources =
        std::make_unique<zorva::lumo::ResourceManager>(&m_app);
};

TEST_F(TipsTest, ANewGameHasATipReadyAndTheInvalidElementGetsNone) {
    EXPECT_TRUE(m_game->tip_ready());
    EXPECT_TRUE(m_game->hint_actions(logic::TaskList::task_element_id_invalid()).empty());
    EXPECT_EQ(expects(),
              std::vector<std::string>{"task_element_id != TaskList::task_element_id_invalid()"});
    EXPECT_EQ(m_kinds, std::vector<int>{});
    EXPECT_EQ(m_game->tips_used(), 0);
}

TEST_F(TipsTest, AReadyTipIsSpentOnceOnAnElementThatShowsSomething) {
    put("apple");
    // No object named melon is put in the scene, so element 1 is shown in the list but has nothing
    // to point at.
    titles({"apple", "melon"}, {0, 1});
    EXPECT_TRUE(m_game->hint_actions(1).empty()) << "nothing to show: no tip spent";
    EXPECT_TRUE(m_game->tip_ready());

    EXPECT_EQ(hinted(m_game->hint_actions(0)), "apple");
    EXPECT_EQ(m_kinds, std::vector<int>{logic::k_tip_used});
    EXPECT_EQ(m_game->tips_used(), 1);
    EXPECT_EQ(m_game->tip_progress(), 0.0f);
    // With the progress at 0 a second request returns nothing and sends no further k_tip_used.
    EXPECT_TRUE(m_game->hint_actions(0).empty());
    EXPECT_EQ(m_kinds, std::vector<int>{logic::k_tip_used});

    // Progress is capped at 1, so adding 5 does not store up extra tips.
    m_game->add_tip_progress(5);
    EXPECT_EQ(m_game->tip_progress(), 1.0f);
    EXPECT_TRUE(m_game->tip_ready());
}

TEST_F(TipsTest, InfiniteTipsLeaveTheProgressButCountTheTips) {
    put("apple");
    titles({"apple"}, {0});
    set_tips_infinity(true);
    EXPECT_EQ(hinted(m_game->hint_actions(0)), "apple");
    EXPECT_EQ(hinted(m_game->hint_actions(0)), "apple");
    EXPECT_EQ(m_game->tips_used(), 2);
    EXPECT_EQ(m_game->tip_progress(), 1.0f);
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_tip_used, logic::k_tip_used}));
}

TEST_F(TipsTest, PricesFollowTheTipsUsedAndStayAtTheLast) {
    EXPECT_EQ(logic::tip_buy_cost(0), 0) << "no skin: no prices";
    skin("", "<tips><buy cost0=\"10\" cost1=\"20\"/></tips>");
    struct Case {
        unsigned used;
        std::int32_t price;
    };
    // The price index is the number of tips used, held at the last entry: with 10 and 20, a count
    // of 7 still costs 20.
    for (const Case& c : {Case{0, 10}, Case{1, 20}, Case{7, 20}})
        EXPECT_EQ(logic::tip_buy_cost(c.used), c.price) << c.used;
    EXPECT_EQ(logic::tip_buy_cost({}, 3), 0);

    put("apple");
    titles({"apple"}, {0});
    // Lets hint_actions succeed twice in a row without a recharge, so the used count goes 0, 1, 2
    // and the price 10, 20, 20.
    set_tips_infinity(true);
    EXPECT_EQ(m_game->tip_buy_cost(), 10);
    m_game->hint_actions(0);
    EXPECT_EQ(m_game->tip_buy_cost(), 20);
    m_game->hint_actions(0);
    EXPECT_EQ(m_game->tip_buy_cost(), 20);

    zorva::lumo::destroy_skin_common();
    // Prices are read from cost0 upwards until one is absent, so cost1 alone gives an empty list
    // and a price of 0.
    skin("", "<tips><buy cost1=\"20\"/></tips>");
    EXPECT_EQ(logic::tip_buy_cost(0), 0) << "the list ends before a missing cost0";
}

TEST_F(TipsTest, TheProgressRechargesOverTheRestoreTime) {
    skin("tip_restore_time=\"60\"");
    put("apple");
    titles({"apple"}, {0});
    // Spends the ready tip so that the recharge starts from 0.
    m_game->hint_actions(0);
    ASSERT_EQ(m_game->tip_progress(), 0.0f);
    recharge(0.032f);
    EXPECT_NEAR(m_game->tip_progress(), 0.032f * (1.0f / 60.0f), 1e-7);
    EXPECT_NEAR(m_game->tip_progress(), 0.000533f, 1e-6);
    // One frame adds 0.032 / 60, about 0.000533, so a full tip takes 60 / 0.032 = 1875 frames. The
    // tolerance of 2 allows for float rounding in the sum, and the 5000 limit ends the loop if the
    // progress stalls.
    int frames = 1;
    while (!m_game->tip_ready() && frames < 5000) {
        recharge(0.032f);
        ++frames;
    }
    EXPECT_NEAR(frames, 1875, 2);
    // Exact equality holds because the last step is capped at 1 and does not overshoot.
    EXPECT_EQ(m_game->tip_progress(), 1.0f);
}

TEST_F(TipsTest, RestoreTimesThatCannotRecharge) {
    struct Case {
        const char* what;
        std::string attributes;
        float frame_time;
        float progress; // after one frame from 0
    };
    const Case cases[] = {
        {"no restore time: no recharge", "", 10.0f, 0.0f},
        {"0: at once, even in a frame of 0", "tip_restore_time=\"0\"", 0.0f, 1.0f},
        {"negative: at once", "tip_restore_time=\"-5\"", 0.1f, 1.0f},
    };
    for (const Case& c : cases) {
        // A game keeps the restore time it has read, so each case needs a fresh one. The new game
        // is made while the previous skin is still up, which works because the time is read on
        // first use.
        new_game();
        read_scene();
        zorva::lumo::destroy_skin_common();
        skin(c.attributes);
        put("apple");
        titles({"apple"}, {0});
        m_game->hint_actions(0);
        ASSERT_EQ(m_game->tip_progress(), 0.0f) << c.what;
        recharge(c.frame_time);
        EXPECT_EQ(m_game->tip_progress(), c.progress) << c.what;
        // A frame of 0 over a restore time of 0 would be 0 / 0, a NaN, if the rate were computed
        // by plain division.
        EXPECT_FALSE(std::isnan(m_game->tip_progress())) << c.what;
    }
}

TEST_F(TipsTest, EachGameRechargesAtItsOwnSkinsRate) {
    skin("tip_restore_time=\"60\"");
    // This first read fixes 60 in the game, which was made before the skin existed. It has to come
    // before the skin is replaced, or the game would pick up 30.
    EXPECT_EQ(m_game->tip_restore_time(), 60.0f);
    auto first = std::move(m_game);
    zorva::lumo::destroy_skin_common();
    skin("tip_restore_time=\"30\"");
    new_game();
    EXPECT_EQ(m_game->tip_restore_time(), 30.0f);
    EXPECT_EQ(first->tip_restore_time(), 60.0f) << "read once for its game";

    for (logic::Game* game : {first.get(), m_game.get()}) {
        // Takes the full progress of a new game down to 0, so 3 seconds give 3 / 60 = 0.05 in the
        // first game and 3 / 30 = 0.1 in the second.
        game->add_tip_progress(-1.0f);
        GameTestAccess::impl(*game).recharge_tip(3.0f);
    }
    EXPECT_NEAR(first->tip_progress(), 0.05f, 1e-6);
    EXPECT_NEAR(m_game->tip_progress(), 0.1f, 1e-6);
    first.reset();
}

TEST_F(TipsTest, TheBonusGroupsFirstElementElseARandomShownOne) {
    put("apple");
    put("pear");
    auto list = titles({"none", "none", "none", "none", "apple", "none", "none", "pear"}, {0, 7});
    // Elements 4 and 6 are not in the main group, so the apple of element 4 shows that the bonus
    // group is preferred to the shown 0 and 7. Element 6 asks for a title that no object here has.
    list->set_output_group_1({6, 4});
    EXPECT_EQ(hinted(m_game->choose_hint_element()), "apple");

    list->clear_output_group_1();
    std::vector<std::string> runs;
    for (int run = 0; run < 2; ++run) {
        // Refills the tip so that neither run depends on what earlier hints spent.
        m_game->add_tip_progress(1);
        win::srand(1); // 41 % 2: the second shown element, 7
        runs.push_back(hinted(m_game->choose_hint_element()));
    }
    EXPECT_EQ(runs, (std::vector<std::string>{"pear", "pear"}));
}

} // namespace

namespace {

TEST_F(TipsTest, TheRunningGameRechargesAndALockedOneDoesNot) {
    skin("tip_restore_time=\"60\"");
    put("apple");
    titles({"apple"}, {0});
    m_game->hint_actions(0);
    // Sets the flag by hand, since the scene's game has not gone through create() and this test
    // needs update() to treat it as running.
    GameTestAccess::created(*m_game) = true;
    m_game->lock();
    m_game->update(30.0f);
    EXPECT_EQ(m_game->tip_progress(), 0.0f);
    // Brings the lock counter back to 0, so the same 30 seconds now add 30 / 60 = 0.5.
    m_game->unlock();
    m_game->update(30.0f);
    EXPECT_NEAR(m_game->tip_progress(), 0.5f, 1e-6);
}

} // namespace

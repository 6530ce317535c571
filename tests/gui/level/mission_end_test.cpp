// The end of a level's mission on a desktop over the tests' field level: the results and the
// bonus rows, the listeners' hold on the completion, the developers' quick hand-over, a
// campaign level without a player, and a failure that waits for the last ghost; then the
// developers' overlay lines by switch.
#include "gui/level/desktop_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/results/ResultsManager.h"
#include "framework/graphics/drawing/Font.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/characters/GhostRenderer.h"
#include "gui/tasks/TaskListInterface.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/tasks/Mission.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/win32/window.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

const char k_field_level_id[] = "0;0";

// Holds the helpers that push the field level, complete its mission and count the finish callbacks
// in m_finished, so a test can tell a hand-over that came once from one that is held back or
// repeated.
class MissionEndTest : public gui_test::DesktopTest {
protected:
    // The hand-over follows the completion at once without the level-complete screen.
    void SetUp() override {
        DesktopTest::SetUp();
        set_common_skin("", gui_test::k_no_level_complete_screen);
    }
    void TearDown() override {
        // One test turns this switch on; putting it back here also covers a test that a failed
        // ASSERT has left early.
        set_config("debug/@check_level_complete_ability", "false");
        DesktopTest::TearDown();
    }
    // A campaign level of the field, the player's progress on it.
    gui::GameDesktop& field_level() {
        gui::GameDesktop& desktop = pushed_level(k_field_level_id);
        // Both lookups may give null, and then the level is still pushed and gets its callback,
        // only without the current level set in the progress.
        if (const auto player = session().player())
            if (const auto campaign = zorva::game::campaign_player_of(*player))
                campaign->progress()->set_level_id_curr(desktop.level_id());
        // The member's initialiser runs once per test object, but the first test pushes two levels
        // on one object, so the count has to start again with each level.
        m_finished = 0;
        desktop.set_on_level_finished([this] { ++m_finished; });
        return desktop;
    }
    static gui::GameDesktop::Impl_& impl(gui::GameDesktop& desktop) {
        return Access::impl(desktop);
    }
    // The mission completed by the developers' way. The task list's entries, which hold the
    // completion until they have faded, go with it, and the hidden display makes no new ones.
    static void complete(gui::GameDesktop& desktop) {
        desktop.interface()->set_visible(false);
        // A desktop may have no task list; there is nothing to clear then.
        if (gui::TaskListInterface* panel = desktop.interface()->task_list())
            panel->clear();
        desktop.game().mission()->do_complete();
    }

    int m_finished = 0;
};

// With an answer of 0 only the prize row of 100 is left; with 30 there are two rows, and the score
// filed is the one before the bonuses plus 130.
TEST_F(MissionEndTest, TheBonusesThatAnswerGetARowEachAndTheResultIsFiledOnce) {
    for (const int good_clicks : {0, 30}) {
        SCOPED_TRACE(good_clicks);
        start();
        listen(logic::k_bonus_good_clicks, [good_clicks](logic::GameAction& action) {
            // The listener answers by writing into the action's own payload, which the sender
            // reads back.
            action.data<logic::GameActionData_BonusGoodClicks>()->score = good_clicks;
        });
        gui::GameDesktop& desktop = field_level();
        complete(desktop);
        step();
        gui::GameDesktop::Impl_& d = impl(desktop);
        ASSERT_TRUE(d.m_results_recorded);
        ASSERT_EQ(d.m_bonus_rows.size(), good_clicks ? 2u : 1u);
        EXPECT_EQ(d.m_bonus_rows[0].value, 100) << "the level's prize";
        if (good_clicks) {
            EXPECT_EQ(d.m_bonus_rows[1].value, 30);
        }
        const auto results = session().results_manager().level_records(desktop.level_id(), 20);
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(d.m_results_place, 1);
        EXPECT_EQ(results[0]->score(), d.m_score_before_bonuses + 100 + good_clicks);
        EXPECT_EQ(m_finished, 1) << "the level-complete screen being off, the level goes at once";
        step();
        EXPECT_TRUE(m_screen->is_popped());
        // The second round needs a fresh desktop and fresh results. The calls stay balanced,
        // because gtest's own SetUp came before the first round and its TearDown follows the last
        // SetUp here.
        TearDown();
        SetUp();
    }
}

TEST_F(MissionEndTest, AListenerHoldsTheCompletionAfterTheResultsAndIsAskedEveryFrame) {
    start();
    int asked = 0;
    bool allow = false;
    // Both locals are captured by reference, so changing allow further down changes the answer
    // without a second listener.
    listen(logic::k_game_idle_request, [&](logic::GameAction& action) {
        ++asked;
        action.data<logic::GameActionData_Bool>()->value = allow;
    });
    gui::GameDesktop& desktop = field_level();
    complete(desktop);
    step();
    step();
    EXPECT_TRUE(impl(desktop).m_results_recorded);
    // Two steps, two questions: a refusal is not remembered, and the results recorded in the
    // meantime don't stop the asking.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(desktop.game().is_locked());
    EXPECT_FALSE(m_screen->is_popped());
    EXPECT_EQ(m_finished, 0);
    allow = true;
    step();
    // The step that gets the first yes both locks and calls the finish callback; the screen is
    // popped only by the step after it.
    EXPECT_TRUE(impl(desktop).m_locked_for_completion);
    EXPECT_EQ(m_finished, 1);
    step();
    EXPECT_TRUE(m_screen->is_popped());
}

// The level game completes such a level at once, in its first step.
TEST_F(MissionEndTest, TheDevelopersSwitchRecordsOnceAndHandsOverAtOnce) {
    start();
    // The switch must be on before the level is pushed, since the level is completed in its first
    // step.
    set_config("debug/@check_level_complete_ability", "true");
    int asked = 0;
    listen(logic::k_game_idle_request, [&](logic::GameAction&) { ++asked; });
    gui::GameDesktop& desktop = pushed_level(k_field_level_id);
    step();
    EXPECT_TRUE(impl(desktop).m_results_recorded);
    // Ten defaults and one new record make 11; a second filing would show as 12.
    EXPECT_EQ(session().results_manager().level_records(desktop.level_id(), 20).size(), 11u)
        << "the set-up's ten defaults and this one";
    EXPECT_EQ(asked, 0) << "nobody is asked";
    EXPECT_FALSE(impl(desktop).m_locked_for_completion);
    EXPECT_TRUE(m_screen->is_popped());
}

// The player removed while the level is played.
TEST_F(MissionEndTest, ACampaignLevelWithoutAPlayerCompletesWithoutItsRecord) {
    start();
    gui::GameDesktop& desktop = field_level();
    // The player goes only after field_level(), which still uses it to set the progress.
    session().reset_player();
    // Capturing starts before the completion, so the message is counted whether complete() or the
    // step logs it.
    zorva::testing::LogCapture log;
    complete(desktop);
    step();
    EXPECT_EQ(log.count("EXPECT: campaign_player"), 1u) << log.messages();
    // The flag tells that the recording stage is over, not that a record exists: the list below
    // still has its ten defaults.
    EXPECT_TRUE(impl(desktop).m_results_recorded);
    EXPECT_EQ(session().results_manager().level_records(desktop.level_id(), 20).size(), 10u)
        << "the set-up's defaults only";
    EXPECT_EQ(m_finished, 1);
    step();
    EXPECT_TRUE(m_screen->is_popped());
}

TEST_F(MissionEndTest, AFailureWaitsForTheLastGhostAndIsHandledOnce) {
    start();
    gui::GameDesktop& desktop = field_level();
    auto player = zorva::game::campaign_player_of(*session().player());
    ASSERT_TRUE(player);
    // Both values are set away from what the failure leaves behind, false and 0, so the checks at
    // the end can see the reset.
    player->set_carry_over(true);
    player->current_mode_record().a = 5;
    int failed = 0;
    desktop.set_on_level_failed([&] { ++failed; });
    auto ghost = make_ghost_renderer(desktop);
    impl(desktop).m_ghost_renderers.push_back(ghost);
    desktop.game().mission()->fail();
    step();
    EXPECT_EQ(failed, 0) << "a ghost still flies";
    // Dropping the test's own pointer is enough to end the wait; the list of ghosts is not
    // touched.
    ghost.reset();
    step();
    // A second step after the handling: were the failure handled again, the count would be 2.
    step();
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(player->carry_over());
    EXPECT_EQ(player->current_mode_record().a, 0);
    EXPECT_TRUE(impl(desktop).m_failure_handled);
}

// The overlay's lines for a frame rate of 1234 and a lowest of 12.
class OverlayTest : public gui_test::DesktopTest {
protected:
    // The demo names no "DebugFont"; the tests' own comes with the start-up group.
    void SetUp() override {
        DesktopTest::SetUp();
        add_start_up_resource("<Font path=\"data/fonts/dejavu_sans_16.txt\" id=\"DebugFont\"/>");
    }
    void TearDown() override {
        for (const char* key : {"debug/@draw_fps", "debug/@draw_stats", "debug/@debug_out"})
            set_config(key, "false");
        set_config("debug/@fps_out_pos", "0;0");
        DesktopTest::TearDown();
    }
    // Asks for the lines directly, without drawing, so texts and positions can be compared
    // exactly.
    std::vector<gui::GameDesktop::Impl_::OverlayLine> lines(gui::GameDesktop& desktop) {
        return Access::impl(desktop).overlay_lines_(font(), 1234.0f, 12.0f);
    }
    static Lumo::Font* font() { return zorva::lumo::skin().find_font("DebugFont"); }
};

TEST_F(OverlayTest, EachSwitchDrawsItsLinesWhereItsays) {
    start();
    gui::GameDesktop& desktop = pushed_level(k_field_level_id);
    EXPECT_TRUE(lines(desktop).empty()) << "every switch off";
    ASSERT_TRUE(font());

    set_config("debug/@draw_fps", "true");
    set_config("debug/@fps_out_pos", "40;50");
    auto drawn = lines(desktop);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].text, L"Fps:");
    EXPECT_EQ(drawn[1].text, L"1234");
    // The number is aligned to the right, ending where "Fps: 999" would end. Having four digits,
    // 1234 therefore starts left of the place where a three-digit number would, which the next
    // check confirms.
    EXPECT_EQ(drawn[1].x, 40 + font()->string_width(L"Fps: 999") - font()->string_width(L"1234"));
    EXPECT_LT(drawn[1].x, 40 + font()->string_width(L"Fps: "));
    EXPECT_EQ(drawn[3].text, L"12");
    EXPECT_EQ(drawn[3].y, 50 + font()->get_height());
    {
        zorva::testing::LogCapture log;
        // A position that can't be read falls back to 0;0 and is logged once for the call.
        set_config("debug/@fps_out_pos", "abc");
        drawn = lines(desktop);
        EXPECT_EQ(drawn[0].x, 0);
        EXPECT_EQ(drawn[0].y, 0);
        EXPECT_EQ(log.count("abc"), 1u) << log.messages();
    }
    // Each switch goes off before the next goes on, so the line counts belong to one group alone.
    set_config("debug/@draw_fps", "false");

    set_config("debug/@draw_stats", "true");
    drawn = lines(desktop);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, L"Lifes: " + std::to_wstring(desktop.game().lives_left()));
    EXPECT_EQ(drawn[0].x, 30);
    EXPECT_EQ(drawn[0].y, 100);
    EXPECT_EQ(drawn[1].text, L"Points: 0");
    EXPECT_EQ(drawn[1].y, 120);
    set_config("debug/@draw_stats", "false");

    // Two draws at one game time: the cursor's move over 0.01 s.
    set_config("debug/@debug_out", "true");
    // The message packs y into the high 16 bits and x into the low ones, so the cursor goes from
    // (100, 100) to (103, 104): 3 across and 4 down is a distance of 5, and 5 / 0.01 s gives 500.
    screens().translate(win::WM_MOUSEMOVE, 0, (100 << 16) | 100);
    // The result is not needed; this call leaves the first cursor position for the next one to
    // measure from.
    lines(desktop);
    screens().translate(win::WM_MOUSEMOVE, 0, (104 << 16) | 103);
    drawn = lines(desktop);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1].text, L"cursor instantaneous speed: 500");
    // The rows keep the 20 pixel spacing of the statistics at 100 and 120, though those are
    // switched off now.
    EXPECT_EQ(drawn[1].y, 140);
    EXPECT_EQ(drawn[2].text, L"bad_clicks.error = 0.00");
    EXPECT_EQ(drawn[2].y, 160);
}

} // namespace

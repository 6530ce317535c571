// The lock picking's event lessons on a real mini-game screen that owns them, the demo's gear
// chain: the screen's own manager hears the game actions through the session, shows the warning
// over the screen's control, holds the mini-game while it is up and records the lesson when the
// player closes it, by its button or by a click beside it after two seconds.
#include "gui/minigame/demo_mini_game_fixture.h"
#include "gui/tutor/tutor_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "gui/tutor/EmptyScreen.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "minigames/Gears/Gears.h"
#include "minigames/base/MiniGameBase.h"
#include "platform/sys/virtual_clock.h"
#include "platform/testing/ScriptedInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int k_type_gears = 0;
constexpr int k_depth_lesson = 38;
// The mini-games' rules lessons are 6 onwards by type.
constexpr int k_gears_rules_lesson = 6 + k_type_gears;

class TutorMiniGameTest : public mini_game_test::DemoMiniGameScreenTest {
protected:
    void SetUp() override {
        DemoMiniGameScreenTest::SetUp();
        add_to_common_skin(std::string(gui_test::k_tutor_common_skin) + gui_test::k_dark_overlay);
        add_first_to_texts(gui_test::k_tutor_texts);
        const std::filesystem::path sounds = program() / "data/sound/game";
        std::filesystem::copy_file(sounds / "fairy_appear.wav", sounds / "lesson.wav",
                                   std::filesystem::copy_options::overwrite_existing);
        m_tutor_on = true;
    }
    // The gears' own rules lesson, taught beforehand, stays out of the warnings' way.
    zorva::gears::Gears& pushed() {
        player()->set_lesson_shown(k_gears_rules_lesson);
        return DemoMiniGameScreenTest::pushed<zorva::gears::Gears>(k_type_gears, "gears_1");
    }
    void send_depth_warnings(int count) const {
        for (int i = 0; i < count; ++i) {
            zorva::game::logic::GameAction warning(zorva::game::logic::k_pick_lock_depth_warning);
            session().packet_sender().send_packet(warning);
        }
    }
    // The screen asks for a lesson once its game plays. Its clock and the tutor step on this
    // thread, so no other thread is waited for; the bound stops a lesson that never comes, which
    // the caller's assertion reports.
    void step_until_overlay() const {
        for (int i = 0; i < 200 && !overlay(); ++i)
            run_one_step();
    }
    zorva::game::gui::EmptyScreen* overlay() const {
        return dynamic_cast<zorva::game::gui::EmptyScreen*>(screens().top_screen());
    }
    std::shared_ptr<zorva::game::core::CampaignPlayer> player() const {
        return zorva::game::campaign_player_of(*session().player());
    }
    // The one tooltip of the shown overlay, through the lesson that handed it out.
    std::shared_ptr<zorva::game::gui::TutorTooltip> shown_tooltip() const {
        for (const auto& lesson : m_screen_of_game->tutor_manager().lessons())
            if (lesson->id() == k_depth_lesson && lesson->shown_tooltips().size() == 1)
                return lesson->shown_tooltips().front();
        return nullptr;
    }
};

TEST_F(TutorMiniGameTest, TheDepthWarningShowsOnceCentredOverTheScreenAndIsTaughtByItsButton) {
    start();
    zorva::gears::Gears& game = pushed();
    step();
    EXPECT_EQ(screens().top_screen(), m_screen_of_game.get()) << "nothing sent yet";
    send_depth_warnings(3);
    step_until_overlay();
    ASSERT_TRUE(overlay());
    const std::shared_ptr<zorva::game::gui::TutorTooltip> shown = shown_tooltip();
    ASSERT_TRUE(shown) << "one tooltip for three warnings";
    EXPECT_EQ(shown->text(), L"Not so deep!");
    const auto area = m_screen_of_game->control().dimensions();
    EXPECT_EQ(shown->position().x, (area.width - shown->dimensions().width) / 2);
    EXPECT_EQ(shown->position().y, (area.height - shown->dimensions().height) / 2);
    EXPECT_TRUE(game.is_locked());
    const float held_at = game.elapsed_time();
    for (int i = 0; i < 5; ++i)
        run_one_step();
    EXPECT_EQ(game.elapsed_time(), held_at) << "the overlay holds the mini-game's clock";

    shown->on_close_button();
    run_one_step();
    settle();
    EXPECT_EQ(screens().top_screen(), m_screen_of_game.get());
    EXPECT_FALSE(game.is_locked());
    EXPECT_TRUE(player()->lesson_shown(k_depth_lesson));
    send_depth_warnings(2);
    step_until_overlay();
    EXPECT_EQ(screens().top_screen(), m_screen_of_game.get()) << "taught: it keeps quiet";
}

TEST_F(TutorMiniGameTest, AClickBesideTheWarningAfterTwoSecondsClosesItAndTeachesIt) {
    start();
    pushed();
    send_depth_warnings(1);
    step_until_overlay();
    ASSERT_TRUE(overlay());
    const std::shared_ptr<zorva::game::gui::TutorTooltip> shown = shown_tooltip();
    ASSERT_TRUE(shown);
    win::testing::ScriptedInput input(m_app->m_hwnd);
    input.click(0, 3, 3);
    run_one_step();
    EXPECT_FALSE(shown->closed()) << "too early";
    win::headless::advance_virtual_time_ms(2500);
    input.click(0, 3, 3);
    run_one_step();
    settle();
    EXPECT_TRUE(shown->closed());
    EXPECT_EQ(screens().top_screen(), m_screen_of_game.get());
    EXPECT_TRUE(player()->lesson_shown(k_depth_lesson));
}

TEST_F(TutorMiniGameTest, APlayerTaughtTheWarningNeverSeesIt) {
    start();
    player()->set_lesson_shown(k_depth_lesson);
    pushed();
    send_depth_warnings(3);
    step_until_overlay();
    EXPECT_EQ(screens().top_screen(), m_screen_of_game.get());
}

} // namespace

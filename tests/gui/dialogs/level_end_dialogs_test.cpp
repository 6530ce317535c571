// The level-complete screen and the message dialog over a level: the top-rank line for the first
// ten places, the bonus table, the restart that waits for the desktop, one records screen per
// step, the completion that pushes the screen or hands over at once, the restart confirmed from
// it; the message's two-second guard, its ok button, its missing text and the modal over it.
#include "gui/dialogs/level_dialogs_fixture.h"
#include "gui/level/desktop_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/dialogs/ConfirmLevelRestartScreen.h"
#include "gui/dialogs/GameMessageScreen.h"
#include "gui/dialogs/LevelCompleteScreen.h"
#include "gui/level/interface/Interface.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/menus/LevelRecordsScreen.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/game/reactions/GameMessage.h"
#include "logic/tasks/Mission.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/TextSpot.h"
#include "lumo/spots/TextSpotProp.h"
#include "platform/sys/virtual_clock.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

class LevelEndDialogs : public gui_test::DesktopTest {
protected:
    void press(const zorva::lumo::Control& control) const {
        gui_test::click_on(screens(), control);
    }
    void key(int code) const { gui_test::press_key(screens(), code); }
    // The screen drawn into a picture of the screen's size.
    std::shared_ptr<Lumo::MemoryImage> drawn(gui::BasicScreen& screen) const {
        auto image = std::make_shared<Lumo::MemoryImage>();
        image->Create(1024, 768);
        image->clear();
        Lumo::Graphics g(image.get());
        // The texts take the context's colour.
        g.set_color(Lumo::Color(255, 255, 255, 255));
        screen.on_screen_control_draw(g);
        return image;
    }
    // Pixels drawn in the box.
    static int drawn_in(const Lumo::MemoryImage& image, int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += image.m_bits[static_cast<std::size_t>(y * image.get_width() + x)] != 0;
        return count;
    }
    // The top screen as the controller holds it; empty when it is not a T.
    template <class T>
    std::shared_ptr<T> top_as() const {
        for (const std::shared_ptr<gui::BasicScreen>& screen : controller().screens())
            if (screen.get() == screens().top_screen())
                return std::dynamic_pointer_cast<T>(screen);
        return nullptr;
    }
    // The level with a level id, on top, the current one of the Tester's progress.
    gui::GameDesktop& current_level() {
        start();
        zorva::game::current_campaign_player()->progress()->set_level_id_curr(
            zorva::BasicStrDup("0;0"));
        return pushed_level("0;0");
    }
    // The task-list panel's entries hold the completion until they have faded, and the
    // field's are never found: a listener heard after them lets it go.
    void complete(gui::GameDesktop& desktop) {
        listen(logic::k_game_idle_request, [](logic::GameAction& action) {
            if (auto allowed = action.data<logic::GameActionData_Bool>())
                allowed->value = true;
        });
        desktop.game().mission()->do_complete();
        step(); // the mission's end
    }
    template <class T>
    int count_in_stack() const {
        int count = 0;
        for (zorva::screens::Screen* screen : screens().screens_snapshot())
            count += dynamic_cast<T*>(screen) != nullptr;
        return count;
    }
};

TEST_F(LevelEndDialogs, TheTopRankLineNamesTheFirstTenPlacesOnly) {
    start();
    const zorva::BasicStrDup level("0;0");
    struct Case {
        int place;
        const wchar_t* line; // empty for none
    };
    for (const Case& c : {Case{1, L"Place 1 among the best!"},
                          Case{10, L"Place 10 among the best!"}, Case{11, L""}, Case{0, L""}}) {
        SCOPED_TRACE(c.place);
        gui::LevelCompleteScreen screen(screens(), level, {});
        screen.set_result(150, c.place);
        drawn(screen);
        EXPECT_EQ(screen.top_rank_spot().text(), c.line);
    }
}

TEST_F(LevelEndDialogs, TheBonusTableDrawsItsTitleAndOneLinePerRow) {
    start();
    gui::LevelCompleteScreen screen(screens(), zorva::BasicStrDup("0;0"), {});
    EXPECT_FALSE(screen.restart_button().visible()) << "until the desktop enables it";
    // The demo's table: the title's line at y 260, the rows from y 300 on, 30 apart.
    const std::shared_ptr<Lumo::MemoryImage> empty = drawn(screen);
    EXPECT_GT(drawn_in(*empty, 300, 240, 700, 265), 0) << "the title";
    EXPECT_EQ(drawn_in(*empty, 300, 280, 700, 340), 0) << "no row";
    screen.set_bonus_rows({{L"Level complete", 100}, {L"Good clicks", 30}});
    const std::shared_ptr<Lumo::MemoryImage> rows = drawn(screen);
    ASSERT_TRUE(
        gui_test::write_look_picture("level_complete_rows.png", rows->m_bits.get(), 1024, 768));
    EXPECT_GT(drawn_in(*rows, 320, 280, 500, 305), 0) << "the first row's text";
    EXPECT_GT(drawn_in(*rows, 600, 280, 700, 305), 0) << "the first row's value";
    EXPECT_GT(drawn_in(*rows, 320, 310, 500, 335), 0) << "the second row, 30 lower";
}

TEST_F(LevelEndDialogs, RecordsPressedTwiceInOneStepOpenOneRecordsScreen) {
    start();
    auto screen =
        std::make_shared<gui::LevelCompleteScreen>(screens(), zorva::BasicStrDup("0;0"), [] {});
    controller().push_modal_screen(screen);
    step();
    press(screen->records_button());
    press(screen->records_button());
    step();
    EXPECT_EQ(count_in_stack<gui::LevelRecordsScreen>(), 1);
    EXPECT_TRUE(dynamic_cast<gui::LevelRecordsScreen*>(screens().top_screen()));
    controller().pop_screen();
    controller().pop_screen();
    step();
}

TEST_F(LevelEndDialogs, ACompletedLevelShowsItsScreenWithTheRowsTheScoresAndThePlace) {
    gui::GameDesktop& desktop = current_level();
    EXPECT_TRUE(gui::level_complete_screen_enabled());
    int finished = 0;
    desktop.set_on_level_finished([&] { ++finished; });
    complete(desktop);
    step();
    const auto complete = top_as<gui::LevelCompleteScreen>();
    ASSERT_TRUE(complete);
    EXPECT_EQ(finished, 0);
    ASSERT_EQ(complete->bonus_rows().size(), 1u);
    EXPECT_EQ(complete->bonus_rows()[0].value, 100);
    EXPECT_EQ(complete->level_score(), 0);
    EXPECT_EQ(complete->total_score(), 100);
    EXPECT_EQ(complete->place(), 1);
    EXPECT_TRUE(complete->restart_button().visible());
    press(complete->continue_button());
    step();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(complete->is_popped());
    EXPECT_TRUE(m_screen->is_popped());
}

TEST_F(LevelEndDialogs, WithTheScreenSwitchedOffACompletedLevelHandsOverAtOnce) {
    // A second "game" node after the screen's, both under the common skin's "menu".
    set_common_skin("", gui_test::k_no_level_complete_screen);
    start();
    EXPECT_FALSE(gui::level_complete_screen_enabled());
    gui::GameDesktop& desktop = pushed_level("0;0");
    int finished = 0;
    desktop.set_on_level_finished([&] { ++finished; });
    complete(desktop);
    step();
    EXPECT_EQ(count_in_stack<gui::LevelCompleteScreen>(), 0);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(m_screen->is_popped());
}

TEST_F(LevelEndDialogs, ARestartConfirmedFromTheCompleteScreenStartsTheLevelAnew) {
    gui::GameDesktop& desktop = current_level();
    complete(desktop);
    step();
    const auto complete = top_as<gui::LevelCompleteScreen>();
    ASSERT_TRUE(complete);
    press(complete->restart_button());
    step();
    const auto confirmation = top_as<gui::ConfirmLevelRestartScreen>();
    ASSERT_TRUE(confirmation);
    press(confirmation->ok_button());
    step();
    EXPECT_TRUE(confirmation->is_popped());
    EXPECT_TRUE(complete->is_popped());
    EXPECT_FALSE(m_screen->is_popped()) << "the level comes again on its own screen";
    EXPECT_TRUE(dynamic_cast<gui::CommonLoadingScreen*>(screens().top_screen()));
}

TEST_F(LevelEndDialogs, AMessageClosesByKeyOnlyAfterTwoSecondsAndByItsButtonAtOnce) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    logic::GameMessage message;
    message.text_skin_path = "menu/tests/message";
    const auto open = [&] {
        auto shown = gui::create_game_message_screen(screens(), message, desktop);
        controller().push_modal_screen(shown);
        step();
        EXPECT_EQ(screens().top_screen(), shown.get());
        return shown;
    };

    auto guarded = open();
    EXPECT_EQ(guarded->text_spot().spot().text(), L"!!!ADD_TEXT!!!");
    EXPECT_EQ(zorva::lumo::skin().text("menu/tests/message"), L"!!!ADD_TEXT!!!")
        << "written into the language texts";
    key(32);
    win::headless::advance_virtual_time_ms(1900);
    key(32);
    step();
    EXPECT_FALSE(guarded->is_popped()) << "within the guard";
    win::headless::advance_virtual_time_ms(200);
    key(32);
    EXPECT_TRUE(guarded->closing());
    step(); // the pop is asked
    step();
    EXPECT_TRUE(guarded->is_popped());

    // Under another modal neither the key nor the button closes it; on top the button does at
    // once.
    auto covered = open();
    auto cover = gui::create_confirm_level_restart_screen(screens(), desktop);
    controller().push_modal_screen(cover);
    step();
    win::headless::advance_virtual_time_ms(3000);
    covered->request_close();
    covered->request_close_after_guard();
    EXPECT_FALSE(covered->closing());
    controller().pop_screen();
    step();
    ASSERT_EQ(screens().top_screen(), covered.get());
    press(covered->button(0));
    EXPECT_TRUE(covered->closing()) << "no guard for the button";
    step();
    step();
    EXPECT_TRUE(covered->is_popped());
}

} // namespace

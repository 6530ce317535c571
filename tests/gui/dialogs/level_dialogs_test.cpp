// The in-level dialogs built with the level screen: the any-key control, the pause screen with
// the application's pause flag, and the mission-failed notice with its restart answer.
#include "gui/screens/screens_fixture.h"

#include "gui/app/GameApp.h"
#include "gui/dialogs/DummyAnyKeyScreenControl.h"
#include "gui/dialogs/GamePauseScreen.h"
#include "gui/dialogs/MissionFailedScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/input/events.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using gui_test::ScreensTest;

// Feeds mouse and key messages to the screen system, so that the stack decides which dialog gets
// them, and reads the result from callbacks, the top screen and the application's sleep flag.
// dialog_point packs a position as mouse messages carry it, y in the high and x in the low 16
// bits. Screens pushed or popped through the controller change the stack at the next step, so the
// tests step before they look at it.
std::int32_t dialog_point(int x, int y) {
    return static_cast<std::int32_t>((y << 16) | (x & 0xFFFF));
}

class LevelDialogs : public ScreensTest {
protected:
    // The move comes first so that the pointer is already over the target when the button goes
    // down.
    void click(int x, int y) const {
        screens().translate(win::WM_MOUSEMOVE, 0, dialog_point(x, y));
        screens().translate(win::WM_LBUTTONDOWN, 1, dialog_point(x, y));
        screens().translate(win::WM_LBUTTONUP, 0, dialog_point(x, y));
    }
    void key(int code) const {
        screens().translate(win::WM_KEYDOWN, static_cast<win::WPARAM>(code), 0);
        screens().translate(win::WM_KEYUP, static_cast<win::WPARAM>(code), 0);
    }
};

TEST_F(LevelDialogs, TheAnyKeyControlGoesOnForTheSpaceBarAndAClickOnly) {
    at_main_menu();
    auto screen = noted("covered");
    screen->control().set_dimensions({1024, 768});
    gui::DummyAnyKeyScreenControl any_key(&screen->control());
    any_key.set_position({0, 0});
    // Covers the whole screen, so the click at (500, 400) falls inside it.
    any_key.set_dimensions({1024, 768});
    int went_on = 0;
    any_key.set_handler([&] { ++went_on; });
    controller().push_screen(screen);
    step();
    struct Case {
        const char* what;
        int code; // 0: a click
        int went_on;
    };
    for (const Case& c : {Case{"space", 32, 1}, Case{"a letter", 'A', 0}, Case{"enter", 13, 0},
                          Case{"a click", 0, 1}}) {
        SCOPED_TRACE(c.what);
        // Counted anew for each case, so that one case's call cannot pass for another's.
        went_on = 0;
        if (c.code)
            key(c.code);
        else
            click(500, 400);
        EXPECT_EQ(went_on, c.went_on);
    }
    // Other keys are taken part in, not captured.
    zorva::lumo::KeyPressEvent letter(screens().input(), 'A', false);
    EXPECT_TRUE(any_key.accepts(letter));
    EXPECT_FALSE(any_key.handle(letter));
    gui::DummyAnyKeyScreenControl silent(nullptr);
    zorva::lumo::KeyPressEvent space(screens().input(), 32, false);
    EXPECT_TRUE(silent.handle(space)) << "captured without a handler";
    controller().pop_screen();
    step();
}

TEST_F(LevelDialogs, ThePauseSleepsAfterItsShowEffectAndClosesAtTheStepAfterAKey) {
    zorva::game::GameApp& app = at_main_menu();
    std::shared_ptr<gui::GamePauseScreen> pause = gui::create_game_pause_screen(screens());
    int closed = 0;
    pause->set_on_close([&] { ++closed; });
    controller().push_modal_screen(pause);
    step();
    ASSERT_EQ(screens().top_screen(), pause.get());
    EXPECT_EQ(app.sleep(), 0) << "not before the show effect has ended";
    // Stands in for the end of the effect, which is what sets the sleep flag.
    pause->on_show_effect_finished();
    EXPECT_EQ(app.sleep(), 1);

    // Under another modal screen neither key nor click closes it.
    auto cover = noted("cover");
    controller().push_modal_screen(cover);
    step();
    // Goes to the cover, which is on top. The step after it would carry out a close wrongly asked
    // of the pause.
    key(32);
    step();
    controller().pop_screen();
    step();
    ASSERT_EQ(screens().top_screen(), pause.get());
    EXPECT_FALSE(pause->closing());
    EXPECT_EQ(app.sleep(), 0) << "cleared by the deactivation under the cover";
    // Coming back on top has not set the flag again, so the end of the effect is signalled once
    // more before the closing key.
    pause->on_show_effect_finished();

    key(32);
    EXPECT_TRUE(pause->closing());
    EXPECT_EQ(closed, 0) << "the close waits for the next step";
    // The closing takes two steps: this one runs the callback, and after the next the screen is
    // off the stack.
    step();
    EXPECT_EQ(closed, 1);
    step();
    EXPECT_NE(screens().top_screen(), pause.get());
    EXPECT_EQ(app.sleep(), 0);
    EXPECT_TRUE(pause->is_popped());
}

TEST_F(LevelDialogs, TheMissionFailedRestartAnswersZeroAndLeavesTheClosingToItsReceiver) {
    at_main_menu();
    std::shared_ptr<gui::MissionFailedScreen> failed = gui::create_mission_failed_screen(screens());
    EXPECT_EQ(failed->restart_button().skin_path(), "menu/mission-failed/restart");
    controller().push_modal_screen(failed);
    step();
    const auto at = failed->restart_button().screen_position();
    const auto size = failed->restart_button().dimensions();
    // No callback is set yet, so this click must neither fail nor close the notice.
    click(at.x + size.width / 2, at.y + size.height / 2);
    step();
    EXPECT_EQ(screens().top_screen(), failed.get()) << "no callback: the click does nothing";

    std::vector<int> answers;
    failed->set_callback([&](gui::MissionFailedScreen::ButtonId id) { answers.push_back(id); });
    // The notice has not moved, so the position worked out above still hits the button.
    click(at.x + size.width / 2, at.y + size.height / 2);
    step();
    EXPECT_EQ(answers, std::vector<int>{gui::MissionFailedScreen::restart});
    // Pins the number itself, since receivers may take the answer as a plain int, as the vector
    // here does.
    EXPECT_EQ(gui::MissionFailedScreen::restart, 0);
    EXPECT_EQ(screens().top_screen(), failed.get()) << "the dialog does not close itself";
    // The test plays the receiver's part and closes the notice.
    controller().pop_screen();
    step();
}

} // namespace

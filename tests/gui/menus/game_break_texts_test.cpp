// The demo's texts of the game-break dialog: the campaign map and the trophy room open the same
// dialog as a level does, so its exit names no level.
#include "gui/app/game_app_fixture.h"

#include "gui/menus/GameBreakScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "lumo/controls/ImageTextPushButton.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gui_test::GameAppTest;

TEST_F(GameAppTest, TheGameBreakDialogSaysLeaveWhereverItOpens) {
    zorva::game::GameApp& app = started();
    gui_test::run_to_main_menu(app);
    zorva::game::gui::GameBreakScreen dialog(*app.game_screen_system());
    EXPECT_EQ(dialog.continue_button().text(), L"Continue");
    EXPECT_EQ(dialog.options_button().text(), L"Options");
    EXPECT_EQ(dialog.exit_button().text(), L"Leave");
}

} // namespace

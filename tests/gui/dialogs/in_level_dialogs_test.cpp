// The in-level dialogs over a running level: the confirmations and what each answer does, the
// tip purchase against the player's coins, the shuffle notice, the mission-failed restart.
#include "gui/dialogs/level_dialogs_fixture.h"
#include "gui/level/desktop_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "gui/dialogs/ConfirmLevelRestartScreen.h"
#include "gui/dialogs/ConfirmTakeObjScreen.h"
#include "gui/dialogs/JumbleNeedShuffleScreen.h"
#include "gui/dialogs/MissionFailedScreen.h"
#include "gui/dialogs/TipBuyScreen.h"
#include "gui/level/interface/Interface.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/spots/TextSpot.h"
#include "lumo/spots/TextSpotProp.h"
#include "platform/win32/window.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

// Runs the dialogs over a real level and checks their effects from outside: the top screen, the
// coins in the player's progress, the tip's readiness and the answers sent as actions. A test
// first calls level_with_coins, which starts the game, pushes the level and begins listening; open
// then puts a dialog on top, and press clicks a control through the screen system. Pushes and pops
// take effect in step, so a step stands between an input and the check of the stack.
class InLevelDialogs : public gui_test::DesktopTest {
protected:
    // A level with a level id, on top, for the Tester with the given coins.
    gui::GameDesktop& level_with_coins(std::int32_t coins) {
        start();
        gui::GameDesktop& desktop = pushed_level("0;0");
        // Counter 0 holds the coins. The amount is added, not set, so the sums in the tests count
        // on a progress that starts at 0.
        progress().add_counter(0, coins);
        note_answers();
        return desktop;
    }
    zorva::game::core::CampaignProgressBase& progress() const {
        return *zorva::game::current_campaign_player()->progress();
    }
    // The answers of the take confirmation, in order.
    void note_answers() {
        listen(logic::k_confirm_take_answer, [this](logic::GameAction& action) {
            // An action without a Bool payload is passed over and leaves no entry.
            if (auto answer = action.data<logic::GameActionData_Bool>())
                m_answers.push_back(answer->value);
        });
    }
    void press(const zorva::lumo::Control& control) const {
        gui_test::click_on(screens(), control);
    }
    // Pushed over the level and shown.
    void open(const std::shared_ptr<gui::BasicScreen>& dialog) {
        controller().push_modal_screen(dialog);
        step();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(screens().top_screen(), dialog.get());
    }

    std::vector<bool> m_answers;
};

TEST_F(InLevelDialogs, EveryAnswerPopsAndDoesWhatItSays) {
    gui::GameDesktop& desktop = level_with_coins(0);
    // Kept to compare with: after each case the same level screen must be on top again.
    zorva::screens::Screen* level = screens().top_screen();
    struct Case {
        const char* what;
        // Opens the dialog and presses; answers the callbacks noted.
        std::function<void(int& callbacks)> run;
        int callbacks;
        // The expected take answers, in order; empty for dialogs that send none.
        std::vector<bool> answers;
    };
    const std::vector<Case> cases{
        {"restart cancel",
         [&](int& callbacks) {
             auto dialog = gui::create_confirm_level_restart_screen(screens(), desktop);
             dialog->set_callback([&] { ++callbacks; });
             open(dialog);
             press(dialog->cancel_button());
         },
         0,
         {}},
        {"take ok",
         [&](int&) {
             auto dialog = gui::create_confirm_take_obj_screen(screens(), nullptr);
             open(dialog);
             press(dialog->ok_button());
         },
         0,
         {true}},
        {"take cancel, twice in one step",
         [&](int&) {
             auto dialog = gui::create_confirm_take_obj_screen(screens(), nullptr);
             open(dialog);
             press(dialog->cancel_button());
             // No step has run since the first press, so the dialog is still on the stack and gets
             // this click too. It must not send a second false.
             press(dialog->cancel_button());
         },
         0,
         {false}},
        {"shuffle ok",
         [&](int& callbacks) {
             auto dialog = gui::create_jumble_need_shuffle_screen(screens());
             // A plain pointer, since a shared one held in the dialog's own callback would keep
             // the dialog alive for good. Inside the callback either the dialog has left the top
             // or a command is waiting in the queue.
             dialog->set_callback([&, shown = dialog.get()] {
                 EXPECT_TRUE(screens().top_screen() != shown || !screens().commands_empty())
                     << "the pop is asked before the answer runs";
                 ++callbacks;
             });
             open(dialog);
             press(dialog->ok_button());
         },
         1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int callbacks = 0;
        m_answers.clear();
        c.run(callbacks);
        // Carries out the pop that the press asked for.
        step();
        EXPECT_EQ(screens().top_screen(), level) << "the dialog is gone";
        EXPECT_EQ(callbacks, c.callbacks);
        EXPECT_EQ(m_answers, c.answers);
    }

    // The mission-failed notice answers its restart with 0 and leaves the closing to its owner.
    auto failed = gui::create_mission_failed_screen(screens());
    std::vector<int> failed_answers;
    failed->set_callback(
        [&](gui::MissionFailedScreen::ButtonId id) { failed_answers.push_back(id); });
    open(failed);
    press(failed->restart_button());
    EXPECT_EQ(failed_answers, std::vector<int>{0});
    // The press has not popped the notice, so the test does it in the owner's place.
    controller().pop_screen();
    step();
}

TEST_F(InLevelDialogs, AHintIsBoughtOnlyWithTheCoinsCountedAtThePress) {
    set_common_skin("<tips><buy cost0=\"5\"/></tips>");
    gui::GameDesktop& desktop = level_with_coins(5);
    logic::Game& game = desktop.game();
    // Takes the readiness away first, so that a ready tip further down can come only from the
    // purchase.
    game.add_tip_progress(-1.0f);
    ASSERT_FALSE(game.tip_ready());
    zorva::screens::Screen* level = screens().top_screen();
    auto player = zorva::game::current_campaign_player();

    // Coins equal to the price: bought.
    auto affordable = gui::create_tip_buy_screen(screens(), game, player);
    EXPECT_TRUE(affordable->ok_button().enabled());
    open(affordable);
    press(affordable->ok_button());
    step();
    // 5 coins less the price of 5 leave 0.
    EXPECT_EQ(progress().counter(0), 0);
    EXPECT_TRUE(game.tip_ready());
    EXPECT_EQ(screens().top_screen(), level);

    // One coin short: the button is off, and Enter buys nothing either.
    game.add_tip_progress(-1.0f);
    // The purchase left 0, so this makes 4 against a price of 5.
    progress().add_counter(0, 4);
    auto short_one = gui::create_tip_buy_screen(screens(), game, player);
    EXPECT_FALSE(short_one->ok_button().enabled());
    open(short_one);
    // Called directly, this does not pass through the disabled button, so the dialog itself has to
    // refuse. It still closes, with the 4 coins untouched.
    short_one->on_forward();
    step();
    EXPECT_EQ(progress().counter(0), 4);
    EXPECT_FALSE(game.tip_ready());
    EXPECT_EQ(screens().top_screen(), level);

    // Coins spent while the dialog is open leave the button on; the press counts them again.
    progress().add_counter(0, 1);
    auto spent_meanwhile = gui::create_tip_buy_screen(screens(), game, player);
    ASSERT_TRUE(spent_meanwhile->ok_button().enabled());
    open(spent_meanwhile);
    // 5 less 3 leave 2 behind the open dialog. The button keeps its state from the building, so
    // the press reaches the purchase and is turned down there, with the 2 coins kept.
    progress().subtract_counter(0, 3);
    press(spent_meanwhile->ok_button());
    step();
    EXPECT_EQ(progress().counter(0), 2);
    EXPECT_FALSE(game.tip_ready());
    EXPECT_EQ(screens().top_screen(), level);
}

TEST_F(InLevelDialogs, TheTextNamesThePriceAndANegativePriceIsRefused) {
    set_common_skin("<tips><buy cost0=\"-5\"/></tips>");
    gui::GameDesktop& desktop = level_with_coins(10);
    logic::Game& game = desktop.game();
    game.add_tip_progress(-1.0f);
    auto dialog =
        gui::create_tip_buy_screen(screens(), game, zorva::game::current_campaign_player());
    // The text shows the price as configured, minus sign included; the refusal comes only with the
    // attempt to buy.
    EXPECT_NE(dialog->text_spot().spot().text().find(L"for -5 coins"), std::wstring::npos);
    zorva::testing::LogCapture log;
    open(dialog);
    dialog->on_forward();
    step();
    // Taking away -5 would raise 10 to 15, so the unchanged 10 shows that the price is checked
    // before the coins are touched.
    EXPECT_EQ(progress().counter(0), 10) << "no coins added";
    EXPECT_FALSE(game.tip_ready());
    // The refusal is logged once, and the dialog closes all the same.
    EXPECT_EQ(log.count("EXPECT: cost >= 0"), 1u);
    EXPECT_NE(screens().top_screen(), dialog.get());
}

TEST_F(InLevelDialogs, APressOnTheChargingTipButtonOffersTheHintForSale) {
    // "tip_buy" is an attribute of "menu/game" itself: the fixture's node is opened again.
    set_common_skin("</game><game tip_buy=\"true\"><tips><buy cost0=\"5\"/></tips>");
    gui::GameDesktop& desktop = level_with_coins(5);
    ASSERT_TRUE(desktop.interface() && desktop.interface()->tip_button());
    int used = 0;
    // Replaces the level's own handler with a counter, so that a press taken as use of the tip
    // would show up here.
    Access::impl(desktop).m_on_use_hint = [&](const auto&) { ++used; };
    // A hundredth below full is already enough for the button to count as charging, and the press
    // then opens the sale.
    desktop.game().add_tip_progress(-0.01f);
    press(static_cast<zorva::lumo::ImageTextPushButton&>(*desktop.interface()->tip_button()));
    step();
    EXPECT_TRUE(dynamic_cast<gui::TipBuyScreen*>(screens().top_screen()));
    EXPECT_EQ(used, 0) << "the tip is not used";
    // The offer is left unanswered, so the test takes it off the stack itself.
    controller().pop_screen();
    step();
}

} // namespace

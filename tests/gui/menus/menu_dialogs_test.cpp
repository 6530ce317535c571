// The menus' dialogs over the demo at its main menu: the three-button dialogs report their
// buttons and stay open for their receiver, the two confirmations pop themselves before they
// answer; the window's close question, the cursor it shows, and the results it guards.
#include "gui/menus/menus_fixture.h"
#include "zorva/log_capture.h"

#include "Core/cursors/CursorManager.h"
#include "Core/results/PlayResults.h"
#include "Core/results/ResultEntry.h"
#include "Core/results/ResultsManager.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/GameApp.h"
#include "gui/menus/ConfirmCloseGameScreen.h"
#include "gui/menus/ConfirmRemoveResultsScreen.h"
#include "gui/menus/GameBreakScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/spots/StringSpot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;

// The buttons of the three dialogs at places of their own, each dialog over the whole window;
// the results confirmation's are the menus' fixture's.
const char k_dialog_places[] = R"(
  <select-gamemode dimensions="1024; 768" position="0; 0">
    <campaign position="100; 100"/><single position="300; 100"/><back position="500; 100"/>
  </select-gamemode>
  <continue-saved-game dimensions="1024; 768" position="0; 0">
    <cancel position="100; 100"/><load-saved-game position="300; 100"/>
    <start-new-game position="500; 100"/>
  </continue-saved-game>
)";
// The score is red and the stage green, so a test can tell from the colour which line took which
// entry of the skin. Both borrow a font the skin has for another dialog.
const char k_dialog_looks[] = R"(
  <select-gamemode>
    <campaign type="default" text_path="ok"/><single type="default" text_path="ok"/>
    <back type="default" text_path="cancel"/>
  </select-gamemode>
  <continue-saved-game>
    <score color="250; 0; 0"><font id="menu/confirm-close-game/title/font"/></score>
    <game-stage color="0; 250; 0"><font id="menu/confirm-close-game/title/font"/></game-stage>
    <cancel type="default" text_path="cancel"/><load-saved-game type="default" text_path="ok"/>
    <start-new-game type="default" text_path="ok"/>
  </continue-saved-game>
)";

// Starts the app with the dialogs laid out by the constants above, so each test begins with the
// main menu on top and pushes the dialog it needs.
class MenuDialogsTest : public gui_test::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // Places and looks are added before start(), so that the dialogs built later find them.
        // The two lists belong together: each button needs an entry in both.
        add_to_properties(std::string(k_dialog_places) + gui_test::k_confirm_remove_results_places);
        add_to_skin(std::string(k_dialog_looks) + gui_test::k_confirm_remove_results_looks);
        start();
    }
    // Gives a raw pointer, null when the top screen is no BasicScreen. The tests compare it with a
    // dialog they hold themselves, which keeps the address valid.
    gui::BasicScreen* top() const {
        return dynamic_cast<gui::BasicScreen*>(screens().top_screen());
    }
};

// Runs each dialog through five inputs, the three buttons and the two keys, each time on a newly
// opened dialog. The key handlers are called directly and the buttons clicked.
TEST_F(MenuDialogsTest, TheThreeButtonDialogsReportTheirButtonsAndStayOpen) {
    // What a dialog answers to one input: the value reported (-1: none); the dialog stays on top
    // in every case, for its receiver pops it.
    enum Input { first, second, third, enter, escape };
    struct Case {
        const char* what;
        std::function<std::shared_ptr<gui::BasicScreen>(std::vector<int>&)> open;
        std::function<const zorva::lumo::Control&(gui::BasicScreen&, Input)> button;
        // Indexed by Input, so the order of the values has to follow the enum.
        std::vector<int> answers; // first, second, third, Enter, Escape
    };
    // Generic because each dialog has its own type of button id; the cast to int lets one table
    // hold them all. The callback keeps a reference to `heard`, which therefore has to live as
    // long as the dialog can answer.
    const auto connect = [](auto& dialog, std::vector<int>& heard) {
        dialog->set_callback([&heard](auto id) { heard.push_back(static_cast<int>(id)); });
    };
    // Enter reports nothing in all three. Escape differs: nothing for the game mode, 0 for the
    // saved game, the same as its cancel button, and 1 for the game break, the same as continue.
    const Case cases[] = {
        {"game mode",
         [&](std::vector<int>& heard) {
             auto d = opened<gui::SelectGameModeScreen>();
             connect(d, heard);
             return d;
         },
         [](gui::BasicScreen& s, Input i) -> const zorva::lumo::Control& {
             auto& d = dynamic_cast<gui::SelectGameModeScreen&>(s);
             return i == first    ? d.campaign_button()
                    : i == second ? d.single_button()
                                  : d.back_button();
         },
         {0, 1, 2, -1, -1}},
        {"saved game",
         [&](std::vector<int>& heard) {
             auto d = opened<gui::ContinueSavedGameScreen>();
             connect(d, heard);
             return d;
         },
         [](gui::BasicScreen& s, Input i) -> const zorva::lumo::Control& {
             auto& d = dynamic_cast<gui::ContinueSavedGameScreen&>(s);
             return i == first    ? d.cancel_button()
                    : i == second ? d.load_button()
                                  : d.new_game_button();
         },
         {0, 1, 2, -1, 0}},
        {"game break",
         [&](std::vector<int>& heard) {
             auto d = opened<gui::GameBreakScreen>();
             connect(d, heard);
             return d;
         },
         [](gui::BasicScreen& s, Input i) -> const zorva::lumo::Control& {
             auto& d = dynamic_cast<gui::GameBreakScreen&>(s);
             return i == first    ? d.exit_button()
                    : i == second ? d.continue_button()
                                  : d.options_button();
         },
         {0, 1, 2, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog and a new list for each input, so an answer can't come from the input
        // before.
        for (int input = first; input <= escape; ++input) {
            SCOPED_TRACE(input);
            std::vector<int> heard;
            const std::shared_ptr<gui::BasicScreen> dialog = c.open(heard);
            ASSERT_EQ(top(), dialog.get());
            if (input == enter)
                dialog->on_forward();
            else if (input == escape)
                dialog->on_back();
            else
                click_on(c.button(*dialog, static_cast<Input>(input)));
            settle();
            // A value of -1 becomes an empty list and anything else a list of one. Escape in the
            // saved game reads answers[4], which is 0, and expects {0}. Comparing whole lists also
            // catches an answer given twice.
            const int expected = c.answers[static_cast<std::size_t>(input)];
            EXPECT_EQ(heard, expected < 0 ? std::vector<int>{} : std::vector<int>{expected});
            EXPECT_EQ(top(), dialog.get());
            // The test takes the receiver's part and closes the dialog, which would otherwise stay
            // under the next one.
            gui::pop_screen();
            settle();
        }
    }
}

// Nothing sets a callback here, so each input reaches a dialog that has nobody to tell. It has to
// take the input without a failure and stay on top.
TEST_F(MenuDialogsTest, ADialogWithoutACallbackIgnoresItsButtons) {
    const auto dialogs =
        std::vector<std::shared_ptr<gui::BasicScreen>>{opened<gui::GameBreakScreen>()};
    auto* game_break = dynamic_cast<gui::GameBreakScreen*>(dialogs.front().get());
    // The casts to the base class give the braced list a single element type, which the loop
    // needs.
    for (const zorva::lumo::Control* button :
         {static_cast<const zorva::lumo::Control*>(&game_break->exit_button()),
          static_cast<const zorva::lumo::Control*>(&game_break->continue_button())}) {
        click_on(*button);
        settle();
        EXPECT_EQ(top(), game_break);
    }
    game_break->on_back();
    settle();
    EXPECT_EQ(top(), game_break);
    // Opened over the game break, which stays on the stack. Its Escape would report cancel if
    // there were a receiver, so this path is tried without one as well.
    auto saved = opened<gui::ContinueSavedGameScreen>();
    saved->on_back();
    click_on(saved->load_button());
    settle();
    EXPECT_EQ(top(), saved.get());
}

// Checks the look on the lines themselves first, then counts red pixels in two drawings, one
// before and one after the score gets its text.
TEST_F(MenuDialogsTest, TheSavedGameLinesTakeTheSkinsLookButDrawNothingWithoutAText) {
    const auto dialog = opened<gui::ContinueSavedGameScreen>();
    EXPECT_NE(dialog->score_line().font(), nullptr);
    EXPECT_NE(dialog->stage_line().font(), nullptr);
    EXPECT_EQ(dialog->score_line().color(), Lumo::Color(250, 0, 0));
    EXPECT_EQ(dialog->stage_line().color(), Lumo::Color(0, 250, 0));
    // The pixels of the skin's score colour (250, 0, 0) in the dialog's drawing.
    const auto score_pixels = [&](const char* picture) {
        Lumo::MemoryImage frame;
        frame.Create(1024, 768);
        frame.clear();
        Lumo::Graphics g(&frame);
        dialog->on_screen_control_draw(g);
        EXPECT_TRUE(gui_test::write_look_picture(picture, frame.GetBits(), 1024, 768));
        int count = 0;
        for (int i = 0; i < 1024 * 768; ++i) {
            const std::uint32_t p = frame.GetBits()[i];
            // Red above 200 with green and blue below 60 takes (250, 0, 0) and leaves out white,
            // whose green is too high. Blended edge pixels with less red, say 128, aren't counted
            // either.
            count += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
        }
        return count;
    };
    // Also shows that nothing else in the dialog has this red, so the pixels found further down
    // belong to the score line.
    EXPECT_EQ(score_pixels("continue_saved_game_lines_empty.png"), 0);
    // Given a text and a place, the line shows it in the skin's font and colour.
    dialog->score_line().set_text(L"8888");
    dialog->score_line().set_rect({100, 300, 400, 340});
    // A lower limit and not an exact number, for the count depends on the shapes of the font's
    // digits.
    EXPECT_GT(score_pixels("continue_saved_game_score_shown.png"), 20);
}

// Unlike the three-button dialogs, these close without help: the test never pops them, yet the
// menu has to be on top again after each row.
TEST_F(MenuDialogsTest, TheConfirmationsPopThemselvesBeforeTheyAnswer) {
    struct Case {
        const char* what;
        bool remove_results;
        bool ok; // else cancel
        // Cancelling the results dialog closes it without calling anybody, hence two zeros, while
        // the quit dialog has a callback for its cancel too.
        int answers, cancels;
    } const cases[] = {
        {"quit, ok", false, true, 1, 0},
        {"quit, cancel", false, false, 0, 1},
        {"results, ok", true, true, 1, 0},
        {"results, cancel", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Noted before the push, as the screen that has to be on top again at the end of the
        // round.
        gui::BasicScreen* menu = top();
        int answers = 0, cancels = 0;
        bool still_on_stack = false;
        std::shared_ptr<gui::BasicScreen> dialog;
        const zorva::lumo::Control* button = nullptr;
        if (c.remove_results) {
            auto d = std::make_shared<gui::ConfirmRemoveResultsScreen>(screens());
            // The callback takes the raw pointer by value. `d` ends with this block, so a
            // reference to it would dangle when the button is clicked, and a shared pointer stored
            // in the dialog's own callback would keep the dialog alive for good.
            d->set_callback([&, raw = d.get()] {
                ++answers;
                // The pop is queued: the dialog is still there when the receiver runs.
                still_on_stack = screens().contains(raw);
            });
            button = c.ok ? static_cast<const zorva::lumo::Control*>(&d->ok_button())
                          : static_cast<const zorva::lumo::Control*>(&d->cancel_button());
            dialog = d;
        } else {
            auto d = std::make_shared<gui::ConfirmCloseGameScreen>(screens());
            d->set_answer_callback([&, raw = d.get()] {
                ++answers;
                still_on_stack = screens().contains(raw);
            });
            d->set_cancel_callback([&, raw = d.get()] {
                ++cancels;
                still_on_stack = screens().contains(raw);
            });
            button = c.ok ? static_cast<const zorva::lumo::Control*>(&d->ok_button())
                          : static_cast<const zorva::lumo::Control*>(&d->cancel_button());
            dialog = d;
        }
        gui::push_modal_screen(dialog);
        settle();
        ASSERT_EQ(top(), dialog.get());
        // Begun once the dialog is open, so the log holds what the click causes and not what the
        // opening wrote.
        zorva::testing::LogCapture log;
        click_on(*button);
        settle();
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(cancels, c.cancels);
        // Where no callback is due, as for "results, cancel", nothing sets the flag and it has to
        // stay false.
        EXPECT_EQ(still_on_stack, c.answers + c.cancels > 0);
        EXPECT_EQ(top(), menu);
        if (!c.remove_results && c.ok) {
            const std::string text = log.messages();
            // The line end is part of the search. It keeps this text from matching the second
            // message, which goes on after on_forward().
            const std::size_t first = text.find("ConfirmCloseGameScreen::on_forward()\n");
            const std::size_t second =
                text.find("ConfirmCloseGameScreen::on_forward() -> m_notify()\n");
            ASSERT_NE(first, std::string::npos) << text;
            ASSERT_NE(second, std::string::npos) << text;
            EXPECT_LT(first, second);
        }
    }
}

// may_close() answers false both times: the window isn't closed, the question is put instead. The
// settle() in between lets the first dialog reach the stack, so the second request meets an open
// one.
TEST_F(MenuDialogsTest, ClosingTheWindowTwiceLeavesOneQuitDialog) {
    EXPECT_FALSE(m_app->may_close());
    settle();
    EXPECT_FALSE(m_app->may_close());
    settle();
    int questions = 0;
    // Goes through the whole stack, since a second dialog could lie under the top one.
    for (zorva::screens::Screen* screen : screens().screens())
        questions += dynamic_cast<gui::ConfirmCloseGameScreen*>(screen) != nullptr;
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(dynamic_cast<gui::ConfirmCloseGameScreen*>(top()));
}

TEST_F(MenuDialogsTest, TheQuitDialogShowsAHiddenCursorWhileItIsOpen) {
    struct Case {
        const char* what;
        bool hidden_before;
    } const cases[] = {{"a level hides the cursor", true}, {"the cursor is shown", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zorva::game::CursorManager& cursor = screens().cursor_manager();
        // Sets the state the dialog finds and has to bring back when it closes.
        c.hidden_before ? cursor.hide() : cursor.show();
        auto dialog = std::make_shared<gui::ConfirmCloseGameScreen>(screens());
        gui::push_modal_screen(dialog);
        settle();
        // Holds for both rows: shown if it was hidden, left alone if it was visible.
        EXPECT_TRUE(cursor.is_visible());
        dialog->on_back();
        settle();
        EXPECT_EQ(cursor.is_visible(), !c.hidden_before);
        // Both rounds use the same cursor manager, so the cursor is left shown whatever the row
        // began with.
        cursor.show();
    }
}

TEST_F(MenuDialogsTest, DecliningTheResultsDialogLeavesTheResultsFileAsItWas) {
    // Puts something into the results file, without which an unchanged file would prove nothing.
    session().add_result(zorva::game::core::ResultEntry(
        "Tester", std::make_shared<zorva::game::core::GameScoreResult>(4321)));
    std::string file = session().results_manager().path();
    // Turns the path's backslashes into slashes before the sandbox reads the file by it.
    std::replace(file.begin(), file.end(), '\\', '/');
    const std::string before = m_sandbox->read_file(file);
    ASSERT_FALSE(before.empty());
    auto dialog = std::make_shared<gui::ConfirmRemoveResultsScreen>(screens());
    bool cleared = false;
    // The callback really clears the results, so an answer given by mistake would show in the flag
    // and could show in the file.
    dialog->set_callback([&] { cleared = session().clear_results(); });
    gui::push_modal_screen(dialog);
    settle();
    click_on(dialog->cancel_button());
    settle();
    // Makes sure the cancel was taken and the dialog has closed before the file is compared.
    ASSERT_NE(top(), dialog.get());
    EXPECT_FALSE(cleared);
    EXPECT_EQ(m_sandbox->read_file(file), before);
}

} // namespace

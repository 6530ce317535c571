// The players' dialogs over the demo at its main menu, driven through the window's input: the
// selection dialog's list and what its buttons, Enter and Escape do to the profiles and the
// current player, the new-player dialog's name field, its width limit and its answers, and the
// remove confirmation.
#include "gui/menus/menus_fixture.h"

#include "Core/profiles/Profile.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/menus/SelectPlayerScreen.h"
#include "gui/screens/push_screen.h"
#include "logic/actions/action_kinds.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/controls/EditBox.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/ListBox.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/StringSpot.h"
#include "lumo/spots/TextSpot.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace core = zorva::game::core;
namespace key = win::input::key;
using PlayerNames = std::vector<std::string>;

// Wider than the demo list's 370 pixels of room: the list shows it shortened.
const char k_long_name[] =
    "Maximilian Bartholomew Fitzgerald Montgomery the Third of Westminster Abbey";

// Each test drives the dialogs through the window's keys and clicks, using the helpers below, and
// then reads the outcome from the session and the screen stack, not from the dialog's internals.
// The helpers settle after a key or a click because pushes and pops are queued, so a check made
// straight after the input could still see the old stack.
class PlayerDialogsTest : public gui_test::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        start(false);
        // The two kinds end up in m_kinds in the order they happen, and the table below compares
        // that list with each row's kinds, so both a lost action and a swapped order show.
        note_kinds({zorva::game::logic::k_player_leaves, zorva::game::logic::k_player_set});
    }

    // The session's profiles, in the list's order.
    PlayerNames profile_names() const {
        // The order is part of the result: removing a profile moves another one into its place,
        // and comparing whole vectors catches that where comparing sets would not.
        PlayerNames names;
        const core::ProfilesList& list = session().profiles();
        for (std::size_t i = 0; i < list.count(); ++i)
            names.push_back(list.profile(i)->name());
        return names;
    }
    // No player reads as an empty string, the same convention as the current and player columns of
    // the table, so a row compares the two directly.
    std::string current_name() const {
        const std::shared_ptr<core::Profile> player = session().player();
        return player ? player->name() : std::string();
    }
    // Back down to the main menu.
    void close_dialogs() {
        // Five rounds bound the loop, so a screen that will not close cannot hang the test. The
        // rows leave at most two dialogs open, the selection and the new-player one over it.
        // Settling after each pop carries it out before the next look at the top.
        for (int guard = 0; guard < 5 && !dynamic_cast<gui::MainMenuScreen*>(top()); ++guard) {
            gui::pop_screen();
            settle();
        }
    }
    // Null when the top screen is not a BasicScreen. The casts made on the result pass that null
    // on, so callers that cast to a pointer need no check of their own.
    gui::BasicScreen* top() const {
        return dynamic_cast<gui::BasicScreen*>(screens().top_screen());
    }

    // Letters (capitals with Shift) and blanks, as a player types them, then one step.
    void type(const std::string& text) const {
        // The text may hold only ASCII letters and blanks. Anything else would go through the
        // letter arithmetic below and give a key outside the alphabet: '1' - 'a' is -48. The step
        // runs once after the loop, not once for each key.
        win::testing::ScriptedInput input(m_app->m_hwnd);
        for (const char c : text) {
            if (c == ' ') {
                input.key(key::space);
                continue;
            }
            const bool capital = c >= 'A' && c <= 'Z';
            // The letters' key numbers run on from key::a, so the distance from the start of the
            // alphabet picks the key. For "Ed", 'E' - 'A' gives key::a + 4 with Shift held and 'd'
            // - 'a' gives key::a + 3 without it.
            const int letter = key::a + (capital ? c - 'A' : c - 'a');
            if (capital)
                input.key_down(key::left_shift);
            input.key(letter);
            // Shift is let go after each capital, or the rest of the name would come out in
            // capitals too.
            if (capital)
                input.key_up(key::left_shift);
        }
        run_one_step();
    }
    void press(int key_number) const {
        // The step lets the screen on top handle the key, and settling then carries out the pushes
        // and pops it asked for.
        win::testing::ScriptedInput(m_app->m_hwnd).key(key_number);
        run_one_step();
        settle();
    }
    void press_button(const zorva::lumo::Control& button) const {
        click_on(button);
        settle();
    }
};

// What lies on top of the screens after a row's input, in a form the table can compare.
enum class TopDialog { menu, select, new_player, confirm };

// The three dialogs are tried in turn and everything else, a null screen included, counts as the
// menu. So TopDialog::menu means that none of the three dialogs is on top.
TopDialog top_dialog_of(gui::BasicScreen* screen) {
    if (dynamic_cast<gui::SelectPlayerScreen*>(screen))
        return TopDialog::select;
    if (dynamic_cast<gui::NewPlayerScreen*>(screen))
        return TopDialog::new_player;
    if (dynamic_cast<gui::ConfirmRemovePlayerScreen*>(screen))
        return TopDialog::confirm;
    return TopDialog::menu;
}

// Each row sets up the profiles, opens the selection dialog, checks its first state, runs one
// input and compares the profiles, the player, the top dialog and the recorded actions. The name
// of the row is traced with each failure.
TEST_F(PlayerDialogsTest, EachInputLeavesTheProfilesThePlayerAndTheScreensAsItShould) {
    using Dialog = gui::SelectPlayerScreen;
    struct Row {
        const char* what;
        PlayerNames before;
        std::string current; // the player before; empty for none
        // The name the dialog looks for among its lines. It is set apart from the current player
        // so that rows can tell the two: in "OK chooses the selected player" Ada plays while Boris
        // is the line selected. The search goes by the line shown, so a name the list has
        // shortened selects nothing.
        std::string last_logged;
        int selected; // the line selected as the dialog opens; -1 none
        // Inputs are run with the selection dialog already open and may close it. They return
        // void, as the ASSERT macros inside some of them need; such a failure leaves the input
        // only, and the row's later checks still run.
        std::function<void(Dialog&)> input;
        PlayerNames after;
        std::string player; // the player after; empty for none
        TopDialog top;
        std::vector<int> kinds; // 52 a player leaves, 51 one is set
    };
    // Kept as a value and captured by copy in the rows that start from the new-player dialog.
    const auto new_player = [this](Dialog& d) { press_button(d.new_player_button()); };
    const Row rows[] = {
        {"no profiles: the new-player button still works",
         {},
         "",
         "",
         -1,
         new_player,
         {},
         "",
         TopDialog::new_player,
         {}},
        {"no last player: the first line",
         {"Ada", "Boris"},
         "",
         "",
         0,
         [](Dialog&) {},
         {"Ada", "Boris"},
         "",
         TopDialog::select,
         {}},
        {"the last player",
         {"Ada", "Boris"},
         "",
         "Boris",
         1,
         [](Dialog&) {},
         {"Ada", "Boris"},
         "",
         TopDialog::select,
         {}},
        {"the last player's name shortened by the list: nothing",
         {"Ada", k_long_name},
         "",
         k_long_name,
         -1,
         [](Dialog&) {},
         {"Ada", k_long_name},
         "",
         TopDialog::select,
         {}},
        {"OK chooses the selected player",
         {"Ada", "Boris"},
         "Ada",
         "Boris",
         1,
         [this](Dialog& d) { press_button(d.ok_button()); },
         {"Ada", "Boris"},
         "Boris",
         TopDialog::menu,
         {52, 51}},
        {"Enter chooses it too",
         {"Ada", "Boris"},
         "",
         "Boris",
         1,
         [this](Dialog&) { press(key::enter); },
         {"Ada", "Boris"},
         "Boris",
         TopDialog::menu,
         {51}},
        {"Escape leaves the player as it was",
         {"Ada", "Boris"},
         "Ada",
         "Boris",
         1,
         [this](Dialog&) { press(key::escape); },
         {"Ada", "Boris"},
         "Ada",
         TopDialog::menu,
         {}},
        {"removing the selected player: the last profile takes its place",
         {"Ada", "Boris", "Chiara"},
         "Chiara",
         "Ada",
         0,
         [this](Dialog& d) {
             press_button(d.remove_button());
             // The next line casts to a reference, which throws std::bad_cast if another screen is
             // on top; this check fails with a readable value first.
             ASSERT_EQ(top_dialog_of(top()), TopDialog::confirm);
             press_button(dynamic_cast<gui::ConfirmRemovePlayerScreen&>(*top()).ok_button());
             // The list must be refilled while the selection dialog stays open. Chiara moves from
             // index 2 into Ada's index 0 and Boris keeps index 1, so the lines do not simply
             // shift up. The selection falls back to the first line.
             ASSERT_EQ(d.list().get_line_count(), 2);
             EXPECT_EQ(d.list().line(0), L"Chiara");
             EXPECT_EQ(d.list().selected_index(), 0) << "the last logged player is gone";
         },
         {"Chiara", "Boris"},
         "Chiara",
         TopDialog::select,
         {}},
        {"removing the current player: no player then",
         {"Ada", "Boris"},
         "Ada",
         "Ada",
         0,
         [this](Dialog& d) {
             press_button(d.remove_button());
             // Ada is both the selected and the current player here, so one leaving is recorded
             // and no new player is set: the kinds are 52 alone.
             press_button(dynamic_cast<gui::ConfirmRemovePlayerScreen&>(*top()).ok_button());
             EXPECT_EQ(d.list().selected_index(), 0) << "the last logged player is gone";
         },
         {"Boris"},
         "",
         TopDialog::select,
         {52}},
        {"declining the removal",
         {"Ada", "Boris"},
         "Ada",
         "Ada",
         0,
         [this](Dialog& d) {
             press_button(d.remove_button());
             // Escape goes to the confirmation on top, so only that closes and the selection
             // dialog under it stays open.
             press(key::escape);
         },
         {"Ada", "Boris"},
         "Ada",
         TopDialog::select,
         {}},
        {"cancelling the new player: only its dialog closes",
         {"Ada"},
         "Ada",
         "Ada",
         0,
         [this, new_player](Dialog& d) {
             new_player(d);
             press_button(dynamic_cast<gui::NewPlayerScreen&>(*top()).cancel_button());
         },
         {"Ada"},
         "Ada",
         TopDialog::select,
         {}},
        {"Escape in the new player",
         {"Ada"},
         "Ada",
         "Ada",
         0,
         [this, new_player](Dialog& d) {
             new_player(d);
             // A name is already in the field when Escape comes, so the row shows that a valid
             // name is dropped and not saved.
             type("Zed");
             press(key::escape);
         },
         {"Ada"},
         "Ada",
         TopDialog::select,
         {}},
        {"a new player: both dialogs close",
         {"Ada"},
         "Ada",
         "Ada",
         0,
         [this, new_player](Dialog& d) {
             new_player(d);
             type("Tester");
             // Ada is playing, so she leaves before Tester is set: 52, then 51. The next row does
             // the same by button with nobody playing and records only 51.
             press(key::enter);
         },
         {"Ada", "Tester"},
         "Tester",
         TopDialog::menu,
         {52, 51}},
        {"a new player by the OK button",
         {},
         "",
         "",
         -1,
         [this, new_player](Dialog& d) {
             new_player(d);
             type("Tester");
             press_button(dynamic_cast<gui::NewPlayerScreen&>(*top()).ok_button());
         },
         {"Tester"},
         "Tester",
         TopDialog::menu,
         {51}},
        {"Enter with a name that exists does nothing",
         {"Ada"},
         "",
         "Ada",
         0,
         [this, new_player](Dialog& d) {
             new_player(d);
             type("Ada");
             // Enter must follow the same rule as the button: with OK disabled for a name already
             // taken, the key adds no second Ada and the dialog stays open.
             EXPECT_FALSE(dynamic_cast<gui::NewPlayerScreen&>(*top()).ok_button().enabled());
             press(key::enter);
         },
         {"Ada"},
         "",
         TopDialog::new_player,
         {}},
        {"Enter with no name does nothing",
         {"Ada"},
         "",
         "Ada",
         0,
         [this, new_player](Dialog& d) {
             new_player(d);
             press(key::enter);
         },
         {"Ada"},
         "",
         TopDialog::new_player,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        set_players(row.before, row.current, row.last_logged);
        // Cleared after the profiles are set and before the dialog opens, so actions caused by the
        // set-up are not counted as the row's.
        m_kinds.clear();
        // The shared pointer keeps the dialog alive through inputs that close it, since they work
        // on it by reference.
        const std::shared_ptr<Dialog> dialog = opened<Dialog>();
        ASSERT_EQ(top(), dialog.get());
        EXPECT_EQ(dialog->list().get_line_count(), static_cast<int>(row.before.size()));
        EXPECT_EQ(dialog->list().selected_index(), row.selected);
        // Both buttons need a selected line, not just a filled list: with the shortened last name
        // there are two lines, no selection and both buttons are off.
        EXPECT_EQ(dialog->ok_button().enabled(), row.selected != -1);
        EXPECT_EQ(dialog->remove_button().enabled(), row.selected != -1);
        row.input(*dialog);
        settle();
        EXPECT_EQ(profile_names(), row.after);
        EXPECT_EQ(current_name(), row.player);
        EXPECT_EQ(top_dialog_of(top()), row.top);
        EXPECT_EQ(m_kinds, row.kinds);
        // The next row opens its dialog from the main menu again, whatever this one left open.
        close_dialogs();
    }
}

// Typed past the width limit, the name keeps its longest beginning that fits the field's font
// in 100 pixels. The letters after the cut are as wide as the one that did not fit.
TEST_F(PlayerDialogsTest, ANameTypedPastTheWidthLimitKeepsTheLongestBeginningThatFits) {
    auto dialog = opened<gui::SelectPlayerScreen>();
    press_button(dialog->new_player_button());
    auto& asked = dynamic_cast<gui::NewPlayerScreen&>(*top());
    // The cut falls among the equal letters at the end. If a narrower letter followed the first
    // one refused, the field could still take it, and the name would no longer be a plain
    // beginning of what was typed.
    const std::string typed = "Wolfgang MMMMMMMMMMMM";
    type(typed);
    Lumo::Font* font = zorva::lumo::skin().font("menu/new-player/edit/font");
    ASSERT_NE(font, nullptr);
    std::string fits;
    // Grows the expected name letter by letter with the field's own font and stops at the first
    // letter that passes the limit. A width of exactly 100 still fits.
    for (char c : typed)
        if (font->string_width(zorva::to_wstring(fits + c)) <= 100)
            fits += c;
        else
            break;
    // Without this a wider limit or a narrower font would let the whole name in, and the
    // comparison below would pass without testing any cut.
    ASSERT_LT(fits.size(), typed.size()) << "the typed name must not fit";
    EXPECT_EQ(zorva::to_narrow_string(asked.name_field().text()), fits);
    EXPECT_TRUE(asked.ok_button().enabled());
}

TEST_F(PlayerDialogsTest, TheNewPlayerDialogLaysOutItsPromptAndCentresOKWhenItCannotBeCancelled) {
    for (const bool cancellable : {true, false}) {
        SCOPED_TRACE(cancellable ? "cancellable" : "not cancellable");
        auto dialog = std::make_shared<gui::NewPlayerScreen>(screens(), cancellable);
        std::vector<std::string> answers;
        // The receiver only notes the answers and closes nothing, so one dialog can be given
        // Escape and then Enter in turn.
        dialog->set_callback([&](const std::string& name) { answers.push_back(name); });
        gui::push_modal_screen(dialog);
        settle();
        const int width = dialog->control().dimensions().width;
        const zorva::lumo::TextSpot& prompt = dialog->prompt();
        EXPECT_EQ(prompt.text(), L"Type the new player's name");
        EXPECT_EQ(prompt.position().x, (width - prompt.dimensions().width) / 2);
        EXPECT_EQ(prompt.position().y, 270);
        EXPECT_EQ(prompt.color(), Lumo::Color(230, 230, 240));
        EXPECT_LT(prompt.dimensions().width, 1024) << "fitted to its text";
        EXPECT_FALSE(dialog->ok_button().enabled());
        EXPECT_EQ(dialog->cancel_button().visible(), cancellable);
        if (!cancellable) {
            EXPECT_EQ(dialog->ok_button().position().x,
                      (width - dialog->ok_button().dimensions().width) / 2);
        }
        // The field has the keyboard: typing needs no click.
        type("Ed");
        EXPECT_EQ(dialog->name_field().text(), L"Ed");
        EXPECT_TRUE(dialog->ok_button().enabled());
        // Escape answers with an empty name when cancelling is allowed and gives no answer at all
        // when it is not. After Enter the answers are {"", "Ed"} in the first pass and {"Ed"} in
        // the second.
        press(key::escape);
        EXPECT_EQ(answers, cancellable ? std::vector<std::string>{""} : std::vector<std::string>{});
        EXPECT_EQ(top(), dialog.get()) << "the receiver closes it";
        press(key::enter);
        EXPECT_EQ(answers.back(), "Ed");
        // Nobody else takes this dialog down, and the second pass would otherwise push its own
        // over it.
        gui::pop_screen();
        settle();
    }
}

TEST_F(PlayerDialogsTest, TheRemoveQuestionShowsTheNameCentredAndClosesBeforeItAnswers) {
    auto dialog = std::make_shared<gui::ConfirmRemovePlayerScreen>(screens(), "Boris");
    bool still_there = true;
    // The dialog keeps this receiver, so it captures a bare pointer; an owning one would have the
    // dialog hold itself alive.
    dialog->set_callback([&, raw = dialog.get()] { still_there = screens().contains(raw); });
    gui::push_modal_screen(dialog);
    settle();
    const zorva::lumo::StringSpot& name = dialog->name_spot();
    EXPECT_EQ(name.text(), L"Boris");
    EXPECT_EQ(name.position().x,
              (dialog->control().dimensions().width - name.text_size().width) / 2);
    EXPECT_EQ(name.position().y, 320);
    EXPECT_EQ(name.color(), Lumo::Color(255, 240, 200));
    auto image = std::make_unique<Lumo::MemoryImage>();
    image->Create(1024, 768);
    image->clear();
    // Graphics is handed a bare pointer, so the image has to outlive it; being declared earlier,
    // it is destroyed later.
    Lumo::Graphics g(image.get());
    dialog->control().draw_into(g, 0, 0);
    EXPECT_TRUE(
        gui_test::write_look_picture("confirm_remove_player.png", image->GetBits(), 1024, 768));
    // The receiver looks at the stack while the pop is still waiting, and press_button settles
    // before it returns. That is why the dialog is found inside the receiver and gone on the next
    // check.
    press_button(dialog->ok_button());
    EXPECT_TRUE(still_there) << "the pop is queued when the receiver runs";
    EXPECT_FALSE(screens().contains(dialog.get()));
}

// The selection dialog for a look: its panel, the list with the last player's line highlighted,
// the long name shortened.
TEST_F(PlayerDialogsTest, TheSelectionDialogShowsTheLastPlayersLineHighlighted) {
    set_players({"Ada", "Boris", k_long_name}, "Boris", "Boris");
    m_kinds.clear();
    auto dialog = opened<gui::SelectPlayerScreen>();
    ASSERT_EQ(dialog->list().selected_index(), 1);
    EXPECT_NE(dialog->list().get_line_text(2), zorva::to_wstring(k_long_name)) << "shortened";
    auto image = std::make_unique<Lumo::MemoryImage>();
    image->Create(1024, 768);
    image->clear();
    Lumo::Graphics g(image.get());
    dialog->control().draw_into(g, 0, 0);
    EXPECT_TRUE(gui_test::write_look_picture("select_player.png", image->GetBits(), 1024, 768));
    // The skin's selection colour across the second line, left of its text's end.
    zorva::lumo::ListBox& list = dialog->list();
    const int lines = list.get_line_count();
    // An estimate of one line's height, with the list taken to have room for at least six. Three
    // lines give a divisor of 6, so a list 240 pixels high would count 40 for a line.
    const int line_height = list.m_height / std::max(lines, 6);
    int highlighted = 0;
    // Walks down one pixel column, 40 in from the list's right edge, and adds 1 for each row in
    // the selection colour. The mask drops the alpha byte from the comparison. More than half a
    // line's height must match, which leaves room for the estimate above being too large.
    for (int y = list.m_y; y < list.m_y + list.m_height; ++y)
        highlighted +=
            (image->GetBits()[y * 1024 + list.m_x + list.m_width - 40] & 0xFFFFFFu) == 0x5A46A0u;
    EXPECT_GT(highlighted, line_height / 2);
}

} // namespace

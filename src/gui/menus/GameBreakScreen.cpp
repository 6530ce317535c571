/*
 * Turns each button of three dialogs into an id and passes it to the dialog's single callback.
 * make_button_ ties a button to its id and on_button_ delivers it; the on_back overrides take the
 * same path, so Escape and the matching button cannot differ. open_game_break is one such
 * receiver: it pops the dialog first and then acts on the answer.
 */
#include "gui/menus/GameBreakScreen.h"

#include "gui/menus/OptionsScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/StringSpot.h"

#include <functional>
#include <string>

namespace zorva::game::gui {

namespace {
const char* const k_select_game_mode_skin_path = "menu/select-gamemode";
const char* const k_continue_saved_game_skin_path = "menu/continue-saved-game";
const char* const k_game_break_skin_path = "menu/game-break";

// A line of the dialog with the font named at the path + "/font" and the path's colour, from
// the language skin.
std::unique_ptr<lumo::StringSpot> styled_line(const std::string& path) {
    auto line = std::make_unique<lumo::StringSpot>();
    lumo::Skin& skin = lumo::skin();
    line->set_font(skin.font_at(path + "/font"));
    line->set_color(skin.color(path));
    return line;
}
} // namespace

template <class Id>
ChoiceScreen<Id>::ChoiceScreen(ScreenSystem& system, const std::string& skin_path)
    : ModalScreenWithText(system, skin_path) {}

template <class Id>
ChoiceScreen<Id>::~ChoiceScreen() = default;

// The callback is looked up at the press, not here, so it may be set after the dialog is built, as
// open_game_break does.
template <class Id>
std::unique_ptr<lumo::ImageTextPushButton> ChoiceScreen<Id>::make_button_(const char* suffix,
                                                                          Id id) {
    auto button =
        std::make_unique<lumo::ImageTextPushButton>(&this->control(), given_skin_path() + suffix);
    button->set_on_activated([this, id] { on_button_(id); });
    return button;
}

// The dialog may be gone once notify returns, so no member may be used after that call.
template <class Id>
void ChoiceScreen<Id>::on_button_(Id id) {
    // A copy: the receiver pops the dialog, which may be its last owner's doing.
    if (const std::function<void(Id)> notify = this->callback())
        notify(id);
}

// The template's members are defined in this file, so other files can link only to the id types
// instantiated here; a dialog with a new id type needs its own line.
template class ChoiceScreen<SelectGameModeButtons::ButtonId>;
template class ChoiceScreen<ContinueSavedGameButtons::ButtonId>;
template class ChoiceScreen<GameBreakButtons::ButtonId>;

SelectGameModeScreen::SelectGameModeScreen(ScreenSystem& system)
    : ChoiceScreen(system, k_select_game_mode_skin_path),
      m_campaign(make_button_("/campaign", campaign)), m_single(make_button_("/single", single)),
      m_back(make_button_("/back", back)) {}

SelectGameModeScreen::~SelectGameModeScreen() = default;

ContinueSavedGameScreen::ContinueSavedGameScreen(ScreenSystem& system)
    : ChoiceScreen(system, k_continue_saved_game_skin_path),
      m_score(styled_line(std::string(k_continue_saved_game_skin_path) + "/score")),
      m_stage(styled_line(std::string(k_continue_saved_game_skin_path) + "/game-stage")),
      m_load(make_button_("/load-saved-game", load_saved_game)),
      m_new_game(make_button_("/start-new-game", start_new_game)),
      m_cancel(make_button_("/cancel", cancel)) {}

ContinueSavedGameScreen::~ContinueSavedGameScreen() = default;

void ContinueSavedGameScreen::on_back() {
    on_button_(cancel);
}

void ContinueSavedGameScreen::on_screen_control_draw(Lumo::Graphics& g) {
    // The dialog draws first, so that the two lines lie over it.
    ChoiceScreen::on_screen_control_draw(g);
    m_score->draw(g);
    m_stage->draw(g);
}

// Inside this class exit names the inherited button id and hides the C library function of that
// name.
GameBreakScreen::GameBreakScreen(ScreenSystem& system)
    : ChoiceScreen(system, k_game_break_skin_path),
      m_continue(make_button_("/continue", continue_game)),
      m_options(make_button_("/options", options)), m_exit(make_button_("/exit", exit)) {}

GameBreakScreen::~GameBreakScreen() = default;

void GameBreakScreen::on_back() {
    on_button_(continue_game);
}

void open_game_break(ScreenSystem& system) {
    auto dialog = std::make_shared<GameBreakScreen>(system);
    // The callback keeps this pointer, so the screen system must outlive the dialog.
    ScreenSystem* screens = &system;
    dialog->set_callback([screens](GameBreakButtons::ButtonId answer) {
        // Read before the pop, which may end the dialog and this callback with it.
        ScreenSystem& system = *screens;
        pop_screen();
        if (answer == GameBreakButtons::exit) {
            // The dialog's own pop came first, so this second one is for the screen that opened
            // it.
            pop_screen();
        } else if (answer == GameBreakButtons::options) {
            auto options = std::make_shared<OptionsScreen>(system);
            // The pause menu is already popped by now, so closing the options leads back to the
            // screen that opened it, not to the menu.
            options->set_close_callback([] { pop_screen(); });
            push_modal_screen(options);
        }
    });
    push_modal_screen(dialog);
}

} // namespace zorva::game::gui

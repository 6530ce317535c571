// The three-button dialogs of the menus, which only report the button pressed to their one
// answer callback and never close themselves (every receiver pops the dialog first); without a
// callback a button does nothing and the dialog stays. Each lays out its skin root, buttons at
// the root followed by their suffixes:
// - SelectGameModeScreen, "menu/select-gamemode": campaign or single mode, or back; Enter and
//   Escape do nothing.
// - ContinueSavedGameScreen, "menu/continue-saved-game": continue the saved game, start a new
//   one, or cancel (also Escape); a score line and a game-stage line take their fonts and
//   colours from the skin and are given no text, so they draw nothing.
// - GameBreakScreen, "menu/game-break": the pause menu, continue (also Escape), options or exit.
#pragma once

#include "gui/screens/ModalScreenWithText.h"

#include <memory>
#include <string>

namespace zorva::lumo {
class ImageTextPushButton;
class StringSpot;
} // namespace zorva::lumo

namespace zorva::game::gui {

// The answering part of the three dialogs, over the dialog's own button ids.
template <class Id>
class ChoiceScreen : public ModalScreenWithText, public DialogCallback<void(Id)> {
public:
    ~ChoiceScreen() override;

protected:
    ChoiceScreen(ScreenSystem& system, const std::string& skin_path);
    // The button at the root followed by the suffix, reporting the id.
    std::unique_ptr<lumo::ImageTextPushButton> make_button_(const char* suffix, Id id);
    void on_button_(Id id);
};

// The buttons of each dialog, ahead of its class so that its callback can name them.
struct SelectGameModeButtons {
    enum ButtonId {
        campaign = 0,
        single = 1,
        back = 2,
    };
};
struct ContinueSavedGameButtons {
    enum ButtonId {
        cancel = 0,
        load_saved_game = 1,
        start_new_game = 2,
    };
};
struct GameBreakButtons {
    enum ButtonId {
        exit = 0,
        continue_game = 1,
        options = 2,
    };
};

class SelectGameModeScreen : public SelectGameModeButtons,
                             public ChoiceScreen<SelectGameModeButtons::ButtonId> {
public:
    explicit SelectGameModeScreen(ScreenSystem& system);
    ~SelectGameModeScreen() override;

    lumo::ImageTextPushButton& campaign_button() const { return *m_campaign; }
    lumo::ImageTextPushButton& single_button() const { return *m_single; }
    lumo::ImageTextPushButton& back_button() const { return *m_back; }

private:
    std::unique_ptr<lumo::ImageTextPushButton> m_campaign;
    std::unique_ptr<lumo::ImageTextPushButton> m_single;
    std::unique_ptr<lumo::ImageTextPushButton> m_back;
};

class ContinueSavedGameScreen : public ContinueSavedGameButtons,
                                public ChoiceScreen<ContinueSavedGameButtons::ButtonId> {
public:
    explicit ContinueSavedGameScreen(ScreenSystem& system);
    ~ContinueSavedGameScreen() override;

    // Cancel.
    void on_back() override;
    // The dialog, then the score line, then the game-stage line.
    void on_screen_control_draw(Lumo::Graphics& g) override;

    lumo::StringSpot& score_line() const { return *m_score; }
    lumo::StringSpot& stage_line() const { return *m_stage; }
    lumo::ImageTextPushButton& load_button() const { return *m_load; }
    lumo::ImageTextPushButton& new_game_button() const { return *m_new_game; }
    lumo::ImageTextPushButton& cancel_button() const { return *m_cancel; }

private:
    std::unique_ptr<lumo::StringSpot> m_score;
    std::unique_ptr<lumo::StringSpot> m_stage;
    std::unique_ptr<lumo::ImageTextPushButton> m_load;
    std::unique_ptr<lumo::ImageTextPushButton> m_new_game;
    std::unique_ptr<lumo::ImageTextPushButton> m_cancel;
};

class GameBreakScreen : public GameBreakButtons, public ChoiceScreen<GameBreakButtons::ButtonId> {
public:
    explicit GameBreakScreen(ScreenSystem& system);
    ~GameBreakScreen() override;

    // Continue.
    void on_back() override;

    lumo::ImageTextPushButton& continue_button() const { return *m_continue; }
    lumo::ImageTextPushButton& options_button() const { return *m_options; }
    lumo::ImageTextPushButton& exit_button() const { return *m_exit; }

private:
    std::unique_ptr<lumo::ImageTextPushButton> m_continue;
    std::unique_ptr<lumo::ImageTextPushButton> m_options;
    std::unique_ptr<lumo::ImageTextPushButton> m_exit;
};

// The pause of the campaign map and of the trophy room: pushes the dialog modal over the screen
// that opens it. Every answer pops the dialog; exit pops that screen as well, options opens the
// options dialog over it, continue does nothing more.
void open_game_break(ScreenSystem& system);

} // namespace zorva::game::gui

// The main menu, laid out by the skin path "menu/main": its background, the start button, a line
// of text, an edit box for a name and a list of players. Escape ends the game, through the exit
// picture when there is one. The start button plays the campaign's first game action (with a
// player "Player" made when there is none), and at the menu's first activation in the process
// "debug/@start_level_id" names a level to start so. While it is the top screen,
// "debug/@cheating" is on and the D key is held, each of its steps writes the localisation dump
// of the session's campaign. With "debug/@brush_effect_editing" on, B opens the brush effect
// editor over it.
#pragma once

#include "gui/screens/BasicScreen.h"

#include <memory>

namespace zorva::lumo {
class EditBox;
class ImageTextPushButton;
class ListBox;
class StaticText;
} // namespace zorva::lumo

namespace zorva::game {
class CampaignManager;
} // namespace zorva::game

namespace zorva::game::gui {

class InputControl;

class MainMenuScreen : public BasicScreen {
public:
    explicit MainMenuScreen(ScreenSystem& system);
    ~MainMenuScreen() override;

    void on_back() override;

    lumo::ImageTextPushButton& start_button() const { return *m_start; }
    lumo::StaticText& title() const { return *m_title; }
    lumo::EditBox& name_box() const { return *m_name; }
    lumo::ListBox& players() const { return *m_players; }
    CampaignManager& runner() const { return *m_runner; }

protected:
    // The developers' start level, at the first activation in the process.
    void on_activated() override;
    void on_calculate() override;

private:
    // The current player, made when the list has none, then the campaign's first level.
    void start_game_();
    // The session's player, else the first profile, else a new one.
    void choose_player_();

    std::unique_ptr<CampaignManager> m_runner;
    std::unique_ptr<lumo::ImageTextPushButton> m_start;
    std::unique_ptr<lumo::StaticText> m_title;
    std::unique_ptr<lumo::EditBox> m_name;
    std::unique_ptr<lumo::ListBox> m_players;
    std::unique_ptr<InputControl> m_input; // the developers' keys
};

namespace testing {
// The developers' start level is taken once per process: a run of the program that stands for a
// new process takes it again.
void forget_start_level_taken();
} // namespace testing

} // namespace zorva::game::gui

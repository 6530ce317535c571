// The program's first screen: the main menu's background, the start button, a line of text, an
// edit box for a name and a list of players, all placed by the skin path "menu/main". Escape asks
// the application to end.
#pragma once

#include "lumo/gui/BasicScreen.h"

#include <functional>
#include <memory>

namespace zorva::lumo {
class EditBox;
class ImageTextPushButton;
class ListBox;
class StaticText;
} // namespace zorva::lumo

namespace zorva::game {

class FirstScreen : public lumo::BasicScreen {
public:
    // on_quit runs when the player presses Escape.
    FirstScreen(lumo::ScreenSystem& system, std::function<void()> on_quit);
    ~FirstScreen() override;

    void on_back() override;

    lumo::ImageTextPushButton& start_button() const { return *m_start; }
    lumo::StaticText& title() const { return *m_title; }
    lumo::EditBox& name_box() const { return *m_name; }
    lumo::ListBox& players() const { return *m_players; }

private:
    std::function<void()> m_on_quit;
    std::unique_ptr<lumo::ImageTextPushButton> m_start;
    std::unique_ptr<lumo::StaticText> m_title;
    std::unique_ptr<lumo::EditBox> m_name;
    std::unique_ptr<lumo::ListBox> m_players;
};

} // namespace zorva::game

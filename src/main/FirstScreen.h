// The program's first screen: the main menu's background, the start button and a line of text,
// all placed by the skin path "menu/main". Escape asks the application to end.
#pragma once

#include "zorva/lumo/gui/BasicScreen.h"

#include <functional>
#include <memory>

namespace zorva::lumo {
class ImageTextPushButton;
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

private:
    std::function<void()> m_on_quit;
    std::unique_ptr<lumo::ImageTextPushButton> m_start;
    std::unique_ptr<lumo::StaticText> m_title;
};

} // namespace zorva::game

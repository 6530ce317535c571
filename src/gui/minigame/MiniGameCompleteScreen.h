// The dialog over a won mini-game, laid out by "menu/MiniGameCompleteScreen": a title, a text
// and the "continue" button, whose handler is the continue function the mini-game screen gives
// (both screens go, then the screen's pusher hears of the win).
#pragma once

#include "gui/screens/ModalScreenWithText.h"

#include <functional>
#include <memory>
#include <string>

namespace zorva::lumo {
class ImageTextPushButton;
}

namespace zorva::game::gui {

class MiniGameCompleteScreen : public ModalScreenWithText {
public:
    MiniGameCompleteScreen(ScreenSystem& system, std::function<void()> on_continue);
    ~MiniGameCompleteScreen() override;

    // The language-skin texts at the path followed by "/@title" and "/@text".
    void set_texts_from(const std::string& path);
    void on_screen_control_draw(Lumo::Graphics& g) override;

    lumo::ImageTextPushButton& continue_button() const { return *m_continue; }

private:
    std::unique_ptr<lumo::ImageTextPushButton> m_continue;
};

} // namespace zorva::game::gui

// The question asked when the player closes the window: "ok" gives the answer, "cancel" goes back
// to the game. Each button first pops the dialog, then runs its callback, so that a callback that
// pushes a screen pushes it over the screen below the dialog. While it is the active screen over
// a level that hides the cursor, it shows the cursor, so that it can be answered with the mouse.
// Laid out by "menu/confirm-close-game"; pushed as a modal screen.
#pragma once

#include "gui/screens/BasicScreen.h"

#include <functional>
#include <memory>

namespace zorva::lumo {
class ImageTextPushButton;
class StaticText;
} // namespace zorva::lumo

namespace zorva::game::gui {

class ConfirmCloseGameScreen : public BasicScreen {
public:
    explicit ConfirmCloseGameScreen(ScreenSystem& system);
    ~ConfirmCloseGameScreen() override;

    void set_answer_callback(std::function<void()> callback) { m_on_answer = std::move(callback); }
    void set_cancel_callback(std::function<void()> callback) { m_on_cancel = std::move(callback); }

    // Enter answers, Escape cancels, as the buttons do.
    void on_forward() override;
    void on_back() override;

protected:
    void on_activated() override;
    void on_deactivated() override;

public:
    lumo::ImageTextPushButton& ok_button() const { return *m_ok; }
    lumo::ImageTextPushButton& cancel_button() const { return *m_cancel; }

private:
    std::function<void()> m_on_answer;
    std::function<void()> m_on_cancel;
    std::unique_ptr<lumo::StaticText> m_title;
    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
    std::unique_ptr<lumo::ImageTextPushButton> m_cancel;
    bool m_cursor_shown = false; // this dialog made the hidden cursor visible
};

} // namespace zorva::game::gui

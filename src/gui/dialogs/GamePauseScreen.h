// The pause shown over a level or a mini-game while the window has lost the focus, laid out by
// "menu/game-pause": a click or the space bar anywhere closes it. While it is shown, once its
// show effect has ended, the application sleeps between its updates. The level screen and the
// mini-game screen make one with create_game_pause_screen and push it as a modal screen.
#pragma once

#include "gui/screens/ModalScreenWithText.h"

#include <functional>
#include <memory>

namespace zorva::game::gui {

class DummyAnyKeyScreenControl;

class GamePauseScreen : public ModalScreenWithText {
public:
    explicit GamePauseScreen(ScreenSystem& system);
    ~GamePauseScreen() override;

    // Run once the pause screen has closed itself.
    void set_on_close(std::function<void()> on_close) { m_on_close = std::move(on_close); }
    bool closing() const { return m_closing; }

    // The application's pause starts when the screen has come in and is active.
    void on_show_effect_finished() override;

protected:
    // The pause ends.
    void on_deactivated() override;
    // Closes on the step after the request: pops, then runs the on-close callback.
    void on_calculate() override;

private:
    std::unique_ptr<DummyAnyKeyScreenControl> m_any_key;
    std::function<void()> m_on_close;
    bool m_closing = false; // asked to close at the next step
};

std::shared_ptr<GamePauseScreen> create_game_pause_screen(ScreenSystem& system);

} // namespace zorva::game::gui

// The host screen of a mini-game over a level, in its least form: a modal screen with only its
// close button ("menu/MiniGameScreen/close"), built from MiniGameBasicScreenData of a type the
// host plays (0 to 14); the games themselves are not hosted yet, so the close button is the
// player's way back to the level. The level's desktop pushes it and binds its three callbacks:
// the success runs when the mini-game is completed, the failure when the player leaves it by
// its close button, and the close whenever the screen leaves the stack, whichever way, exactly
// once. Main thread only.
#pragma once

#include "gui/screens/BasicScreen.h"

#include <functional>
#include <memory>

namespace zorva::lumo {
class ImageTextPushButton;
}

namespace zorva::game::gui {

class MiniGameBasicScreenData;
class ScreenDataBasic;

class MiniGameScreen : public BasicScreen {
public:
    using Callback = std::function<void()>;

    explicit MiniGameScreen(MiniGameBasicScreenData& data);
    ~MiniGameScreen() override;

    void set_on_success(Callback on_success) { m_on_success = std::move(on_success); }
    void set_on_failure(Callback on_failure) { m_on_failure = std::move(on_failure); }
    void set_on_close(Callback on_close) { m_on_close = std::move(on_close); }

    // The mini-game is won: the success, then the screen pops itself. Once, and only while the
    // screen is on top with no screen command waiting.
    void complete();
    // The close button's part: the failure, then the screen pops itself; as complete.
    void press_close_button();

    void on_popped() override;

    int type() const { return m_type; }
    lumo::ImageTextPushButton& close_button() const { return *m_close; }

private:
    // Runs the outcome and queues the pop, unless an outcome came already or the screen is not
    // the one to pop now.
    void end_(const Callback& outcome);

    int m_type;
    std::unique_ptr<lumo::ImageTextPushButton> m_close;
    Callback m_on_success;
    Callback m_on_failure;
    Callback m_on_close;
    bool m_ended = false;  // an outcome has run and the pop is queued
    bool m_popped = false; // the close has run
};

// The screen of mini-game data of a playable type; null for other data, a type outside 0 to 14
// or data without a screen system.
std::shared_ptr<MiniGameScreen> create_mini_game_screen(ScreenDataBasic& data);

} // namespace zorva::game::gui

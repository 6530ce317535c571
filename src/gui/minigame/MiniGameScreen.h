// The host screen of a mini-game: it builds the game of the data's type with its settings from
// "mini_games.xml", draws the frame around it (background, foreground, progress, skip progress,
// frame image), forwards the mouse buttons and keys through its input control, locks the game
// while the screen is covered or the window has lost the focus, and celebrates a win with the
// completion dialog or, with that dialog switched off, with its completion texts until a click.
// The pusher hears of the end through three callbacks: the completion, the close button, and the
// screen leaving the stack (once, whichever way). Main thread only.
#pragma once

#include "gui/screens/BasicScreen.h"

#include <functional>
#include <memory>

namespace zorva::lumo {
class ImageCheckButton;
class ImageTextPushButton;
} // namespace zorva::lumo
namespace zorva::game::lib {
class MiniGameBase;
}

namespace zorva::game {
class TutorManager;
} // namespace zorva::game
namespace zorva::game::gui {

class MiniGameBasicScreenData;
class MiniGameScreen;
class ScreenDataBasic;
class WalkEditor;
class PickLockScreen;
class RadioScreen;

namespace testing {
// The shown progress (0 to 1), as the match-three's approach sets it each step.
void show_progress(MiniGameScreen& screen, float shown);
float shown_progress(const MiniGameScreen& screen);
} // namespace testing

class MiniGameScreen : public BasicScreen {
public:
    using Callback = std::function<void()>;

    // Raises "Incorrect mini-game type" for a number outside the type table and "Mini-game type
    // not built: " + the type's name for a type whose game is not built yet.
    explicit MiniGameScreen(MiniGameBasicScreenData& data);
    ~MiniGameScreen() override;

    // The continue of the completion dialog, or the click after a win without it.
    void set_on_complete(Callback on_complete);
    // The close button.
    void set_on_close(Callback on_close);
    // The screen left the stack, whichever way; once.
    void set_on_popped(Callback on_popped);

    // The mini-game is won and leaves at once: on_complete, then the screen pops itself. Once,
    // and only while the screen is on top with no screen command waiting.
    void complete();
    // The close button's part: on_close, then the screen pops itself; as complete.
    void press_close_button();
    // The completion steps (cursor, action 18, the dialog or the wait for a click, the sound);
    // once.
    void run_completion();

    // Null when the screen has no game.
    lib::MiniGameBase* mini_game() const;
    int mini_game_type() const;
    int type() const { return mini_game_type(); }
    bool is_completed() const;
    bool is_completion_handled() const;
    lumo::ImageTextPushButton& close_button() const;
    lumo::ImageTextPushButton& skip_button() const;
    lumo::ImageTextPushButton& test_button() const;
    lumo::ImageCheckButton& test_check_button() const;
    // The walk's developer panel; null until F4 has made it.
    WalkEditor* walk_editor() const;
    // The lock picking's developer panel; null for the other types.
    PickLockScreen* pick_lock_screen() const;
    // The radio type's button panel; null for the other types.
    RadioScreen* radio_screen() const;
    // The screen's tutor lessons.
    TutorManager& tutor_manager() const;

    class Impl_;

protected:
    void on_deactivated() override;
    void on_calculate() override;

public:
    void on_popped() override;
    // An unhandled select press while the screen is on top.
    void on_any_input() override;
    void on_screen_control_draw(Lumo::Graphics& g) override;
    // After a win without the completion dialog: a click later than the delay closes.
    virtual void on_screen_click();

private:
    friend void testing::show_progress(MiniGameScreen& screen, float shown);
    friend float testing::shown_progress(const MiniGameScreen& screen);

    std::unique_ptr<Impl_> m;
};

// The screen of mini-game data; null for other data or data without a screen system, and null,
// with the mini-game's name and the error logged, when the screen cannot be built (a type not
// in the table or not built, settings that do not load).
std::shared_ptr<MiniGameScreen> create_mini_game_screen(ScreenDataBasic& data);

} // namespace zorva::game::gui

// The screen in which a hidden-object level is played: built from the level's prepared screen
// data, it holds the game desktop as its control and connects it to the in-level dialogs (the
// in-game menu, the options, the pause screen and the mission-failed notice). It keeps the
// level's music playing and pauses the level when the application loses the focus. The
// builder of prepared level data makes it; the level-action runner and the restart push it.
#pragma once

#include "gui/screens/BasicScreen.h"

#include <memory>

namespace zorva::game::gui {

class GameDesktop;
class GameScreenData;
class ScreenDataBasic;

class GameScreen : public BasicScreen {
public:
    struct Impl_;

    // The data's screen system carries the screen; the desktop takes the level over from it.
    explicit GameScreen(GameScreenData& data);
    ~GameScreen() override;

    // The in-game menu, unless it is on top already; the game is held while it is open.
    void open_menu();
    // The pause screen, unless the game is held already.
    void open_pause();
    // The desktop's notice: the game held, the mission-failed notice pushed, the data's
    // callback, the failure sound.
    void on_mission_failed();

    GameDesktop& desktop() const;

    void on_pushed() override;
    void on_popped() override;

protected:
    void on_activated() override;
    void on_deactivated() override;
    // The level's playlist, the focus, the desktop's step.
    void on_calculate() override;

private:
    std::unique_ptr<Impl_> m;
};

// The level screen of prepared level data; empty for any other data.
std::shared_ptr<BasicScreen> create_game_screen(ScreenDataBasic& data);

// Pops, through the session controller, every screen from the top of the stack as it will be
// down to and including the given one, so that nothing below it goes; nothing when it is not
// in the stack.
void pop_screens_down_to(const lumo::BasicScreen& screen);
// The same for the screens above the given one only.
void pop_screens_above(const lumo::BasicScreen& screen);

} // namespace zorva::game::gui

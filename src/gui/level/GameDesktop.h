// The level screen's desktop. Its game-action handler is where every action of the level game
// arrives: the action is broadcast to the session's listeners first, then the desktop acts on
// its own kinds. Main thread only.
#pragma once

#include "logic/game/GameCreator.h"

#include <memory>

namespace zorva::game::core {
class Session;
}

namespace zorva::game::gui {

class GameDesktop {
public:
    // The session outlives the desktop.
    explicit GameDesktop(core::Session& session);
    ~GameDesktop();
    GameDesktop(const GameDesktop&) = delete;
    GameDesktop& operator=(const GameDesktop&) = delete;

    // What the level game's creator hands over as the game's action handler; valid while the
    // desktop lives.
    logic::GameCreator::ActionHandler action_handler();

private:
    struct Impl_;
    std::unique_ptr<Impl_> m;
};

} // namespace zorva::game::gui

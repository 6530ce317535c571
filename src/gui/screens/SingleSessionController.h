// The controller of the single-player session: it owns the session and runs the screens the
// game starts with, the logo, the start-up loading screen, then the screen the loading prepared
// (normally the main menu). Main thread only.
#pragma once

#include "gui/screens/SessionControllerBase.h"

#include "Core/session/SingleSession.h"

#include <functional>
#include <memory>

namespace zorva::game::gui {

class SingleSessionController : public SessionControllerBase {
public:
    // The session is made over the player list.
    SingleSessionController(ScreenSystem& system, core::ProfilesList& profiles);
    // A logo screen still shown goes with the controller that showed it.
    ~SingleSessionController() override;

    // The logo screen, straight onto the stack, and the cursor hidden while it shows.
    void start() override;
    // The logo has handed over: the start-up loading screen.
    void on_logo_finished();
    // The loading has finished: the logo is released, the cursor shown, and the prepared
    // screen pushed, or a new main menu when there is none.
    void on_loading_finished(std::shared_ptr<BasicScreen> next_screen);

    core::SingleSession& single_session() { return m_session; }

private:
    core::SingleSession m_session;
};

namespace testing {
// Makes the start-up loading screen in place of the game's own: given the screen system and the
// callback for the end of the loading, it answers the screen to push. Empty for the game's own.
using LoadingScreenMaker = std::function<std::shared_ptr<BasicScreen>(
    ScreenSystem&, std::function<void(std::shared_ptr<BasicScreen>)>)>;
void set_loading_screen_maker(LoadingScreenMaker maker);
} // namespace testing

} // namespace zorva::game::gui

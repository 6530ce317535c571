// The controller of the single-player session: it owns the session and pushes and pops the
// game's screens, keeping a reference to each screen it pushed until the screen has left the
// stack. Its start shows the first screen of the game. Main thread only.
#pragma once

#include "Core/session/SingleSession.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zorva::lumo {
class BasicScreen;
}

namespace zorva::game::gui {

class ScreenSystem;

class SingleSessionController {
public:
    // The session is made over the player list, which outlives the controller.
    SingleSessionController(ScreenSystem& system, core::ProfilesList& profiles);
    ~SingleSessionController();
    SingleSessionController(const SingleSessionController&) = delete;
    SingleSessionController& operator=(const SingleSessionController&) = delete;

    // Once, at the screen system's first step: the main menu, then the end of the start-up.
    void start();
    // Each step: forgets the screens that have left the stack.
    void update(std::uint64_t step_ms);

    // The push is queued; the screen is kept until it has been popped.
    void push_screen(std::shared_ptr<lumo::BasicScreen> screen);
    void push_modal_screen(std::shared_ptr<lumo::BasicScreen> screen);
    void pop_screen();

    ScreenSystem& screen_system() const { return m_system; }
    core::Session& session() { return m_session; }
    const std::vector<std::shared_ptr<lumo::BasicScreen>>& screens() const { return m_screens; }

private:
    ScreenSystem& m_system;
    core::SingleSession m_session;
    std::vector<std::shared_ptr<lumo::BasicScreen>> m_screens; // pushed through here, in order
};

// The logo screen while it is shown: the close request lets the program go at once over it.
std::shared_ptr<lumo::BasicScreen>& logo_screen();

} // namespace zorva::game::gui

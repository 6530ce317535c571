// The game's screen stack: the application layer's, with the session controller that owns the
// play session and pushes its screens, started at the first step and updated at every step, and
// the application's focus as the screens see it. The game application makes exactly one.
// Main thread only.
#pragma once

#include "lumo/gui/ScreenSystem.h"

#include <memory>

namespace zorva::game {
class GameApp;
namespace core {
class ProfilesList;
}
} // namespace zorva::game

namespace zorva::game::gui {

class SingleSessionController;

class ScreenSystem : public lumo::ScreenSystem {
public:
    // Makes the single-session controller, with its session over the player list, the current
    // one; it starts at the first step.
    ScreenSystem(Lumo::WidgetManager* widget_manager, lumo::ResourceManager* resource_manager,
                 core::ProfilesList& profiles, GameApp& app);
    // Every screen is popped and told before the controller and its session go.
    ~ScreenSystem() override;

    // Pops every screen and runs one step, so that each is told; a controller that has not
    // started by then never starts.
    void close_all_screens();

    const std::shared_ptr<SingleSessionController>& session_controller() const {
        return m_controller;
    }
    // Set once the first controller has started; never cleared.
    bool controller_started() const { return m_controller_started; }
    GameApp& game_app() const { return m_app; }

    void set_app_inactive() { m_app_inactive = true; }
    void set_app_active() { m_app_inactive = false; }
    bool is_app_active() const { return !m_app_inactive; }

protected:
    // Starts a newly installed controller, then updates the current one.
    void on_calculate() override;

private:
    GameApp& m_app;
    std::shared_ptr<SingleSessionController> m_controller; // in charge; empty only in teardown
    bool m_controller_changed = false;                     // installed and not yet started
    bool m_controller_started = false;
    bool m_app_inactive = false; // the window lost the focus
};

} // namespace zorva::game::gui

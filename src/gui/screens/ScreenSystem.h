// The game's screen stack: the application layer's, with what the game needs around every
// step: the session controllers (the current one started at the first step and updated at every
// step), the game's own mouse cursor with its manager, faded out and in with a change of
// screens, and the application's focus as the screens see it. The game application makes
// exactly one. Main thread only.
#pragma once

#include "lumo/gui/ScreenSystem.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>

namespace zorva::game {
class CursorManager;
class GameApp;
namespace core {
class ProfilesList;
}
} // namespace zorva::game

namespace zorva::game::gui {

class OverlayLayerBuffers;
class SessionControllerBase;
class SessionControllers;

class ScreenSystem : public lumo::ScreenSystem {
public:
    // Makes the single-session controller, with its session over the player list, the current
    // one; it starts at the first step.
    ScreenSystem(Lumo::WidgetManager* widget_manager, lumo::ResourceManager* resource_manager,
                 core::ProfilesList& profiles, GameApp& app);
    // Every screen is popped and told before the controller, the cursor manager and the
    // registry go.
    ~ScreenSystem() override;

    // Pops every screen at once, the change effect switched off so that it holds nothing back,
    // and runs one step, so that each is told; a controller that has not started by then never
    // starts.
    void close_all_screens();

    const std::shared_ptr<SessionControllerBase>& session_controller() const {
        return m_controller;
    }
    // It starts at the next step, before its first update.
    void install_controller(std::shared_ptr<SessionControllerBase> controller);
    SessionControllers& controllers() const { return *m_controllers; }
    CursorManager& cursor_manager() const { return *m_cursor_manager; }
    // The length of the current fixed step.
    std::uint64_t step_ms() const;
    // In logical screen coordinates, as the input last saw it.
    math::Point2<int> mouse_position() const;
    // Moves the system cursor to the logical point.
    void set_mouse_position(const math::Point2<int>& point);
    // Set once the first controller has started; never cleared.
    bool controller_started() const { return m_controller_started; }
    // Whether the last step showed the game's own cursor in place of the system's.
    bool custom_cursor_shown() const { return m_custom_cursor_shown; }
    GameApp& game_app() const { return m_app; }
    // The tutor overlays' kept layer buffers, shared with each overlay.
    const std::shared_ptr<OverlayLayerBuffers>& overlay_layer_buffers() const {
        return m_overlay_layer_buffers;
    }

    // From the game application's focus operations only.
    void set_app_inactive() { m_app_inactive = true; }
    void set_app_active() { m_app_inactive = false; }
    bool is_app_active() const { return !m_app_inactive; }

protected:
    // The change effect's step; the controller's start and update; the cursor.
    void on_calculate() override;

private:
    // The custom or the system cursor, with the alpha of a change of screens.
    void update_cursor_();

    GameApp& m_app; // for the step's length
    std::unique_ptr<SessionControllers> m_controllers;
    std::shared_ptr<SessionControllerBase> m_controller; // in charge; empty only in teardown
    bool m_controller_changed = false;                   // installed and not yet started
    bool m_controller_started = false;
    bool m_app_inactive = false; // the window lost the focus
    std::unique_ptr<CursorManager> m_cursor_manager;
    bool m_cursor_alpha_overridden = false; // a change of screens set the cursor's alpha
    bool m_custom_cursor_shown = false;
    bool m_undrawable_cursor_reported = false; // custom cursors on with nothing to draw
    std::shared_ptr<OverlayLayerBuffers> m_overlay_layer_buffers;
};

// Whether the desktop cursor lies in the main window's client area, its edges included; false
// when the window system cannot tell.
bool cursor_in_client_area();

} // namespace zorva::game::gui

/*
 * Adds the game's own work to each step of the base screen stack. The base goes first, then a
 * newly installed controller is started, the current one is updated with the step's length, and
 * the cursor is settled last, so it follows the change effect as this step left it. Installing a
 * controller only stores it and raises a flag that the next step consumes. Closing all screens
 * drops that flag, queues the pops and runs one more step, so it needs the controller and the
 * cursor manager still in place.
 */
#include "gui/screens/ScreenSystem.h"

#include "gui/app/GameApp.h"
#include "gui/screens/SessionControllers.h"
#include "gui/screens/SingleSessionController.h"
#include "gui/tutor/OverlayLayerBuffers.h"

#include "Core/cursors/CursorManager.h"
#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/widgets/WidgetManager.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/effects/ChangeScreenEffect.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"
#include "zorva/log/LogChannel.h"

#include <ostream>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<float> g_game_time_k("debug/@game_time_k", 1.0f);

const char* const k_custom_cursors_key = "screen/@custom_cursors";

} // namespace

ScreenSystem::ScreenSystem(Lumo::WidgetManager* widget_manager,
                           lumo::ResourceManager* resource_manager, core::ProfilesList& profiles,
                           GameApp& app)
    : lumo::ScreenSystem(widget_manager, resource_manager), m_app(app),
      m_controllers(std::make_unique<SessionControllers>(*this, profiles)),
      m_cursor_manager(std::make_unique<CursorManager>()),
      m_overlay_layer_buffers(std::make_shared<OverlayLayerBuffers>()) {
    // Calls back into controllers(), so the registry must already be built; the member
    // initialisers have done that by now.
    install_controller(single_session_controller(*this));
}

ScreenSystem::~ScreenSystem() {
    // Must come first: its last step still updates the controller, which releases the popped
    // screens, and draws on the cursor manager.
    close_all_screens();
    m_controller.reset();
    m_cursor_manager.reset();
    // The registry holds its own reference to each controller it made, so such a controller is
    // destroyed here at the earliest, not when m_controller is reset.
    m_controllers.reset();
}

void ScreenSystem::close_all_screens() {
    // Screens made now would outlive the skins they are built from.
    m_controller_changed = false;
    // While it covers the screen the effect holds the commands back, and the screens would go
    // without being popped.
    if (const std::shared_ptr<lumo::ChangeScreenEffect> effect = change_screen_effect())
        effect->set_enabled(false);
    pop_all_screens();
    calculate();
}

void ScreenSystem::install_controller(std::shared_ptr<SessionControllerBase> controller) {
    // A second install before the next step replaces the first, which is then never started by
    // this system.
    m_controller = std::move(controller);
    m_controller_changed = true;
}

std::uint64_t ScreenSystem::step_ms() const {
    return m_app.tick_step_ms();
}

math::Point2<int> ScreenSystem::mouse_position() const {
    return input().cursor_position();
}

void ScreenSystem::set_mouse_position(const math::Point2<int>& point) {
    Lumo::WidgetManager* widgets = widget_manager();
    if (!widgets)
        return;
    int x = point.x;
    int y = point.y;
    // Converts x and y in place, from logical to screen coordinates, which SetCursorPos expects.
    widgets->manager_to_screen(x, y);
    win::SetCursorPos(x, y);
}

void ScreenSystem::on_calculate() {
    lumo::ScreenSystem::on_calculate();
    if (m_controller_changed && m_controller) {
        // Cleared first: a start that installs another controller has it started next.
        m_controller_changed = false;
        m_controller_started = true;
        m_controller->start();
    }
    if (m_controller)
        m_controller->update(step_ms());
    update_cursor_();
}

void ScreenSystem::update_cursor_() {
    // Seconds for the cursor animation: a 20 ms step with a factor of 1.0 gives 0.02. The factor
    // is not applied to the step the controller gets.
    const float dt =
        static_cast<float>(static_cast<double>(step_ms()) / 1000.0 * g_game_time_k.value());
    // A text other than "true" or "1" reads as false; a hand-edited value never raises here.
    const bool custom = lumo::user_config().get(k_custom_cursors_key, false);
    CursorManager& cursors = *m_cursor_manager;
    // An animated cursor keeps its phase while the system cursor is shown.
    cursors.update(dt, mouse_position());
    bool show_custom = custom && cursor_in_client_area();
    // Without a picture to draw, hiding the system cursor would leave no pointer at all.
    if (show_custom && !cursors.can_draw()) {
        show_custom = false;
        // Never cleared, so the warning is logged once per screen system and not at every step.
        if (!m_undrawable_cursor_reported) {
            m_undrawable_cursor_reported = true;
            log_warning.message("ScreenSystem: custom cursors are on but the cursor \"")
                << cursors.current_id() << "\" has no picture; the system cursor stays"
                << std::endl;
        }
    }
    cursors.set_custom(show_custom);
    m_custom_cursor_shown = show_custom;

    const std::shared_ptr<lumo::ChangeScreenEffect> effect = change_screen_effect();
    float alpha = 255.0f;
    bool alpha_set = true;
    switch (effect ? effect->state() : lumo::ChangeScreenEffect::k_idle) {
    case lumo::ChangeScreenEffect::k_covering:
        // Fades out as the cover closes: progress 0.25 gives 191.25, cut to 191. Uncovering runs
        // the other way, where 0.25 gives 63.
        alpha = (1.0f - effect->progress()) * 255.0f;
        break;
    case lumo::ChangeScreenEffect::k_covered:
        alpha = 0.0f;
        break;
    case lumo::ChangeScreenEffect::k_uncovering:
        alpha = effect->progress() * 255.0f;
        break;
    default:
        alpha_set = false;
        break;
    }
    if (alpha_set) {
        m_cursor_alpha_overridden = true;
        cursors.set_alpha(static_cast<std::int32_t>(alpha));
    }
    // Full alpha is restored once, after an effect that changed it has stopped running; in later
    // steps the alpha is left alone.
    if (!m_cursor_alpha_overridden || (effect && effect->is_running()))
        return;
    cursors.set_alpha(255);
    m_cursor_alpha_overridden = false;
}

bool cursor_in_client_area() {
    if (!Lumo::g_app)
        return false;
    const win::HWND window = Lumo::g_app->m_hwnd;
    win::POINT point{};
    win::RECT client{};
    // ScreenToClient rewrites the point in place, so it must run before the comparison with the
    // client rectangle, whose left and top are 0.
    if (!win::GetCursorPos(&point) || !win::ScreenToClient(window, &point) ||
        !win::GetClientRect(window, &client))
        return false;
    return point.x >= client.left && point.x <= client.right && point.y >= client.top &&
           point.y <= client.bottom;
}

} // namespace zorva::game::gui

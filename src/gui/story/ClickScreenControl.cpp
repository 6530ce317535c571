/*
 * Sends an unhandled press of the space bar to the owner screen's on_any_input while that screen
 * is on top; any other event, or a space with no screen system, goes to ScreenControl.
 */
#include "gui/story/ClickScreenControl.h"

#include "lumo/gui/BasicScreen.h"
#include "lumo/input/events.h"
#include "platform/win32/keys.h"
#include "zorva/screens/ScreenSystem.h"

namespace zorva::game::gui {

bool ClickScreenControl::handle(const lumo::events::Event& event) {
    lumo::BasicScreen* owner = screen();
    const auto* key = dynamic_cast<const lumo::KeyPressEvent*>(&event);
    const screens::ScreenSystem* system = owner->screen_system();
    if (key && !key->handled() && key->key_code() == win::VK_SPACE && system &&
        system->top_screen() == owner) {
        owner->on_any_input();
        return true;
    }
    return ScreenControl::handle(event);
}

} // namespace zorva::game::gui

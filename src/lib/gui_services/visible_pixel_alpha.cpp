/*
 * Reads one skin value into a function-local static, so skin changes after the first successful
 * call have no effect.
 */
#include "lib/gui_services/visible_pixel_alpha.h"

#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game::gui {

float visible_pixel_alpha() {
    static const float value = lumo::skin_common().float_value("menu/game", "visible_pixel_alpha");
    return value;
}

} // namespace zorva::game::gui

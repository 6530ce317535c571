#include "gui/effects/push_screen_effect.h"

#include "lumo/effects/ScreenEffect.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game::gui {

namespace {

const char* const k_push_effect_type = "push_screen_effect_type";
const char* const k_dialog_templates = "menu/dialogs/";

} // namespace

std::unique_ptr<lumo::ScreenEffect> create_push_screen_effect(lumo::BasicScreen&,
                                                              const std::string& skin_path) {
    if (skin_path.empty())
        return nullptr;
    // Only values that are there are read: a read registers the value, and a "type" that
    // seemed to be there would turn every later dialog of the path to a template.
    lumo::Skin& common = lumo::skin_common();
    std::string type;
    common.find_string_value(skin_path, k_push_effect_type, type);
    std::string dialog_type;
    if (type.empty() && lumo::skin().find_string_value(skin_path, "type", dialog_type) &&
        !dialog_type.empty())
        common.find_string_value(k_dialog_templates + dialog_type, k_push_effect_type, type);
    // The effect kinds are chosen by this text once they exist.
    return nullptr;
}

} // namespace zorva::game::gui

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
    lumo::Skin& common = lumo::skin_common();
    std::string type = common.string_value(skin_path, k_push_effect_type, "");
    if (type.empty()) {
        const std::string dialog_type = lumo::skin().string_value(skin_path, "type", "");
        if (!dialog_type.empty())
            type = common.string_value(k_dialog_templates + dialog_type, k_push_effect_type, "");
    }
    // The effect kinds are chosen by this text once they exist.
    return nullptr;
}

} // namespace zorva::game::gui

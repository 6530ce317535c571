/*
 * Picks a pushed screen's transition from skin text and gives the transitions their shared step
 * and backdrop. The screen's own path is asked first and its dialog template second; the path that
 * named the brush also supplies the brush's settings. The helpers keep nothing between calls, so
 * the step is read from the application anew each time.
 */
#include "gui/effects/push_screen_effect.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "gui/effects/BrushPushScreenEffect.h"
#include "gui/effects/WavePushScreenEffect.h"
#include "lumo/app/App.h"
#include "lumo/effects/ScreenEffect.h"
#include "lumo/gui/BasicScreen.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <cmath>

namespace zorva::game::gui {

namespace {

const char* const k_push_effect_type = "push_screen_effect_type";
const char* const k_dialog_templates = "menu/dialogs/";
const char* const k_brush_type = "BrushPushScreenEffect";
const char* const k_wave_type = "WavePushScreenEffect";

} // namespace

std::unique_ptr<lumo::ScreenEffect> create_push_screen_effect(lumo::BasicScreen& screen,
                                                              const std::string& skin_path) {
    if (skin_path.empty())
        return nullptr;
    // Only values that are there are read: a read registers the value, and a "type" that
    // seemed to be there would turn every later dialog of the path to a template.
    lumo::Skin& common = lumo::skin_common();
    std::string path = skin_path;
    std::string type;
    common.find_string_value(path, k_push_effect_type, type);
    std::string dialog_type;
    // A type on the screen's own path wins. Otherwise a dialog type of "quit" moves the lookup to
    // "menu/dialogs/quit"; without a dialog type the effect type stays empty and no effect is
    // made.
    if (type.empty() && lumo::skin().find_string_value(skin_path, "type", dialog_type) &&
        !dialog_type.empty()) {
        path = k_dialog_templates + dialog_type;
        common.find_string_value(path, k_push_effect_type, type);
    }
    if (type == k_wave_type)
        return std::make_unique<WavePushScreenEffect>(screen);
    if (type == k_brush_type) {
        // Built from path, not skin_path, so a brush chosen by the template looks for its settings
        // there too.
        std::string effect_path = path + "/" + k_brush_type;
        common.find_string_value(path, "BrushPushScreenEffect_skin_path", effect_path);
        return std::make_unique<BrushPushScreenEffect>(screen, effect_path);
    }
    return nullptr;
}

float push_effect_step_seconds() {
    lumo::App* application = lumo::app();
    // Without an application the step is 0; a 20 ms tick gives 0.02.
    return application ? static_cast<float>(application->tick_step_ms()) / 1000.0f : 0.0f;
}

void fill_push_effect_backdrop(Lumo::Graphics& g, const lumo::BasicScreen& screen, float progress) {
    const Lumo::Color kept = g.get_color();
    // Adding 0.5 before the floor rounds to nearest: opacity 0.5 at progress 0.5 gives 63.75, so
    // alpha 64.
    const int alpha =
        static_cast<int>(std::floor(screen.background_opacity() * progress * 255.0f + 0.5f));
    g.set_color(Lumo::Color(0, 0, 0, alpha));
    const math::Dimensions2<int>& area = lumo::screen_size();
    g.fill_rect(0, 0, area.width, area.height);
    g.set_color(kept);
}

} // namespace zorva::game::gui

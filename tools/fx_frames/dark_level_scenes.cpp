// The dark demo level on screen: demo01_dark set up on a desktop of its own, its darkening cut
// by the lamp's light, by a light point and by the torch under the mouse, on the software path.
#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "fx_frames/stage.h"
#include "gui/effects/Lighting.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/game/game/Game.h"
#include "make_demo_level/dark_level.h"
#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace fx_frames {

namespace {

namespace gui = zorva::game::gui;

// Where the light point and the torch cut the darkness: the shelf's left and the desk's right.
const zorva::math::Point2<int> k_light_point{200, 200};
const zorva::math::Point2<int> k_torch_at{840, 560};

int brightness_at_(const ImageLib::Image& frame, int x, int y) {
    const std::uint32_t pixel = frame.m_bits[static_cast<std::size_t>(y) * frame.m_width + x];
    return static_cast<int>((pixel >> 16 & 0xFFu) + (pixel >> 8 & 0xFFu) + (pixel & 0xFFu)) / 3;
}

// The brightest pixel within a radius of the point.
int brightest_near_(const ImageLib::Image& frame, int cx, int cy, int radius) {
    int best = 0;
    for (int y = std::max(cy - radius, 0); y < std::min(cy + radius, frame.m_height); ++y)
        for (int x = std::max(cx - radius, 0); x < std::min(cx + radius, frame.m_width); ++x)
            best = std::max(best, brightness_at_(frame, x, y));
    return best;
}

} // namespace

void dark_level_scene(Stage& stage) {
    // A player, whose campaign holds the torch.
    play_as("Night");
    gui::GameScreenData data(&stage.desktop().screen_system_of(),
                             std::make_shared<gui::LevelPathInfo>(zorva::BasicStrDup("0;0"),
                                                                  demo_level::k_dark_level_name));
    data.prepare();
    gui::GameDesktop desktop(nullptr, data);
    desktop.set_position({0, 0});
    desktop.set_dimensions({k_screen_width, k_screen_height});
    desktop.set_up_level(data);
    if (!desktop.level_started())
        fail("the dark demo level could not be set up");
    if (!desktop.lighting().has_lighting())
        fail("the dark demo level has no darkening");
    if (desktop.lighting().light_sources().empty())
        fail("the lamp is no light source");
    desktop.game().campaign_add_obj(zorva::BasicStrDup("torch"));
    desktop.lighting().add_light_point(k_light_point);
    move_mouse(k_torch_at);
    // The software path: the frame is a memory picture, which the 3-D path's multiply skips.
    const bool was_3d = Lumo::g_app->m_display->m_is_3d;
    Lumo::g_app->m_display->m_is_3d = false;
    stage.run(1, 0.0f, {}, [&](Lumo::Graphics& g) { desktop.draw_scene(g, false, true); });
    Lumo::g_app->m_display->m_is_3d = was_3d;
    const ImageLib::Image& frame = *stage.frames().front();
    // Far from every light the scene lies under the darkening; each light lifts it (the lamp's
    // on the wall below its bulb).
    const int dark = brightest_near_(frame, 60, 700, 8);
    if (dark > 70)
        fail("the corner is not dark: " + std::to_string(dark));
    const struct {
        const char* what;
        int x, y;
    } lights[] = {{"the lamp's light", demo_level::k_lamp_light_x, demo_level::k_lamp_light_y + 60},
                  {"the light point", k_light_point.x, k_light_point.y},
                  {"the torch", k_torch_at.x, k_torch_at.y}};
    for (const auto& light : lights) {
        const int lit = brightest_near_(frame, light.x, light.y, 8);
        if (lit < dark + 60)
            fail(std::string(light.what) + " does not cut the darkness: " + std::to_string(lit) +
                 " against " + std::to_string(dark));
    }
}

} // namespace fx_frames

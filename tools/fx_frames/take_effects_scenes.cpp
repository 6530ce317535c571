// The take, open and trophy star effects played on the vase of "demo_fx": the brush take (the
// outline fading in round the vase, then the brush), the star take (the vase fading where it
// stood), the opening while the plane scrolls 4 pixels a frame, the coin's explosion and the
// trophy fading in. Thirty frames a second.
#include "fx_frames/stage.h"

#include "Core/campaign/TrophyItemInfo.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/particles/OpenObjRenderer.h"
#include "gui/renderers/particles/TrophyAppearRenderer.h"
#include "gui/renderers/particles/contour_stars.h"
#include "logic/game/Plane.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Position.h"

#include <memory>

namespace fx_frames {

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

constexpr float k_frame_time = 1.0f / 30.0f;
constexpr const char* k_vase = "fx_vase";

// Where the vase stands; it is not held, so that it can leave.
logic::Position vase_position(gui::ObjRenderer& renderer) {
    const auto obj = std::dynamic_pointer_cast<logic::MaterialObj>(renderer.obj().lock());
    if (!obj)
        fail("the vase is gone");
    return obj->position();
}

// The vase leaves the game, as a taken object does: only its effect is left to see.
void take_vase(Stage& stage, gui::ObjRenderer& renderer) {
    if (auto obj = renderer.obj().lock()) {
        stage.desktop().game().remove_obj(obj.get());
        stage.desktop().game().remove_expired_objs();
    }
}

} // namespace

void take_brush_scene(Stage& stage) {
    gui::ObjRenderer& renderer = stage.shown_obj_renderer(k_vase);
    const gui::ObjDrawer& drawer = renderer.presentation_view();
    gui::add_take_obj_brush_renderer(
        stage.desktop(), renderer, "menu/game/take_obj_effects/TakeObjEffectBrush",
        gui::current_drawer_image(drawer), gui::current_drawer_position(drawer));
    take_vase(stage, renderer);
    stage.run(45, k_frame_time);
}

void take_stars_scene(Stage& stage) {
    gui::ObjRenderer& renderer = stage.shown_obj_renderer(k_vase);
    const gui::ObjDrawer& drawer = renderer.presentation_view();
    stage.desktop().add_renderer(gui::create_take_obj_stars_renderer(
        renderer, stage.desktop(), gui::current_drawer_image(drawer),
        gui::current_drawer_position(drawer), vase_position(renderer)));
    take_vase(stage, renderer);
    stage.run(36, k_frame_time);
}

void open_obj_scene(Stage& stage) {
    gui::ObjRenderer& renderer = stage.shown_obj_renderer(k_vase);
    const gui::ObjDrawer& drawer = renderer.presentation_view();
    stage.desktop().add_renderer(gui::create_open_obj_renderer(
        stage.desktop(), gui::current_drawer_image(drawer), gui::current_drawer_position(drawer),
        vase_position(renderer), nullptr));
    const std::shared_ptr<logic::Plane> plane = stage.desktop().game().plane_by_index(0);
    if (!plane)
        fail("demo_fx has no plane");
    stage.run(45, k_frame_time, [&](int) { plane->position.x -= 4.0f; });
}

void explosion_scene(Stage& stage) {
    auto explosion = gui::create_explosion_renderer(stage.desktop(), {512.0f, 384.0f},
                                                    "menu/game/CoinRenderer/explosion");
    stage.desktop().add_renderer(explosion);
    explosion.reset();
    stage.run(30, k_frame_time);
}

void trophy_scene(Stage& stage) {
    gui::ObjRenderer& renderer = stage.shown_obj_renderer(k_vase);
    zorva::game::core::TrophyItemInfo trophy;
    trophy.key = {1, 1, 1};
    trophy.fname = "fx_vase";
    trophy.group = "vases";
    const auto appearance = gui::create_trophy_appear_renderer(
        stage.desktop().session_of(), trophy,
        gui::current_drawer_image(renderer.presentation_view()), {464, 320}, 0);
    take_vase(stage, renderer);
    for (int frame = 0; frame < 40; ++frame) {
        appearance->update(k_frame_time);
        stage.capture([&](Lumo::Graphics& g) { appearance->draw(g); });
    }
}

} // namespace fx_frames

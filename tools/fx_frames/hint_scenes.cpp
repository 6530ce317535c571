// The place of a place-objects task in "demo_fx": the vase is to go onto the key's place, which
// waits unseen as the logic keeps it. The vase's outline waits at the place, the vase is carried
// there, then it is placed: the outline and the vase's picture fade together where the vase came
// to rest, and the key's place shows. Thirty frames a second.
#include "fx_frames/stage.h"

#include "gui/level/GameDesktop.h"
#include "gui/renderers/task_elements/TaskPlaceObjectRenderer.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Position.h"
#include "logic/tasks/managers/TaskPlaceObjManager.h"
#include "zorva/text/BasicStrDup.h"

#include <memory>

namespace fx_frames {

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

constexpr float k_place_frame_time = 1.0f / 30.0f;
constexpr int k_carry_frames = 15;

void set_placed(logic::MaterialObj& obj, bool placed) {
    logic::Position position = obj.position();
    position.m_placed = placed;
    obj.set_position(position);
}

} // namespace

void place_task_scene(Stage& stage) {
    gui::GameDesktop& desktop = stage.desktop();
    std::shared_ptr<logic::MaterialObj> vase = level_obj(stage.desktop(), "fx_vase");
    const std::shared_ptr<logic::MaterialObj> place = level_obj(stage.desktop(), "fx_place_key");
    set_placed(*place, false);
    auto manager = std::make_shared<logic::TaskPlaceObjManager>(vase, place);
    desktop.game().add_obj(manager);
    const auto renderer =
        std::dynamic_pointer_cast<gui::TaskPlaceObjectRenderer>(desktop.renderers().back());
    if (!renderer)
        fail("the place task got no renderer");
    stage.run(15, k_place_frame_time);
    if (!renderer->started())
        fail("the place task made no outline");

    const zorva::math::Point2<float> from = vase->position().m_point;
    const zorva::math::Point2<float> to = place->position().m_point;
    stage.run(k_carry_frames, k_place_frame_time, [&](int frame) {
        const float k = static_cast<float>(frame + 1) / k_carry_frames;
        logic::Position carried = vase->position();
        carried.m_point = {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
        vase->set_position(carried);
    });

    // Placed: the vase and its manager leave the game, and the place shows.
    set_placed(*place, true);
    desktop.game().remove_obj(vase.get());
    desktop.game().remove_obj(manager.get());
    desktop.game().remove_expired_objs();
    vase.reset();
    manager.reset();
    stage.run(50, k_place_frame_time);
    if (!renderer->fading() || !renderer->is_finished())
        fail("the placed object's outline never faded away");
}

} // namespace fx_frames

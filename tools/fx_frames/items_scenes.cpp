// The compound clock's scenes. "items_panel": the clock's element draws its parts as items, so a
// panel of three items shows around the clock; a click on the clock opens it, the first part's
// item turns active, each loose part clicked flies to its slot, which completes, and the last
// part in place closes the panel. The panel needs the level's heads-up display, which only a
// campaign level has, so this scene sets the demo level up once more as one. "set_part": the
// same parts set without a panel, each flying into the clock and fading in there.
#include "fx_frames/stage.h"

#include "Core/session/Session.h"
#include "framework/graphics/drawing/Graphics.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/renderers/task_elements/CompoundObjItemsRenderer.h"
#include "gui/screen_data/GameScreenData.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/managers/TaskElementCompoundCompleteManager.h"
#include "make_fx_demo/fx_demo.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace fx_frames {

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

constexpr int k_clock_frames = 300;
constexpr float k_clock_dt = 1.0f / 30.0f;
constexpr const char* k_clock_parts[] = {"fx_clock_hands", "fx_clock_pendulum", "fx_clock_weight"};
// The frames at which the scenes click: the clock, then each part in turn.
constexpr int k_clock_click_frame = 30;
constexpr int k_part_frames[] = {70, 140, 210};

// The clock's compound-complete element, with its manager in the game.
std::shared_ptr<logic::TaskElementCompoundComplete> clock_element_(gui::GameDesktop& desktop,
                                                                   bool draw_items) {
    auto element = std::make_shared<logic::TaskElementCompoundComplete>();
    element->presentation_data_id = zorva::BasicStrDup("fx_clock");
    element->draw_items = draw_items;
    element->item_0_angle = -1.5707964f;
    element->items_dangle = 2.0943952f;
    auto manager = std::make_shared<logic::TaskElementCompoundCompleteManager>();
    manager->set_task_element(element);
    desktop.game().add_obj(manager);
    return element;
}

void click_parts_(gui::GameDesktop& desktop, int frame) {
    for (int i = 0; i < 3; ++i)
        if (frame == k_part_frames[i])
            level_obj(desktop, k_clock_parts[i])->on_click();
}

} // namespace

void items_panel_scene(Stage& stage) {
    const CampaignLevel level(stage);
    gui::GameDesktop& desktop = level.desktop();
    auto panel =
        std::make_shared<gui::CompoundObjItemsRenderer>(desktop, clock_element_(desktop, true));
    desktop.add_renderer(panel);
    const std::shared_ptr<logic::MaterialObj> clock = level_obj(desktop, "fx_clock");
    for (int frame = 0; frame < k_clock_frames; ++frame) {
        // The panel opens as it fills: the first click closes it, the scripted one opens it.
        if (frame == 2 || frame == k_clock_click_frame) {
            auto click = std::make_shared<logic::GameActionData_ObjClick>(clock.get());
            logic::GameAction action(logic::k_obj_click, click);
            desktop.session_of().packet_sender().send_packet(action);
        }
        click_parts_(desktop, frame);
        const std::vector<std::shared_ptr<logic::Obj>> objs = desktop.game().objs();
        for (const auto& obj : objs)
            obj->update(k_clock_dt);
        desktop.game().remove_expired_objs();
        desktop.update_renderers(k_clock_dt);
        stage.capture([&desktop](Lumo::Graphics& g) { desktop.draw_scene(g, false, false); });
    }
}

void set_part_scene(Stage& stage) {
    gui::GameDesktop& desktop = stage.desktop();
    clock_element_(desktop, false);
    stage.run(k_clock_frames, k_clock_dt, [&desktop](int frame) {
        click_parts_(desktop, frame);
        desktop.game().remove_expired_objs();
    });
}

} // namespace fx_frames

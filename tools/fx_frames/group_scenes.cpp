// The taken pictures' flights. "group_panel": the toolbox's group asks for the hammer, the key and
// the rope; its panel opens over the box as it fills, a click on the box closes it and another
// opens it, then each object is taken in turn: its picture flies, shrinking and turning, into its
// slot, which completes, and the last one closes the panel. "task_list_flight": the demo level as a
// campaign level with its heads-up display and a task list of the three objects; each taken picture
// flies to its entry, which leaves the list only once the picture has arrived.
#include "fx_frames/stage.h"

#include "Core/session/Session.h"
#include "framework/graphics/drawing/Graphics.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/flights/TakeObjFlightRenderers.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/managers/TaskElementGroupElementsManager.h"
#include "make_fx_demo/fx_demo.h"

#include <memory>
#include <string>
#include <vector>

namespace fx_frames {

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

constexpr int k_group_frames = 300;
constexpr float k_group_dt = 1.0f / 30.0f;
// The frames of the script: the box clicked twice, then the takes.
constexpr int k_group_close_frame = 20;
constexpr int k_group_open_frame = 40;
constexpr int k_group_take_frames[] = {160, 200, 240};
constexpr const char* k_group_members[] = {"fx_hammer", "fx_key", "fx_rope"};
constexpr int k_list_take_frames[] = {60, 120, 180};

// The toolbox: the hammer and the key by picture, the rope by title, fanned out over the box.
std::shared_ptr<logic::TaskElementGroupElementsManager> toolbox_(gui::GameDesktop& desktop) {
    auto element = std::make_shared<logic::TaskElementGroupElements>();
    element->id = zorva::BasicStrDup("toolbox");
    element->base_obj_data_id = zorva::BasicStrDup("fx_toolbox");
    element->items_placement_by_angle = {true, -1.5707964f, 2.0943952f};
    for (const char* by_picture : {"fx_hammer", "fx_key"}) {
        auto member = std::make_shared<logic::TaskElementObjByImage>();
        member->presentation_data_id = zorva::BasicStrDup(by_picture);
        member->representation_type = 3;
        element->elements.push_back(member);
    }
    auto rope = std::make_shared<logic::TaskElementObjByTitle>();
    rope->title_key = "rope";
    element->elements.push_back(rope);
    auto manager = std::make_shared<logic::TaskElementGroupElementsManager>();
    manager->set_task_element(element);
    desktop.game().add_obj(manager);
    return manager;
}

// As the level's take does it: the desktop's take effect, the object gone, its element done.
void take_(gui::GameDesktop& desktop, const char* name, logic::TaskElementManagerBase* manager) {
    const std::shared_ptr<logic::MaterialObj> obj = level_obj(desktop, name);
    desktop.on_game_action(std::make_shared<logic::GameAction>(
        logic::k_take_obj, std::make_shared<logic::GameActionTakeObj>(obj.get(), manager, false)));
    desktop.game().remove_obj(obj.get());
    if (manager)
        manager->complete();
}

void step_(gui::GameDesktop& desktop, Stage& stage, bool with_interface) {
    // The game's own step: its clock and its managers run.
    desktop.game().update(k_group_dt);
    desktop.game().remove_expired_objs();
    desktop.update_renderers(k_group_dt);
    stage.capture([&desktop, with_interface](Lumo::Graphics& g) {
        desktop.draw_scene(g, with_interface, false);
        desktop.draw_upper(g);
    });
}

} // namespace

void group_panel_scene(Stage& stage) {
    gui::GameDesktop& desktop = stage.desktop();
    const std::shared_ptr<logic::TaskElementGroupElementsManager> group = toolbox_(desktop);
    const std::shared_ptr<logic::MaterialObj> box = level_obj(desktop, "fx_toolbox");
    for (int frame = 0; frame < k_group_frames; ++frame) {
        if (frame == k_group_close_frame || frame == k_group_open_frame) {
            auto click = std::make_shared<logic::GameActionData_ObjClick>(box.get());
            logic::GameAction action(logic::k_obj_click, click);
            desktop.session_of().packet_sender().send_packet(action);
        }
        for (int i = 0; i < 3; ++i)
            if (frame == k_group_take_frames[i]) {
                const auto& entries = group->elements_managers();
                const std::shared_ptr<logic::TaskElementManagerBase> member =
                    entries.size() == 3 ? entries[static_cast<std::size_t>(i)].manager.lock()
                                        : nullptr;
                if (!member)
                    fail("the toolbox's members are not in play");
                take_(desktop, k_group_members[i], member.get());
            }
        step_(desktop, stage, false);
    }
}

// The taken picture's flight to its entry, made here: the demo's skin leaves the task-list
// flight off for its own levels.
void fly_to_entry_(gui::GameDesktop& desktop, const char* name,
                   logic::TaskElementManagerBase* manager) {
    const std::shared_ptr<logic::MaterialObj> obj = level_obj(desktop, name);
    const auto shown = std::dynamic_pointer_cast<gui::ObjRenderer>(desktop.renderer_of(obj.get()));
    auto asked = std::make_shared<gui::GameAction_GetTaskElementInterface>(manager);
    desktop.on_game_action(
        std::make_shared<logic::GameAction>(logic::k_find_task_element_view, asked));
    if (!shown || asked->element_interface.expired())
        fail(std::string("no task-list entry or picture for \"") + name + "\"");
    desktop.add_renderer(gui::TaskElementInterface_TakeObjRenderer::create(
        desktop, gui::current_drawer_image(shown->presentation_view()),
        gui::current_drawer_position(shown->presentation_view()), asked->element_interface));
}

void task_list_flight_scene(Stage& stage) {
    const CampaignLevel level(stage);
    gui::GameDesktop& desktop = level.desktop();
    auto list = std::make_shared<logic::TaskListTitles>();
    for (const char* key : {"hammer", "key", "rope"}) {
        auto element = std::make_shared<logic::TaskElementObjByTitle>();
        element->title_key = key;
        list->add_element(element);
    }
    list->set_output_group_size(3);
    desktop.game().set_task_list(list, false);
    for (int frame = 0; frame < k_group_frames; ++frame) {
        for (int i = 0; i < 3; ++i)
            if (frame == k_list_take_frames[i]) {
                const std::shared_ptr<logic::TaskList> shown = desktop.game().task_list();
                logic::TaskElementManagerBase* manager =
                    shown ? shown->element_manager(static_cast<std::uint32_t>(i)).get() : nullptr;
                if (!gui::TaskElementInterface_TakeObjRenderer::is_enabled())
                    fly_to_entry_(desktop, k_group_members[i], manager);
                take_(desktop, k_group_members[i], manager);
            }
        step_(desktop, stage, true);
    }
}

} // namespace fx_frames

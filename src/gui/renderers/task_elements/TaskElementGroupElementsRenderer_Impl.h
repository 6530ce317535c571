// The group panel's state, shared by its bookkeeping and its interaction sources.
#pragma once

#include "gui/drawers/a3d/ObjItemDrawer.h"
#include "gui/renderers/task_elements/TaskElementGroupElementsRenderer.h"
#include "logic/actions/GamePacketClient.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zorva::game::logic {
class Game;
class GameAction;
class MaterialObj;
class TooltipExpiredCallback;
class TooltipHideCallback;
struct TaskElementBase;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class TaskElementDrawingContent;

inline constexpr const char* k_group_elements_skin = "menu/game/task/TaskElementGroupElements";

class TaskElementGroupElementsRenderer::Impl {
public:
    struct Item {
        std::shared_ptr<TaskElementDrawingContent> content;
        int element_index = 0; // the member's index in the group
        int item_index = 0;    // the slot's index in the panel
    };

    Impl(TaskElementGroupElementsRenderer& owner_,
         std::weak_ptr<logic::TaskElementGroupElementsManager> manager_);
    ~Impl();

    GameDesktop& desktop() const { return *owner->desktop; }
    logic::Game& game() const;
    bool play_mode() const;

    // --- The panel and its bookkeeping.
    void initialise();
    bool add_item(std::uint32_t element_index);
    void activate_items();
    void update_visibility();
    // The slot of the member; -1 for none.
    int item_of(int element_index) const;
    // The member's task element from the group's list; empty when there is none.
    std::shared_ptr<logic::TaskElementBase> sub_element(int element_index) const;

    void on_member_completed(logic::GameAction& action);     // 34
    void on_group_completed(logic::GameAction& action);      // 37
    void on_member_available(logic::GameAction& action);     // 35
    void on_may_complete(logic::GameAction& action);         // 36
    void on_group_renderer_asked(logic::GameAction& action); // 84

    // --- The interaction.
    int item_at(const math::Point2<float>& point) const;
    void update_cursor();
    void update_tooltip();
    void show_tooltip(int index);

    void on_press();                                  // 23
    void on_click_allowed(logic::GameAction& action); // 25
    void on_obj_click(logic::GameAction& action);     // 26
    void on_point_allowed(logic::GameAction& action); // 90

    TaskElementGroupElementsRenderer* owner; // not owned
    logic::GamePacketClient packet_client;
    std::weak_ptr<logic::TaskElementGroupElementsManager> manager;
    std::weak_ptr<logic::MaterialObj> base_obj;
    std::vector<Item> items; // in the order the slots were added
    std::vector<bool> shown;
    std::vector<bool> completed;
    bool group_completed = false;
    bool closed = false;
    bool initialised = false; // the panel's layout is set, as it must be before its first slot
    ObjItemsDrawer panel;

    math::Point2<float> last_mouse{-1.0f, -1.0f};
    float last_move_time = std::numeric_limits<float>::infinity();
    int tooltip_item = -1;
    math::Point2<float> tooltip_origin;
    std::shared_ptr<logic::TooltipExpiredCallback> tooltip_expired;
    std::weak_ptr<logic::TooltipHideCallback> tooltip_hide;
};

} // namespace zorva::game::gui

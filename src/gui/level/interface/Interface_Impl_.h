// The heads-up display's private part, in the order the display builds it. The display's source
// and the tests share it.
#pragma once

#include "Core/images/ShadowImagesCache.h"
#include "gui/level/interface/GhostsManager.h"
#include "gui/level/interface/Interface.h"
#include "logic/actions/GamePacketClient.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/spots/AnimationSpot.h"
#include "lumo/spots/StringSpot.h"

#include <functional>
#include <memory>
#include <string>

namespace Lumo {
class Image;
}
namespace zorva::game::lib {
class TooltipController;
}

namespace zorva::game::gui {

class BonusTaskInterface;
class GameTipButton;
class GroupLevelsScrollInterface;

struct Interface::Impl_ {
    Impl_(Interface& owner_, GameDesktop& desktop_, core::Session& session);

    void load_panel_();
    void add_tooltip_(lumo::ImageTextPushButton& button, const std::string& node);
    void load_tip_progress_();
    void load_progress_render_(lumo::a3d::AnimationRender& render, const char* suffix);

    void on_menu_();
    void on_restart_();
    void on_tip_();
    void on_close_();
    void on_select_press_();
    void on_context_press_();
    void on_task_list_set_();
    void on_level_set_up_();

    void draw_(Lumo::Graphics& g, float dt);
    void draw_dyn_obj_frame_(Lumo::Graphics& g);
    void enable_buttons_();
    void draw_time_(Lumo::Graphics& g, float dt);
    void draw_score_(Lumo::Graphics& g);
    void draw_tip_progress_(Lumo::Graphics& g, float dt);
    void set_visible_buttons_(bool visible);

    Interface* owner;
    GameDesktop* desktop;
    lumo::ImageTextPushButton menu_button;
    lumo::ImageTextPushButton campaign_button;
    lumo::ImageTextPushButton restart_button;
    std::shared_ptr<GameTipButton> tip_button; // only with "position" at "/tip"
    lumo::ImageTextPushButton close_button;    // of the dynamic object in its own window
    lumo::AnimationSpot tip_progress;
    lumo::a3d::AnimationRender progress_a3d;
    lumo::a3d::AnimationRender progress_completion; // starts finished
    lumo::a3d::AnimationRender progress_completed;
    std::shared_ptr<lib::TooltipController> tip_progress_tooltip; // made when first needed
    std::function<void()> on_menu;
    std::function<void()> on_campaign;
    lumo::StringSpot time_spot;
    float shown_time = -1.0f; // seconds; below 0 until the first frame
    lumo::StringSpot score_spot;
    bool visible = true;
    std::shared_ptr<TaskListInterface>
        task_list; // in the desktop's renderers from k_level_set_up on
    std::shared_ptr<BonusTaskInterface> bonus_task;
    std::shared_ptr<GroupLevelsScrollInterface> group_levels; // only when the skin enables it
    GhostsManager ghosts;
    CoinsQuad coins_quad;
    math::Point2<int> position;
    std::shared_ptr<Lumo::Image> background;        // may be empty
    std::shared_ptr<Lumo::Image> differences_frame; // loaded on first use
    int cursor_index = -1;
    core::ShadowImagesCache images_cache; // the display's own pictures
    logic::GamePacketClient packet_client;
};

} // namespace zorva::game::gui

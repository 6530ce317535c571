/*
 * Runs and draws the heads-up display of a level. The public class forwards to a private part that
 * owns the buttons, texts, animations, ghosts and panels. Each frame one draw call refreshes
 * button visibility, paints the pieces from back to front, and then settles which buttons are
 * enabled. Button presses arrive through callbacks, scene presses and level events through packet
 * subscriptions, and both act on the desktop and its game. The two panels are also handed to the
 * desktop's renderer list, so they are drawn from there and not by the frame call here.
 */
#include "gui/level/interface/Interface.h"
#include "gui/level/interface/Interface_Impl_.h"

#include "Core/cursors/CursorManager.h"
#include "Core/images/ShadowImagesCache.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/app/image_functions.h"
#include "gui/dialogs/ConfirmLevelRestartScreen.h"
#include "gui/editor/GroupLevelsScrollInterface.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/interface/BonusTaskInterface.h"
#include "gui/level/interface/GhostsManager.h"
#include "gui/level/interface/InterfaceElementBasicRenderer.h"
#include "gui/level/interface/InterfaceUpper.h"
#include "gui/level/interface/interface_geometry.h"
#include "gui/level/interface/pixel_visibility.h"
#include "gui/menus/GameTipButton.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "gui/tasks/TaskElementInterface.h"
#include "gui/tasks/TaskListInterface.h"
#include "lib/controls/TooltipController.h"
#include "lib/converters/vector_strings.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/placement/Shape.h"
#include "logic/tasks/Mission.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/Tooltip.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/AnimationSpot.h"
#include "lumo/spots/StringSpot.h"
#include "zorva/text/BasicStrDup.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace zorva::game::gui {

namespace {

constexpr const char* k_interface_path = "menu/game/interface";
constexpr const char* k_tooltip_skin_path = "menu/tutor/tooltip_with_pointer";
constexpr const char* k_tip_progress_picture = "data\\Gui\\Buttons\\tip-progress";
constexpr const char* k_differences_frame = "data/Gui/backgrounds/frame";
constexpr const char* k_upper_picture = "data/Gui/backgrounds/interface1";
constexpr const char* k_dyn_obj_frame = "data/gui/backgrounds/dyn_obj_frame";

constexpr std::int32_t k_play_mode_differences = 2;

lumo::ConfigValueReadOnly<float> g_interface_clock_speed_max("game_interface/@clock_speed_max",
                                                             5.0f);

std::string interface_node(const char* suffix) {
    return std::string(k_interface_path) + suffix;
}

// Two digits at least; hours of 100 and more keep all theirs.
void append_clock_part(std::wstring& text, long long value) {
    // 7 becomes "07", while 120 stays "120".
    if (value < 10)
        text += L'0';
    text += std::to_wstring(value);
}

math::Box2<int> control_box(const lumo::Control& control) {
    return {control.position(), control.dimensions()};
}

// Hours, minutes and seconds of the whole seconds.
std::wstring clock_text(float seconds) {
    // The cast drops the fraction: 3725.9 becomes 3725, which splits into 1, 62 % 60 = 2 and 5,
    // giving "01:02:05".
    const auto s = static_cast<long long>(seconds);
    std::wstring text;
    append_clock_part(text, s / 3600);
    text += L':';
    append_clock_part(text, (s / 60) % 60);
    text += L':';
    append_clock_part(text, s % 60);
    return text;
}

} // namespace

// The tip button exists only when the skin gives it a position, so every use of it has to test for
// null. The other buttons are plain members and always exist.
Interface::Impl_::Impl_(Interface& owner_, GameDesktop& desktop_, core::Session& session)
    : owner(&owner_), desktop(&desktop_), menu_button(&desktop_, interface_node("/menu")),
      campaign_button(&desktop_, interface_node("/campaign")),
      restart_button(&desktop_, interface_node("/restart")),
      tip_button(skin_has_position(interface_node("/tip"))
                     ? std::make_shared<GameTipButton>(&desktop_, interface_node("/tip"), desktop_)
                     : nullptr),
      close_button(&desktop_, interface_node("/close_dyn_obj")),
      task_list(
          std::make_shared<TaskListInterface>(desktop_, session, interface_node("/tasks_list"))),
      bonus_task(std::make_shared<BonusTaskInterface>(desktop_, session)), ghosts(desktop_),
      packet_client(&session.packet_sender()) {
    // The callbacks hold a bare pointer to this object, so they must not be called after it is
    // gone.
    menu_button.set_on_activated([this] { on_menu_(); });
    campaign_button.set_on_activated([this] { owner->on_campaign(); });
    restart_button.set_on_activated([this] { on_restart_(); });
    if (tip_button)
        tip_button->set_on_use([this] { on_tip_(); });
    close_button.set_on_activated([this] { on_close_(); });
    // Hidden until draw_dyn_obj_frame_ finds an object to close and can place the button on it.
    close_button.hide();

    load_tip_progress_();
    load_progress_render_(progress_a3d, "/progress_a3d");
    load_progress_render_(progress_completion, "/progress_completion");
    // Starting past the end keeps a tip that is ready on the very first frame from playing the
    // completion animation. While the tip recharges, draw_tip_progress_ rewinds it to 0, so later
    // completions play in full.
    progress_completion.set_time(progress_completion.length() + 1.0f);
    load_progress_render_(progress_completed, "/progress_completed");

    const std::string scroll = interface_node("/group_levels_scroll");
    lumo::Skin& common = lumo::skin_common();
    // A missing attribute and a false one both leave group_levels null.
    if (common.attribute_exist(scroll, "enable") && common.bool_value(scroll, "enable", false))
        group_levels = std::make_shared<GroupLevelsScrollInterface>(desktop_, desktop_, scroll);

    add_tooltip_(campaign_button, interface_node("/campaign"));
    add_tooltip_(restart_button, interface_node("/restart"));
    add_tooltip_(menu_button, interface_node("/menu"));

    // The handlers ignore the packet's contents: the press handlers ask for the mouse position
    // themselves, and the other two act on the event alone. They also hold a bare pointer to this
    // object, so the subscriptions must end no later than it does.
    packet_client.subscribe(logic::k_scene_press,
                            [this](logic::GameAction&) { on_select_press_(); });
    packet_client.subscribe(logic::k_scene_right_press,
                            [this](logic::GameAction&) { on_context_press_(); });
    packet_client.subscribe(logic::k_task_list_set,
                            [this](logic::GameAction&) { on_task_list_set_(); });
    packet_client.subscribe(logic::k_level_set_up,
                            [this](logic::GameAction&) { on_level_set_up_(); });

    load_panel_();
}

void Interface::Impl_::load_panel_() {
    lumo::Skin& language = lumo::skin();
    position = language.position(k_interface_path);
    const std::string background_path = language.string_value(k_interface_path, "background", "");
    // An empty path leaves the background null; drawing, rect, hit_test and snapshot each handle
    // that case.
    if (!background_path.empty())
        background = images_cache.load_image(background_path);

    score_spot.set_font(language.font_at(interface_node("/score/font")));
    score_spot.set_color(language.color(interface_node("/score")));
    score_spot.set_position(language.position(interface_node("/score")));
    time_spot.set_font(language.font_at(interface_node("/time/font")));
    time_spot.set_color(language.color(interface_node("/time")));
    time_spot.set_position(language.position(interface_node("/time")));

    const std::string coins = interface_node("/rectangle_for_coins");
    std::array<math::Vector2<float>, 4>& corners = coins_quad.corners;
    corners[0] = lib::vector2f_from_skin_common(coins, "p0");
    corners[1] = lib::vector2f_from_skin_common(coins, "p1");
    corners[2] = lib::vector2f_from_skin_common(coins, "p2");
    // The fourth corner completes a parallelogram: p0 (0,0), p1 (10,0) and p2 (10,5) give (0,5).
    // The corners must therefore be listed in order round the quad.
    corners[3] = corners[0] + corners[2] - corners[1];
    // Set last, once all four corners hold values, because readers take it as the sign that the
    // quad can be used.
    coins_quad.empty = false;
}

void Interface::Impl_::add_tooltip_(lumo::ImageTextPushButton& button, const std::string& node) {
    lumo::Skin& language = lumo::skin();
    // The key comes from the button's own text path: "restart" gives
    // "menu/buttons/restart/tooltip". A button whose key has no text simply gets no tooltip.
    const std::string key =
        "menu/buttons/" + language.string_value(node, "text_path", "") + "/tooltip";
    if (!language.text_exist(key))
        return;
    button.set_tooltip(
        std::make_shared<lumo::TextTooltip>(k_tooltip_skin_path, language.text(key)));
}

void Interface::Impl_::load_tip_progress_() {
    std::shared_ptr<Lumo::Image> picture = images_cache.load_image(k_tip_progress_picture);
    if (!picture)
        return;
    const std::string tip = interface_node("/tip");
    // A row count of 0 or less from the skin is raised to 1, so the picture always has at least
    // one row.
    picture->m_rows = std::max(1, lumo::skin().int_value_or_default(tip, "animation_rows", 1));
    tip_progress.set_animation(picture.get());
    // A play time of one second lets draw_tip_progress_ pass the recharge fraction straight in as
    // the time: 0.25 is a quarter of the animation.
    tip_progress.set_play_time(1.0f);
    tip_progress.set_loop(true);
    tip_progress.set_position(lumo::skin().position(tip));
    tip_progress.reset();
}

void Interface::Impl_::load_progress_render_(lumo::a3d::AnimationRender& render,
                                             const char* suffix) {
    const std::string node = interface_node(suffix);
    lumo::Skin& common = lumo::skin_common();
    const std::string file = common.string_value(node, "file_path", "");
    // Without a file the render keeps no animation, and draw_tip_progress_ passes over it by
    // asking has_animation.
    if (file.empty())
        return;
    render.set_animation(lumo::a3d::load_animation(file, 0));
    const math::Point2<int> at = common.position(node);
    render.set_position(static_cast<float>(at.x), static_cast<float>(at.y));
}

// --- The buttons.

void Interface::Impl_::on_menu_() {
    // Calling an empty std::function throws, so a press before the callback is set does nothing.
    if (on_menu)
        on_menu();
}

void Interface::Impl_::on_restart_() {
    ScreenSystem& screens = desktop->screen_system_of();
    // The press is dropped while screen commands are waiting or another screen is on top, so the
    // confirmation is pushed only from a settled desktop. Interface::on_campaign keeps the same
    // guard.
    if (!screens.commands_empty() || !lumo::is_control_on_active_screen(*desktop))
        return;
    if (const std::shared_ptr<SessionControllerBase>& controller = screens.session_controller())
        controller->push_modal_screen(create_confirm_level_restart_screen(screens, *desktop));
}

void Interface::Impl_::on_tip_() {
    desktop->use_hint(desktop->game().choose_hint_element());
}

void Interface::Impl_::on_close_() {
    // The object is closed by activating it; no open or closed state is kept here. Once the game
    // stops reporting the object, draw_dyn_obj_frame_ hides the button. The locked pointer keeps
    // the object alive during the call.
    if (std::shared_ptr<logic::DynamicObj> obj =
            desktop->game().dyn_obj_in_separate_window().lock())
        obj->activate();
}

// --- The game actions.

void Interface::Impl_::on_select_press_() {
    const math::Point2<int> point = mouse_position(*desktop);
    bonus_task->on_select_press(point);
    task_list->on_select_press(point);
    // The tooltip needs all of these: the press is on the tip button, the game has no tip ready,
    // and the button itself reports the tip as unavailable.
    if (tip_button && tip_button->contains(point) && !desktop->game().tip_ready() &&
        tip_button->tip_unavailable())
        desktop->show_tip_tooltip();
}

void Interface::Impl_::on_context_press_() {
    const math::Point2<int> point = mouse_position(*desktop);
    bonus_task->on_context_press(point);
    task_list->on_context_press(point);
}

void Interface::Impl_::on_task_list_set_() {
    bonus_task->reset();
    task_list->on_task_list_changed();
}

void Interface::Impl_::on_level_set_up_() {
    // A missing upper picture costs only that picture; the panels below are added either way.
    if (std::shared_ptr<Lumo::Image> upper = images_cache.load_image(k_upper_picture))
        desktop->add_renderer(std::make_shared<InterfaceUpper>(
            *desktop, InterfaceUpper::k_layer, InterfaceUpper::k_order, upper, position));
    // The desktop's list shares ownership of the panels with this object, which goes on using them
    // for presses, clearing and queries.
    desktop->add_renderer(bonus_task);
    desktop->add_renderer(task_list);
}

// --- The frame.

void Interface::Impl_::set_visible_buttons_(bool shown) {
    if (tip_button)
        tip_button->set_visible(shown);
    menu_button.set_visible(shown);
    campaign_button.set_visible(shown);
    restart_button.set_visible(shown);
}

void Interface::Impl_::draw_(Lumo::Graphics& g, float dt) {
    // While the display is not shown the frame ends here, so the ghosts, clock and tip animations
    // stand still as well as going undrawn.
    if (!owner->is_shown()) {
        set_visible_buttons_(false);
        return;
    }
    set_visible_buttons_(true);
    logic::Game& game = desktop->game();
    if (game.play_mode() == k_play_mode_differences) {
        // Loaded on the first frame that needs it and then kept. A failed load leaves the pointer
        // null and is tried again on the next frame.
        if (!differences_frame)
            differences_frame = images_cache.load_image(k_differences_frame);
        if (differences_frame)
            g.draw_image(differences_frame.get(), 0, 0);
    }
    if (background)
        g.draw_image(background.get(), position.x, position.y);
    // The order of these calls is the stacking order: what is drawn later covers what came before.
    ghosts.update_and_draw(g, dt);
    draw_time_(g, dt);
    draw_tip_progress_(g, dt);
    draw_score_(g);
    draw_dyn_obj_frame_(g);
    // Has to come before the packet below, because it switches the campaign button on again and
    // would undo a refusal.
    enable_buttons_();

    // The question starts as true and a subscriber may set the shared value to false before
    // send_packet returns. The answer can only disable the button; a true does not bring back one
    // that enable_buttons_ turned off.
    auto enabled = std::make_shared<logic::GameActionData_Value<bool>>(true);
    logic::GameAction asked(logic::k_campaign_button_allowed, enabled);
    packet_client.send_packet(asked);
    if (!enabled->value)
        campaign_button.disable();
}

void Interface::Impl_::draw_dyn_obj_frame_(Lumo::Graphics& g) {
    std::shared_ptr<logic::DynamicObj> obj = desktop->game().dyn_obj_in_separate_window().lock();
    // An object without a shape has no box to place anything on, so it counts as no object and the
    // button is hidden.
    if (!obj || !obj->shape()) {
        close_button.hide();
        return;
    }
    const math::Box2<int> box = math::to_int_box(obj->shape()->box());
    const auto* data = dynamic_cast<const logic::DynamicObjData*>(obj->obj_data());
    // The frame is optional: data of another type, or data that asks for no frame, skips it, but
    // the close button is still placed below.
    if (data && data->frame()) {
        std::shared_ptr<Lumo::Image> frame =
            images_cache.load_image(k_dyn_obj_frame, false, lib::ImagesCache::check_existance);
        // The rectangle takes a width and a height, so a box from 100 to 300 across is passed as
        // 200 wide.
        if (frame)
            draw_image_corners(
                g, frame.get(),
                Lumo::Rect(box.left, box.top, box.right - box.left, box.bottom - box.top));
    }
    const math::Point2<int> offset = lumo::skin().offset(close_button.skin_path());
    // The offset is measured inwards from the top right corner. With the right edge at 300, an
    // offset of 10 and a button 20 wide, x is 270 and the button ends at 290. It is worked out
    // every frame, so it follows a moving object.
    close_button.set_position(
        {box.right - offset.x - close_button.dimensions().width, box.top + offset.y});
    close_button.set_visible(true);
}

void Interface::Impl_::enable_buttons_() {
    const logic::Game& game = desktop->game();
    // The tip button also stays enabled without a ready tip when one can be bought.
    if (tip_button)
        tip_button->set_enabled(game.tip_ready() || tip_buy_enabled());
    // Everything is enabled first and the conditions below only take away, so the strictest one
    // wins whatever the last frame left behind.
    campaign_button.set_enabled(true);
    restart_button.set_enabled(true);
    menu_button.set_enabled(true);
    // A ghost on the player blocks the tip, campaign and restart buttons but leaves the menu
    // within reach.
    if (desktop->has_ghost()) {
        if (tip_button)
            tip_button->disable();
        campaign_button.disable();
        restart_button.disable();
    }
    // With the cursor hidden or the game locked, the menu button goes too.
    if (!desktop->screen_system_of().cursor_manager().is_visible() || game.is_locked()) {
        if (tip_button)
            tip_button->disable();
        campaign_button.disable();
        restart_button.disable();
        menu_button.disable();
    }
}

void Interface::Impl_::draw_time_(Lumo::Graphics& g, float dt) {
    // Stays 0 when there is no current player or the player has no progress.
    float target = 0.0f;
    if (std::shared_ptr<core::CampaignPlayer> player = current_campaign_player())
        if (player->progress())
            target = player->progress()->play_time();
    // A damaged progress file may hold any number; the clock shows it as no time at all.
    if (!std::isfinite(target) || target < 0.0f)
        target = 0.0f;
    // A negative shown time means that nothing has been shown yet, so the clock jumps straight to
    // the saved time instead of counting up to it.
    if (shown_time < 0.0f) {
        shown_time = target;
    } else {
        // The clock catches up at a limited speed. At 5 per second and a dt of 0.1, a clock at 10
        // goes to 10.5 for a target of 60, but to exactly 10.2 for a target of 10.2. A target
        // below the shown time is taken at once, so only the way up is slowed.
        const float step = shown_time + g_interface_clock_speed_max.value() * dt;
        shown_time = target <= step ? target : step;
    }
    time_spot.set_text(clock_text(shown_time));
    // Measured after the text is set, since the size depends on the new digits; time_box reports
    // the result.
    time_spot.set_dimensions(time_spot.text_size());
    time_spot.draw(g);
}

void Interface::Impl_::draw_score_(Lumo::Graphics& g) {
    const logic::Game& game = desktop->game();
    // The text is renewed only while the mission is in progress. In any other state the last text
    // stays and is still drawn below.
    if (game.mission() && game.mission()->state() == logic::Mission::in_progress) {
        // Without a player or progress the score reads 0.
        std::int32_t score = 0;
        if (std::shared_ptr<core::CampaignPlayer> player = current_campaign_player())
            if (player->progress())
                score = player->progress()->level_score(desktop->level_id());
        score_spot.set_text(lumo::skin().text_with_replacements(
            interface_node("/score"), {{L"%value%", std::to_wstring(score)}}));
        score_spot.set_dimensions(score_spot.text_size());
    }
    score_spot.draw(g);
}

void Interface::Impl_::draw_tip_progress_(Lumo::Graphics& g, float dt) {
    const float p = desktop->game().tip_progress();
    // Only exactly 1 counts as ready; 0.999 is still recharging.
    const bool ready = p == 1.0f;
    // The recharge pictures show while the tip is not ready. They also stand in for the ready
    // state, at their full position, when there is no completed animation and the completion one
    // has finished.
    if (!ready || (!progress_completed.has_animation() && progress_completion.finished())) {
        if (tip_progress.has_animation()) {
            tip_progress.set_time(p);
            tip_progress.draw(g);
        }
        if (progress_a3d.has_animation()) {
            // The fraction is scaled to the animation's own length: 0.25 of a 4-second animation
            // is second 1.
            progress_a3d.set_time(p * progress_a3d.length());
            progress_a3d.draw(g);
        }
    }
    // Plays once after the recharge fills up. Any frame that is not ready rewinds it, which
    // prepares it for the next time.
    if (ready && progress_completion.has_animation()) {
        progress_completion.update(dt);
        progress_completion.draw(g);
    } else {
        progress_completion.set_time(0.0f);
    }
    // Tested after the update above, so this animation can take over in the very frame in which
    // the completion one ends.
    if (ready && progress_completed.has_animation() && progress_completion.finished()) {
        progress_completed.update(dt);
        progress_completed.draw(g);
    } else {
        progress_completed.set_time(0.0f);
    }

    // With neither recharge animation there is no area to hover over, so the tooltip is dropped.
    if (!tip_progress.has_animation() && !progress_a3d.has_animation()) {
        tip_progress_tooltip.reset();
        return;
    }
    const std::string key = interface_node("/tip_progress/tooltip");
    // The controller is made once, when its text exists, and only its box is renewed afterwards.
    if (!tip_progress_tooltip && lumo::skin().text_exist(key))
        tip_progress_tooltip = std::make_shared<lib::TooltipController>(
            desktop, k_tooltip_skin_path, lumo::skin().text(key));
    // The picture's frame takes precedence over the 3D render's box when both have animations.
    if (tip_progress_tooltip)
        tip_progress_tooltip->set_box(math::to_int_box(
            tip_progress.has_animation() ? tip_progress.frame_rect() : progress_a3d.out_box()));
}

// --- The display.

Interface::Interface(GameDesktop& desktop, core::Session& session)
    : m(std::make_unique<Impl_>(*this, desktop, session)) {}

// The packet client, last in the private part, unsubscribes first.
Interface::~Interface() = default;

void Interface::draw(Lumo::Graphics& g, float dt, float) {
    m->draw_(g, dt);
}

bool Interface::is_shown() const {
    return m->visible && m->desktop->enabled() && m->desktop->game().plane_index() == 0 &&
           !m->desktop->level_id().empty();
}

bool Interface::visible() const {
    return m->visible;
}

void Interface::set_visible(bool visible) {
    m->visible = visible;
}

int Interface::cursor_index() const {
    return m->cursor_index;
}

void Interface::set_cursor_index(int index) {
    m->cursor_index = index;
}

void Interface::hide_buttons() {
    // The next draw sets the visibility again from is_shown, so this lasts only until then.
    m->set_visible_buttons_(false);
}

void Interface::clear_panels() {
    m->task_list->clear();
    m->bonus_task->reset();
}

void Interface::clear_panels_and_hint() {
    m->task_list->clear_with_hint();
    m->bonus_task->reset();
}

void Interface::disconnect() {
    // After this the panels no longer hear of presses, new task lists or level set-up, though
    // drawing still works.
    m->packet_client.disconnect_all();
}

TaskListInterface* Interface::task_list() const {
    return m->task_list.get();
}

unsigned Interface::task_elements_count() const {
    return static_cast<unsigned>(m->task_list->elements().size());
}

int Interface::task_element_alpha(unsigned n) const {
    for (const auto& view : m->task_list->elements())
        if (n-- == 0)
            return static_cast<int>(view->alpha);
    return 0;
}

lumo::Control* Interface::campaign_button() const {
    return &m->campaign_button;
}

lumo::Control* Interface::tip_button() const {
    return m->tip_button.get();
}

void Interface::set_on_menu(std::function<void()> on_menu) {
    m->on_menu = std::move(on_menu);
}

void Interface::set_on_campaign(std::function<void()> on_campaign) {
    m->on_campaign = std::move(on_campaign);
}

bool Interface::on_campaign() {
    ScreenSystem& screens = m->desktop->screen_system_of();
    // Both the button and direct callers come through here, so the guard holds for both. False
    // means that neither the request nor the callback was made.
    if (!screens.commands_empty() || !lumo::is_control_on_active_screen(*m->desktop))
        return false;
    // The desktop gets the request before the optional callback runs.
    m->desktop->campaign_request();
    if (m->on_campaign)
        m->on_campaign();
    return true;
}

math::Box2<int> Interface::rect() const {
    // A box with equal corners: it has a place but no area.
    if (!m->background)
        return {m->position.x, m->position.y, m->position.x, m->position.y};
    return math::Box2<int>::from_corner_and_size(m->position, m->background->get_width(),
                                                 m->background->get_height());
}

math::Box2<int> Interface::tip_button_box() const {
    return m->tip_button ? control_box(*m->tip_button) : math::Box2<int>();
}

math::Box2<int> Interface::time_box() const {
    return m->time_spot.rect();
}

math::Box2<int> Interface::score_box() const {
    return m->score_spot.rect();
}

math::Box2<int> Interface::ghosts_box() const {
    return m->ghosts.area();
}

math::Box2<int> Interface::bonus_task_box() const {
    return m->bonus_task->box();
}

bool Interface::bonus_task_active() const {
    return m->bonus_task->active();
}

const CoinsQuad& Interface::coins_quad() const {
    return m->coins_quad;
}

bool Interface::hit_test(const math::Point2<int>& point) const {
    // Only an image held in memory has pixels to read. The cast gives null for another kind of
    // image and for no background at all, and both count as a miss.
    auto* pixels = dynamic_cast<Lumo::MemoryImage*>(m->background.get());
    if (!pixels)
        return false;
    // The point is shifted into the picture's own coordinates: with the display at (100,20), the
    // point (130,25) tests pixel (30,5).
    return image_pixel_visible(*pixels, {point.x - m->position.x, point.y - m->position.y}, 0.0f);
}

std::shared_ptr<Ghost> Interface::pop_ghost() {
    return m->ghosts.pop_last();
}

std::shared_ptr<Lumo::MemoryImage> Interface::snapshot() {
    if (!m->background)
        return nullptr;
    auto image = std::make_shared<Lumo::MemoryImage>();
    // The image starts at the desktop's origin, not at the display's corner, so everything draws
    // at its usual coordinates. A background of 800 by 168 at (0,600) needs 800 by 768.
    image->Create(m->position.x + m->background->get_width(),
                  m->position.y + m->background->get_height());
    image->clear();
    Lumo::Graphics g(image.get());
    // A zero time step keeps the animations from advancing. It is otherwise a full frame, so
    // button states are refreshed and the campaign question is sent here too.
    m->draw_(g, 0.0f);

    std::vector<InterfaceElementBasicRenderer*> pieces;
    // The panels and the upper picture are not part of draw_ and are fetched from the desktop's
    // list. The bare pointers are used only within this call, while that list holds the renderers.
    for (const std::shared_ptr<BasicGameRenderer>& renderer : m->desktop->renderers())
        if (auto* piece = dynamic_cast<InterfaceElementBasicRenderer*>(renderer.get()))
            pieces.push_back(piece);
    // Higher layers are drawn first and so lie underneath; within a layer the lower order goes
    // first. Layer 2 order 5 comes before layer 1 order 0, then layer 1 order 3. Equal pieces keep
    // their order in the list.
    std::stable_sort(pieces.begin(), pieces.end(), [](const auto* a, const auto* b) {
        return a->layer != b->layer ? a->layer > b->layer : a->order < b->order;
    });
    for (InterfaceElementBasicRenderer* piece : pieces)
        piece->draw(g);

    // The buttons' positions are the desktop's, as the picture's are: moving them by the
    // interface position too would put them off their places.
    draw_control(g, m->menu_button);
    draw_control(g, m->campaign_button);
    draw_control(g, m->restart_button);
    if (m->tip_button)
        draw_control(g, *m->tip_button);
    return image;
}

} // namespace zorva::game::gui

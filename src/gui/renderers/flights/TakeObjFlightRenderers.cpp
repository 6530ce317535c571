/*
 * Flies a picture from where it lay to a slot on screen and gives the slot back when the picture
 * lands. The constructor of a concrete flight holds its slot back, create then calls start_, and
 * update moves the picture towards target_position until on_arrived_ releases the slot. Slots are
 * held through weak pointers, so a panel or list element may go while its picture is in the air.
 * Two flags steer the base class: m_flying, set once a picture has started, and m_arrived, set
 * once the slot was told.
 */
#include "gui/renderers/flights/TakeObjFlightRenderers.h"

#include "Core/session/Session.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/task_elements/TaskElementGroupElementsRenderer.h"
#include "gui/tasks/TaskElementInterface.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"

#include <utility>

namespace zorva::game::gui {

namespace {

constexpr const char* k_group_flight_skin = "menu/TaskElementGroup_TakeObjRenderer";
constexpr const char* k_interface_flight_skin = "menu/TaskElementInterface_TakeObjRenderer";
// Drawn in the scene just above the panel it flies into.
constexpr std::int32_t k_group_flight_order = 546250000;
// Above the scene's threshold, so drawn with the desktop's top, over the task list.
constexpr std::int32_t k_interface_flight_order = 825000000;
// Half the length of the debug cross's arms, so each arm runs 20 units through the picture's
// centre.
constexpr int k_flight_cross = 10;

lumo::ConfigValueReadOnly<bool> g_flight_debug_out("debug/@debug_out", false);

// Empty when the skin names no sound. Both start_ and the static start_sound functions read
// through here, so the path given out for loading is the one played.
std::string flight_start_sound(const std::string& skin_path) {
    return lumo::skin_common().string_value(skin_path, "sound_moving_start_file_path", "");
}

} // namespace

// --- What both share.

TakeObjFlightRenderer::TakeObjFlightRenderer(GameDesktop& desktop, std::int32_t layer_,
                                             std::int32_t order_)
    : BasicGameRenderer(desktop, layer_, order_),
      m_packet_client(&desktop.session_of().packet_sender()) {
    // The answer is only ever lowered to false, so a refusal by another subscriber stands.
    // m_flying is not cleared on arrival, which keeps the hold through the fade-out too.
    m_packet_client.subscribe(logic::k_game_idle_request, [this](logic::GameAction& action) {
        if (auto may_complete = action.data<logic::GameActionData_Bool>(); may_complete && m_flying)
            may_complete->value = false;
    });
}

TakeObjFlightRenderer::~TakeObjFlightRenderer() = default;

void TakeObjFlightRenderer::start_(const std::shared_ptr<Lumo::Image>& image,
                                   const math::Point2<float>& top_left,
                                   const std::string& skin_path) {
    // The mover works with centres while callers give the top left corner: a 64 by 33 picture at
    // (100, 200) starts from (132, 216.5). The cast to float before halving keeps that half.
    if (image) {
        const math::Point2<float> centre{top_left.x + static_cast<float>(image->get_width()) / 2,
                                         top_left.y + static_cast<float>(image->get_height()) / 2};
        m_mover.start(image, centre, target_position(), skin_path);
        m_flying = true;
    } else {
        // The derived constructor has already held the slot back, so it must be released here.
        // With m_flying left false, update returns early and cannot tell the slot a second time.
        on_arrived_();
        m_arrived = true;
    }
    // Reached with or without a picture, so the take is heard even when nothing flies.
    const std::string sound = flight_start_sound(skin_path);
    if (!sound.empty())
        lumo::play_sound(sound, false, false);
}

bool TakeObjFlightRenderer::is_finished() {
    // A renderer without a started picture counts as finished. Otherwise the mover decides, and it
    // goes on after the arrival until the picture has faded.
    return !m_flying || m_mover.is_finished();
}

void TakeObjFlightRenderer::draw(Lumo::Graphics& g) {
    if (!m_flying)
        return;
    m_mover.draw(g);
    // What follows is a debug aid: a red line from start to destination, and a green cross on the
    // picture until it arrives.
    if (!g_flight_debug_out.value())
        return;
    g.set_color(Lumo::Color(255, 0, 0));
    const math::Point2<float>& from = m_mover.start_point();
    const math::Point2<float>& to = m_mover.destination();
    g.draw_line(static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x),
                static_cast<int>(to.y));
    if (m_mover.arrived())
        return;
    g.set_color(Lumo::Color(0, 255, 0));
    const math::Point2<float> centre = m_mover.current_centre();
    const int x = static_cast<int>(centre.x);
    const int y = static_cast<int>(centre.y);
    g.draw_line(x - k_flight_cross, y, x + k_flight_cross, y);
    g.draw_line(x, y - k_flight_cross, x, y + k_flight_cross);
}

void TakeObjFlightRenderer::update(float dt) {
    if (!m_flying)
        return;
    // The target is asked for again at each step, so the flight follows a slot that moves. The
    // mover steps first, so an arrival in this step is told in the same update, and m_arrived
    // keeps it from being told again while the picture fades.
    m_mover.update(target_position(), dt);
    if (!m_arrived && m_mover.arrived()) {
        on_arrived_();
        m_arrived = true;
    }
}

// --- Into a slot of a group panel.

TaskElementGroup_TakeObjRenderer::TaskElementGroup_TakeObjRenderer(
    GameDesktop& desktop, std::weak_ptr<TaskElementGroupElementsRenderer> target,
    std::uint32_t item_index)
    : TakeObjFlightRenderer(desktop, 0, k_group_flight_order), m_target(std::move(target)),
      m_item_index(item_index) {
    // The layer passed to the base is a placeholder until the panel's own is known; the order
    // stays the constant. Hiding the item here is undone by on_arrived_.
    if (const std::shared_ptr<TaskElementGroupElementsRenderer> group = m_target.lock()) {
        layer = group->layer;
        group->set_item_shown(m_item_index, false);
        group->open_items();
    }
}

std::shared_ptr<BasicGameRenderer> TaskElementGroup_TakeObjRenderer::create(
    GameDesktop& desktop, const std::shared_ptr<Lumo::Image>& image,
    const math::Point2<float>& drawer_position,
    const std::weak_ptr<TaskElementGroupElementsRenderer>& target, std::uint32_t item_index) {
    // start_ calls the virtual target_position and on_arrived_, so it runs on the finished object
    // and not from the base constructor.
    auto flight = std::make_shared<TaskElementGroup_TakeObjRenderer>(desktop, target, item_index);
    flight->start_(image, drawer_position, k_group_flight_skin);
    return flight;
}

std::string TaskElementGroup_TakeObjRenderer::start_sound() {
    return flight_start_sound(k_group_flight_skin);
}

math::Point2<float> TaskElementGroup_TakeObjRenderer::target_position() {
    const std::shared_ptr<TaskElementGroupElementsRenderer> group = m_target.lock();
    if (!group)
        return m_mover.destination();
    const math::Point2<float> at = group->item_position(m_item_index);
    // The offset from the item's position to its box centre is taken once. With the item at (300,
    // 500) and a box from (290, 480) to (350, 540) it is (20, 10); if the item moves to (300, 560)
    // the target becomes (320, 570). A later change of the box's size does not shift the aim.
    if (!m_offset_computed) {
        const math::Box2<float> box = group->item_box(m_item_index);
        m_offset = {(box.left + box.right) / 2 - at.x, (box.top + box.bottom) / 2 - at.y};
        m_offset_computed = true;
    }
    return {at.x + m_offset.x, at.y + m_offset.y};
}

void TaskElementGroup_TakeObjRenderer::on_arrived_() {
    if (const std::shared_ptr<TaskElementGroupElementsRenderer> group = m_target.lock())
        group->set_item_shown(m_item_index, true);
}

// --- Into an element of the task list.

TaskElementInterface_TakeObjRenderer::TaskElementInterface_TakeObjRenderer(
    GameDesktop& desktop, std::weak_ptr<TaskElementInterface> target)
    : TakeObjFlightRenderer(desktop, -1, k_interface_flight_order), m_target(std::move(target)) {
    // Added to the same client as the base's idle subscription. The question pairs an element with
    // an answer, and only a question about this flight's own element is refused; the others pass
    // untouched.
    m_packet_client.subscribe(
        logic::k_task_list_element_may_disappear, [this](logic::GameAction& action) {
            const auto question = action.data<TaskListElementMayDisappear>();
            const std::shared_ptr<TaskElementInterface> element = m_target.lock();
            if (question && element && question->value.first == element.get() && m_flying)
                question->value.second = false;
        });
    // Switched off for the flight and on again in on_arrived_, which start_ calls at once when
    // there is no picture.
    if (const std::shared_ptr<TaskElementInterface> element = m_target.lock())
        element->effect_enabled = false;
}

std::shared_ptr<BasicGameRenderer> TaskElementInterface_TakeObjRenderer::create(
    GameDesktop& desktop, const std::shared_ptr<Lumo::Image>& image,
    const math::Point2<float>& drawer_position, const std::weak_ptr<TaskElementInterface>& target) {
    auto flight = std::make_shared<TaskElementInterface_TakeObjRenderer>(desktop, target);
    flight->start_(image, drawer_position, k_interface_flight_skin);
    return flight;
}

bool TaskElementInterface_TakeObjRenderer::is_enabled() {
    lumo::Skin& skin = lumo::skin_common();
    return skin.attribute_exist(k_interface_flight_skin, "enabled") &&
           skin.bool_value(k_interface_flight_skin, "enabled", false);
}

std::string TaskElementInterface_TakeObjRenderer::start_sound() {
    return flight_start_sound(k_interface_flight_skin);
}

math::Point2<float> TaskElementInterface_TakeObjRenderer::target_position() {
    const std::shared_ptr<TaskElementInterface> element = m_target.lock();
    if (!element)
        return m_mover.destination();
    // Nothing is kept between calls, unlike the group flight's offset, so a change of the
    // element's size also moves the target. Sizes are whole numbers and halved as floats: a width
    // of 41 gives 20.5.
    const math::Dimensions2<int> size = element->size();
    return {element->position().x + static_cast<float>(size.width) / 2,
            element->position().y + static_cast<float>(size.height) / 2};
}

void TaskElementInterface_TakeObjRenderer::on_arrived_() {
    if (const std::shared_ptr<TaskElementInterface> element = m_target.lock())
        element->effect_enabled = true;
}

} // namespace zorva::game::gui

/*
 * Explains place-objects entries in two ways that take turns. Hovering such an entry sends two
 * tooltips to the level's desktop, whose hide handlers are kept as weak pointers and double as the
 * "still up" state. Otherwise, after an entry has appeared and its due time has come, tutor
 * pointers go to the entry and to the outline of its first item. Session actions set the index and
 * due time or mark the lesson taught, while tooltips() decides on each call which way applies.
 */
#include "gui/tutor/lessons/TutorLesson_TaskElementPlaceObjects.h"

#include "framework/graphics/images/Image.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/app/vector_arithmetic.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/task_elements/TaskPlaceObjectRenderer.h"
#include "gui/tasks/TaskElementInterface.h"
#include "gui/tasks/TaskListInterface.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "gui/tutor/lessons/task_element_pointing.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "logic/tasks/elements/task_element_types.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <limits>
#include <string>

namespace zorva::game {

namespace {

constexpr const char* k_place_objects_node = "menu/tutor/TutorLesson_TaskElementPlaceObjects";
constexpr const char* k_object_tooltip_skin = "menu/game/ObjsTooltipsManager/tooltip";

// Cuts toward zero instead of rounding: 10.9 becomes 10 and -0.5 becomes 0.
math::Point2<int> cut(const math::Point2<float>& point) {
    return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

// Both the class and the type value must match; a missing entry, another class or another type
// gives null, so callers test just the pointer.
std::shared_ptr<logic::TaskElementPlaceObjects> place_objects_element(const logic::Game& game,
                                                                      int index) {
    auto element =
        std::dynamic_pointer_cast<logic::TaskElementPlaceObjects>(task_element_of(game, index));
    return element && element->type == logic::k_place_objects ? element : nullptr;
}

} // namespace

TutorLesson_TaskElementPlaceObjects::TutorLesson_TaskElementPlaceObjects()
    : TutorLessonGameBasic(46),
      // The lesson owns the callback: a tooltip that expires after the lesson finds it gone.
      m_expired_callback(
          std::make_shared<logic::TooltipExpiredCallback>([this] { on_object_tooltip_closed(); })),
      m_due_time(std::numeric_limits<float>::infinity()) {}

TutorLesson_TaskElementPlaceObjects::~TutorLesson_TaskElementPlaceObjects() = default;

void TutorLesson_TaskElementPlaceObjects::start() {
    TutorLessonGameBasic::start();
    if (!listen_to_session(m_manager, m_packet_client))
        return;
    m_packet_client.subscribe(logic::k_task_list_element_shown,
                              [this](logic::GameAction& action) { on_element_appeared(action); });
    // The handler ignores the action's content, so a placement teaches the lesson whichever entry
    // it belongs to.
    m_packet_client.subscribe(logic::k_obj_placed, [this](logic::GameAction&) { mark_taught(); });
}

// Index and due time are set together, so a finite due time means there is an index to point at.
// Entries of other types change neither, and after a tooltip of the lesson has closed new entries
// are ignored.
void TutorLesson_TaskElementPlaceObjects::on_element_appeared(logic::GameAction& action) {
    const auto index = action.data<logic::GameActionData_Value<int>>();
    if (m_object_tooltip_closed || !index || !desktop() ||
        !place_objects_element(game(), index->value))
        return;
    m_element_index = index->value;
    m_due_time = m_manager->owner_time() + lumo::skin_common().float_value_or_default(
                                               k_place_objects_node, "time_to_teach", 0.0f);
}

// The flag blocks new entries in on_element_appeared() and the pointer branch of tooltips(). The
// hover branch there doesn't consult it.
void TutorLesson_TaskElementPlaceObjects::on_object_tooltip_closed() {
    m_object_tooltip_closed = true;
}

// A live hide handler stands for a tooltip that is up. Both weak pointers start empty, which
// counts as expired, so the answer is false before the first show.
bool TutorLesson_TaskElementPlaceObjects::object_tooltip_shown() const {
    return !m_hint_tooltip_hide.expired() || !m_contour_tooltip_hide.expired();
}

// Locking keeps a handler alive while it runs, and one that has gone is skipped. The members
// aren't reset here: object_tooltip_shown() turns false when the handlers themselves are released.
void TutorLesson_TaskElementPlaceObjects::hide_object_tooltips() {
    for (const std::weak_ptr<logic::TooltipHideCallback>& hide :
         {m_hint_tooltip_hide, m_contour_tooltip_hide})
        if (const std::shared_ptr<logic::TooltipHideCallback> alive = hide.lock())
            (*alive)();
}

// The order matters: first hide level tooltips the mouse has left, then show new ones for the
// entry under it, and last consider the tutor pointers. object_tooltip_shown() is asked afresh
// before each step because the step before may have changed the answer.
void TutorLesson_TaskElementPlaceObjects::tooltips(TooltipList& out) {
    gui::GameDesktop* level = desktop();
    if (!level)
        return;
    const math::Point2<float> mouse = gui::mouse_position_f(*level);
    if (object_tooltip_shown()) {
        const float dx = mouse.x - m_shown_at.x;
        const float dy = mouse.y - m_shown_at.y;
        const float distance = lumo::skin_common().float_value_or_default(
            k_place_objects_node, "tooltip_hide_distance", 20.0f);
        // Squares are compared, so no root is needed. With the default distance of 20, a move of
        // (12, 16) gives 400 and keeps the tooltips, while (15, 15) gives 450 and hides them.
        if (dx * dx + dy * dy > distance * distance)
            hide_object_tooltips();
    }
    const gui::Interface* hud = level->interface();
    if (!object_tooltip_shown() && hud && hud->task_list()->task_list())
        if (const std::shared_ptr<gui::TaskElementInterface> view =
                hud->task_list()->element_at(mouse))
            if (const auto element = place_objects_element(game(), view->index))
                show_object_tooltips(*element);
    // Tested again because the hover step above may just have put up level tooltips, and the two
    // kinds aren't meant to overlap.
    if (!object_tooltip_shown() && !m_object_tooltip_closed &&
        m_due_time <= m_manager->owner_time())
        make_tooltips(out);
}

// The payload carries the request out and the answer back: on_game_action() runs first, then the
// hide handler is read from the same payload. Callers must have made sure that desktop() isn't
// null.
std::weak_ptr<logic::TooltipHideCallback>
TutorLesson_TaskElementPlaceObjects::send_object_tooltip_(const std::wstring& text,
                                                          const math::Point2<int>& at) {
    // Both level tooltips share this one callback, so the expiry of either sets the same closed
    // flag.
    auto payload = std::make_shared<logic::GameActionCreateTooltip>(k_object_tooltip_skin, at,
                                                                    m_expired_callback);
    payload->text = text;
    payload->flag = 0;
    // Straight to the desktop: the level's own tooltip renderer answers it there.
    desktop()->on_game_action(
        std::make_shared<logic::GameAction>(logic::k_create_tooltip, payload));
    return payload->tooltip_interface;
}

// Works as a question: the packet goes out with an empty slot for the renderer, and the slot is
// read right after sending. If nobody filled it, or the renderer is already gone, lock() gives
// null. Without a sender there is nobody to ask.
std::shared_ptr<gui::TaskPlaceObjectRenderer>
TutorLesson_TaskElementPlaceObjects::first_place_renderer_(
    const logic::TaskElementPlaceObjects& element) {
    if (element.items.empty() || !m_packet_client.sender())
        return nullptr;
    const logic::TaskElementPlaceObjects::Item& item = element.items.front();
    auto asked = std::make_shared<gui::GameAction_GetTaskPlaceObjRenderer>(item.obj_appear_data_id,
                                                                           item.obj_moving_data_id);
    logic::GameAction action(logic::k_get_task_place_obj_renderer, asked);
    m_packet_client.send_packet(action);
    return asked->renderer.lock();
}

// The hint at the mouse doesn't depend on the place: with no renderer for the first item it is
// shown alone. tooltips() calls this while no level tooltip is up, so overwriting the stored
// handlers loses none that is still needed.
void TutorLesson_TaskElementPlaceObjects::show_object_tooltips(
    const logic::TaskElementPlaceObjects& element) {
    gui::GameDesktop* level = desktop();
    if (!level || !level->interface())
        return;
    const math::Point2<float> mouse = gui::mouse_position_f(*level);
    m_hint_tooltip_hide = send_object_tooltip_(lesson_text(k_place_objects_node), cut(mouse));
    if (const std::shared_ptr<gui::TaskPlaceObjectRenderer> place =
            first_place_renderer_(element)) {
        const math::Point2<int> size = gui::image_size_or_zero(place->contour_image().get());
        const math::Point2<int> corner = cut(place->contour_position());
        // The centre of the outline: a corner at (100, 50) and a size of 40 by 30 give (120, 65).
        // A zero size leaves the point at the corner.
        m_contour_tooltip_hide =
            send_object_tooltip_(lesson_text(std::string(k_place_objects_node) + "/contour"),
                                 {corner.x + size.x / 2, corner.y + size.y / 2});
    }
    // tooltips() measures the hide distance from this point, not from the entry's box.
    m_shown_at = mouse;
}

// Adds up to two tooltips, for the entry and for the outline. They are independent: if the entry
// can't be pointed at, the outline is still tried.
void TutorLesson_TaskElementPlaceObjects::make_tooltips(TooltipList& out) {
    gui::GameDesktop* level = desktop();
    const gui::Interface* hud = level ? level->interface() : nullptr;
    if (!hud)
        return;
    // Closing either pointer sets the shared flag, which stops both from coming back, but it
    // doesn't mark the lesson taught as a placement does.
    const auto closed = [this] {
        return while_lesson_lives(*this, [this] { on_object_tooltip_closed(); });
    };
    TaskElementPointer pointer;
    if (point_at_task_element(*hud->task_list(), m_element_index, pointer)) {
        std::shared_ptr<gui::TutorTooltip> tooltip = gui::make_tooltip_with_pointer_on(
            lesson_text(k_place_objects_node), level, pointer.target, pointer.region, 1);
        tooltip->set_on_closed(closed());
        out.push_back(tooltip);
    }
    const auto element = place_objects_element(game(), m_element_index);
    if (!element)
        return;
    const std::shared_ptr<gui::TaskPlaceObjectRenderer> place = first_place_renderer_(*element);
    if (!place)
        return;
    gui::TutorRegion region;
    region.position = cut(place->contour_position());
    region.image = place->contour_image();
    const math::Point2<int> size = gui::image_size_or_zero(region.image.get());
    std::shared_ptr<gui::TutorTooltip> tooltip = gui::make_tooltip_with_pointer_on(
        lesson_text(std::string(k_place_objects_node) + "/contour"), level,
        {region.position.x + size.x / 2, region.position.y + size.y / 2}, region, 2);
    tooltip->set_on_closed(closed());
    out.push_back(tooltip);
}

} // namespace zorva::game

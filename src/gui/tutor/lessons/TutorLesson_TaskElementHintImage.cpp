/*
 * Points at the task panel's hint picture under either of two conditions: the mouse is over an
 * entry, or the due time has passed. The due time starts as the skin's value and each take moves
 * it on, so a player who keeps finding objects isn't interrupted by the timer. Both conditions
 * lead to make_tooltips(), which still needs a visible picture box.
 */
#include "gui/tutor/lessons/TutorLesson_TaskElementHintImage.h"

#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/tasks/TaskElementHintImage.h"
#include "gui/tasks/TaskListInterface.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "logic/actions/action_kinds.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <memory>

namespace zorva::game {

namespace {

constexpr const char* k_hint_image_node = "menu/tutor/TutorLesson_TaskElementHintImage";

float hint_image_time_to_teach() {
    return lumo::skin_common().float_value_or_default(k_hint_image_node, "time_to_teach", 30.0f);
}

// Follows desktop, interface and task list, giving null at the first missing link, so callers need
// a single test.
gui::TaskListInterface* panel_of(const gui::GameDesktop* desktop) {
    const gui::Interface* hud = desktop ? desktop->interface() : nullptr;
    return hud ? hud->task_list() : nullptr;
}

} // namespace

// The skin value is used without adding the clock, so the first wait counts from game time zero.
TutorLesson_TaskElementHintImage::TutorLesson_TaskElementHintImage()
    : TutorLessonGameBasic(41), m_due_time(hint_image_time_to_teach()) {}

TutorLesson_TaskElementHintImage::~TutorLesson_TaskElementHintImage() = default;

void TutorLesson_TaskElementHintImage::start() {
    TutorLessonGameBasic::start();
    if (!listen_to_session(m_manager, m_packet_client))
        return;
    m_packet_client.subscribe(logic::k_take_obj, [this](logic::GameAction&) { on_take(); });
}

void TutorLesson_TaskElementHintImage::on_take() {
    // Counted from the take: at game time 50 with the default of 30 the lesson is due at 80.
    m_due_time = m_manager->owner_time() + hint_image_time_to_teach();
}

void TutorLesson_TaskElementHintImage::tooltips(TooltipList& out) {
    const gui::TaskListInterface* panel = panel_of(desktop());
    if (!panel)
        return;
    // Dereferencing desktop() relies on the panel test above, since panel_of() gives null without
    // a desktop.
    if (panel->element_at(gui::mouse_position_f(*desktop())) ||
        m_due_time <= m_manager->owner_time())
        make_tooltips(out);
}

void TutorLesson_TaskElementHintImage::make_tooltips(TooltipList& out) {
    const gui::TaskListInterface* panel = panel_of(desktop());
    if (!panel)
        return;
    const math::Box2<int> box = panel->hint_image().box();
    // Returning here leaves the due time alone, so the pointer can still come on a later call,
    // once the box is shown.
    if (!box_shown(box))
        return;
    std::shared_ptr<gui::TutorTooltip> tooltip = gui::make_tooltip_with_pointer(
        lesson_text(k_hint_image_node), box.center(),
        skin_region(std::string(k_hint_image_node) + "/region_without_dark",
                    "data\\Gui\\Images\\task_element_hint_image_region_without_dark"),
        0);
    tooltip->set_on_closed(mark_taught_callback());
    out.push_back(tooltip);
}

} // namespace zorva::game

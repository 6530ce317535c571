/*
 * Reminds the player of dynamic objects that hold elements still to find. Session events choose
 * the target object and keep m_due_time current, while tooltips() only compares that time with the
 * game clock; infinity means nothing is scheduled. A state change of any dynamic object closes the
 * shown tooltips and ends the lesson.
 */
#include "gui/tutor/lessons/TutorLesson_DynObj.h"

#include "gui/level/GameDesktop.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/lessons/dyn_obj_elements.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "gui/tutor/lessons/object_pointing.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/DynamicObj.h"

#include <limits>

namespace zorva::game {

namespace {

constexpr const char* k_dyn_obj_lesson_node = "menu/tutor/TutorLesson_DynObj";

} // namespace

TutorLesson_DynObj::TutorLesson_DynObj()
    : TutorLessonGameBasic(k_id), m_due_time(std::numeric_limits<float>::infinity()) {}

TutorLesson_DynObj::~TutorLesson_DynObj() = default;

void TutorLesson_DynObj::start() {
    TutorLessonGameBasic::start();
    if (!desktop() || !listen_to_session(m_manager, m_packet_client))
        return;
    m_packet_client.subscribe(logic::k_level_objs_created,
                              [this](logic::GameAction&) { on_level_objs_created_(); });
    m_packet_client.subscribe(logic::k_output_group_changed,
                              [this](logic::GameAction&) { update_schedule(); });
    m_packet_client.subscribe(logic::k_dyn_obj_enabled,
                              [this](logic::GameAction& action) { on_dyn_obj_enabled_(action); });
    m_packet_client.subscribe(logic::k_dyn_obj_change_state, [this](logic::GameAction&) {
        close_shown_tooltips();
        mark_taught();
    });
}

// Takes the first enabled object by index; a null object marks the end of the list.
void TutorLesson_DynObj::on_level_objs_created_() {
    for (unsigned index = 0;; ++index) {
        const std::shared_ptr<logic::DynamicObj> obj = game().dyn_obj(index);
        if (!obj)
            break;
        if (obj->is_enabled()) {
            m_target = obj;
            break;
        }
    }
    update_schedule();
}

void TutorLesson_DynObj::on_dyn_obj_enabled_(logic::GameAction& action) {
    const auto payload = action.data<logic::GameActionData_DynObj>();
    // A target that is still alive is kept; a newly enabled object only fills an empty place.
    if (!payload || !m_target.expired())
        return;
    if (const std::shared_ptr<logic::DynamicObj> obj = payload->obj.lock())
        if (obj->is_enabled())
            m_target = obj;
}

void TutorLesson_DynObj::update_schedule() {
    const logic::Game& level = game();
    if (level.marking_mode() == 1) {
        m_due_time = std::numeric_limits<float>::infinity();
        m_total = 0;
        m_inside = 0;
        return;
    }
    // In other modes, or before there is a task list, the schedule and the counts stay as they
    // were.
    if (level.marking_mode() != 0 || !level.task_list())
        return;
    const int total = element_count(level);
    const int inside = elements_with_object_on(level, 0, nullptr);
    // m_inside still holds the previous count here. With a wait of 30, going from 0 to 2 of 5 at
    // time 100 gives 130; going on to 3 leaves 130, and reaching 5 of 5 starts the wait again. The
    // zero test comes first so that an empty task list schedules nothing.
    if (inside == 0)
        m_due_time = std::numeric_limits<float>::infinity();
    else if (inside == total || m_inside == 0)
        m_due_time = level.game_time() + lesson_wait(k_dyn_obj_lesson_node, "time_to_teach");
    m_total = total;
    m_inside = inside;
}

void TutorLesson_DynObj::tooltips(TooltipList& out) {
    if (desktop() && shown_dyn_obj(m_target) && game().game_time() >= m_due_time)
        make_tooltips(out);
}

void TutorLesson_DynObj::make_tooltips(TooltipList& out) {
    const std::shared_ptr<logic::DynamicObj> obj = m_target.lock();
    if (!obj)
        return;
    // The due time goes along because the reminder returns after each closing.
    if (std::shared_ptr<gui::TutorTooltip> tooltip = reminding_tooltip_at_object(
            *this, *obj, lesson_text("menu/tutor/dyn_obj"), k_dyn_obj_lesson_node, m_due_time))
        out.push_back(tooltip);
}

} // namespace zorva::game

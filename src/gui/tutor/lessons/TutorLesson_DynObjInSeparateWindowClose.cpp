/*
 * Reminds the player to close a dynamic object's separate window once elements remain outside it.
 * The state-change event records which object opened and when, and update_schedule() turns that
 * and the element counts into m_due_time. That time is infinite while nothing is scheduled, and
 * tooltips() compares it with the game clock.
 */
#include "gui/tutor/lessons/TutorLesson_DynObjInSeparateWindowClose.h"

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
#include "logic/objects/records/DynObjInfo.h"

#include <algorithm>
#include <limits>

namespace zorva::game {

namespace {

// Its text is the node itself.
constexpr const char* k_window_close_lesson_node =
    "menu/tutor/TutorLesson_DynObjInSeparateWindowClose";

} // namespace

TutorLesson_DynObjInSeparateWindowClose::TutorLesson_DynObjInSeparateWindowClose()
    : TutorLessonGameBasic(k_id), m_due_time(std::numeric_limits<float>::infinity()) {}

TutorLesson_DynObjInSeparateWindowClose::~TutorLesson_DynObjInSeparateWindowClose() = default;

void TutorLesson_DynObjInSeparateWindowClose::start() {
    TutorLessonGameBasic::start();
    if (!desktop() || !listen_to_session(m_manager, m_packet_client))
        return;
    m_packet_client.subscribe(logic::k_level_objs_created,
                              [this](logic::GameAction&) { update_schedule(); });
    m_packet_client.subscribe(logic::k_output_group_changed,
                              [this](logic::GameAction&) { update_schedule(); });
    m_packet_client.subscribe(logic::k_dyn_obj_change_state, [this](logic::GameAction& action) {
        on_dyn_obj_change_state_(action);
    });
}

void TutorLesson_DynObjInSeparateWindowClose::on_dyn_obj_change_state_(logic::GameAction& action) {
    const auto change = action.data<logic::GameActionData_DynObjChangeState>();
    if (!change)
        return;
    // Target and opening time must be set before the schedule is worked out, as it reads both. The
    // two tests are independent, so one change can both open a window and end the lesson.
    if (change->new_state.separate_window) {
        m_target = change->obj;
        m_open_time = game().game_time();
        update_schedule();
    }
    if (change->other_state.separate_window) {
        close_shown_tooltips();
        mark_taught();
    }
}

void TutorLesson_DynObjInSeparateWindowClose::update_schedule() {
    const logic::Game& level = game();
    if (level.marking_mode() == 1) {
        m_due_time = std::numeric_limits<float>::infinity();
        m_total = 0;
        m_outside = 0;
        return;
    }
    if (level.marking_mode() != 0)
        return;
    const std::shared_ptr<logic::DynamicObj> target = m_target.lock();
    // Without a living target there is no window to close, so a pending reminder is dropped.
    if (!target) {
        m_due_time = std::numeric_limits<float>::infinity();
        return;
    }
    if (!level.task_list())
        return;
    const int total = element_count(level);
    // Whatever the target does not hold counts as outside.
    const int outside = total - elements_with_object_on(level, 1, target.get());
    const float now = level.game_time();
    const float wait = lesson_wait(k_window_close_lesson_node, "time_to_teach");
    // Take a window opened at 100 and a wait of 20. With everything outside, a check at 105 gives
    // 120, and one at 150 gives 150, so the reminder is due at once. If only some are outside for
    // the first time at 110, it is due at 130, and later partial counts leave that alone. An empty
    // task list falls into the first case and schedules nothing.
    if (outside == 0)
        m_due_time = std::numeric_limits<float>::infinity();
    else if (outside == total)
        m_due_time = std::max(m_open_time + wait, now);
    else if (m_outside == 0)
        m_due_time = now + wait;
    // Stored after the choice above, which needs the previous count to notice the first element
    // outside.
    m_total = total;
    m_outside = outside;
}

void TutorLesson_DynObjInSeparateWindowClose::tooltips(TooltipList& out) {
    if (desktop() && shown_dyn_obj(m_target) && game().game_time() >= m_due_time)
        make_tooltips(out);
}

void TutorLesson_DynObjInSeparateWindowClose::make_tooltips(TooltipList& out) {
    const std::shared_ptr<logic::DynamicObj> obj = m_target.lock();
    if (!obj)
        return;
    if (std::shared_ptr<gui::TutorTooltip> tooltip =
            reminding_tooltip_at_object(*this, *obj, lesson_text(k_window_close_lesson_node),
                                        k_window_close_lesson_node, m_due_time))
        out.push_back(tooltip);
}

} // namespace zorva::game

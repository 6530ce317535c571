/*
 * Points the player at a compound-complete task entry as soon as the session reports that entry as
 * shown. The action handler checks the entry's type, then stores its index and a due time; each
 * tooltips() call compares the due time with the game clock and builds the pointer from the stored
 * index. Until the handler accepts an entry, the infinite due time keeps the lesson quiet.
 */
#include "gui/tutor/lessons/TutorLesson_TaskElementCompoundComplete.h"

#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "gui/tutor/lessons/task_element_pointing.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/elements/task_element_types.h"

#include <limits>
#include <memory>

namespace zorva::game {

TutorLesson_TaskElementCompoundComplete::TutorLesson_TaskElementCompoundComplete()
    : TutorLessonGameBasic(45), m_due_time(std::numeric_limits<float>::infinity()) {}

TutorLesson_TaskElementCompoundComplete::~TutorLesson_TaskElementCompoundComplete() = default;

void TutorLesson_TaskElementCompoundComplete::start() {
    TutorLessonGameBasic::start();
    if (!listen_to_session(m_manager, m_packet_client))
        return;
    m_packet_client.subscribe(logic::k_task_list_element_shown,
                              [this](logic::GameAction& action) { on_element_appeared(action); });
}

// The action carries nothing but an index, so the entry is looked up in the current game, which
// needs a desktop. An entry of another type returns early and leaves an earlier index and due time
// as they were.
void TutorLesson_TaskElementCompoundComplete::on_element_appeared(logic::GameAction& action) {
    const auto index = action.data<logic::GameActionData_Value<int>>();
    if (!index || !desktop())
        return;
    const std::shared_ptr<logic::TaskElementBase> element = task_element_of(game(), index->value);
    if (!element || element->type != logic::k_compound_complete)
        return;
    m_element_index = index->value;
    // Due at once: accepted at game time 12.5, the entry passes the test in tooltips() from 12.5
    // on.
    m_due_time = m_manager->owner_time();
}

void TutorLesson_TaskElementCompoundComplete::tooltips(TooltipList& out) {
    if (m_due_time <= m_manager->owner_time())
        make_tooltips(out);
}

void TutorLesson_TaskElementCompoundComplete::make_tooltips(TooltipList& out) {
    gui::GameDesktop* level = desktop();
    const gui::Interface* hud = level ? level->interface() : nullptr;
    TaskElementPointer pointer;
    // When the entry can't be pointed at, nothing is added; the due time stays, so the next
    // tooltips() call tries again.
    if (!hud || !point_at_task_element(*hud->task_list(), m_element_index, pointer))
        return;
    std::shared_ptr<gui::TutorTooltip> tooltip = gui::make_tooltip_with_pointer_on(
        lesson_text("menu/tutor/TutorLesson_TaskElementCompoundComplete"), level, pointer.target,
        pointer.region, 0);
    tooltip->set_on_closed(mark_taught_callback());
    out.push_back(tooltip);
}

} // namespace zorva::game

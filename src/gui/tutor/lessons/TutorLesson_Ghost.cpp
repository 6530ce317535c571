/*
 * Explains the ghost foul once, in a box over the owner. The packet handler set up by start() only
 * raises a flag. The next tooltips() call that finds both the flag and a desktop marks the lesson
 * taught and builds the box.
 */
#include "gui/tutor/lessons/TutorLesson_Ghost.h"

#include "Core/session/Session.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/lessons/lesson_tooltips.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game {

TutorLesson_Ghost::TutorLesson_Ghost() : TutorLessonGameBasic(k_id) {
    set_teach_time(0.0f);
}

TutorLesson_Ghost::~TutorLesson_Ghost() = default;

bool TutorLesson_Ghost::can_teach() {
    return true;
}

void TutorLesson_Ghost::start() {
    TutorLessonGameBasic::start();
    core::Session* session = m_manager->session();
    // Without a session there is no sender to listen to, so the flag stays down and tooltips()
    // adds nothing.
    if (!session)
        return;
    m_packet_client.set_sender(&session->packet_sender());
    m_packet_client.subscribe(logic::k_ghost_grown,
                              [this](logic::GameAction&) { m_ghost_seen = true; });
}

void TutorLesson_Ghost::tooltips(TooltipList& out) {
    if (!m_ghost_seen || !desktop())
        return;
    // Taught on showing, not on closing, so the tooltip needs no closing callback.
    mark_taught();
    make_tooltips(out);
}

void TutorLesson_Ghost::make_tooltips(TooltipList& out) {
    if (auto tooltip = box_tooltip_over_owner(*m_manager, lumo::skin().text("menu/tutor/ghost")))
        out.push_back(tooltip);
}

} // namespace zorva::game

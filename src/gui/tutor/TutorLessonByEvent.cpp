/*
 * Waits for one kind of game action, then offers a single tooltip. start() subscribes through the
 * session's packet sender, on_event() sets m_fired, and a later poll by the manager reaches
 * make_tooltips() through tooltips(). m_fired is not reset, so the offers end only when
 * m_may_teach is cleared.
 */
#include "gui/tutor/TutorLessonByEvent.h"

#include "Core/session/Session.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "gui/tutor/lessons/lesson_tooltips.h"
#include "logic/actions/GameAction.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <utility>

namespace zorva::game {

TutorLessonByEvent::TutorLessonByEvent(int id, int event_kind, std::string text_path)
    : TutorLesson(id), m_event_kind(event_kind), m_text_path(std::move(text_path)) {
    set_teach_time(0.0f);
}

TutorLessonByEvent::~TutorLessonByEvent() = default;

void TutorLessonByEvent::start() {
    core::Session* session = m_manager ? m_manager->session() : nullptr;
    if (!session)
        return;
    m_packet_client.set_sender(&session->packet_sender());
    m_packet_client.subscribe(m_event_kind,
                              [this](logic::GameAction& action) { on_event(action); });
}

void TutorLessonByEvent::on_event(logic::GameAction&) {
    m_fired = true;
}

void TutorLessonByEvent::tooltips(TooltipList& out) {
    if (m_fired)
        make_tooltips(out);
}

void TutorLessonByEvent::make_tooltips(TooltipList& out) {
    std::shared_ptr<gui::TutorTooltip> tooltip =
        m_manager ? box_tooltip_over_owner(*m_manager, lumo::skin().text(m_text_path)) : nullptr;
    // The list stays empty, so take_tooltips() counts no showing; m_fired is still set, and a
    // later poll tries again.
    if (!tooltip)
        return;
    tooltip->set_on_closed(mark_taught_callback());
    out.push_back(tooltip);
}

} // namespace zorva::game

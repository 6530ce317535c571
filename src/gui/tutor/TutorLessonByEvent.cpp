#include "gui/tutor/TutorLessonByEvent.h"

#include "Core/session/Session.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "logic/actions/GameAction.h"
#include "lumo/controls/Control.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/math/Box2.h"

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
    lumo::Control* owner = m_manager ? m_manager->owner_control() : nullptr;
    if (!owner)
        return;
    const std::wstring text = lumo::skin().text(m_text_path);
    std::shared_ptr<gui::TutorTooltip> tooltip =
        gui::make_tooltip_in_box(text, math::Box2<int>(owner->position(), owner->dimensions()), 0);
    tooltip->set_on_closed(mark_taught_callback());
    out.push_back(tooltip);
}

} // namespace zorva::game

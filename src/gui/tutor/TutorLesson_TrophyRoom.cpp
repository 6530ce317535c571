/*
 * Offers one tooltip laid over the owner control. tooltips() has no condition of its own, so
 * m_may_teach decides whether it is reached, until closing runs mark_taught(). Without an owner
 * control the list stays empty and no showing is counted.
 */
#include "gui/tutor/TutorLesson_TrophyRoom.h"

#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "lumo/controls/Control.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/math/Box2.h"

namespace zorva::game {

namespace {

constexpr int k_trophy_room_lesson_id = 32;

} // namespace

// The base's teach time is kept but does not delay the first showing, because the manager starts
// with its last lesson ending at -infinity.
TutorLesson_TrophyRoom::TutorLesson_TrophyRoom() : TutorLesson(k_trophy_room_lesson_id) {}

TutorLesson_TrophyRoom::~TutorLesson_TrophyRoom() = default;

void TutorLesson_TrophyRoom::start() {}

void TutorLesson_TrophyRoom::tooltips(TooltipList& out) {
    make_tooltips(out);
}

std::wstring TutorLesson_TrophyRoom::text() {
    return lumo::skin().text("menu/tutor/TutorLesson_TrophyRoom");
}

void TutorLesson_TrophyRoom::make_tooltips(TooltipList& out) {
    lumo::Control* owner = m_manager ? m_manager->owner_control() : nullptr;
    if (!owner)
        return;
    std::shared_ptr<gui::TutorTooltip> tooltip = gui::make_tooltip_in_box(
        text(), math::Box2<int>(owner->position(), owner->dimensions()), 0);
    tooltip->set_on_closed(mark_taught_callback());
    tooltip->pause_owner_while_open(*m_manager);
    out.push_back(tooltip);
}

} // namespace zorva::game

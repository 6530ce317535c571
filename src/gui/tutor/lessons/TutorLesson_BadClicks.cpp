/*
 * Warns the player shortly before bad clicks become a foul, keeps the level locked while the
 * warning is open, and tells the level whether a bad click counts.
 */
#include "gui/tutor/lessons/TutorLesson_BadClicks.h"

#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "gui/tutor/lessons/lesson_tooltips.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/level/BadClicks.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <memory>

namespace zorva::game {

TutorLesson_BadClicks::TutorLesson_BadClicks() : TutorLessonGameBasic(k_id) {
    set_teach_time(0.0f);
}

TutorLesson_BadClicks::~TutorLesson_BadClicks() = default;

bool TutorLesson_BadClicks::can_teach() {
    return true;
}

// With a foul at 100 and 20 a click, this holds from a sum of 80.
bool TutorLesson_BadClicks::within_a_click_of_foul_() const {
    return game().bad_clicks().sum() >=
           logic::BadClicks::error_for_foul() - logic::BadClicks::click_error();
}

bool TutorLesson_BadClicks::click_counts() const {
    return !m_may_teach || !desktop() || !within_a_click_of_foul_();
}

void TutorLesson_BadClicks::tooltips(TooltipList& out) {
    if (!desktop() || !within_a_click_of_foul_())
        return;
    // Marked on showing, not on closing, and even if no tooltip can be made below.
    mark_taught();
    make_tooltips(out);
}

void TutorLesson_BadClicks::make_tooltips(TooltipList& out) {
    std::shared_ptr<gui::TutorTooltip> tooltip =
        box_tooltip_over_owner(*m_manager, lumo::skin().text("menu/tutor/bad_clicks"));
    if (!tooltip)
        return;
    tooltip->pause_owner_while_open(*m_manager);
    out.push_back(tooltip);
}

} // namespace zorva::game

/*
 * Compares the level's game time with a skin limit on each tooltips() call and from then on points
 * at the centre of the clock box. No due time is stored and no action is listened to, so the clock
 * alone decides the moment.
 */
#include "gui/tutor/lessons/TutorLesson_Time.h"

#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <memory>

namespace zorva::game {

TutorLesson_Time::TutorLesson_Time() : TutorLessonGameBasic(28) {}

TutorLesson_Time::~TutorLesson_Time() = default;

void TutorLesson_Time::start() {}

void TutorLesson_Time::tooltips(TooltipList& out) {
    if (lumo::skin_common().float_value_or_default("menu/tutor/TutorLesson_Time", "time_to_teach",
                                                   30.0f) <= m_manager->owner_time())
        make_tooltips(out);
}

void TutorLesson_Time::make_tooltips(TooltipList& out) {
    const gui::Interface* hud = desktop() ? desktop()->interface() : nullptr;
    // With no interface or no visible clock box nothing is added; as the time test keeps holding,
    // the pointer comes on a later call, once the box is shown.
    if (!hud || !box_shown(hud->time_box()))
        return;
    std::shared_ptr<gui::TutorTooltip> tooltip = gui::make_tooltip_with_pointer(
        lesson_text("menu/tutor/time"), hud->time_box().center(),
        skin_region("menu/game/interface/time/region_without_dark",
                    "data\\Gui\\Images\\game_time_region_without_dark"),
        0);
    tooltip->set_on_closed(mark_taught_callback());
    out.push_back(tooltip);
}

} // namespace zorva::game

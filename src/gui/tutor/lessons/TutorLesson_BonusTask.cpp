/*
 * Points a tooltip at the bonus-task panel while the level's interface reports the task active.
 */
#include "gui/tutor/lessons/TutorLesson_BonusTask.h"

#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/lessons/lesson_tooltips.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/math/Box2.h"

namespace zorva::game {

TutorLesson_BonusTask::TutorLesson_BonusTask() : TutorLessonGameBasic(k_id) {}

TutorLesson_BonusTask::~TutorLesson_BonusTask() = default;

void TutorLesson_BonusTask::tooltips(TooltipList& out) {
    gui::Interface* hud = desktop() ? desktop()->interface() : nullptr;
    if (hud && hud->bonus_task_active())
        make_tooltips(out);
}

void TutorLesson_BonusTask::make_tooltips(TooltipList& out) {
    // Needs a desktop and its interface, which tooltips() has checked; a direct caller must do the
    // same.
    const math::Box2<int> box = desktop()->interface()->bonus_task_box();
    const gui::TutorRegion region =
        skin_region("data\\Gui\\Images\\bonus_task_region_without_dark", box.position());
    std::shared_ptr<gui::TutorTooltip> tooltip = gui::make_tooltip_with_pointer(
        lumo::skin().text("menu/tutor/TutorLesson_BonusTask"), box.center(), region, 0);
    // Closing the tooltip is what marks the lesson taught, so until then it is not recorded.
    tooltip->set_on_closed(mark_taught_callback());
    out.push_back(tooltip);
}

} // namespace zorva::game

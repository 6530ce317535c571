/*
 * Points at the ghosts counter once the level's game time reaches a delay set in the skin.
 * tooltips() checks the time, make_tooltips() checks that there is a counter to point at, and
 * closing the tooltip marks the lesson taught.
 */
#include "gui/tutor/lessons/TutorLesson_Ghosts.h"

#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/lessons/lesson_tooltips.h"
#include "logic/game/game/Game.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/math/Box2.h"

namespace zorva::game {

TutorLesson_Ghosts::TutorLesson_Ghosts() : TutorLessonGameBasic(k_id) {}

TutorLesson_Ghosts::~TutorLesson_Ghosts() = default;

// Nothing to subscribe to: the lesson polls the game time in tooltips().
void TutorLesson_Ghosts::start() {}

void TutorLesson_Ghosts::tooltips(TooltipList& out) {
    gui::GameDesktop* level = desktop();
    if (!level)
        return;
    // Read on each call. With the default, a game time of 89.9 shows nothing and 90.0 does.
    const float time_to_teach = lumo::skin_common().float_value_or_default(
        "menu/tutor/TutorLesson_Ghosts", "time_to_teach", 90.0f);
    if (level->game_time() >= time_to_teach)
        make_tooltips(out);
}

void TutorLesson_Ghosts::make_tooltips(TooltipList& out) {
    gui::Interface* hud = desktop() ? desktop()->interface() : nullptr;
    if (!hud)
        return;
    const math::Box2<int> box = hud->ghosts_box();
    // A box from x 10 to x 10 has width 0, so there is nothing to point at.
    if (box.right - box.left <= 0 || box.bottom - box.top <= 0)
        return;
    const gui::TutorRegion region =
        skin_region("data\\Gui\\Images\\ghosts_region_without_dark",
                    lumo::skin_common().position("menu/game/interface/ghosts/region_without_dark"));
    std::shared_ptr<gui::TutorTooltip> tooltip = gui::make_tooltip_with_pointer(
        lumo::skin().text("menu/tutor/ghosts"), box.center(), region, 0);
    tooltip->set_on_closed(mark_taught_callback());
    out.push_back(tooltip);
}

} // namespace zorva::game

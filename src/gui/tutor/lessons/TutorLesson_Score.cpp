/*
 * Points at the score once the manager's owner time reaches a delay from the skin. The constructor
 * reads the delay, tooltips() compares the times, and make_tooltips() needs a visible score box.
 * Closing the tooltip marks the lesson taught.
 */
#include "gui/tutor/lessons/TutorLesson_Score.h"

#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <limits>
#include <memory>

namespace zorva::game {

namespace {

constexpr const char* k_score_node = "menu/tutor/TutorLesson_Score";

// A missing value would make the whole level's lesson list fail, and with it the level.
float read_time_to_teach() {
    // The order matters: the skin is queried only after it is known to exist.
    const bool present = lumo::skin_common_exists() &&
                         lumo::skin_common().attribute_exist(k_score_node, "time_to_teach");
    ZORVA_EXPECT_MSG(present, "menu/tutor/TutorLesson_Score/@time_to_teach");
    if (!present)
        return std::numeric_limits<float>::infinity();
    return lumo::skin_common().float_value(k_score_node, "time_to_teach");
}

} // namespace

// Read once, so a living lesson keeps its delay even if the skin changes.
TutorLesson_Score::TutorLesson_Score()
    : TutorLessonGameBasic(31), m_time_to_teach(read_time_to_teach()) {}

TutorLesson_Score::~TutorLesson_Score() = default;

void TutorLesson_Score::start() {}

void TutorLesson_Score::tooltips(TooltipList& out) {
    // A delay of 60 shows nothing at 59.9 and shows the pointer from 60 on.
    if (m_time_to_teach <= m_manager->owner_time())
        make_tooltips(out);
}

std::wstring TutorLesson_Score::text() const {
    return lesson_text("menu/tutor/score");
}

void TutorLesson_Score::make_tooltips(TooltipList& out) {
    const gui::Interface* hud = desktop() ? desktop()->interface() : nullptr;
    // With no score in view nothing is added or marked, so a later call can try again.
    if (!hud || !box_shown(hud->score_box()))
        return;
    std::shared_ptr<gui::TutorTooltip> tooltip =
        gui::make_tooltip_with_pointer(text(), hud->score_box().center(),
                                       skin_region("menu/game/interface/score/region_without_dark",
                                                   "data\\Gui\\Images\\score_region_without_dark"),
                                       0);
    tooltip->set_on_closed(mark_taught_callback());
    out.push_back(tooltip);
}

} // namespace zorva::game

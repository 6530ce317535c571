/*
 * Reminds the player of the task list in levels of one play mode. The level's set-up action starts
 * a wait, and tooltips() shows the pointer when the wait is over, the mode matches and the first
 * entry is fully opaque. Closing the pointer starts a new wait, so the reminders go on until a
 * take in the matching mode marks the lesson taught.
 */
#include "gui/tutor/lessons/TutorLesson_TasksList.h"

#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/tasks/TaskListInterface.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <memory>

namespace zorva::game {

namespace {

constexpr const char* k_tasks_list_node = "menu/tutor/TutorLesson_TasksList";
constexpr int k_fully_shown = 255;

// Turns the lesson's argument into a zero-based mode: 1 gives 0, 5 gives 4, and 0 or 6 give -1.
int play_mode_of(int argument) {
    return argument >= 1 && argument <= 5 ? argument - 1 : -1;
}

} // namespace

TutorLesson_TasksList::TutorLesson_TasksList(int argument)
    : TutorLessonGameBasic(argument), m_play_mode(play_mode_of(argument)) {}

TutorLesson_TasksList::~TutorLesson_TasksList() = default;

void TutorLesson_TasksList::start() {
    TutorLessonGameBasic::start();
    if (!listen_to_session(m_manager, m_packet_client))
        return;
    m_packet_client.subscribe(logic::k_level_set_up,
                              [this](logic::GameAction&) { on_level_started(); });
    m_packet_client.subscribe(logic::k_take_obj, [this](logic::GameAction&) { on_take(); });
}

void TutorLesson_TasksList::on_level_started() {
    m_due_time = m_manager->owner_time() + lumo::skin_common().float_value_or_default(
                                               k_tasks_list_node, "time_to_teach", 10.0f);
}

// A take in another mode is ignored, since it says nothing about this mode's list. A pointer still
// on screen is closed as part of the teaching.
void TutorLesson_TasksList::on_take() {
    if (!desktop() || game().play_mode() != m_play_mode)
        return;
    close_shown_tooltips();
    mark_taught();
}

// Runs when the pointer is closed: at game time 40 with the default of 30 the next one is due at
// 70.
void TutorLesson_TasksList::postpone() {
    m_due_time = m_manager->owner_time() + lumo::skin_common().float_value_or_default(
                                               k_tasks_list_node, "remind_interval", 30.0f);
}

// The order of the names must follow the mode numbers: mode 1 gives "menu/tutor/search_pairs". The
// range test guards the array index, as the mode can be -1.
std::wstring TutorLesson_TasksList::mode_text() const {
    static const char* const names[] = {"search_by_title", "search_pairs", "search_differences",
                                        "search_by_image", "search_by_keys"};
    std::string path = "menu/tutor/";
    if (m_play_mode >= 0 && m_play_mode < 5)
        path += names[m_play_mode];
    return lesson_text(path);
}

void TutorLesson_TasksList::tooltips(TooltipList& out) {
    const gui::GameDesktop* level = desktop();
    if (!level || game().play_mode() != m_play_mode || m_due_time > m_manager->owner_time())
        return;
    const gui::Interface* hud = level->interface();
    // The count is tested before the alpha, so entry 0 exists when it is asked for. At alpha 254
    // the entry is still fading in and the pointer waits.
    if (!hud || hud->task_elements_count() == 0 || hud->task_element_alpha(0) != k_fully_shown)
        return;
    make_tooltips(out);
}

void TutorLesson_TasksList::make_tooltips(TooltipList& out) {
    const gui::Interface* hud = desktop() ? desktop()->interface() : nullptr;
    if (!hud)
        return;
    std::shared_ptr<gui::TutorTooltip> tooltip = gui::make_tooltip_with_pointer(
        mode_text(), hud->task_list()->box().center(),
        skin_region("menu/game/interface/tasks_list/region_without_dark",
                    "data\\Gui\\Images\\tasks_list_region_without_dark"),
        0);
    tooltip->set_on_closed(while_lesson_lives(*this, [this] { postpone(); }));
    out.push_back(tooltip);
}

} // namespace zorva::game

/*
 * Shows at most one due lesson per call and paces the next by the owner's clock. A constructor
 * stores its owner, takes a list of lessons and attaches them; show_due_lesson() walks the list,
 * pushes an overlay and locks the owner, and on_lesson_closed() notes the time and unlocks it.
 * m_lesson_shown and m_last_lesson_end carry the pacing between those two calls. The helpers that
 * read or lock the owner choose their path by which owner pointer is set.
 */
#include "gui/tutor/TutorManager.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/Profile.h"
#include "Core/session/Session.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/screens/BasicScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "gui/tutor/EmptyScreen.h"
#include "gui/tutor/TutorLesson.h"
#include "gui/tutor/TutorLessonByEvent.h"
#include "gui/tutor/TutorLesson_TrophyRoom.h"
#include "gui/tutor/TutorTooltip.h"
#include "gui/tutor/lessons/TutorLesson_BadClicks.h"
#include "gui/tutor/lessons/TutorLesson_BonusTask.h"
#include "gui/tutor/lessons/TutorLesson_CompoundObj.h"
#include "gui/tutor/lessons/TutorLesson_Fairy.h"
#include "gui/tutor/lessons/TutorLesson_Ghost.h"
#include "gui/tutor/lessons/TutorLesson_Ghosts.h"
#include "gui/tutor/lessons/TutorLesson_MiniGame.h"
#include "gui/tutor/lessons/TutorLesson_MiniGameHelp.h"
#include "gui/tutor/lessons/TutorLesson_PipeTest.h"
#include "gui/tutor/lessons/TutorLesson_RadioTransmitting.h"
#include "gui/tutor/lessons/TutorLesson_Score.h"
#include "gui/tutor/lessons/TutorLesson_TaskElementCompoundComplete.h"
#include "gui/tutor/lessons/TutorLesson_TaskElementHintImage.h"
#include "gui/tutor/lessons/TutorLesson_TaskElementPlaceObjects.h"
#include "gui/tutor/lessons/TutorLesson_TasksList.h"
#include "gui/tutor/lessons/TutorLesson_Time.h"
#include "gui/tutor/lessons/TutorLesson_Tip.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"
#include "minigames/base/MiniGameBase.h"
#include "zorva/screens/ScreenSystem.h"

#include <limits>
#include <utility>

namespace zorva::game {

namespace {

lumo::ConfigValueReadOnly<bool> g_tutor_disable("debug/@tutor_disable", false);

// As the last lesson's end, this makes the first wait infinite: at owner time 0 with a teach time
// of 10, 0 - (-infinity) is +infinity, which exceeds 10. Starting from 0 instead would hold the
// first lesson back for its full teach time, and in the trophy room, where the clock stays at 0,
// for good.
constexpr float k_minus_infinity = -std::numeric_limits<float>::infinity();

// The lock-picking lessons: record id, the game-action kind that makes each due, its text. Their
// texts live under "menu/Tutor" with a capital T, unlike every other lesson's: the content is
// written against these paths.
struct EventLessonRow {
    int id;
    int kind;
    const char* text_path;
};
constexpr EventLessonRow k_event_lessons[] = {
    {37, logic::k_pick_lock_angle_warning, "menu/Tutor/TutorLesson_PickLock_warning_angle"},
    {38, logic::k_pick_lock_depth_warning, "menu/Tutor/TutorLesson_PickLock_warning_depth"},
    {39, logic::k_pick_lock_success, "menu/Tutor/TutorLesson_PickLock_iteration_success"},
    {40, logic::k_pick_lock_foul, "menu/Tutor/TutorLesson_PickLock_foul"},
};

} // namespace

// The list is built as an argument, before any member exists; that works because
// create_level_lessons() is static.
TutorManager::TutorManager(gui::SessionControllerBase* controller, gui::GameDesktop& desktop)
    : TutorManager(controller, desktop, create_level_lessons()) {}

TutorManager::TutorManager(gui::SessionControllerBase* controller, gui::GameDesktop& desktop,
                           TutorLessons lessons)
    : m_controller(controller), m_desktop(&desktop), m_lessons(std::move(lessons)),
      m_last_lesson_end(k_minus_infinity) {
    // Runs in the constructor body, when the owner pointers and the list are in place, because
    // attach() calls back into this manager for the player, and a lesson's start() may ask for the
    // session or desktop.
    attach_lessons();
}

TutorManager::TutorManager(gui::SessionControllerBase* controller, gui::MiniGameScreen& screen)
    : m_controller(controller), m_mini_game_screen(&screen), m_lessons(create_mini_game_lessons()),
      m_last_lesson_end(k_minus_infinity) {
    attach_lessons();
}

TutorManager::TutorManager(gui::SessionControllerBase* controller, gui::BasicScreen& trophy_screen)
    : TutorManager(controller, trophy_screen, create_trophy_room_lessons()) {}

TutorManager::TutorManager(gui::SessionControllerBase* controller, gui::BasicScreen& trophy_screen,
                           TutorLessons lessons)
    : m_controller(controller), m_trophy_screen(&trophy_screen), m_lessons(std::move(lessons)),
      m_last_lesson_end(k_minus_infinity) {
    attach_lessons();
}

TutorManager::~TutorManager() = default;

// Position is priority: show_due_lesson() stops at the first lesson that yields tooltips, so
// moving a line changes which of two due lessons is shown first.
TutorLessons TutorManager::create_level_lessons() {
    TutorLessons lessons;
    lessons.push_back(std::make_shared<TutorLesson_BadClicks>());
    for (int argument = 1; argument <= 4; ++argument)
        lessons.push_back(std::make_shared<TutorLesson_TasksList>(argument));
    lessons.push_back(std::make_shared<TutorLesson_Ghost>());
    lessons.push_back(std::make_shared<TutorLesson_Ghosts>());
    lessons.push_back(std::make_shared<TutorLesson_Tip>());
    // The dynamic objects' two lessons join here with issue E4a.
    lessons.push_back(std::make_shared<TutorLesson_CompoundObj>());
    // The candle's three lessons and the light sources' join here with issue E4a.
    lessons.push_back(std::make_shared<TutorLesson_Time>());
    lessons.push_back(std::make_shared<TutorLesson_Fairy>());
    lessons.push_back(std::make_shared<TutorLesson_Score>());
    lessons.push_back(std::make_shared<TutorLesson_BonusTask>());
    lessons.push_back(std::make_shared<TutorLesson_TaskElementHintImage>());
    lessons.push_back(std::make_shared<TutorLesson_TaskElementCompoundComplete>());
    lessons.push_back(std::make_shared<TutorLesson_TaskElementPlaceObjects>());
    return lessons;
}

TutorLessons TutorManager::create_trophy_room_lessons() {
    TutorLessons lessons;
    lessons.push_back(std::make_shared<TutorLesson_TrophyRoom>());
    return lessons;
}

TutorLessons TutorManager::create_mini_game_lessons() {
    TutorLessons lessons;
    // Both ends are included, which gives fourteen lessons, all ahead of the rest in priority.
    for (int id = 6; id <= 19; ++id)
        lessons.push_back(std::make_shared<TutorLesson_MiniGame>(id));
    lessons.push_back(std::make_shared<TutorLesson_PipeTest>());
    lessons.push_back(std::make_shared<TutorLesson_RadioTransmitting>());
    lessons.push_back(std::make_shared<TutorLesson_MiniGameHelp>());
    std::vector<std::shared_ptr<TutorLesson>> by_event;
    for (const EventLessonRow& row : k_event_lessons) {
        by_event.push_back(std::make_shared<TutorLessonByEvent>(row.id, row.kind, row.text_path));
        by_event.back()->set_teach_time(0.0f);
    }
    // The event lessons go last, in the table's order, so they give way to any other lesson that
    // has something to show in the same call.
    lessons.insert(lessons.end(), by_event.begin(), by_event.end());
    return lessons;
}

void TutorManager::attach_lessons() {
    for (const std::shared_ptr<TutorLesson>& lesson : m_lessons)
        lesson->attach(*this);
}

void TutorManager::show_due_lesson() {
    if (!tutor_enabled() || !m_controller)
        return;
    gui::ScreenSystem& system = m_controller->screen_system();
    screens::Screen* owner = owner_screen();
    // The overlay dims whichever screen is on top when it is built, so that must be the owner. A
    // queued command could still change the order, so the lesson waits for a later call.
    if (!owner || system.top_screen() != owner || system.has_pending_commands())
        return;
    TooltipList shown;
    for (const std::shared_ptr<TutorLesson>& lesson : m_lessons) {
        // The comparison is strict: with a teach time of 10 and the last lesson closed at 42, a
        // lesson is skipped at 52.0 and considered at 52.1. Even a teach time of 0 needs the
        // owner's clock to move on after a close.
        if (!(lesson->teach_time() < time_since_last_lesson()) || !lesson->can_teach())
            continue;
        // A non-empty result has already been counted as a showing, and the next take_tooltips()
        // would clear the list, so the loop must stop here and show what it has.
        lesson->take_tooltips(shown);
        if (!shown.empty())
            break;
    }
    if (shown.empty())
        return;
    const int fader_alpha =
        lumo::skin_common().int_value_or_default("menu/tutor", "tooltip_fader_alpha", 150);
    auto overlay = std::make_shared<gui::EmptyScreen>(system, *this, fader_alpha);
    for (const std::shared_ptr<gui::TutorTooltip>& tooltip : shown)
        overlay->add_tooltip(tooltip);
    m_controller->push_modal_screen(overlay);
    // From here time_since_last_lesson() gives 0 until the overlay reports its closing, so no
    // lesson with a teach time of 0 or more comes due meanwhile.
    m_lesson_shown = true;
    // Balanced by the unlock in on_lesson_closed(); if that call never came, the owner would stay
    // locked.
    lock_owner();
    lumo::play_sound("data//sound//game//lesson", false, false);
}

void TutorManager::on_lesson_closed() {
    m_lesson_shown = false;
    // The wait runs from the close, not from the showing: a lesson opened at 25 and closed at 30
    // lets one with a teach time of 10 follow just after 40.
    m_last_lesson_end = owner_time();
    unlock_owner();
}

float TutorManager::owner_time() const {
    if (m_desktop)
        return m_desktop->game_time();
    if (const lib::MiniGameBase* game = mini_game())
        return game->elapsed_time();
    // Also reached by a mini-game screen that has no game. In the trophy room, the first close
    // sets the last end to 0, so the time since is 0 - 0 = 0 from then on and this manager shows
    // no second lesson with a teach time of 0 or more.
    return 0.0f;
}

float TutorManager::time_since_last_lesson() const {
    if (m_lesson_shown)
        return 0.0f;
    return owner_time() - m_last_lesson_end;
}

// A trophy owner matches neither branch, so nothing is locked there and only the modal overlay
// stands over the screen. unlock_owner() must keep the same branches, so that what was locked is
// what gets released.
void TutorManager::lock_owner() {
    if (m_desktop)
        m_desktop->game().lock();
    else if (lib::MiniGameBase* game = mini_game())
        game->lock();
}

void TutorManager::unlock_owner() {
    if (m_desktop)
        m_desktop->game().unlock();
    else if (lib::MiniGameBase* game = mini_game())
        game->unlock();
}

screens::Screen* TutorManager::owner_screen() const {
    if (m_mini_game_screen)
        return m_mini_game_screen;
    if (m_trophy_screen)
        return m_trophy_screen;
    if (!m_desktop || !m_controller)
        return nullptr;
    // The desktop is not itself a screen, so its screen is found by comparing desktop addresses;
    // the cast passes over the controller's other kinds of screen. Until a match is in the list
    // the result is null, and show_due_lesson() does nothing.
    for (const std::shared_ptr<gui::BasicScreen>& screen : m_controller->screens())
        if (auto* level = dynamic_cast<gui::GameScreen*>(screen.get()))
            if (&level->desktop() == m_desktop)
                return level;
    return nullptr;
}

lumo::Control* TutorManager::owner_control() const {
    if (m_desktop)
        return m_desktop;
    if (m_mini_game_screen)
        return &m_mini_game_screen->control();
    if (m_trophy_screen)
        return &m_trophy_screen->control();
    return nullptr;
}

lib::MiniGameBase* TutorManager::mini_game() const {
    return m_mini_game_screen ? m_mini_game_screen->mini_game() : nullptr;
}

// -1 means that the owner is not a mini-game screen.
int TutorManager::mini_game_type() const {
    return m_mini_game_screen ? m_mini_game_screen->mini_game_type() : -1;
}

logic::Game& TutorManager::game() const {
    return m_desktop->game();
}

core::Session* TutorManager::session() const {
    return m_controller ? m_controller->session() : nullptr;
}

// Looked up on each call and not stored, so a lesson reads and writes the records of whoever is
// the session's player at that moment.
std::shared_ptr<core::CampaignPlayer> TutorManager::campaign_player() const {
    core::Session* current = session();
    if (!current)
        return nullptr;
    const std::shared_ptr<core::Profile> player = current->player();
    return player ? campaign_player_of(*player) : nullptr;
}

// Only show_due_lesson() asks this here: with the tutor disabled, lessons are still built,
// attached and subscribed, but none is shown.
bool TutorManager::tutor_enabled() {
    return !g_tutor_disable.value();
}

} // namespace zorva::game

/*
 * Explains the test button after a failed pipe test. The packet raises a flag, tooltips() shows
 * the box while the flag is up and the pipe game is running, and closing the box marks the lesson
 * taught.
 */
#include "gui/tutor/lessons/TutorLesson_PipeTest.h"

#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "logic/actions/action_kinds.h"

#include <memory>

namespace zorva::game {

namespace {

constexpr int k_pipe_move_type = 8;

} // namespace

TutorLesson_PipeTest::TutorLesson_PipeTest() : TutorLesson(34) {}

TutorLesson_PipeTest::~TutorLesson_PipeTest() = default;

void TutorLesson_PipeTest::start() {
    if (!listen_to_session(m_manager, m_packet_client))
        return;
    m_packet_client.subscribe(logic::k_pipe_test_failed,
                              [this](logic::GameAction&) { on_test_failed(); });
}

void TutorLesson_PipeTest::tooltips(TooltipList& out) {
    // The flag is never lowered, so the type check keeps the box out of other mini-games started
    // later.
    if (m_manager && m_manager->mini_game_type() == k_pipe_move_type && m_test_failed)
        make_tooltips(out);
}

void TutorLesson_PipeTest::make_tooltips(TooltipList& out) {
    std::shared_ptr<gui::TutorTooltip> tooltip = gui::make_tooltip_in_box(
        lesson_text("menu/tutor/TutorLesson_PipeTest"), owner_box(*m_manager), 0);
    // Taught only on closing, so a box that was merely shown does not count.
    tooltip->set_on_closed(mark_taught_callback());
    out.push_back(tooltip);
}

} // namespace zorva::game

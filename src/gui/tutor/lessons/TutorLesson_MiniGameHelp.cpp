/*
 * Shows the running mini-game's rules when the help packet asks for them. The packet handler only
 * raises a flag; the next tooltips() call uses it up and builds the box.
 */
#include "gui/tutor/lessons/TutorLesson_MiniGameHelp.h"

#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "logic/actions/action_kinds.h"
#include "minigames/base/MiniGameBase.h"

#include <memory>
#include <string>

namespace zorva::game {

TutorLesson_MiniGameHelp::TutorLesson_MiniGameHelp() : TutorLesson(43) {
    set_teach_time(0.0f);
}

TutorLesson_MiniGameHelp::~TutorLesson_MiniGameHelp() = default;

void TutorLesson_MiniGameHelp::start() {
    if (!listen_to_session(m_manager, m_packet_client))
        return;
    m_packet_client.subscribe(logic::k_mini_game_help,
                              [this](logic::GameAction&) { on_help_requested(); });
}

void TutorLesson_MiniGameHelp::tooltips(TooltipList& out) {
    if (!m_requested)
        return;
    // Lowered before building, so several requests between two calls give one box, and a request
    // made while no game runs is dropped instead of waiting for the next game.
    m_requested = false;
    make_tooltips(out);
}

void TutorLesson_MiniGameHelp::make_tooltips(TooltipList& out) {
    const lib::MiniGameBase* game = m_manager ? m_manager->mini_game() : nullptr;
    if (!game)
        return;
    const std::wstring text =
        lesson_text(game->tutor_text_path(gui::mini_game_type_name(m_manager->mini_game_type())));
    // No closing callback, since closing has nothing to postpone or teach.
    out.push_back(gui::make_tooltip_in_box(text, owner_box(*m_manager), 0));
}

} // namespace zorva::game

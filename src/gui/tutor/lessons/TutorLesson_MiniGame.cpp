/*
 * Shows the rules of one mini-game type and repeats them after a pause. tooltips() asks the
 * manager for the running game on each call and shows the rules when the type fits, the remind
 * time has come and neither button is held. The first notifier and the closing of the tooltip both
 * move m_remind_time through postpone(), while completion and the second notifier end the lesson.
 */
#include "gui/tutor/lessons/TutorLesson_MiniGame.h"

#include "framework/graphics/images/Image.h"
#include "gui/app/vector_arithmetic.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/TutorTooltip.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "logic/actions/action_kinds.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/base/MiniGameBase.h"
#include "minigames/walk/game.h"
#include "minigames/walk/persons.h"

#include <memory>
#include <string>

namespace zorva::game {

namespace {

// The two sixes are unrelated: lesson id 6 serves type 0, while the walk game, type 6, has lesson
// id 12.
constexpr int k_first_id = 6;
constexpr int k_walk_type = 6;

} // namespace

TutorLesson_MiniGame::TutorLesson_MiniGame(int id)
    : TutorLesson(id), m_game_type(id - k_first_id) {}

TutorLesson_MiniGame::~TutorLesson_MiniGame() = default;

void TutorLesson_MiniGame::start() {
    if (!listen_to_session(m_manager, m_packet_client))
        return;
    m_packet_client.subscribe(logic::k_mini_game_complete,
                              [this](logic::GameAction&) { on_mini_game_done(); });
    m_packet_client.subscribe(logic::k_mini_game_first_notifier,
                              [this](logic::GameAction&) { postpone(); });
    m_packet_client.subscribe(logic::k_mini_game_second_notifier,
                              [this](logic::GameAction&) { on_mini_game_done(); });
}

void TutorLesson_MiniGame::on_mini_game_done() {
    if (!m_manager || m_manager->mini_game_type() != m_game_type)
        return;
    close_shown_tooltips();
    mark_taught();
}

void TutorLesson_MiniGame::postpone() {
    const lib::MiniGameBase* game = m_manager ? m_manager->mini_game() : nullptr;
    if (!game)
        return;
    // Counted from the latest call, not added to the old value: a call at 12 seconds with the
    // default gives 42, and another at 20 moves it to 50.
    m_remind_time = game->elapsed_time() +
                    lumo::skin_common().float_value_or_default("menu/tutor/TutorLesson_MiniGame",
                                                               "remind_interval", 30.0f);
}

void TutorLesson_MiniGame::tooltips(TooltipList& out) {
    const lib::MiniGameBase* game = m_manager ? m_manager->mini_game() : nullptr;
    // m_remind_time starts at 0, so the first showing needs no wait. A held button only delays the
    // tooltip, as the remind time is left alone.
    if (!game || m_manager->mini_game_type() != m_game_type ||
        game->elapsed_time() < m_remind_time || game->is_select_pressed() ||
        game->is_context_pressed())
        return;
    make_tooltips(out);
}

void TutorLesson_MiniGame::make_tooltips(TooltipList& out) {
    const lib::MiniGameBase* game = m_manager ? m_manager->mini_game() : nullptr;
    if (!game)
        return;
    const std::wstring text =
        lesson_text(game->tutor_text_path(gui::mini_game_type_name(m_game_type)));
    std::shared_ptr<gui::TutorTooltip> tooltip;
    const auto* walk = dynamic_cast<const walk::Walk*>(game);
    const walk::WalkHero* hero = walk ? walk->hero() : nullptr;
    // A walk game without a hero falls through to the plain box.
    if (m_manager->mini_game_type() == k_walk_type && hero) {
        const math::Point2<int> target(static_cast<int>(hero->position().x),
                                       static_cast<int>(hero->position().y));
        // The hero's image is centred on the target: a hero at (200, 150) with a 40 by 61 image
        // puts the region at (180, 120), as 61 / 2 is 30. Without an image the region stays as
        // constructed.
        gui::TutorRegion region;
        region.image = hero->image();
        if (region.image) {
            const math::Point2<int> size = gui::image_size(*region.image);
            region.position = {target.x - size.x / 2, target.y - size.y / 2};
        }
        tooltip = gui::make_tooltip_with_pointer(text, target, region, 0);
    } else {
        tooltip = gui::make_tooltip_in_box(text, owner_box(*m_manager), 0);
    }
    // The callback captures this and the tooltip may outlive the lesson, hence the wrapper.
    tooltip->set_on_closed(while_lesson_lives(*this, [this] { postpone(); }));
    out.push_back(tooltip);
}

} // namespace zorva::game

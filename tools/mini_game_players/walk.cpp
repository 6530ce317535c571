#include "mini_game_players/walk.h"

#include "gui/app/GameApp.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/walk/game.h"
#include "minigames/walk/persons.h"
#include "platform/testing/ScriptedInput.h"
#include "record_mini_game/mini_game_road.h"

#include <cmath>
#include <string>

namespace mini_game_players {

// Apart from the other players' names, which share the folder's unity batch.
namespace walk_player {
namespace {

namespace gui = zorva::game::gui;
using zorva::walk::Point;
using zorva::walk::Walk;
using zorva::walk::WalkEnemy;

// Longer than a whole loop of the guard.
constexpr double k_leg_wait = 30.0;

const WalkEnemy* looping_guard_(const Walk& game) {
    return game.persons().size() > 1 ? dynamic_cast<const WalkEnemy*>(game.persons()[1].get())
                                     : nullptr;
}

// The guard's loop: 0 up the near side, 1 along the top, 2 down the far side, 3 along the bottom
// (the point he walks to).
bool guard_walks_(const Walk& game, int point, float below = -1) {
    const WalkEnemy* guard = looping_guard_(game);
    return guard && guard->point_index() == point && guard->position().y > below;
}

// Along the bottom, past the x.
bool guard_walks_left_of_(const Walk& game, float x) {
    const WalkEnemy* guard = looping_guard_(game);
    return guard && guard->point_index() == 3 && guard->position().x < x;
}

bool prepare_(const std::filesystem::path& data_copy, std::string& errors) {
    return add_campaign_level(data_copy, k_walk_level_name, "walk", k_walk_description, errors);
}

void play_(mini_game_road::Road& road) {
    road.wait_for_top<gui::MiniGameScreen>();
    Walk* game = road.mini_game<Walk>();
    if (!game || game->persons().size() != 3)
        throw mini_game_road::RoadError("the level's mini-game is not the demo walk");
    road.note_frame();
    walk_along(road, walk_route_to_finish());
    if (game->state() != Walk::win_effect)
        throw mini_game_road::RoadError("the hero did not reach the flag unseen");
    road.wait(0.2); // into the pulse
    // The last frame noted: the recorder's end picture shows the hero on the flag.
    road.note_frame();
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
}

} // namespace
} // namespace walk_player

std::vector<WalkLeg> walk_route_to_finish() {
    using walk_player::guard_walks_;
    using walk_player::guard_walks_left_of_;
    return {
        // The guard goes down the far side, looking down: along the top behind him.
        {{330, 100}, {}},
        {{585, 100}, [](const zorva::walk::Walk& game) { return guard_walks_(game, 2, 250); }},
        {{590, 400}, {}},
        // He turns along the bottom, looking away: out through the gap behind him.
        {{590, 600}, [](const zorva::walk::Walk& game) { return guard_walks_left_of_(game, 460); }},
        {{650, 600}, {}},
        {{650, 110}, {}},
        {{930, 100}, {}},
    };
}

std::vector<WalkLeg> walk_route_into_view() {
    using walk_player::guard_walks_;
    return {
        {{330, 100}, {}},
        // Close behind him as he turns down the far side: he turns to the hero and sees him.
        {{530, 110}, [](const zorva::walk::Walk& game) { return guard_walks_(game, 2); }},
    };
}

void walk_along(mini_game_road::Road& road, const std::vector<WalkLeg>& legs) {
    using namespace walk_player;
    using zorva::walk::Point;
    using zorva::walk::Walk;
    Walk* game = road.mini_game<Walk>();
    if (!game || !game->hero())
        throw mini_game_road::RoadError("the level's mini-game is not a walk with its hero");
    const Point start = game->hero()->position();
    road.press(static_cast<int>(start.x), static_cast<int>(start.y));
    for (std::size_t n = 0; n < legs.size() && game->state() == Walk::playing; ++n) {
        const WalkLeg& leg = legs[n];
        if (leg.set_off && !road.wait_until([&] { return leg.set_off(*game); }, k_leg_wait))
            throw mini_game_road::RoadError("leg " + std::to_string(n) + " never set off");
        win::testing::ScriptedInput(road.app().m_hwnd)
            .move(static_cast<int>(leg.to.x), static_cast<int>(leg.to.y));
        const bool arrived = road.wait_until(
            [&] {
                const Point at = game->hero()->position();
                return game->state() != Walk::playing ||
                       std::hypot(at.x - leg.to.x, at.y - leg.to.y) <= 2;
            },
            k_leg_wait);
        if (!arrived)
            throw mini_game_road::RoadError("leg " + std::to_string(n) + " never arrived");
    }
    const Point end = game->hero()->position();
    road.release(static_cast<int>(end.x), static_cast<int>(end.y));
}

const MiniGamePlayer k_walk_player = {"walk", walk_player::prepare_, nullptr, walk_player::play_};

} // namespace mini_game_players

// The stealth walk's player: its level "demo_walk", added after the campaign chapter's committed
// levels in the data copy, starts the demo description "walk_1" (a walled courtyard, a guard
// walking a loop round a pillar, a sentinel turning by the finish; tools/make_mini_game_demo).
// The player holds the select button and moves the mouse along a route of waypoints, each leg
// started once the looping guard has reached its part of the loop, so that he never looks the
// hero's way: past the divider's top, behind the guard down the far side, out through the second
// divider's gap and up to the flag. The game is won and the completion dialog's continue leads to
// the campaign map.
#pragma once

#include "mini_game_players/mini_game_player.h"
#include "minigames/walk/geometry.h"

#include <functional>
#include <vector>

namespace zorva::walk {
class Walk;
}

namespace mini_game_players {

inline constexpr const char* k_walk_level_name = "demo_walk";
inline constexpr const char* k_walk_description = "walk_1";
// The level's id in the campaign, "chapter;level".
inline constexpr const char* k_walk_level_id = k_added_level_id;

// One leg of a route: the waypoint, and when to set off for it (empty: at once).
struct WalkLeg {
    zorva::walk::Point to;
    std::function<bool(const zorva::walk::Walk&)> set_off;
};

// The route to the flag, unseen.
std::vector<WalkLeg> walk_route_to_finish();
// A route that walks into the looping guard's view as he comes up the near side.
std::vector<WalkLeg> walk_route_into_view();
// Presses select on the hero and takes him along the legs, the button held, the mouse on each
// waypoint until he stands there; stops early once the game leaves its play. RoadError when a
// leg never starts or never ends.
void walk_along(mini_game_road::Road& road, const std::vector<WalkLeg>& legs);

extern const MiniGamePlayer k_walk_player;

} // namespace mini_game_players

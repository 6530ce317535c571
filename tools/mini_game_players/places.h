// The restore-places player: on the campaign's level "demo_places_a3d" (the description
// places_2, two of the five places of its final picture an iteration) it knows the places from the
// data's "complete.a3d", as a player who has seen the picture does, watches the screen while the
// coins show, remembers at which places they were, clicks those once the coins are gone, and so
// on until every place is restored; then the final animation, the completion dialog's continue
// and the campaign map. It looks at the presented frames only, never into the game. The data's own
// level serves: the player prepares nothing.
#pragma once

#include "mini_game_players/mini_game_player.h"
#include "zorva/math/Point2.h"

#include <vector>

namespace mini_game_road {
class Road;
}
namespace win {
struct PresentedFrame;
}

namespace mini_game_players {

// "chapter;level" of the two levels in the demo campaign: random places and the picture's.
inline constexpr const char* k_places_level_id = "0;6";
inline constexpr const char* k_places_a3d_level_id = "0;7";

// The places of the demo's final picture: its nodes "point_0", "point_1", … at time 0.
std::vector<zorva::math::Point2<float>> demo_places();
// The places of the list at which the frame shows a coin's gold.
std::vector<zorva::math::Point2<float>>
coins_at(const win::PresentedFrame& frame, const std::vector<zorva::math::Point2<float>>& places);
// The places of the list at which the screen shows a coin in one of the frames from now until the
// coins shown are gone again; RoadError when none shows within a few seconds.
std::vector<zorva::math::Point2<float>>
watch_coins(mini_game_road::Road& road, const std::vector<zorva::math::Point2<float>>& places);
// Until a frame shows a coin at every place of the list (the final picture); RoadError when
// none does within a few seconds.
void watch_final_picture(mini_game_road::Road& road,
                         const std::vector<zorva::math::Point2<float>>& places);
// A click at each place, with a pause between them.
void click_places(mini_game_road::Road& road,
                  const std::vector<zorva::math::Point2<float>>& places);

extern const MiniGamePlayer k_places_player;

} // namespace mini_game_players

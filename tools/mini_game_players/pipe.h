// The pipe connection's player: on the campaign's level "demo_pipe" (the board valve_1, a tap, a
// turnable straight pipe and a sink in one row) it clicks the middle pipe, each time after the
// pipe has come to rest again, until the water runs from the tap into the sink, then leaves the
// completion dialog by its continue button for the campaign map. The data's own level serves: the
// player prepares nothing (its id is demo_level::k_pipe_level_id).
#pragma once

#include "mini_game_players/mini_game_player.h"

namespace mini_game_road {
class Road;
}

namespace mini_game_players {

// A full turn of the straight pipe.
inline constexpr int k_pipe_clicks_limit = 4;

// The clicks on the middle pipe until the board is complete; RoadError when the pipe connection
// is not on the screen or four clicks did not join the pair.
int join_pipe(mini_game_road::Road& road);

extern const MiniGamePlayer k_pipe_player;

} // namespace mini_game_players

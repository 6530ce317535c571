// The lock picking's player: its level "demo_lock" follows the pipe assembly's in the demo
// campaign's chapter and starts the demo description "lock_demo". The player catches the key three
// quarters out along it and, for each iteration the hosted game holds, turns it to the iteration's
// angle at its present depth, then pushes or pulls it to the depth due at that angle, a small step
// a tick, reading each target from the game and waiting for the door handle's step after each; it
// lets go after the last, waits for the win and leaves the completion dialog by its continue
// button for the campaign map. The data's own level serves: the player prepares nothing.
//
// The frames it notes (the recorder's start.png and end.png), at points of the demo's lock
// (tools/make_mini_game_demo/pick_lock_data.cpp):
// - start.png: the key hanging straight down from the keyhole, its steel at k_lock_key_start_point;
//   the door handle's lever at its first rest (6° down) at k_lock_handle_start_point; the brass
//   plate at k_lock_plate_point.
// - end.png, once the lock is open: the key turned to the last iteration's 1.6, its steel at
//   k_lock_key_end_point; the lever at its last rest (42° down) at k_lock_handle_end_point and
//   the plate again at k_lock_handle_start_point; the plate unchanged at k_lock_plate_point.
#pragma once

#include "mini_game_players/mini_game_player.h"

namespace mini_game_road {
class Road;
}
namespace zorva::pick_lock {
class PickLock;
}

namespace mini_game_players {

inline constexpr const char* k_lock_level_name = "demo_lock";
inline constexpr const char* k_lock_description = "lock_demo";
// The level's id in the campaign, "chapter;level".
inline constexpr const char* k_lock_level_id = "0;10";

struct LockPoint {
    int x, y;
};
// On the key's shaft, 150 pixels from the keyhole (512, 384): straight down, then at 1.6.
inline constexpr LockPoint k_lock_key_start_point = {512, 534};
inline constexpr LockPoint k_lock_key_end_point = {508, 534};
// On the lever, 100 pixels from its hub (790, 370): 6° and 42° down.
inline constexpr LockPoint k_lock_handle_start_point = {889, 380};
inline constexpr LockPoint k_lock_handle_end_point = {864, 437};
// The plate alone, off the key, its shadow, the ring, the handle and the hint.
inline constexpr LockPoint k_lock_plate_point = {200, 600};
// The demo recipe's colours: the key's shaft in its middle, the lever, the plate's inner brass
// (red, green, blue; the plate's shading varies a little).
inline constexpr int k_lock_key_colour[3] = {200, 200, 220};
inline constexpr int k_lock_handle_colour[3] = {70, 60, 55};
inline constexpr int k_lock_plate_colour[3] = {180, 140, 60};

// The hosted lock picking; RoadError when the level's game is not one.
zorva::pick_lock::PickLock& hosted_lock(mini_game_road::Road& road);

extern const MiniGamePlayer k_lock_player;

} // namespace mini_game_players

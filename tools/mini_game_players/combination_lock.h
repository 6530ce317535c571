// The combination lock's player on the road: its level "demo_combination_lock" is the second of
// the demo campaign's chapter and starts "lock_1" (three drums, tools/make_mini_game_demo). The
// player clicks each drum until it shows its character of the answer, waiting for every roll,
// presses the host's test button, and goes on through the completion dialog to the campaign map.
#pragma once

#include "mini_game_players/mini_game_player.h"

#include <string>

namespace zorva::combination_lock {
class CombinationLock;
}

namespace mini_game_players {

// "chapter;level" of the lock's level in the demo campaign.
inline constexpr const char* k_combination_lock_level_id = "0;2";

// The lock's answer, from the language skin.
std::wstring combination_lock_answer(const zorva::combination_lock::CombinationLock& lock);
// Clicks each drum in turn until it shows the code's character (at most a full turn), each roll
// played out before the next click; RoadError when a drum never shows it.
void turn_lock_drums_to(mini_game_road::Road& road,
                        const zorva::combination_lock::CombinationLock& lock,
                        const std::wstring& code);
// The character the drum shows; 0 for a drum without symbols.
wchar_t lock_drum_shows(const zorva::combination_lock::CombinationLock& lock, unsigned n);

extern const MiniGamePlayer k_combination_lock_player;

} // namespace mini_game_players

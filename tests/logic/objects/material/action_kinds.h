// The game-action kinds that several of the object tests send or watch for.
#pragma once

namespace logic_test {

inline constexpr int k_run_mini_game = 6;
inline constexpr int k_set_state_allowed = 82;

} // namespace logic_test

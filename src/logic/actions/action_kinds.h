#pragma once
// The game-action kinds that several logic units send or answer, named once so that a kind keeps
// one number and one name wherever it is used.

namespace zorva::game::logic {

inline constexpr int k_level_objs_created = 2;
inline constexpr int k_level_objs_ready = 3;
inline constexpr int k_run_mini_game = 6;
inline constexpr int k_obj_takeable = 7;
inline constexpr int k_before_take_obj = 8;
inline constexpr int k_take_obj = 9;
inline constexpr int k_mission_completed = 17;
inline constexpr int k_obj_click = 26;
inline constexpr int k_game_click = 27;
inline constexpr int k_game_idle_request = 32;
inline constexpr int k_who_takes_obj = 33;
inline constexpr int k_task_element_complete = 37;
inline constexpr int k_bonus_task_completed = 38;
inline constexpr int k_bonus_task_failed = 39;
inline constexpr int k_erase_from_task = 43;
inline constexpr int k_erased_from_task = 44;
inline constexpr int k_application_exit = 53;
inline constexpr int k_skins_loaded = 71;
inline constexpr int k_obj_placed = 75;
inline constexpr int k_start_dialog = 77;
inline constexpr int k_load_dialog = 78;

} // namespace zorva::game::logic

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
// A mouse press on the scene.
inline constexpr int k_scene_press = 23;
// May a scene click go on to the game; a listener clears the flag to swallow it.
inline constexpr int k_scene_click_allowed = 25;
inline constexpr int k_obj_click = 26;
inline constexpr int k_game_click = 27;
inline constexpr int k_game_idle_request = 32;
inline constexpr int k_who_takes_obj = 33;
inline constexpr int k_task_element_complete = 37;
inline constexpr int k_bonus_task_completed = 38;
inline constexpr int k_bonus_task_failed = 39;
inline constexpr int k_erase_from_task = 43;
inline constexpr int k_erased_from_task = 44;
// A trophy appears in the room, and the cursor rests on a trophy of the room.
inline constexpr int k_trophy_appeared = 49;
inline constexpr int k_trophy_hovered = 50;
inline constexpr int k_application_exit = 53;
// A tooltip to show (its payload says what, where and for how long).
inline constexpr int k_create_tooltip = 69;
inline constexpr int k_skins_loaded = 71;
inline constexpr int k_obj_placed = 75;
inline constexpr int k_start_dialog = 77;
inline constexpr int k_load_dialog = 78;
// May an object change its state; a listener clears the flag to hold it.
inline constexpr int k_obj_state_change_allowed = 82;
// May the objects under a point be considered; a listener clears the flag to hide them.
inline constexpr int k_point_search_allowed = 90;

} // namespace zorva::game::logic

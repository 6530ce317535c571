// The game-action kinds the level desktop's own units send or answer; included by those units
// only.
#pragma once

namespace zorva::game::gui {

// The game-action kinds the desktop sends or answers.
inline constexpr int k_desktop_free_animation = 0;
inline constexpr int k_desktop_light_source_change = 1;
inline constexpr int k_desktop_lighting_rebuild = 2;
inline constexpr int k_desktop_foul = 4;
inline constexpr int k_desktop_load_mini_game = 5;
inline constexpr int k_desktop_score_prize = 10;
inline constexpr int k_desktop_dyn_obj_unlock = 11;
inline constexpr int k_desktop_dyn_obj_change_state = 12;
inline constexpr int k_desktop_compound_obj_changed = 15;
inline constexpr int k_desktop_bad_click = 22;
inline constexpr int k_desktop_right_press = 24;
inline constexpr int k_desktop_release = 28;
inline constexpr int k_desktop_fairy = 29;
inline constexpr int k_desktop_confirm_take = 40;
inline constexpr int k_desktop_get_sender = 42;
inline constexpr int k_desktop_task_element_ready = 67;
inline constexpr int k_desktop_obj_tooltip = 70;
inline constexpr int k_desktop_level_set_up = 72;
inline constexpr int k_desktop_set_compound_part = 74;
inline constexpr int k_desktop_show_message = 79;
inline constexpr int k_desktop_level_started = 80;
inline constexpr int k_desktop_light_source_obj = 83;
// A true flag lowers the count that holds the tutorial lessons back, a false one raises it.
inline constexpr int k_desktop_block_tutor = 91;
inline constexpr int k_desktop_block_tooltips = 92;
inline constexpr int k_desktop_game_input = 93;

} // namespace zorva::game::gui

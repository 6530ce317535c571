// The kinds of task list and the play modes they give a level: the level filling chooses a kind,
// and the game plays the level in the mode of the list it holds.
#pragma once

#include <cstdint>

namespace zorva::game::logic {

enum task_list_type : std::int32_t {
    task_list_type_titles = 0,
    task_list_type_pairs = 1,
    task_list_type_differences = 2,
    task_list_type_images = 3,
    task_list_type_groups = 4,
};

enum play_mode : std::int32_t {
    play_mode_by_title = 0,
    play_mode_search_pairs = 1,
    play_mode_search_differences = 2,
    play_mode_by_image = 3,
    play_mode_by_keys = 4,
};

// The mode of the same number for each kind; -1 for a value that names no kind.
std::int32_t task_list_type_to_mode(std::int32_t type);

} // namespace zorva::game::logic

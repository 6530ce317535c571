/*
 * Maps a task list type to the play mode it serves; an unlisted type gives -1, which a caller must
 * check for before using the result as a mode.
 */
#include "logic/tasks/lists/task_list_type.h"

namespace zorva::game::logic {

std::int32_t task_list_type_to_mode(std::int32_t type) {
    switch (type) {
    case task_list_type_titles:
        return play_mode_by_title;
    case task_list_type_pairs:
        return play_mode_search_pairs;
    case task_list_type_differences:
        return play_mode_search_differences;
    case task_list_type_images:
        return play_mode_by_image;
    case task_list_type_groups:
        return play_mode_by_keys;
    default:
        return -1;
    }
}

} // namespace zorva::game::logic

/*
 * Converts kind words to indexes and back through one table, leaving the search to the shared enum
 * converters.
 */
#include "logic/tasks/elements/task_element_types.h"

#include "lib/converters/enum_strings.h"

namespace zorva::game::logic {

namespace {

// A word's position is its kind's index, so the order must follow the constants: "place_objects"
// stands at position 4, the value of k_place_objects.
constexpr const char* k_words[k_task_element_types_num] = {
    "obj_by_title",  "obj_by_image",   "objs_by_keys",     "compound_complete",
    "place_objects", "group_elements", "change_obj_state",
};

} // namespace

task_element_type task_element_type_from_string(const std::string& text) {
    return lib::enum_from_string(k_words, k_task_element_types_num, text, true);
}

std::string task_element_type_to_string(task_element_type type) {
    return lib::enum_to_string(k_words, k_task_element_types_num, type, true);
}

} // namespace zorva::game::logic

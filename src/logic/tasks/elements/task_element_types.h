// The kinds of task element: the word a level file's "type" attribute holds and the index that
// the element's records and its `type` field hold. An unknown word gives
// k_task_element_types_num, which names no kind.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::game::logic {

using task_element_type = std::int32_t;

inline constexpr task_element_type k_obj_by_title = 0;
inline constexpr task_element_type k_obj_by_image = 1;
inline constexpr task_element_type k_objs_by_keys = 2;
inline constexpr task_element_type k_compound_complete = 3;
inline constexpr task_element_type k_place_objects = 4;
inline constexpr task_element_type k_group_elements = 5;
inline constexpr task_element_type k_change_obj_state = 6;
inline constexpr task_element_type k_task_element_types_num = 7;

// Both report what they do not know ("Not exists enum string = ", "Not exists enum value = ").
task_element_type task_element_type_from_string(const std::string& text);
std::string task_element_type_to_string(task_element_type type);

} // namespace zorva::game::logic

// Whether a material object satisfies a task element that asks for objects, whether the element
// still wants any, and counting one taken for it. The take-object task-element managers call
// these for every object the player takes.
#pragma once

#include <cstdint>

namespace zorva::game::logic {

class MaterialObj;
struct TaskElementBase;

// By title key, by current presentation, or by the keys of the current presentation.
bool task_element_fits_obj(const TaskElementBase& task_element, const MaterialObj& obj);
// How many objects the element still wants: one for the title and image kinds, which never run
// out, the remaining number for the keys kind, none for the others.
std::uint32_t task_element_objs_num(const TaskElementBase& task_element);
bool task_element_wants_objs(const TaskElementBase& task_element);
// The keys kind wants one object less.
void task_element_obj_taken(TaskElementBase& task_element, const MaterialObj& obj);

} // namespace zorva::game::logic

// The task lists a level description spells out element by element instead of leaving them to
// the filling: a person's own list of titles or of keys groups is read with these.
#pragma once

#include "logic/tasks/lists/TasksListGroups.h"

#include <memory>
#include <vector>

namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic {

struct TaskElementBase;

// One by-title element per "task_element" child with its "title_key", in document order; a
// child without the attribute is skipped.
std::vector<std::shared_ptr<TaskElementBase>> read_title_elements(const lumo::xml::Node& node);

// One group per "group" child, in document order: its "title_key", its "num" and its keys
// ("key" + n). A child without "title_key" or "num" is skipped, as the keys play reads them.
std::vector<KeysGroup> read_keys_groups(const lumo::xml::Node& node);

} // namespace zorva::game::logic

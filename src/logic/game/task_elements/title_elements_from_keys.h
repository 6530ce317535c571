// Task elements by title made from bare title keys: the old saved titles lists and the level
// filling's chooser of titles both start from keys.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zorva::game::logic {

struct TaskElementBase;

// One new by-title element per key, in key order.
std::vector<std::shared_ptr<TaskElementBase>>
title_elements_from_keys(const std::vector<std::string>& keys);

} // namespace zorva::game::logic

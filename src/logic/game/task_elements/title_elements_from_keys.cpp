/*
 * Turns each title key into a separate by-title task element; order and repeats are kept, so the
 * result is as long as the input, and empty for no keys.
 */
#include "logic/game/task_elements/title_elements_from_keys.h"

#include "logic/tasks/elements/TaskElementObjByTitle.h"

namespace zorva::game::logic {

std::vector<std::shared_ptr<TaskElementBase>>
title_elements_from_keys(const std::vector<std::string>& keys) {
    std::vector<std::shared_ptr<TaskElementBase>> elements;
    elements.reserve(keys.size());
    for (const std::string& key : keys) {
        auto element = std::make_shared<TaskElementObjByTitle>();
        element->set_title_key(key);
        elements.push_back(std::move(element));
    }
    return elements;
}

} // namespace zorva::game::logic

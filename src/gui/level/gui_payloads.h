// The level gui's own game-action payloads, for gui parts that do not know each other and talk
// over the session's sender.
#pragma once

#include "logic/actions/payloads.h"

#include <memory>
#include <utility>

namespace zorva::game::logic {
struct TaskElementBase;
}

namespace zorva::game::gui {

class FairyRenderer;
class TaskElementInterface;

// Kind 29: a fairy was just added to the desktop's renderers.
class GameActionData_Fairy : public logic::GameActionData {
public:
    explicit GameActionData_Fairy(std::weak_ptr<FairyRenderer> renderer_)
        : renderer(std::move(renderer_)) {}

    std::weak_ptr<FairyRenderer> renderer;
};

// Kind 88: which view of the task-list panel shows the task element; the panel writes the first
// it finds.
class GameActionData_FindTaskElementView : public logic::GameActionData {
public:
    explicit GameActionData_FindTaskElementView(const logic::TaskElementBase* task_element_)
        : task_element(task_element_) {}

    const logic::TaskElementBase* const task_element;
    std::weak_ptr<TaskElementInterface> view; // empty while no view shows it
};

} // namespace zorva::game::gui

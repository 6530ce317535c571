// How the task-element lessons find an element and point at its entry in the task-list panel.
#pragma once

#include "gui/tutor/TutorTooltip.h"
#include "zorva/math/Point2.h"

#include <memory>

namespace zorva::game::logic {
class Game;
struct TaskElementBase;
} // namespace zorva::game::logic

namespace zorva::game::gui {
class TaskListInterface;
} // namespace zorva::game::gui

namespace zorva::game {

// The element of the level's task list at that index; null without a list or such an element.
std::shared_ptr<logic::TaskElementBase> task_element_of(const logic::Game& game, int index);

struct TaskElementPointer {
    math::Point2<int> target; // the entry's centre
    gui::TutorRegion region;  // the task-element region image centred on it
};
// False without an entry of that index.
bool point_at_task_element(const gui::TaskListInterface& panel, int element_index,
                           TaskElementPointer& out);

} // namespace zorva::game

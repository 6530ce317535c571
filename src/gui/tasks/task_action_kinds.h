// The game-action kinds of a task element's completion that the task renderers and the task-list
// panel watch for.
#pragma once

namespace zorva::game::gui {

// A manager asks whether its element may complete now; a watcher may hold it back.
inline constexpr int k_task_element_can_complete = 36;
// A manager's element has completed.
inline constexpr int k_task_element_complete = 37;

} // namespace zorva::game::gui

// The task-list panel of the level screen: while it is ready it has the task list fill its main
// group, keeps one entry per element shown there, and lets an entry's element complete (kind 36)
// only once the entry has had its appear time on screen. Its looks come with the level screen.
#pragma once

#include "logic/actions/GamePacketClient.h"

#include <cstdint>
#include <map>
#include <memory>

namespace zorva::game::logic {
class GameAction;
class TaskList;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class TaskListInterface {
public:
    TaskListInterface(logic::GamePacketSender& sender, std::shared_ptr<logic::TaskList> task_list,
                      float appear_time);
    TaskListInterface(const TaskListInterface&) = delete;
    TaskListInterface& operator=(const TaskListInterface&) = delete;

    // Not ready while the panel itself is busy (opening, scrolling): nothing new is shown then.
    void set_ready(bool ready) { m_ready = ready; }
    bool ready() const { return m_ready; }

    // Runs the appear times down; when ready, fills the list's main group and takes its new
    // elements in as entries.
    void update(float frame_time);

    // Element index → appear time left, for the elements of the main group.
    const std::map<std::uint32_t, float>& entries() const { return m_entries; }

private:
    void on_can_complete_(logic::GameAction& action);
    void take_in_group_();

    logic::GamePacketClient m_client;
    std::shared_ptr<logic::TaskList> m_task_list;
    float m_appear_time; // seconds an entry shows before its element may go
    bool m_ready = false;
    std::map<std::uint32_t, float> m_entries; // element index → appear time left
};

} // namespace zorva::game::gui

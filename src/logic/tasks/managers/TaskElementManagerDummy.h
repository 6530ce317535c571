// The manager of an element that gets no manager of its kind: the task list erases such an
// element by itself when a taken object belongs to it (k_erase_from_task), and the dummy then takes
// the element through the completion like any other manager.
#pragma once

#include "logic/tasks/managers/TaskElementManagerBase.h"

#include <cstdint>
#include <memory>

namespace zorva::game::logic {

class GameAction;
class TaskList;

class TaskElementManagerDummy : public TaskElementManagerBase {
public:
    // The factory's form: the list and the index come from the record.
    TaskElementManagerDummy() = default;
    TaskElementManagerDummy(std::weak_ptr<TaskList> task_list, std::int32_t element_index);
    TaskElementManagerDummy(const TaskElementManagerDummy& other) = default;
    TaskElementManagerDummy& operator=(const TaskElementManagerDummy&) = delete;

    // The base part, then version 0, the list as a shared reference and the index.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    const std::weak_ptr<TaskList>& task_list() const { return m_task_list; }
    std::int32_t element_index() const { return m_element_index; }

    // k_erase_from_task: the game's list erases this dummy's element.
    void on_erase_from_task(GameAction& action);

protected:
    void on_game_set() override;

private:
    std::weak_ptr<TaskList> m_task_list; // the list owning the element
    std::int32_t m_element_index = 0;    // the element's index in it
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementManagerDummy,
                  "class zorva::game::logic::TaskElementManagerDummy");

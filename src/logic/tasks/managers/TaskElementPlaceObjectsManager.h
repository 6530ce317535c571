// The manager of a place-objects element: each placement the place-object managers announce
// (k_obj_placed) strikes the carried object's item off the element, the progress follows the items
// left, and the element completes when none is left.
#pragma once

#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"

#include <cstdint>

namespace zorva::game::logic {

class GameAction;

class TaskElementPlaceObjectsManager : public TaskElementManagerBaseDataT<TaskElementPlaceObjects> {
public:
    TaskElementPlaceObjectsManager() = default;
    TaskElementPlaceObjectsManager(const TaskElementPlaceObjectsManager& other) = default;
    TaskElementPlaceObjectsManager& operator=(const TaskElementPlaceObjectsManager&) = delete;

    // The base part, then version 0 and the number of items at the start.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    std::uint32_t num_initial() const { return m_num_initial; }

    // k_obj_placed: one placement strikes off at most one item, the last item taking its place.
    void on_obj_placed(GameAction& action);

protected:
    void on_game_set() override;
    void on_task_element_set() override;

private:
    std::uint32_t m_num_initial = 0; // the items the element had when the manager got it
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementPlaceObjectsManager,
                  "class zorva::game::logic::TaskElementPlaceObjectsManager");

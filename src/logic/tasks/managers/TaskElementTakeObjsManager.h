// The manager of the elements done by taking objects (by title, by image, by keys): it claims a
// clicked object that fits its element while it still wants objects (k_who_takes_obj), counts each
// take (k_take_obj) into the element's progress and completes the element with the last one.
#pragma once

#include "logic/tasks/managers/TaskElementManagerBase.h"

#include <cstdint>

namespace zorva::game::logic {

class GameAction;

class TaskElementTakeObjsManager : public TaskElementManagerBase {
public:
    TaskElementTakeObjsManager() = default;
    TaskElementTakeObjsManager(const TaskElementTakeObjsManager& other) = default;
    TaskElementTakeObjsManager& operator=(const TaskElementTakeObjsManager&) = delete;

    // The base part, then version 0 with the number asked for and the number left.
    void write(zorva::io::OStream& stream) const override;
    // A damaged count left above the number asked for is brought down to it.
    void read(zorva::io::IStream& stream) override;

    std::uint32_t objs_num() const { return m_objs_num; }
    std::uint32_t objs_left() const { return m_objs_left; }

    // k_who_takes_obj: the first fitting manager in subscription order claims the object.
    void on_who_takes_obj(GameAction& action);
    // k_take_obj: a fitting take not counted yet is counted here.
    void on_take_obj(GameAction& action);

protected:
    void on_game_set() override;
    void on_task_element_set() override;

private:
    std::uint32_t m_objs_num = 0;  // the objects the element asks for
    std::uint32_t m_objs_left = 0; // still to take
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementTakeObjsManager,
                  "class zorva::game::logic::TaskElementTakeObjsManager");

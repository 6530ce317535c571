// The manager of a change-state element: a click on its object in the start state runs the
// element's mini-game (k_run_mini_game), a won mini-game switches the object to the target state,
// the element's cursor shows while the pointer rests on the object, and the element completes as
// soon as the object is in the target state, whoever put it there.
#pragma once

#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"

#include <memory>

namespace zorva::game::logic {

class GameAction;
class MaterialObj;

class TaskElementChangeObjStateManager
    : public TaskElementManagerBaseDataT<TaskElementChangeObjState> {
public:
    TaskElementChangeObjStateManager() = default;
    TaskElementChangeObjStateManager(const TaskElementChangeObjStateManager& other) = default;
    TaskElementChangeObjStateManager& operator=(const TaskElementChangeObjStateManager&) = delete;

    // The base part, then version 0 and the object as a shared reference.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    const std::weak_ptr<MaterialObj>& obj() const { return m_obj; }

    // k_obj_click: a click on the object in the start state starts the mini-game.
    void on_obj_click(GameAction& action);
    // The mini-game's end; a lost one changes nothing.
    void on_mini_game_complete(bool won);

protected:
    void on_update(float frame_time) override;
    // Subscribes and looks the object up by name, again after every load.
    void on_game_set() override;

private:
    std::weak_ptr<MaterialObj> m_obj; // owned by the game
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementChangeObjStateManager,
                  "class zorva::game::logic::TaskElementChangeObjStateManager");

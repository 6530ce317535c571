// The level game's bonus tasks: a short side list of task elements (the task list's bonus group)
// that the player must find in their order. The manager starts one on request (the schedule's or
// a person's), ends it with the prize or with failure, and holds back a take that would break
// it until the player confirms.
#pragma once

#include "logic/actions/GamePacketClient.h"
#include "logic/game/Obj.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace zorva::game::logic {

class GameAction;
class MaterialObj;
class TaskElementManagerBase;

// A take held back until the player answers.
struct TakeObjInfo {
    std::weak_ptr<MaterialObj> obj;                                   // to be taken
    std::weak_ptr<TaskElementManagerBase> task_element_want_take_obj; // empty when none
    bool task_element_want_take_obj_was_exists = false; // a manager was given at the hold
};

class BonusTaskManager : public Obj {
public:
    BonusTaskManager() = default;
    // The held takes are copied; the client starts fresh.
    BonusTaskManager(const BonusTaskManager&) = default;
    BonusTaskManager& operator=(const BonusTaskManager&) = delete;

    // The object part and version byte 0; the held takes are not kept.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // Lets the task list draw a bonus group of that size; false while one runs, for size 0,
    // without a task list and when too few elements are free.
    bool start_bonus_task(std::uint32_t bonus_task_size);

    // k_before_take_obj: a take that would break the running bonus task waits for the player
    // (k_confirm_take_request).
    void on_before_take_obj(GameAction& action);
    // k_confirm_take_answer: the player's answer; true takes what was held.
    void on_confirm_take(GameAction& action);
    // k_erased_from_task: an element left the task list; the bonus task goes on, is done or fails.
    void on_erase_from_task(GameAction& action);
    // k_bonus_task_completed with the level's bonus-group prize.
    void complete_bonus_task();
    // The rest of the bonus group leaves the list, then k_bonus_task_failed.
    void fail_bonus_task();

    const std::map<const MaterialObj*, TakeObjInfo>& held_takes() const { return m_held_takes; }

protected:
    // Listens to 44, 8 and 41, in this order.
    void on_game_set() override;

private:
    GamePacketClient m_client;
    std::map<const MaterialObj*, TakeObjInfo> m_held_takes; // waiting for the answer, by object
    // The held objects in the order they asked: a confirmation takes them so, not by address.
    std::vector<const MaterialObj*> m_held_order;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::BonusTaskManager,
                  "class zorva::game::logic::BonusTaskManager");

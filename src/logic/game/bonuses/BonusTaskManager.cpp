/*
 * Runs the bonus task on top of the task list's output group 1 and the game-action bus.
 * start_bonus_task has the group drawn; a group that is not empty is the only sign that a bonus
 * task is running. on_before_take_obj forbids and stores a take that is out of turn, and
 * on_confirm_take later performs or drops the stored ones. An erased element reaches
 * on_erase_from_task, which checks it against the drawn order and lets the task go on, completes
 * it or fails it.
 */
#include "logic/game/bonuses/BonusTaskManager.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/attach_game_client.h"
#include "logic/game/game/Game.h"
#include "logic/marking/PlayParams.h"
#include "logic/objdata/level/BonusParams.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "platform/core/codepage.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

#include <iterator>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_bonus_task_manager_version = 0;

// The element the running bonus task expects next: its elements go in ascending order.
std::int64_t expected_bonus_element(const TaskList& list) {
    // src keeps the whole group and cur what is still to be found, so the difference of their
    // sizes is both the number done and the index of the next. With src 2, 5, 9 and cur 5, 9, one
    // is done and 5 is expected.
    const TaskList::ElementIndexes& src = list.output_group_1_src();
    const std::size_t done = src.size() - list.output_group_1_cur().size();
    if (done >= src.size())
        return TaskList::task_element_id_invalid();
    return *std::next(src.begin(), static_cast<std::ptrdiff_t>(done));
}

} // namespace

void BonusTaskManager::write(io::OStream& stream) const {
    Obj::write(stream);
    stream << k_bonus_task_manager_version;
}

void BonusTaskManager::read(io::IStream& stream) {
    Obj::read(stream);
    std::uint8_t version = 0;
    stream >> version;
    // The stream carries no held takes, so those from before the read must go. Map and order are
    // cleared together because on_confirm_take looks up each key of the order in the map.
    m_held_takes.clear();
    m_held_order.clear();
}

void BonusTaskManager::on_game_set() {
    if (!attach_game_client(m_game, m_client))
        return;
    m_client.subscribe(k_erased_from_task,
                       [this](GameAction& action) { on_erase_from_task(action); });
    m_client.subscribe(k_before_take_obj,
                       [this](GameAction& action) { on_before_take_obj(action); });
    m_client.subscribe(k_confirm_take_answer,
                       [this](GameAction& action) { on_confirm_take(action); });
}

bool BonusTaskManager::start_bonus_task(std::uint32_t bonus_task_size) {
    // A person may ask in a level without a task list.
    const std::shared_ptr<TaskList> tasks_list = m_game ? m_game->task_list() : nullptr;
    if (!tasks_list) {
        ZORVA_EXPECT(tasks_list);
        return false;
    }
    if (bonus_task_size == 0 || !tasks_list->output_group_1_cur().empty()) {
        ZORVA_EXPECT_MSG(false, "bonus_task_size > 0 && tasks_list->output_group_1_cur().empty()");
        return false;
    }
    const bool chosen = tasks_list->choose_output_group_1(bonus_task_size);
    if (!chosen)
        ZORVA_EXPECT_MSG(false, win::utf8_to_cp1251("tasks_list не смог создать output_group_1"));
    return chosen;
}

void BonusTaskManager::on_before_take_obj(GameAction& action) {
    const std::shared_ptr<TaskList> tasks_list = m_game ? m_game->task_list() : nullptr;
    if (!tasks_list || tasks_list->output_group_1_cur().empty())
        return;
    std::shared_ptr<GameActionBeforeTakeObj> data = action.data<GameActionBeforeTakeObj>();
    if (!data || !data->obj) {
        ZORVA_EXPECT(data);
        return;
    }
    const std::int32_t element = tasks_list->find_output_element(*data->obj);
    // A take that matches no output element passes, and so does the one whose turn it is. With 5
    // expected, a take for element 9 is held.
    if (element == TaskList::task_element_id_invalid() ||
        element == expected_bonus_element(*tasks_list))
        return;
    data->allowed = false;
    // Only the first held take asks the player; later ones join the same question, and one answer
    // settles them all.
    if (m_held_takes.empty())
        m_game->do_action(std::make_shared<GameAction>(k_confirm_take_request));
    TakeObjInfo info;
    info.obj = std::dynamic_pointer_cast<MaterialObj>(m_game->shared_obj_by_ptr(data->obj));
    info.task_element_want_take_obj = std::dynamic_pointer_cast<TaskElementManagerBase>(
        m_game->shared_obj_by_ptr(data->task_element_want_take_obj));
    // Kept apart from the weak pointer, which when empty cannot tell a manager that has gone from
    // one that was not given.
    info.task_element_want_take_obj_was_exists = data->task_element_want_take_obj != nullptr;
    // insert_or_assign reports true only for a new key, so an object asked for twice gets its
    // fresh data but stands once in the order.
    if (m_held_takes.insert_or_assign(data->obj, info).second)
        m_held_order.push_back(data->obj);
}

void BonusTaskManager::on_confirm_take(GameAction& action) {
    std::shared_ptr<GameActionData_Bool> data = action.data<GameActionData_Bool>();
    if (!data) {
        ZORVA_EXPECT_MSG(false, "action.data<GameActionData_Bool>()");
        return;
    }
    // Taking may reach this manager again; it must find the map already empty.
    std::map<const MaterialObj*, TakeObjInfo> held;
    held.swap(m_held_takes);
    std::vector<const MaterialObj*> order;
    order.swap(m_held_order);
    if (!data->value || !m_game)
        return;
    for (const MaterialObj* key : order) {
        const TakeObjInfo& take_obj_info = held.at(key);
        const std::shared_ptr<MaterialObj> obj = take_obj_info.obj.lock();
        if (!obj) {
            ZORVA_EXPECT_MSG(false, "!take_obj_info.obj.expired()");
            continue;
        }
        const std::shared_ptr<TaskElementManagerBase> manager =
            take_obj_info.task_element_want_take_obj.lock();
        // The sides are equal when a manager was given at the hold and has gone since. That is
        // reported, but the object is still taken, with a null manager.
        if (!manager == take_obj_info.task_element_want_take_obj_was_exists)
            ZORVA_EXPECT_MSG(false, "take_obj_info.task_element_want_take_obj.expired() ^ "
                                    "take_obj_info.task_element_want_take_obj_was_exists");
        m_game->take(obj.get(), manager.get());
    }
}

void BonusTaskManager::on_erase_from_task(GameAction& action) {
    const std::shared_ptr<TaskList> tasks_list = m_game ? m_game->task_list() : nullptr;
    if (!tasks_list) {
        ZORVA_EXPECT(tasks_list);
        return;
    }
    std::shared_ptr<GameActionData_EraseFromTask> data =
        action.data<GameActionData_EraseFromTask>();
    if (!data)
        return;
    if (data->group != 1) {
        if (!tasks_list->output_group_1_cur().empty())
            fail_bonus_task();
        return;
    }
    // The last element needs no order check: an earlier one out of turn would have failed the task
    // and cleared the group.
    if (tasks_list->output_group_1_cur().empty()) {
        complete_bonus_task();
        return;
    }
    // The erased element is done already: the expected one stood just before the next.
    const TaskList::ElementIndexes& src = tasks_list->output_group_1_src();
    // With src 2, 5, 9, erasing 2 makes done 1 and the element before the next is 2, so the task
    // goes on. Erasing 5 first also makes done 1, but 2 is not 5, so it fails.
    const std::size_t done = src.size() - tasks_list->output_group_1_cur().size();
    if (done == 0 ||
        *std::next(src.begin(), static_cast<std::ptrdiff_t>(done - 1)) != data->element)
        fail_bonus_task();
}

void BonusTaskManager::complete_bonus_task() {
    if (!m_game)
        return;
    const std::int32_t prize = m_game->play_params().bonus_group_params->score_prize;
    m_game->do_action(std::make_shared<GameAction>(
        k_bonus_task_completed, std::make_shared<GameActionData_BonusTaskComplete>(prize)));
}

void BonusTaskManager::fail_bonus_task() {
    if (!m_game)
        return;
    // Cleared before the broadcast, so listeners find no bonus task running.
    if (const std::shared_ptr<TaskList>& tasks_list = m_game->task_list())
        tasks_list->clear_output_group_1();
    else
        ZORVA_EXPECT(tasks_list);
    m_game->do_action(std::make_shared<GameAction>(k_bonus_task_failed));
}

} // namespace zorva::game::logic

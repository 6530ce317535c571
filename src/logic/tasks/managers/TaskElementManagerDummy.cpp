/*
 * Completes one task element in answer to an erase message, counting nothing itself. The element
 * is known by its list and its index there, and both are saved after the base part. Once a game is
 * set, the handler hears each such message and acts only on the one that names its own list and
 * index.
 */
#include "logic/tasks/managers/TaskElementManagerDummy.h"
#include "logic/actions/action_kinds.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/lists/TaskList.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"

#include <utility>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_dummy_version = 0;

} // namespace

TaskElementManagerDummy::TaskElementManagerDummy(std::weak_ptr<TaskList> task_list,
                                                 std::int32_t element_index)
    : m_task_list(std::move(task_list)), m_element_index(element_index) {}

void TaskElementManagerDummy::write(io::OStream& stream) const {
    TaskElementManagerBase::write(stream);
    // The list is held weakly, so one that is already gone is written as an empty reference. read
    // must take the three values in this same order.
    stream << k_dummy_version << m_task_list.lock() << m_element_index;
}

void TaskElementManagerDummy::read(io::IStream& stream) {
    TaskElementManagerBase::read(stream);
    std::uint8_t version = 0;
    stream >> version >> m_task_list >> m_element_index;
}

void TaskElementManagerDummy::on_game_set() {
    TaskElementManagerBase::on_game_set();
    if (!m_client.sender())
        return;
    m_client.subscribe(k_erase_from_task,
                       [this](GameAction& action) { on_erase_from_task(action); });
}

void TaskElementManagerDummy::on_erase_from_task(GameAction& action) {
    std::shared_ptr<GameActionData_EraseFromTask> data =
        action.data<GameActionData_EraseFromTask>();
    const std::shared_ptr<TaskElementStatsBase>& stats = task_element_stats();
    // An expired list ends the handler here, so the lock() below yields a real list and a game
    // without a list cannot match it.
    if (!data || !stats || m_task_list.expired()) {
        ZORVA_EXPECT_MSG(false, "data && task_element_stats() && !m_task_list.expired()");
        return;
    }
    // The index is compared in 64 bits, so a 32-bit value of either sign keeps its number:
    // 4294967295 does not equal -1. An element already completed is left alone, which makes a
    // repeated message harmless.
    if (!m_game || m_game->task_list() != m_task_list.lock() ||
        static_cast<std::int64_t>(data->element) != m_element_index || stats->completed())
        return;
    complete();
    // Held back by a listener, or the completion message went first.
    ZORVA_EXPECT(task_element_stats()->completed());
}

} // namespace zorva::game::logic

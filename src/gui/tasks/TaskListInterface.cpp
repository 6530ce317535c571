#include "gui/tasks/TaskListInterface.h"

#include "gui/tasks/task_action_kinds.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/tasks/TaskList.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "zorva/log/LogChannel.h"

#include <utility>

namespace zorva::game::gui {

namespace {

using Permission =
    logic::GameActionData_Value<std::pair<const logic::TaskElementManagerBase*, bool>>;

} // namespace

TaskListInterface::TaskListInterface(logic::GamePacketSender& sender,
                                     std::shared_ptr<logic::TaskList> task_list, float appear_time)
    : m_client(&sender), m_task_list(std::move(task_list)), m_appear_time(appear_time) {
    m_client.subscribe(k_task_element_can_complete,
                       [this](logic::GameAction& action) { on_can_complete_(action); });
}

void TaskListInterface::update(float frame_time) {
    for (auto& [index, left] : m_entries)
        if (left > 0.0f)
            left -= frame_time;
    if (!m_task_list)
        return;
    if (m_ready)
        m_task_list->fill_output_group();
    take_in_group_();
}

void TaskListInterface::take_in_group_() {
    const logic::TaskList::ElementIndexes& group = m_task_list->output_group(0);
    std::erase_if(m_entries, [&](const auto& entry) { return group.count(entry.first) == 0; });
    for (std::uint32_t index : group)
        m_entries.emplace(index, m_appear_time);
}

void TaskListInterface::on_can_complete_(logic::GameAction& action) {
    auto permission = action.data<Permission>();
    if (!permission) {
        ZORVA_EXPECT(permission);
        return;
    }
    if (!m_task_list)
        return;
    for (const auto& [index, left] : m_entries)
        if (left > 0.0f && m_task_list->element_manager(index).get() == permission->value.first) {
            permission->value.second = false;
            return;
        }
}

} // namespace zorva::game::gui

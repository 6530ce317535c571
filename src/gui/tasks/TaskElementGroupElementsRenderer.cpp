/*
 * Tracks which members of one group element are shown and which are fading out, driven by packets
 * that carry the group's manager and a member index. A completed member moves from the shown set
 * to a map of remaining fade times, which update() empties. While that map has entries the group's
 * permission packet is answered with false, and the group's completion packet clears everything.
 */
#include "gui/tasks/TaskElementGroupElementsRenderer.h"

#include "gui/tasks/task_action_kinds.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/tasks/managers/TaskElementGroupElementsManager.h"
#include "zorva/log/LogChannel.h"

#include <utility>

namespace zorva::game::gui {

namespace {

// Both member kinds carry the same payload, the group's manager and the member's index.
constexpr int k_member_completed = 34;
constexpr int k_member_available = 35;

using Member =
    logic::GameActionData_Value<std::pair<logic::TaskElementGroupElementsManager*, unsigned>>;
using Permission =
    logic::GameActionData_Value<std::pair<const logic::TaskElementManagerBase*, bool>>;
using Completed = logic::GameActionData_Value<logic::TaskElementManagerBase&>;

} // namespace

TaskElementGroupElementsRenderer::TaskElementGroupElementsRenderer(
    logic::GamePacketSender& sender, const logic::TaskElementGroupElementsManager& manager,
    float fade_out_time)
    : m_client(&sender), m_manager(&manager), m_fade_out_time(fade_out_time) {
    using logic::GameAction;
    m_client.subscribe(k_member_completed,
                       [this](GameAction& action) { on_member_completed_(action); });
    m_client.subscribe(k_member_available,
                       [this](GameAction& action) { on_member_available_(action); });
    m_client.subscribe(k_task_element_can_complete,
                       [this](GameAction& action) { on_can_complete_(action); });
    m_client.subscribe(k_task_element_complete,
                       [this](GameAction& action) { on_complete_(action); });
}

void TaskElementGroupElementsRenderer::update(float frame_time) {
    for (auto it = m_fading_out.begin(); it != m_fading_out.end();) {
        it->second -= frame_time;
        // Steps on through the iterator erase returns, because the erased one is no longer valid.
        // An entry that reaches exactly zero goes too.
        it = it->second > 0.0f ? std::next(it) : m_fading_out.erase(it);
    }
}

void TaskElementGroupElementsRenderer::on_member_completed_(logic::GameAction& action) {
    auto member = action.data<Member>();
    if (!member) {
        ZORVA_EXPECT(member);
        return;
    }
    // Packets of other groups arrive here as well, so the manager is compared before the index is
    // used: the same index can occur in another group.
    if (!m_manager || member->value.first != m_manager)
        return;
    m_shown.erase(member->value.second);
    // Without a fade time no entry is made, since even an entry of zero would hold the group until
    // the next update. A second completion of the same member restarts its time.
    if (m_fade_out_time > 0.0f)
        m_fading_out[member->value.second] = m_fade_out_time;
}

void TaskElementGroupElementsRenderer::on_member_available_(logic::GameAction& action) {
    auto member = action.data<Member>();
    if (!member) {
        ZORVA_EXPECT(member);
        return;
    }
    if (m_manager && member->value.first == m_manager)
        m_shown.insert(member->value.second);
}

void TaskElementGroupElementsRenderer::on_can_complete_(logic::GameAction& action) {
    auto permission = action.data<Permission>();
    if (!permission) {
        ZORVA_EXPECT(permission);
        return;
    }
    // The group goes only once its last member has faded out.
    const logic::TaskElementManagerBase* manager = m_manager;
    // The packet carries a pointer to the base manager, so the group is converted to that type
    // before the comparison. The flag is only ever lowered here, which keeps a refusal made
    // elsewhere.
    if (manager && permission->value.first == manager && fading_out())
        permission->value.second = false;
}

void TaskElementGroupElementsRenderer::on_complete_(logic::GameAction& action) {
    auto completed = action.data<Completed>();
    if (!completed) {
        ZORVA_EXPECT(completed);
        return;
    }
    const logic::TaskElementManagerBase* manager = m_manager;
    if (manager && &completed->value == manager) {
        // From here on the handlers match no packet, so the sets are emptied along with the
        // pointer and fading_out() turns false at once.
        m_manager = nullptr;
        m_shown.clear();
        m_fading_out.clear();
    }
}

} // namespace zorva::game::gui

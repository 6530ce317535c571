/*
 * Delays the completion of one task element by answering its permission packets with false while a
 * countdown runs. The first permission packet that names the watched manager starts the countdown,
 * update() runs it down frame by frame, and requests are let through once it reaches zero. The
 * completion packet drops the manager, after which both handlers ignore what they receive.
 */
#include "gui/tasks/CompoundObjItemsRenderer.h"

#include "gui/tasks/task_action_kinds.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "zorva/log/LogChannel.h"

#include <utility>

namespace zorva::game::gui {

namespace {

using Permission =
    logic::GameActionData_Value<std::pair<const logic::TaskElementManagerBase*, bool>>;
using Completed = logic::GameActionData_Value<logic::TaskElementManagerBase&>;

} // namespace

CompoundObjItemsRenderer::CompoundObjItemsRenderer(logic::GamePacketSender& sender,
                                                   const logic::TaskElementManagerBase& manager,
                                                   float show_out_time)
    : m_client(&sender), m_manager(&manager), m_show_out_left(show_out_time) {
    using logic::GameAction;
    m_client.subscribe(k_task_element_can_complete,
                       [this](GameAction& action) { on_can_complete_(action); });
    m_client.subscribe(k_task_element_complete,
                       [this](GameAction& action) { on_complete_(action); });
}

void CompoundObjItemsRenderer::update(float frame_time) {
    // With 0.5 s and frames of 0.2 s the time left goes 0.3, 0.1, -0.1, so a request after the
    // third update is no longer held.
    if (m_show_out_started && m_show_out_left > 0.0f)
        m_show_out_left -= frame_time;
}

void CompoundObjItemsRenderer::on_can_complete_(logic::GameAction& action) {
    auto permission = action.data<Permission>();
    if (!permission) {
        ZORVA_EXPECT(permission);
        return;
    }
    if (!m_manager || permission->value.first != m_manager)
        return;
    // The first request comes when the last part was set.
    m_show_out_started = true;
    // Writes only a refusal and leaves the flag alone otherwise, so a refusal already in the
    // packet stands. A show-out time of zero or less never refuses.
    if (showing_out())
        permission->value.second = false;
}

void CompoundObjItemsRenderer::on_complete_(logic::GameAction& action) {
    auto completed = action.data<Completed>();
    if (!completed) {
        ZORVA_EXPECT(completed);
        return;
    }
    if (m_manager && &completed->value == m_manager)
        m_manager = nullptr;
}

} // namespace zorva::game::gui

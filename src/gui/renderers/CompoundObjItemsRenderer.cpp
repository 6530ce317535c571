/*
 * Holds back the completion of one task element until a show-out time has run down. The first
 * permission request for that element starts the countdown, update runs it by the frame time, and
 * a request that comes while it runs is refused, so completion needs a later one. The completion
 * action then releases the element, which makes the renderer finished.
 */
#include "gui/renderers/CompoundObjItemsRenderer.h"

#include "Core/session/Session.h"
#include "gui/level/GameDesktop.h"
#include "gui/tasks/task_action_kinds.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "zorva/log/LogChannel.h"

#include <utility>

namespace zorva::game::gui {

namespace {

using Permission =
    logic::GameActionData_Value<std::pair<const logic::TaskElementManagerBase*, bool>>;
using Completed = logic::GameActionData_Value<logic::TaskElementManagerBase&>;

// Above the scene's objects, below the lighting's depth.
constexpr std::int32_t k_compound_items_order = 546000000;

} // namespace

CompoundObjItemsRenderer::CompoundObjItemsRenderer(GameDesktop& desktop,
                                                   std::shared_ptr<logic::TaskElementBase> element,
                                                   float show_out_time)
    : BasicGameRenderer(desktop, 0, k_compound_items_order),
      m_client(&desktop.session_of().packet_sender()), m_element(std::move(element)),
      m_show_out_left(show_out_time) {
    using logic::GameAction;
    m_client.subscribe(k_task_element_can_complete,
                       [this](GameAction& action) { on_can_complete_(action); });
    m_client.subscribe(k_task_element_complete,
                       [this](GameAction& action) { on_complete_(action); });
}

// Stands still until a request has started it. With 0.5 seconds and frames of 0.2 it goes 0.3,
// 0.1, -0.1, and the request after the third frame is no longer refused.
void CompoundObjItemsRenderer::update(float frame_time) {
    if (m_show_out_started && m_show_out_left > 0.0f)
        m_show_out_left -= frame_time;
}

void CompoundObjItemsRenderer::on_can_complete_(logic::GameAction& action) {
    auto permission = action.data<Permission>();
    if (!permission) {
        ZORVA_EXPECT(permission);
        return;
    }
    const logic::TaskElementManagerBase* manager = permission->value.first;
    if (!m_element || !manager || manager->task_element_data_base() != m_element)
        return;
    // The first request comes when the last part was set.
    m_show_out_started = true;
    // The flag is only ever lowered here, so another subscriber's refusal stands; with the default
    // time of 0 nothing is refused.
    if (showing_out())
        permission->value.second = false;
}

void CompoundObjItemsRenderer::on_complete_(logic::GameAction& action) {
    auto completed = action.data<Completed>();
    if (!completed) {
        ZORVA_EXPECT(completed);
        return;
    }
    if (m_element && completed->value.task_element_data_base() == m_element)
        m_element.reset();
}

} // namespace zorva::game::gui

/*
 * Counts down the objects an element still wants, in two steps that share one remaining count.
 * First a query asks which manager wants an object, and this one may enter itself as the answer;
 * later the take message lowers the count and updates the progress. The query changes no count, so
 * a claim without a take costs nothing. Both counts are saved after the base part.
 */
#include "logic/tasks/managers/TaskElementTakeObjsManager.h"
#include "logic/actions/action_kinds.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/task_element_matching.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <utility>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_take_objs_version = 0;

using WhoTakesObj =
    GameActionData_Value<std::pair<const MaterialObj*, const TaskElementManagerBase*>>;

} // namespace

void TaskElementTakeObjsManager::write(io::OStream& stream) const {
    TaskElementManagerBase::write(stream);
    stream << k_take_objs_version << m_objs_num << m_objs_left;
}

void TaskElementTakeObjsManager::read(io::IStream& stream) {
    TaskElementManagerBase::read(stream);
    std::uint8_t version = 0;
    stream >> version >> m_objs_num >> m_objs_left;
    // Without this limit the progress could turn negative: 7 left of 5 would give 1 - 7/5 = -0.4
    // or so after the next take.
    if (m_objs_left > m_objs_num) {
        ZORVA_EXPECT(m_objs_left <= m_objs_num);
        m_objs_left = m_objs_num;
    }
}

void TaskElementTakeObjsManager::on_game_set() {
    TaskElementManagerBase::on_game_set();
    if (!m_client.sender())
        return;
    m_client.subscribe(k_who_takes_obj, [this](GameAction& action) { on_who_takes_obj(action); });
    m_client.subscribe(k_take_obj, [this](GameAction& action) { on_take_obj(action); });
}

void TaskElementTakeObjsManager::on_task_element_set() {
    const std::shared_ptr<TaskElementBase>& element = task_element_data_base();
    // The number comes from the element's data, and a missing element asks for 0 objects, so
    // nothing is claimed for it.
    m_objs_num = element ? task_element_objs_num(*element) : 0;
    m_objs_left = m_objs_num;
}

void TaskElementTakeObjsManager::on_who_takes_obj(GameAction& action) {
    std::shared_ptr<WhoTakesObj> data = action.data<WhoTakesObj>();
    // Only missing data ends the handler here. Data without an object is reported and goes on to
    // the last condition, which turns it away.
    if (!data || !data->value.first) {
        ZORVA_EXPECT_MSG(false, "data && data->value.first");
        if (!data)
            return;
    }
    const std::shared_ptr<TaskElementBase>& element = task_element_data_base();
    if (!element) {
        ZORVA_EXPECT_MSG(false, "element_data && element_stats");
        return;
    }
    // An answer already filled in is kept, so a later manager cannot take over the claim. The
    // object pointer is tested before it is dereferenced for the fit.
    if (data->value.first && m_objs_left > 0 && !data->value.second &&
        task_element_fits_obj(*element, *data->value.first))
        data->value.second = this;
}

void TaskElementTakeObjsManager::on_take_obj(GameAction& action) {
    std::shared_ptr<GameActionTakeObj> data = action.data<GameActionTakeObj>();
    if (!data) {
        ZORVA_EXPECT(data);
        return;
    }
    const std::shared_ptr<TaskElementBase>& element = task_element_data_base();
    if (!element) {
        ZORVA_EXPECT_MSG(false, "element_data && element_stats");
        return;
    }
    // The counted mark is shared by the handlers of one message, so a take that fits several
    // elements counts for one of them only.
    if (data->counted || !data->obj || !task_element_fits_obj(*element, *data->obj))
        return;
    // With none left, a fitting take changes no count, which keeps the unsigned number from
    // wrapping below 0, and goes straight to complete() again.
    if (m_objs_left > 0) {
        task_element_obj_taken(*element, *data->obj);
        --m_objs_left;
        // The claim is only checked here: a fitting take is counted even when another manager was
        // named in the message.
        ZORVA_EXPECT(data->task_element_want_take_obj == this);
        data->counted = true;
        // With 5 asked for and 2 left the progress is 1 - 2/5 = 0.6.
        const std::shared_ptr<TaskElementStatsBase>& stats = task_element_stats();
        if (!stats)
            ZORVA_EXPECT(task_element_stats());
        else if (m_objs_num > 0)
            stats->progress =
                1.0f - static_cast<float>(m_objs_left) / static_cast<float>(m_objs_num);
        if (m_objs_left > 0)
            return;
    }
    complete();
}

} // namespace zorva::game::logic

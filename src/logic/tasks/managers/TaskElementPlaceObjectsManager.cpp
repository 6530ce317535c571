/*
 * Turns placement messages into progress of one element by shortening the element's own item list.
 * The size of that list is noted when the element is set, and each matching placement then removes
 * an item and recomputes the progress from what remains. An empty list leads to complete().
 */
#include "logic/tasks/managers/TaskElementPlaceObjectsManager.h"
#include "logic/actions/action_kinds.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_place_objects_manager_version = 0;

} // namespace

void TaskElementPlaceObjectsManager::write(io::OStream& stream) const {
    TaskElementManagerBase::write(stream);
    // The starting number is saved because it cannot be counted again later: by then the element's
    // list may already be shorter.
    stream << k_place_objects_manager_version << m_num_initial;
}

void TaskElementPlaceObjectsManager::read(io::IStream& stream) {
    TaskElementManagerBase::read(stream);
    std::uint8_t version = 0;
    stream >> version >> m_num_initial;
}

void TaskElementPlaceObjectsManager::on_game_set() {
    TaskElementManagerBase::on_game_set();
    if (!m_client.sender())
        return;
    m_client.subscribe(k_obj_placed, [this](GameAction& action) { on_obj_placed(action); });
}

void TaskElementPlaceObjectsManager::on_task_element_set() {
    std::shared_ptr<TaskElementPlaceObjects> element = task_element_data();
    // Must be taken before the first item is struck off, as it is the divisor of the progress. A
    // missing element gives 0, which on_obj_placed tests for before dividing.
    m_num_initial = element ? static_cast<std::uint32_t>(element->items.size()) : 0;
    ZORVA_EXPECT(m_num_initial > 0);
}

void TaskElementPlaceObjectsManager::on_obj_placed(GameAction& action) {
    std::shared_ptr<GameActionData_ObjPlaced> data = action.data<GameActionData_ObjPlaced>();
    if (!data) {
        ZORVA_EXPECT_MSG(false, "game_action.data<GameActionData_ObjPlaced>()");
        return;
    }
    std::shared_ptr<MaterialObj> obj_moving = data->obj_moving.lock();
    std::shared_ptr<MaterialObj> obj_appear = data->obj_appear.lock();
    // Both objects must still be alive, since the match below needs their data ids.
    if (!obj_moving || !obj_appear) {
        ZORVA_EXPECT(!data->obj_appear.expired() && !data->obj_moving.expired());
        return;
    }
    std::shared_ptr<TaskElementPlaceObjects> element = task_element_data();
    if (!element)
        return;
    // A reference, not a copy: the removal below must change the element itself.
    std::vector<TaskElementPlaceObjects::Item>& items = element->items;
    for (std::size_t item_index = 0; item_index < items.size(); ++item_index) {
        if (items[item_index].obj_moving_data_id != obj_moving->obj_data_id())
            continue;
        // The moving object alone decides the match. A different appear object is reported, but
        // the item is still struck off.
        ZORVA_EXPECT_MSG(items[item_index].obj_appear_data_id == obj_appear->obj_data_id(),
                         "task_element_.items[item_index].obj_appear_data_id == "
                         "obj_appear_data_id");
        // Overwriting with the last item avoids shifting the rest but changes the order: striking
        // B off A, B, C, D leaves A, D, C. The loop must not go on after this, and the return
        // below ends it.
        items[item_index] = items.back();
        items.pop_back();
        // With 4 items at the start and 3 left the progress is 1 - 3/4 = 0.25. Missing stats skip
        // only the progress, not the completion below.
        const std::shared_ptr<TaskElementStatsBase>& stats = task_element_stats();
        if (!stats)
            ZORVA_EXPECT(task_element_stats());
        else if (m_num_initial > 0)
            stats->progress =
                1.0f - static_cast<float>(items.size()) / static_cast<float>(m_num_initial);
        if (items.empty())
            complete();
        return;
    }
}

} // namespace zorva::game::logic

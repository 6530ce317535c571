/*
 * Runs the members of a group element as separate managers and derives the group's progress from
 * them. on_game_set builds one record per member, and on_update keeps trying the waiting ones
 * through make_available_. A member's completion comes back as k_task_element_complete, which
 * marks its record, updates the progress and completes the group once all records are done.
 * Records and members share one index, which the announcements also carry, so the order of the
 * records must not change.
 */
#include "logic/tasks/managers/TaskElementGroupElementsManager.h"
#include "logic/actions/action_kinds.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/game/obj_refs.h"
#include "logic/game/task_elements/create_task_element_manager.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <utility>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_group_elements_manager_version = 0;
constexpr std::uint8_t k_group_elements_record_version = 0;

using MemberPayload =
    GameActionData_Value<std::pair<TaskElementGroupElementsManager*, unsigned int>>;
using TakeablePayload = GameActionData_Value<std::pair<const MaterialObj*, bool>>;

} // namespace

void TaskElementGroupElementsManager::write(io::OStream& stream) const {
    TaskElementManagerBase::write(stream);
    stream << k_group_elements_manager_version
           << static_cast<std::int32_t>(m_elements_managers.size());
    // A member without a live manager, whether waiting or completed, is written with a null
    // reference; its state tells the two cases apart.
    for (const ElementInfo& info : m_elements_managers)
        stream << k_group_elements_record_version << info.task_element_stats << info.manager.lock()
               << info.state;
    stream << m_base_obj_shown;
}

void TaskElementGroupElementsManager::read(io::IStream& stream) {
    TaskElementManagerBase::read(stream);
    std::uint8_t version = 0;
    stream >> version;
    m_elements_managers.clear();
    std::int32_t count = 0;
    // A count that cannot be read leaves the records empty, which on_game_set treats as a group
    // still to be built from its element.
    if (!io::read_vector_count(stream, count))
        return;
    // The reservation is capped so that a huge count in the stream cannot demand the memory up
    // front. The loop still runs to the full count and lets the vector grow.
    m_elements_managers.reserve(
        static_cast<std::size_t>(std::min(count, obj_refs_detail::k_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t record_version = 0;
        ElementInfo info;
        // A record without statistics stays unavailable (update_not_available_elements skips it).
        stream >> record_version >> info.task_element_stats >> info.manager >> info.state;
        // Tested before the push, so a record cut short by the end of the stream is not kept.
        if (!stream.good())
            return;
        m_elements_managers.push_back(std::move(info));
    }
    stream >> m_base_obj_shown;
}

// Refreshes the condition times in the record's statistics, then tests them against the current
// game time. Null means either that the conditions are not met yet or that no manager could be
// made; callers leave the member waiting in both cases, so the next update tries again. The caller
// must have checked m_game, the element and the statistics, which are dereferenced here without a
// test.
std::shared_ptr<TaskElementManagerBase>
TaskElementGroupElementsManager::make_available_(const std::shared_ptr<TaskElementBase>& element,
                                                 ElementInfo& info) {
    info.task_element_stats->update_conditions(*element, *m_game);
    if (!info.task_element_stats->conditions_met(m_game->game_time()))
        return nullptr;
    std::shared_ptr<TaskElementManagerBase> manager = create_task_element_manager(element);
    if (!manager) {
        ZORVA_EXPECT(manager);
        return nullptr;
    }
    m_game->add_obj(manager);
    return manager;
}

void TaskElementGroupElementsManager::announce_(int kind, std::uint32_t index) {
    // Only the subscribers hear these, not the level screen's own dispatcher.
    GameAction action(kind, std::make_shared<MemberPayload>(std::make_pair(this, index)));
    m_client.send_packet(action);
}

void TaskElementGroupElementsManager::on_game_set() {
    TaskElementManagerBase::on_game_set();
    if (m_client.sender()) {
        m_client.subscribe(k_task_element_complete,
                           [this](GameAction& action) { on_task_element_complete(action); });
        m_client.subscribe(k_obj_takeable, [this](GameAction& action) { on_obj_takeable(action); });
    }
    std::shared_ptr<TaskElementGroupElements> element = task_element_data();
    if (!element || !m_game)
        return;

    // The flag is part of the saved data, so a loaded group does not show the object a second
    // time. If the object is missing or already placed, the flag stays false.
    if (!m_base_obj_shown && element->hide_base_obj_and_appear_with_task_element) {
        std::shared_ptr<MaterialObj> obj = m_game->find_obj(element->base_obj_data_id);
        if (!obj || obj->position().m_placed) {
            ZORVA_EXPECT_MSG(false, "obj && !obj->position().visible()");
        } else {
            // Works on a copy of the position, so everything but m_placed is passed back
            // unchanged.
            Position shown = obj->position();
            shown.m_placed = true;
            obj->set_position(shown);
            m_base_obj_shown = true;
        }
    }

    // A group read from a saved game keeps its records.
    if (!m_elements_managers.empty())
        return;
    m_elements_managers.reserve(element->elements.size());
    for (const std::shared_ptr<TaskElementBase>& member : element->elements) {
        ElementInfo info;
        info.task_element_stats = std::make_shared<TaskElementStatsBase>();
        if (!member) {
            // Done from the start, so the records keep lining up with the members and the
            // group can still complete.
            ZORVA_EXPECT_MSG(false, "element_data");
            // With members A, null and C, record 1 starts as completed; once A is done the
            // progress is 2/3, and C brings it to 1.
            info.state = ElementInfo::k_completed;
            m_elements_managers.push_back(std::move(info));
            continue;
        }
        info.task_element_stats = std::make_shared<TaskElementStatsBase>(*member);
        // Members available at this point are only recorded as such; k_group_member_available is
        // sent just for those that update_not_available_elements releases later.
        std::shared_ptr<TaskElementManagerBase> manager = make_available_(member, info);
        info.manager = manager;
        info.state = manager ? ElementInfo::k_available : ElementInfo::k_not_available;
        m_elements_managers.push_back(std::move(info));
    }
}

void TaskElementGroupElementsManager::on_update(float frame_time) {
    TaskElementManagerBase::on_update(frame_time);
    update_not_available_elements();
}

void TaskElementGroupElementsManager::update_not_available_elements() {
    ProfileScope scope("TaskElementGroupElementsManager::update_not_available_elements()");
    std::shared_ptr<TaskElementGroupElements> element = task_element_data();
    if (!element || !m_game)
        return;
    // The indices are collected before any manager is made, because adding one to the game can run
    // handlers that alter the records while a direct loop is walking over them.
    std::vector<std::uint32_t> waiting;
    for (std::size_t i = 0; i < m_elements_managers.size(); ++i)
        if (m_elements_managers[i].state == ElementInfo::k_not_available)
            waiting.push_back(static_cast<std::uint32_t>(i));
    for (std::uint32_t element_index : waiting) {
        // Both sizes are tested because records read from a saved game need not match the number
        // of members in the element.
        if (element_index >= m_elements_managers.size() ||
            element_index >= element->elements.size()) {
            ZORVA_EXPECT_MSG(false, "element_index < m_elements_managers.size() && "
                                    "element_index < task_element_data().elements.size()");
            continue;
        }
        ElementInfo& element_info = m_elements_managers[element_index];
        const std::shared_ptr<TaskElementBase>& element_data = element->elements[element_index];
        ZORVA_EXPECT(element_info.manager.expired() && element_data &&
                     element_info.task_element_stats);
        if (!element_info.manager.expired() || !element_data || !element_info.task_element_stats)
            continue;
        std::shared_ptr<TaskElementManagerBase> manager =
            make_available_(element_data, element_info);
        if (!manager)
            continue;
        // The manager joined the game, which may have run handlers that changed the records.
        ElementInfo& info = m_elements_managers[element_index];
        // The record is filled in before the announcement, so a subscriber that looks it up by
        // index already finds the manager and the new state.
        info.manager = manager;
        info.state = ElementInfo::k_available;
        announce_(k_group_member_available, element_index);
    }
}

// Completions of elements outside this group arrive here too. A member is recognised by the
// identity of its manager, and an action that matches no record leaves the progress untouched.
void TaskElementGroupElementsManager::on_task_element_complete(GameAction& action) {
    auto data = action.data<GameActionData_Value<TaskElementManagerBase&>>();
    if (!data) {
        ZORVA_EXPECT(data);
        return;
    }
    bool changed = false;
    for (std::size_t i = 0; i < m_elements_managers.size(); ++i) {
        ElementInfo& info = m_elements_managers[i];
        std::shared_ptr<TaskElementManagerBase> manager = info.manager.lock();
        if (!manager || manager.get() != &data->value)
            continue;
        // Dropping the reference keeps a later repeat of the action from matching this record and
        // makes on_remove pass over it.
        info.manager.reset();
        info.state = ElementInfo::k_completed;
        changed = true;
        announce_(k_group_member_completed, static_cast<std::uint32_t>(i));
    }
    if (!changed)
        return;
    update_progress();
    const std::shared_ptr<TaskElementStatsBase>& stats = task_element_stats();
    // The exact comparison is sound because update_progress assigns the literal 1.0f when all
    // records are done.
    if (stats && stats->progress == 1.0f)
        complete();
}

void TaskElementGroupElementsManager::update_progress() {
    const std::shared_ptr<TaskElementStatsBase>& stats = task_element_stats();
    if (!stats) {
        ZORVA_EXPECT(task_element_stats());
        return;
    }
    std::size_t done = 0;
    for (const ElementInfo& info : m_elements_managers)
        done += info.state == ElementInfo::k_completed;
    const std::size_t n = m_elements_managers.size();
    // With 3 of 4 records done this gives 0.75. The equality test also covers a group without
    // records, where 0 == 0 yields 1 and the division by zero is avoided.
    stats->progress = done == n ? 1.0f : static_cast<float>(done) / static_cast<float>(n);
}

void TaskElementGroupElementsManager::on_obj_takeable(GameAction& action) {
    const std::shared_ptr<TaskElementStatsBase>& stats = task_element_stats();
    if (!stats) {
        ZORVA_EXPECT(task_element_stats());
        return;
    }
    // A completed group no longer objects, so the answer stays as the other handlers leave it.
    if (stats->completed())
        return;
    std::shared_ptr<TakeablePayload> data = action.data<TakeablePayload>();
    if (!data || !data->value.first) {
        ZORVA_EXPECT_MSG(false, "data && data->value.first");
        return;
    }
    std::shared_ptr<TaskElementGroupElements> element = task_element_data();
    // The answer is only ever lowered to false, so a refusal given by another handler is not
    // overturned here.
    if (element && data->value.first->obj_data_id() == element->base_obj_data_id)
        data->value.second = false;
}

// This also runs when the group is removed by its own completion; by then the completed records
// hold no managers, so the loop finds nothing to remove for them.
void TaskElementGroupElementsManager::on_remove() {
    TaskElementManagerBase::on_remove();
    if (!m_game)
        return;
    // Members still in the game would otherwise go on claiming and counting takes, and
    // announce completions for a group that is gone.
    for (const ElementInfo& info : m_elements_managers) {
        std::shared_ptr<TaskElementManagerBase> manager = info.manager.lock();
        // A successful lock() shows only that the manager is alive, perhaps held by someone else,
        // so the game is asked whether it still has it before the removal.
        if (manager && m_game->shared_obj_by_ptr(manager.get()))
            m_game->remove_obj(manager.get());
    }
}

} // namespace zorva::game::logic

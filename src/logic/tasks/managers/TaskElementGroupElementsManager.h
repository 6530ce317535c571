// The manager of a group element: its members get managers of their own as their conditions
// allow, and it announces each member that becomes available (k_group_member_available) and each
// that completes (k_group_member_completed) with itself and the member's index, for the renderers
// of the group. The group's progress is the share of completed members; it shows the base object
// when it comes into play and keeps that object from being taken while it is open.
#pragma once

#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zorva::game::logic {

class GameAction;

class TaskElementGroupElementsManager
    : public TaskElementManagerBaseDataT<TaskElementGroupElements> {
public:
    // One member's record, at the member's index.
    struct ElementInfo {
        static constexpr std::uint32_t k_not_available = 0;
        static constexpr std::uint32_t k_available = 1;
        static constexpr std::uint32_t k_completed = 2;

        std::shared_ptr<TaskElementStatsBase> task_element_stats; // the condition times only
        std::weak_ptr<TaskElementManagerBase> manager;            // owned by the game
        std::uint32_t state = k_not_available;
    };

    TaskElementGroupElementsManager() = default;
    // Shares the records' statistics and managers.
    TaskElementGroupElementsManager(const TaskElementGroupElementsManager& other) = default;
    TaskElementGroupElementsManager& operator=(const TaskElementGroupElementsManager&) = delete;

    // The base part, version 0, the records (each with its own version byte), then the shown
    // flag.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    const std::vector<ElementInfo>& elements_managers() const { return m_elements_managers; }
    bool base_obj_shown() const { return m_base_obj_shown; }

    // k_task_element_complete: a member's manager completed.
    void on_task_element_complete(GameAction& action);
    // k_obj_takeable: the base object is not takeable while the group is open.
    void on_obj_takeable(GameAction& action);
    // 1 exactly when every record is done, else the share of done records.
    void update_progress();
    // Gives a manager to every waiting member whose conditions are met now.
    void update_not_available_elements();

protected:
    void on_update(float frame_time) override;
    // Subscribes, shows the base object once, and builds the records unless they were loaded.
    void on_game_set() override;
    // A group that leaves open takes its members' managers with it.
    void on_remove() override;

private:
    // The member's manager, made and added when its conditions are met; null otherwise.
    std::shared_ptr<TaskElementManagerBase>
    make_available_(const std::shared_ptr<TaskElementBase>& element, ElementInfo& info);
    void announce_(int kind, std::uint32_t index);

    std::vector<ElementInfo> m_elements_managers; // one per member, in member order
    bool m_base_obj_shown = false;                // the base object was made visible
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementGroupElementsManager,
                  "class zorva::game::logic::TaskElementGroupElementsManager");

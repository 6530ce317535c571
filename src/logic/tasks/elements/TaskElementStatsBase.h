// What happens to one task element while the level is played: its progress, whether it is
// completed and its completion message sent, and the times its availability conditions take
// effect. Made fresh whenever an element enters play and shared by the element's holders (its
// manager, the task list, the game); saved with the level's autosave.
#pragma once

#include "logic/tasks/conditions/conditions_stats.h"
#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/Object.h"

namespace zorva::game::logic {

class ConditionByTaskElements_CheckingData;
class Game;
struct TaskElementBase;

struct TaskElementStatsBase : zorva::io::Object {
    TaskElementStatsBase() = default;
    // Made for the element; keeps nothing of it.
    explicit TaskElementStatsBase(const TaskElementBase& element);

    // Version 3: the condition times (with the list's own version byte), the first flag, the
    // progress, the completed flag and the message flag.
    void write(zorva::io::OStream& stream) const override;
    // Every older version: 0 takes completion from a progress of exactly 1, versions below 2
    // have no message flag, below 3 no version byte before the times.
    void read(zorva::io::IStream& stream) override;

    virtual bool completed() const { return completed_flag; }
    // Completed for good, with a progress of exactly 1.
    virtual void complete();

    // The element's conditions that the data finds true now get their times (see
    // update_conditions_stats).
    void update_conditions(const TaskElementBase& element,
                           const ConditionByTaskElements_CheckingData& data, float now);
    // The same over the running level at its play time.
    void update_conditions(const TaskElementBase& element, const Game& game);
    // Whether every condition has taken effect by that time; true without conditions.
    bool conditions_met(float time) const { return conditions_stats_met(m_conditions_stats, time); }

    bool first_flag = false;               // the dialog before the element's view was started
    bool completion_message_shown = false; // the manager has sent the completion message
    float progress = 0.0f;                 // 0 to 1; 1 exactly is done for the manager
    ConditionsStats m_conditions_stats;    // per condition, in the element's order
    bool completed_flag = false;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementStatsBase,
                  "struct zorva::game::logic::TaskElementStatsBase");

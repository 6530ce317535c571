// Availability conditions: what holds a task element (or a reaction) out of play until other task
// elements have advanced far enough. A condition sees the elements through a checking data, so
// that the running level and the level filling's chooser can both answer it, and takes effect
// only a delay after it was first found true.
#pragma once

#include "zorva/io/streams/Object.h"
#include "zorva/text/BasicStrDup.h"

#include <memory>
#include <utility>
#include <vector>

namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic {

struct TaskElementBase;
struct TaskElementStatsBase;

// An element with the statistics of its play; either may be empty.
using TaskElementProgress =
    std::pair<std::shared_ptr<TaskElementBase>, std::shared_ptr<TaskElementStatsBase>>;

// What a condition may ask about task elements.
class ConditionByTaskElements_CheckingData {
public:
    virtual ~ConditionByTaskElements_CheckingData() = default;

    // Every element the data knows, with its statistics.
    virtual std::vector<TaskElementProgress> task_elements_progress() const = 0;
    // The pair of one element; both empty for a null or unknown element.
    virtual TaskElementProgress element_progress(const TaskElementBase* element) const = 0;
    // The elements whose groups include the id.
    virtual std::vector<std::shared_ptr<TaskElementBase>>
    group_elements(const BasicStrDup& group_id) const = 0;
};

class TaskElementAvailabilityCondition : public zorva::io::Object {
public:
    // Version byte 0 and the delay.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // "delay_time" with two decimals; the kinds add "type" and their own attributes.
    virtual void write_xml(lumo::xml::Node& node) const;
    // "delay_time", 0 when absent. False when the node does not make a usable condition.
    virtual bool read_xml(const lumo::xml::Node& node);

    float delay_time = 0.0f; // game seconds from being found true to taking effect
};

class ConditionByTaskElements : public TaskElementAvailabilityCondition {
public:
    // Version byte 0, then the base part.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    virtual bool satisfied(const ConditionByTaskElements_CheckingData& data) const = 0;
};

// The number of condition types, which names none.
inline constexpr int task_element_availability_condition_types_num = 2;

// A condition of the node's "type" ("by_element_progress", "by_elements_group_progress"); empty
// without "type" (silently), for an unknown type (reported) and when the node does not read.
std::shared_ptr<ConditionByTaskElements> create_condition(const lumo::xml::Node& node);
// A condition of every "availability_condition" child, in document order; a child that makes
// none is reported ("condition") and skipped. The delays stay as written.
std::vector<std::shared_ptr<ConditionByTaskElements>>
read_availability_conditions(const lumo::xml::Node& node);

} // namespace zorva::game::logic

/*
 * Stores one element's id with a required progress and tests it against the progress data handed
 * in. The XML side goes through the condition_detail helpers, which keep the attributes alike for
 * both condition kinds. The stream side nests the base parts, so read must take them in the order
 * write puts them.
 */
#include "logic/tasks/conditions/ConditionByTaskElementProgress.h"

#include "logic/tasks/conditions/condition_detail.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <cstdint>

namespace zorva::game::logic {

void ConditionByTaskElementProgress::write(io::OStream& stream) const {
    TaskElementAvailabilityCondition::write(stream);
    stream << std::uint8_t{1};
    ConditionByTaskElements::write(stream);
    io::write_str_dup(stream, task_element_id);
    stream << progress;
}

void ConditionByTaskElementProgress::read(io::IStream& stream) {
    TaskElementAvailabilityCondition::read(stream);
    std::uint8_t version = 0;
    stream >> version;
    // Version 0 goes straight on to the id; reading the part there would eat the id's bytes.
    if (version >= 1)
        ConditionByTaskElements::read(stream);
    io::read_str_dup(stream, task_element_id);
    stream >> progress;
}

void ConditionByTaskElementProgress::write_xml(lumo::xml::Node& node) const {
    // The 0 is this class's place in k_condition_types and its case in create_condition; the three
    // must agree.
    condition_detail::write_target(*this, node, 0, "task_element_id", task_element_id, progress);
}

bool ConditionByTaskElementProgress::read_xml(const lumo::xml::Node& node) {
    return condition_detail::read_target(*this, node, "task_element_id", task_element_id, progress);
}

bool ConditionByTaskElementProgress::satisfied(
    const ConditionByTaskElements_CheckingData& data) const {
    ProfileScope scope("ConditionByTaskElementProgress::satisfied()");
    ZORVA_EXPECT(!task_element_id.empty());
    for (const TaskElementProgress& pair : data.task_elements_progress()) {
        const auto& [element_data, element_stats] = pair;
        if (!(element_data && element_stats)) {
            ZORVA_EXPECT_MSG(false, "element_data && element_stats");
            continue;
        }
        // The search goes on past a matching entry that falls short, so a later one with the same
        // id can still satisfy the condition.
        if (!(element_data->id == task_element_id))
            continue;
        if (element_stats->completed())
            return true;
        // With 0.5 required, a stored 0.6 is enough; with 1 required, a stored 1.0 without
        // completion is not.
        if (progress != 1.0f && progress <= element_stats->progress)
            return true;
    }
    return false;
}

} // namespace zorva::game::logic

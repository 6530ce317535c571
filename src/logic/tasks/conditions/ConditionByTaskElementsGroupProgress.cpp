/*
 * Decides whether a group of task elements has advanced far enough, and stores the group id and
 * the required progress in binary and XML form. The check asks the checking data first for the
 * members and then for the statistics of each one. The binary pair has to keep one field order,
 * while the XML pair leaves its work to condition_detail.
 */
#include "logic/tasks/conditions/ConditionByTaskElementsGroupProgress.h"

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

void ConditionByTaskElementsGroupProgress::write(io::OStream& stream) const {
    stream << std::uint8_t{0};
    ConditionByTaskElements::write(stream);
    io::write_str_dup(stream, group_id);
    stream << progress;
}

void ConditionByTaskElementsGroupProgress::read(io::IStream& stream) {
    // Nothing branches on the version, but the byte must be consumed before the base part can be
    // read.
    std::uint8_t version = 0;
    stream >> version;
    ConditionByTaskElements::read(stream);
    io::read_str_dup(stream, group_id);
    stream >> progress;
}

void ConditionByTaskElementsGroupProgress::write_xml(lumo::xml::Node& node) const {
    condition_detail::write_target(*this, node, 1, "group_id", group_id, progress);
}

bool ConditionByTaskElementsGroupProgress::read_xml(const lumo::xml::Node& node) {
    return condition_detail::read_target(*this, node, "group_id", group_id, progress);
}

bool ConditionByTaskElementsGroupProgress::satisfied(
    const ConditionByTaskElements_CheckingData& data) const {
    ProfileScope scope("ConditionByTaskElementsGroupProgress::satisfied()");
    const std::vector<std::shared_ptr<TaskElementBase>> group_elements =
        data.group_elements(group_id);
    if (group_elements.empty()) {
        ZORVA_EXPECT_MSG(false, "!group_elements.empty()");
        return true;
    }
    float sum = 0.0f;
    bool all_completed = true;
    for (const std::shared_ptr<TaskElementBase>& element : group_elements) {
        const std::shared_ptr<TaskElementStatsBase> stats =
            data.element_progress(element.get()).second;
        // A member without statistics adds nothing to the sum yet still counts in the divisor
        // below, so it pulls the average down.
        if (!stats) {
            all_completed = false;
            continue;
        }
        sum += stats->progress;
        if (!stats->completed())
            all_completed = false;
    }
    // Completion outranks the numbers, so completed members pass even if their progress adds up to
    // less than required.
    if (all_completed)
        return true;
    if (progress == 1.0f)
        return false;
    // With members at 1, 0.5 and no statistics the average is 1.5 / 3 = 0.5, which meets 0.5 but
    // not 0.6.
    return progress <= sum / static_cast<float>(group_elements.size());
}

} // namespace zorva::game::logic

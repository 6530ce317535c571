// The condition times of an element or a reaction: one game time per availability condition,
// +infinity until the condition is first found true, then the time it takes effect. The task
// elements' statistics and the reactions with conditions keep such a list.
#pragma once

#include <memory>
#include <vector>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

class ConditionByTaskElements;
class ConditionByTaskElements_CheckingData;

using ConditionsStats = std::vector<float>;
using AvailabilityConditions = std::vector<std::shared_ptr<ConditionByTaskElements>>;

// True when no time is later than the given one. A time that is not a number does not hold the
// element back.
bool conditions_stats_met(const ConditionsStats& stats, float time);

// Sizes the times at the first call; then every condition still waiting that is satisfied gets
// its delay after now. A time once set stays.
void update_conditions_stats(ConditionsStats& stats, const AvailabilityConditions& conditions,
                             const ConditionByTaskElements_CheckingData& data, float now);

// Version byte 0, the count, and per time a version byte 0 and the float.
void write_conditions_stats(io::OStream& stream, const ConditionsStats& stats);
// Replaces the list. with_version: the list's own version byte comes first (records from
// version 3 on). Reading stops at the first time that fails, keeping those read before.
void read_conditions_stats(io::IStream& stream, ConditionsStats& stats, bool with_version);

} // namespace zorva::game::logic

/*
 * Keeps the times at which availability conditions take effect, and saves and loads them. Times
 * are paired with conditions by index, so both lists must have the same length and order. An
 * update turns a waiting entry into a fixed time, and conditions_stats_met only compares those
 * times with the clock, without evaluating a condition again.
 */
#include "logic/tasks/conditions/conditions_stats.h"

#include "logic/tasks/conditions/ConditionByTaskElements.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace zorva::game::logic {

namespace {

// Infinity is later than every finite time, so a waiting entry blocks conditions_stats_met without
// a separate flag.
constexpr float k_not_met = std::numeric_limits<float>::infinity();
// Room reserved before the times arrive; a damaged count claims no more.
constexpr std::int32_t k_times_reserve_limit = 64;

} // namespace

// An empty list is met, which is what makes an element without conditions available.
bool conditions_stats_met(const ConditionsStats& stats, float time) {
    return std::none_of(stats.begin(), stats.end(), [time](float at) { return at > time; });
}

void update_conditions_stats(ConditionsStats& stats, const AvailabilityConditions& conditions,
                             const ConditionByTaskElements_CheckingData& data, float now) {
    if (stats.empty())
        stats.assign(conditions.size(), k_not_met);
    if (stats.size() != conditions.size()) {
        ZORVA_EXPECT_MSG(false, "m_conditions_stats.size() == availability_conditions.size()");
        return;
    }
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        // A time already set is left alone, so a condition that later turns false again does not
        // withdraw it.
        if (stats[i] != k_not_met)
            continue;
        if (!conditions[i]) {
            ZORVA_EXPECT_MSG(false, "availability_conditions[i]");
            continue;
        }
        // With a delay of 2.5, a condition found true at 10 gets 12.5 and stops blocking once the
        // time reaches 12.5.
        if (conditions[i]->satisfied(data))
            stats[i] = conditions[i]->delay_time + now;
    }
}

void write_conditions_stats(io::OStream& stream, const ConditionsStats& stats) {
    stream << std::uint8_t{0} << static_cast<std::int32_t>(stats.size());
    for (float at : stats) {
        if (!stream.good())
            return;
        stream << std::uint8_t{0} << at;
    }
}

void read_conditions_stats(io::IStream& stream, ConditionsStats& stats, bool with_version) {
    if (with_version) {
        std::uint8_t version = 0;
        stream >> version;
    }
    stats.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    stats.reserve(static_cast<std::size_t>(std::min(count, k_times_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t version = 0;
        float at = k_not_met;
        stream >> version >> at;
        // Checked before the push, so a half-read time never enters the list.
        if (!stream.good())
            return;
        stats.push_back(at);
    }
}

} // namespace zorva::game::logic

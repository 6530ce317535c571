/*
 * Keeps the saved state of one task element in play. Writing uses the newest layout, while reading
 * branches on the version byte to fill in what older records lack. The condition times are handed
 * to shared helpers for saving, loading and updating.
 */
#include "logic/tasks/elements/TaskElementStatsBase.h"

#include "logic/tasks/elements/TaskElementBase.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <cstdint>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_stats_version = 3;

} // namespace

TaskElementStatsBase::TaskElementStatsBase(const TaskElementBase& /*element*/) {}

void TaskElementStatsBase::write(io::OStream& stream) const {
    stream << k_stats_version;
    write_conditions_stats(stream, m_conditions_stats);
    stream << first_flag << progress << completed_flag << completion_message_shown;
}

void TaskElementStatsBase::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    read_conditions_stats(stream, m_conditions_stats, version > 2);
    stream >> first_flag >> progress;
    // Relies on the progress read just above. The exact comparison matches complete, which stores
    // 1.0f itself; 0.99 counts as unfinished.
    if (version >= 1)
        stream >> completed_flag;
    else
        completed_flag = progress == 1.0f;
    if (version >= 2)
        stream >> completion_message_shown;
    else
        completion_message_shown = false;
}

void TaskElementStatsBase::complete() {
    completed_flag = true;
    progress = 1.0f;
}

void TaskElementStatsBase::update_conditions(const TaskElementBase& element,
                                             const ConditionByTaskElements_CheckingData& data,
                                             float now) {
    // Times are matched to conditions by position, so the same element must be passed on each
    // call.
    update_conditions_stats(m_conditions_stats, element.availability_conditions, data, now);
}

} // namespace zorva::game::logic

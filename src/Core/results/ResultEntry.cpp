/*
 * Holds one table row whose copies share a single result, leaves the ordering of rows to that
 * result, and streams the row as version, name and result.
 */
#include "Core/results/ResultEntry.h"

#include "Core/results/PlayResults.h"
#include "zorva/io/streams/ref_streams.h"

#include <utility>

namespace zorva::game::core {

ResultEntry::ResultEntry() = default;
ResultEntry::ResultEntry(std::string name, std::shared_ptr<PlayResultI> result)
    : m_name(std::move(name)), m_result(std::move(result)) {}
ResultEntry::ResultEntry(const ResultEntry&) = default;
ResultEntry& ResultEntry::operator=(const ResultEntry&) = default;
ResultEntry::~ResultEntry() = default;

bool ResultEntry::operator<(const ResultEntry& other) const {
    // What counts as less depends on the result's class: a GameTimeResult of 90 is less than one
    // of 60.
    return m_result->less(*other.m_result);
}

void ResultEntry::write(io::OStream& stream) const {
    stream << std::int32_t(0);
    stream.write_string(m_name);
    stream << m_result;
}

void ResultEntry::read(io::IStream& stream) {
    std::int32_t version = 0;
    stream >> version;
    stream.read_string(m_name);
    stream >> m_result;
}

} // namespace zorva::game::core

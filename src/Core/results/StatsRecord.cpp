/*
 * Streams statistics records and the map that holds them by string key. write_map() stores a count
 * and then each key with its record, and a record in turn stores its entries between its flag and
 * its totals. Each read function mirrors its write function field by field.
 */
#include "Core/results/StatsRecord.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

namespace zorva::game::core {

namespace {

constexpr std::uint8_t k_stats_version = 0;

void write_entry_(io::OStream& stream, const StatsEntry& entry) {
    stream << k_stats_version << entry.value;
    for (std::int32_t value : entry.triple)
        stream << value;
    stream.write_string(entry.text);
}

void read_entry_(io::IStream& stream, StatsEntry& entry) {
    std::uint8_t version = 0;
    stream >> version >> entry.value;
    for (std::int32_t& value : entry.triple)
        stream >> value;
    stream.read_string(entry.text);
}

} // namespace

void write(io::OStream& stream, const StatsRecord& record) {
    stream << k_stats_version << record.flag;
    // No entry count is stored, so the reader relies on StatsRecord having the same number of
    // entries as when the data was written; the same goes for the values of a triple.
    for (const StatsEntry& entry : record.entries)
        write_entry_(stream, entry);
    stream << record.count << record.score << record.game_time;
}

void read(io::IStream& stream, StatsRecord& record) {
    std::uint8_t version = 0;
    stream >> version >> record.flag;
    for (StatsEntry& entry : record.entries)
        read_entry_(stream, entry);
    stream >> record.count >> record.score >> record.game_time;
}

void write_map(io::OStream& stream, const StatsMap& map) {
    stream << static_cast<std::int32_t>(map.size());
    for (const auto& [key, record] : map) {
        stream.write_string(key);
        write(stream, record);
    }
}

void read_map(io::IStream& stream, StatsMap& map) {
    map.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        std::string key;
        stream.read_string(key);
        if (!stream.good())
            return;
        // The record is read into a scratch value so that one cut off midway stays out of the map,
        // while those read before it remain.
        StatsRecord scratch;
        read(stream, scratch);
        if (!stream.good())
            return;
        map[key] = scratch;
    }
}

} // namespace zorva::game::core

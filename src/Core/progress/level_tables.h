// The per-level tables of the progress kinds: lists by chapter (and group) of LevelInfo
// records, grown on demand and stored as nested counted lists. An index above
// k_max_table_index, a negative one included, never grows a table: a level id that names one
// gets a record of its own beside the table, which is not stored.
#pragma once

#include "Core/progress/LevelInfo.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

#include <cstdint>
#include <vector>

namespace zorva::game::core {

using LevelsInfo2 = std::vector<std::vector<LevelInfo>>;              // chapter, level
using LevelsInfo3 = std::vector<std::vector<std::vector<LevelInfo>>>; // chapter, group, level

inline constexpr std::int32_t k_max_table_index = 1023;

namespace level_tables {

inline bool in_range(std::int32_t index) {
    return index >= 0 && index <= k_max_table_index;
}

template <class T>
T& grown_at(std::vector<T>& list, std::int32_t index) {
    if (list.size() <= static_cast<std::size_t>(index))
        list.resize(static_cast<std::size_t>(index) + 1);
    return list[static_cast<std::size_t>(index)];
}

// Null when an index is out of range.
inline LevelInfo* record(LevelsInfo2& table, std::int32_t chapter, std::int32_t level) {
    if (!in_range(chapter) || !in_range(level))
        return nullptr;
    return &grown_at(grown_at(table, chapter), level);
}

inline LevelInfo* record(LevelsInfo3& table, std::int32_t chapter, std::int32_t group,
                         std::int32_t level) {
    if (!in_range(chapter) || !in_range(group) || !in_range(level))
        return nullptr;
    return &grown_at(grown_at(grown_at(table, chapter), group), level);
}

inline void write(io::OStream& stream, const LevelInfo& info) {
    info.write(stream);
}

template <class T>
void write(io::OStream& stream, const std::vector<T>& list) {
    stream << static_cast<std::int32_t>(list.size());
    for (const T& element : list)
        write(stream, element);
}

inline void read(io::IStream& stream, LevelInfo& info) {
    info.read(stream);
}

// A counted list, emptied first: the count (-2 followed by the real one accepted), then the
// elements, each read into a fresh value and appended while the stream stays good. Nothing is
// reserved from the count, so a damaged one claims no memory.
template <class T, class Read>
void read_counted(io::IStream& stream, std::vector<T>& list, Read&& read_element) {
    list.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        T element{};
        read_element(element);
        if (!stream.good())
            return;
        list.push_back(std::move(element));
    }
}

template <class T>
void read(io::IStream& stream, std::vector<T>& list) {
    read_counted(stream, list, [&stream](T& element) { read(stream, element); });
}

} // namespace level_tables

} // namespace zorva::game::core

/*
 * Reduces a live object to a comparable record and passes that record to and from a stream.
 * Building from an object turns each of its positions into a key; both matching overloads go
 * through same_keys, which reduces the other side in the same way, so only name, window, plane and
 * point count. Reading mirrors writing field by field, so a change on one side needs the same
 * change on the other.
 */
#include "logic/game/TakenObjInfo.h"

#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Place.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/io/streams/string_vector.h"

#include <algorithm>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_version = 0;
constexpr std::uint8_t k_key_version = 0;

bool same_keys(const std::vector<TakenObjInfo::PositionKey>& keys, const Positions& positions) {
    // The sizes must agree first: std::equal takes its length from the keys alone and would run
    // past the end of a shorter position list.
    return keys.size() == positions.size() &&
           std::equal(keys.begin(), keys.end(), positions.begin(),
                      [](const TakenObjInfo::PositionKey& key, const Position& position) {
                          return key == TakenObjInfo::PositionKey(position);
                      });
}

} // namespace

TakenObjInfo::PositionKey::PositionKey(const Position& position)
    : window(position.m_window), plane(position.m_plane), point(position.m_point) {}

void TakenObjInfo::PositionKey::write(io::OStream& stream) const {
    stream << k_key_version << window << plane << point.x << point.y;
}

void TakenObjInfo::PositionKey::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version >> window >> plane >> point.x >> point.y;
}

TakenObjInfo::TakenObjInfo(const MaterialObj& obj) : name(obj.obj_data_id()) {
    for (const Position& position : obj.positions())
        positions.emplace_back(position);
}

bool TakenObjInfo::matches(const MaterialObj& obj) const {
    return obj.obj_data_id() == name && same_keys(positions, obj.positions());
}

bool TakenObjInfo::matches(const Place& place) const {
    return place.m_obj_creation_data.obj_name == name &&
           same_keys(positions, place.m_obj_creation_data.positions);
}

void TakenObjInfo::write(io::OStream& stream) const {
    stream << k_version;
    io::write_str_dup(stream, name);
    stream << static_cast<std::int32_t>(positions.size());
    for (const PositionKey& key : positions)
        key.write(stream);
}

void TakenObjInfo::read(io::IStream& stream) {
    // Cleared before anything can fail, so a bad count leaves no keys from an earlier read.
    positions.clear();
    std::uint8_t version = 0;
    stream >> version;
    io::read_str_dup(stream, name);
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    // The count comes from a save: nothing is reserved from it, and the keys end where the
    // bytes do.
    for (std::int32_t i = 0; i < count; ++i) {
        PositionKey key;
        key.read(stream);
        // Checked before the push, so a half-read key is not kept: a count of 5 with bytes for 2
        // keys leaves 2 keys.
        if (stream.fail())
            return;
        positions.push_back(key);
    }
}

} // namespace zorva::game::logic

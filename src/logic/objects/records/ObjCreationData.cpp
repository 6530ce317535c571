/*
 * Builds, adjusts and stores the record from which a level object is created. A record can be
 * given field by field or derived from a marking place's record, and can later be tied to a
 * carrying dynamic object. The two integers of the creation value double as a shadow offset, which
 * passes through the stream as plain integers. Reading also accepts the older layout and converts
 * it to the position list.
 */
#include "logic/objects/records/ObjCreationData.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/log/LogChannel.h"

#include <bit>
#include <utility>

namespace zorva::game::logic {

// Copies the whole place record first, then replaces the name and the windows; the key, creation
// value, parent and other values stay the place's.
ObjCreationData::ObjCreationData(const BasicStrDup& obj_name_, const ObjCreationData& place_record,
                                 std::int32_t copy_index)
    : ObjCreationData(place_record) {
    obj_name = obj_name_;
    for (Position& position : positions)
        position.set_window(copy_index);
}

ObjCreationData::ObjCreationData(const BasicStrDup& obj_name_, const BasicStrDup& creation_key_,
                                 const CreationValue& creation_value_, Positions positions_,
                                 std::string parent_id_, bool lighting_is_on_,
                                 std::int32_t extra_value_)
    : obj_name(obj_name_), creation_key(creation_key_), creation_value(creation_value_),
      positions(std::move(positions_)), parent_id(std::move(parent_id_)),
      lighting_is_on(lighting_is_on_), extra_value(extra_value_) {}

void ObjCreationData::set_parent(const std::string& id, Positions new_positions) {
    parent_id = id;
    positions = std::move(new_positions);
}

const Position& ObjCreationData::first_position() const {
    // Static because the function returns a reference, which must outlive the call even when the
    // list is empty.
    static const Position none;
    ZORVA_EXPECT_MSG(!positions.empty(), "!positions.empty()");
    return positions.empty() ? none : positions.front();
}

math::Point2<float> ObjCreationData::shadow_offset() const {
    return {std::bit_cast<float>(creation_value[0]), std::bit_cast<float>(creation_value[1])};
}

void ObjCreationData::set_shadow_offset(const math::Point2<float>& offset) {
    // Reinterprets the bits instead of rounding: an offset of (1.0, -2.0) is kept as 1065353216
    // and -1073741824, and shadow_offset gets back exactly the same floats.
    creation_value = {std::bit_cast<std::int32_t>(offset.x), std::bit_cast<std::int32_t>(offset.y)};
}

void ObjCreationData::write(io::OStream& stream) const {
    stream << k_version;
    io::write_str_dup(stream, obj_name);
    io::write_str_dup(stream, creation_key);
    stream << creation_value[0] << creation_value[1];
    stream.write_string(parent_id);
    write_positions(stream, positions);
    stream << lighting_is_on << extra_value;
}

void ObjCreationData::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    io::read_str_dup(stream, obj_name);
    io::read_str_dup(stream, creation_key);
    stream >> creation_value[0] >> creation_value[1];
    // Version 0 puts this position ahead of the parent id, so it must be consumed here even if the
    // list later makes it unnecessary.
    Position single;
    if (version == 0)
        single.read(stream);
    stream.read_string(parent_id);
    // On failure the light flag and the extra value keep what they held before the call.
    if (!read_positions(stream, positions))
        return;
    // The list wins when it has entries; the old single position fills in for an empty one.
    if (version == 0 && positions.empty())
        positions.push_back(std::move(single));
    stream >> lighting_is_on >> extra_value;
}

} // namespace zorva::game::logic

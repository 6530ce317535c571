// The record a level object is created from, and that it keeps afterwards: which object data
// to create, its possible positions (the first is the object's own) and the dynamic object it
// hangs on, with a few values handed on to the object. Marking places hold one each; the level
// filling copies a place's record once per copy of an object.
#pragma once

#include "logic/objects/placement/Position.h"

#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <array>
#include <cstdint>
#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

struct ObjCreationData {
    using CreationValue = std::array<std::int32_t, 2>;

    static constexpr std::uint8_t k_version = 1;

    ObjCreationData() = default;
    // The place's record for another window: every copied position gets window copy_index.
    ObjCreationData(const BasicStrDup& obj_name, const ObjCreationData& place_record,
                    std::int32_t copy_index);
    ObjCreationData(const BasicStrDup& obj_name, const BasicStrDup& creation_key,
                    const CreationValue& creation_value, Positions positions, std::string parent_id,
                    bool lighting_is_on, std::int32_t extra_value);

    // Ties the record to a dynamic object with one position per state.
    void set_parent(const std::string& id, Positions new_positions);
    // The first position; reported, and a default position, when there is none.
    const Position& first_position() const;
    // The score group the created object goes into: the last value handed on; -1 for none.
    std::int32_t score_group() const { return extra_value; }
    void set_score_group(std::int32_t score_group) { extra_value = score_group; }
    // A place's shadow is drawn this far from its image position; the creation value's two
    // words hold the offset's x and y as float bits, so the stored form is the same.
    math::Point2<float> shadow_offset() const;
    void set_shadow_offset(const math::Point2<float>& offset);

    // Version 1; version 0 holds a single position before the parent id, which is the only
    // position when the list is empty.
    void write(io::OStream& stream) const;
    void read(io::IStream& stream);

    bool operator==(const ObjCreationData&) const = default;

    BasicStrDup obj_name;           // the object data to create
    BasicStrDup creation_key;       // handed on to the object; a place's shadow name
    CreationValue creation_value{}; // handed on to the object; a place's shadow offset
    Positions positions;            // the possible positions; the first is the object's own
    std::string parent_id;          // the dynamic object carrying the object; empty for none
    bool lighting_is_on = false;    // handed on to the object
    std::int32_t extra_value = 0;   // handed on to the object: its score group
};

} // namespace zorva::game::logic

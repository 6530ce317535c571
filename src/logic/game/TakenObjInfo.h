// The record of an object the player took, kept in the campaign progress per location so that
// later levels sharing the location's objects leave its place empty. A place matches the record
// when it names the same object at the same possible positions, in the same order.
#pragma once

#include "logic/objects/placement/Position.h"
#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <vector>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

class MaterialObj;
class Place;

struct TakenObjInfo {
    // What identifies one possible position: window, plane and point.
    struct PositionKey {
        PositionKey() = default;
        explicit PositionKey(const Position& position);

        // Floats compare exactly: a key moved by one step is another key.
        bool operator==(const PositionKey&) const = default;

        // Version byte 0, the two integers, the point.
        void write(io::OStream& stream) const;
        void read(io::IStream& stream);

        std::int32_t window = 0; // the position's level window
        std::int32_t plane = 0;  // the position's plane
        math::Point2<float> point;
    };

    TakenObjInfo() = default;
    // The object's name and the keys of all its possible positions, in its order.
    explicit TakenObjInfo(const MaterialObj& obj);

    // The same name and the same keys in the same order.
    bool matches(const MaterialObj& obj) const;
    bool matches(const Place& place) const;

    // Version byte 0, the name, the count and the keys.
    void write(io::OStream& stream) const;
    // Replaces the keys; reading stops at the first key that fails, keeping those before it.
    void read(io::IStream& stream);

    bool operator==(const TakenObjInfo&) const = default;

    BasicStrDup name;                   // the object's name
    std::vector<PositionKey> positions; // one per possible position
};

} // namespace zorva::game::logic

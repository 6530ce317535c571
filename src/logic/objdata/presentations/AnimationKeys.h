// The keyframes of a simple 2-D object animation: where the object moves, how it turns and how
// it fades, each a list of (time, value) keys in the order given. The level's dynamic objects
// read them from the level description, the curve manager turns them into curves, and the brush
// effect and the task statistics store them in object streams.
#pragma once

#include "zorva/math/Point2.h"

#include <string>
#include <utility>
#include <vector>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io
namespace zorva::lumo {
class XmlAttributesReader;
}

namespace zorva::game::logic {

struct AnimationKeys {
    struct PositionKey {
        float time = 0;
        math::Point2<float> value;
        bool operator==(const PositionKey&) const = default;
    };
    struct ValueKey {
        float time = 0;
        float value = 0;
        bool operator==(const ValueKey&) const = default;
    };

    // From the earliest first key to the latest last key of the lists that have keys; (1, -1)
    // when none has any. A list out of time order counts by its first and last keys only.
    std::pair<float, float> time_range() const;
    bool is_empty() const;
    // The same keys in the same order.
    bool operator==(const AnimationKeys&) const = default;

    // The lists at path + "/positions", "/angles" and "/alphas", each from "point0" up to the
    // first point without both time and value. A time that is not a number raises.
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);

    // A version byte, then each list counted, each key with a version byte of its own.
    void write(io::OStream& stream) const;
    // Any version. Stops at the first key that fails, keeping the keys read before it.
    void read(io::IStream& stream);

    std::vector<PositionKey> positions; // where the object is
    std::vector<ValueKey> angles;       // how it is turned
    std::vector<ValueKey> alphas;       // how opaque it is
};

} // namespace zorva::game::logic

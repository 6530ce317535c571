// Where and how one object is shown in a level: its window and plane, its anchor point and
// drawing level, the drawing parameters of its image, its shadow and a third image, and its
// lighting image. Material objects, the states of dynamic objects and marking places keep them;
// the object map reads them. A value, saved inside the records that hold it.
#pragma once

#include "logic/objects/placement/ShapeQuad.h"

#include "zorva/math/Point2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

class Position {
public:
    static constexpr std::uint8_t k_version = 2;

    Position() = default;
    // New drawing parameters and no lighting name; the level loader and the editor pass true.
    Position(std::int32_t window, std::int32_t plane, const math::Point2<float>& point,
             std::int32_t level, bool placed);

    void set_window(std::int32_t window) { m_window = window; }
    const std::string& lighting_name() const { return m_lighting_name; }
    void set_lighting_name(const std::string& name) { m_lighting_name = name; }
    std::int32_t level() const { return m_level; }

    // Version 2; version 0 has no lighting name, versions below 2 no third record.
    void write(io::OStream& stream) const;
    void read(io::IStream& stream);

    bool operator==(const Position&) const = default;

    std::int32_t m_window = 0;   // the level window the object belongs to
    std::int32_t m_plane = -1;   // the plane inside the window; -1 for none
    math::Point2<float> m_point; // the anchor point in plane coordinates
    std::int32_t m_level = 0;    // greater levels are drawn and hit above smaller ones
    bool m_placed = false;       // set on every position made from data; unset ones are not hit
    ShapeQuad m_drawing_params;  // the presentation image
    ShapeQuad m_shadow_params;   // the shadow image
    ShapeQuad m_third_params;    // a third image; the level editor sets its scale
    std::string m_lighting_name; // under "gui/lightings/"; empty: the presentation's lighting
};

using Positions = std::vector<Position>;

// The count, then each position.
void write_positions(io::OStream& stream, const Positions& positions);
// Replaces the list; a count of -2 is followed by the real one. Reading stops at the first
// position that fails, keeping those before it; false then.
bool read_positions(io::IStream& stream, Positions& positions);

} // namespace zorva::game::logic

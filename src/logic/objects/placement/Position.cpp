/*
 * Saves a position as a version number, its plain fields and then its nested records, and loads it
 * back with branches for older versions. A list goes out as a 32-bit count followed by its
 * elements, each handled by the same two member functions. Writing and reading follow one field
 * order, so a field added to one must be added at the same place in the other, under a new version
 * number.
 */
#include "logic/objects/placement/Position.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

#include <algorithm>

namespace zorva::game::logic {

namespace {

// What a list reserves before its elements arrive: a damaged count must not claim memory.
constexpr std::int32_t k_positions_reserve_limit = 16;

} // namespace

Position::Position(std::int32_t window, std::int32_t plane, const math::Point2<float>& point,
                   std::int32_t level, bool placed)
    : m_window(window), m_plane(plane), m_point(point), m_level(level), m_placed(placed) {}

void Position::write(io::OStream& stream) const {
    stream << k_version << m_window << m_plane << m_point.x << m_point.y << m_level << m_placed;
    m_drawing_params.write(stream);
    m_shadow_params.write(stream);
    stream.write_string(m_lighting_name);
    m_third_params.write(stream);
}

void Position::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version >> m_window >> m_plane >> m_point.x >> m_point.y >> m_level >> m_placed;
    m_drawing_params.read(stream);
    m_shadow_params.read(stream);
    if (version >= 1)
        stream.read_string(m_lighting_name);
    else
        m_lighting_name.clear();
    // A version 1 record ends with the lighting name, so reading on would consume the bytes of
    // whatever follows it. The reset keeps a reused object from showing its former third image.
    if (version >= 2)
        m_third_params.read(stream);
    else
        m_third_params.reset();
}

void write_positions(io::OStream& stream, const Positions& positions) {
    stream << static_cast<std::int32_t>(positions.size());
    for (const Position& position : positions)
        position.write(stream);
}

bool read_positions(io::IStream& stream, Positions& positions) {
    positions.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return false;
    positions.reserve(static_cast<std::size_t>(std::min(count, k_positions_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        Position position;
        position.read(stream);
        // Position::read returns nothing, so the stream's state is what tells a whole element from
        // a broken one.
        if (stream.fail())
            return false;
        positions.push_back(std::move(position));
    }
    return true;
}

} // namespace zorva::game::logic

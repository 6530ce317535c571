/*
 * Does the box geometry and the stream reading and writing that the zone templates share. Boxes
 * and points are read into temporaries and stored only while the stream is still good, so a short
 * read never leaves a half-changed value.
 */
#include "minigames/base/PlacementZone.h"

#include "lib/random/random_float.h"
#include "zorva/io/streams/read_value4.h"

namespace zorva::game::lib {

namespace {
constexpr std::uint8_t k_zone_version = 0;
} // namespace

PlacementZone::~PlacementZone() = default;

void PlacementZone::write(io::OStream& stream) const {
    write_zone_version(stream);
}

void PlacementZone::read(io::IStream& stream) {
    read_zone_version(stream);
}

// Half-open, so boxes that share an edge never both hold a point: from 0 to 10, x = 0 is inside
// and x = 10 is not.
bool box_contains(const math::Box2<float>& box, float x, float y) {
    return box.left <= x && x < box.right && box.top <= y && y < box.bottom;
}

// Half the diagonal: a box from (0, 0) to (6, 8) has its centre at (3, 4) and radius 5.
float box_radius(const math::Box2<float>& box) {
    const math::Point2<float> c = box_center(box);
    return std::hypot(c.x - box.left, c.y - box.top);
}

float box_area(const math::Box2<float>& box) {
    return (box.bottom - box.top) * (box.right - box.left);
}

math::Point2<float> box_random_point(const math::Box2<float>& box) {
    const float y = box.top + random_unit_float() * (box.bottom - box.top);
    const float x = box.left + random_unit_float() * (box.right - box.left);
    return {x, y};
}

math::Point2<float> box_center(const math::Box2<float>& box) {
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

void write_zone_version(io::OStream& stream) {
    stream << k_zone_version;
}

// The byte must still be consumed, or every later field would be read one byte early.
void read_zone_version(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
}

void write_zone_box(io::OStream& stream, const math::Box2<float>& box) {
    stream << box.left << box.top << box.right << box.bottom;
}

void read_zone_box(io::IStream& stream, math::Box2<float>& box) {
    math::Box2<float> read;
    read_zone_float(stream, read.left);
    read_zone_float(stream, read.top);
    read_zone_float(stream, read.right);
    read_zone_float(stream, read.bottom);
    if (stream.good())
        box = read;
}

void write_zone_point(io::OStream& stream, const math::Point2<float>& point) {
    stream << point.x << point.y;
}

void read_zone_point(io::IStream& stream, math::Point2<float>& point) {
    math::Point2<float> read;
    read_zone_float(stream, read.x);
    read_zone_float(stream, read.y);
    if (stream.good())
        point = read;
}

void read_zone_float(io::IStream& stream, float& value) {
    io::read_value4(stream, value);
}

// With members of area 30 and 10, a draw of 0.8 gives 32; taking off 30 leaves 2, so the compound
// picks the second.
float random_zone_pick(float area) {
    return random_unit_float() * area;
}

} // namespace zorva::game::lib

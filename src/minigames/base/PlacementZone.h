// Placement zones: areas of the screen in which a mini-game puts something at random (the loose
// pieces of the jigsaw and of the pipe assembly start at a random point of one). A zone answers
// whether it holds a point, its area, a radius around its centre that encloses it, its centre and
// a random point, and it goes to and from the object streams. Each of the two games has a family
// of its own, a base with a box and a compound of other zones, whose classes have their own stream
// names (zorva::puzzle and zorva::pipe_move); both are made of these templates over the family's
// base, so that a compound holds only zones of its own family.
#pragma once

#include "logic/game/obj_refs.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/Object.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zorva::game::lib {

// The slots of every zone, in their order after the destructor.
class PlacementZone : public io::Object {
public:
    ~PlacementZone() override;

    virtual bool contains(float x, float y) const = 0;
    virtual float radius() const = 0;
    virtual float area() const = 0;
    virtual math::Point2<float> random_point() const = 0;
    virtual math::Point2<float> center() const = 0;

    // The base's version byte, 0; read back and ignored.
    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;
};

// The box's rules, shared by both families: the max edges lie outside, the radius reaches the min
// corner, and the random point takes its first draw (rand() / 32767) for y and the second for x,
// so it may lie on the max edges.
bool box_contains(const math::Box2<float>& box, float x, float y);
float box_radius(const math::Box2<float>& box);
float box_area(const math::Box2<float>& box);
math::Point2<float> box_random_point(const math::Box2<float>& box);
math::Point2<float> box_center(const math::Box2<float>& box);
// A class level's version byte (0), and the byte read back and ignored.
void write_zone_version(io::OStream& stream);
void read_zone_version(io::IStream& stream);
// The box as four floats: min x, min y, max x, max y; the box changes only when all arrive.
void write_zone_box(io::OStream& stream, const math::Box2<float>& box);
void read_zone_box(io::IStream& stream, math::Box2<float>& box);
// A point as two floats (x, y) and a float, with the same rule.
void write_zone_point(io::OStream& stream, const math::Point2<float>& point);
void read_zone_point(io::IStream& stream, math::Point2<float>& point);
void read_zone_float(io::IStream& stream, float& value);
// A draw in [0, 1] times the area, as a compound picks its member.
float random_zone_pick(float area);

// A box zone of the family whose base is Zone; made empty, then given its box.
template <class Zone>
class BasicZoneBox : public Zone {
public:
    const math::Box2<float>& box() const { return m_box; }
    void set_box(const math::Box2<float>& box) { m_box = box; }

    bool contains(float x, float y) const override { return box_contains(m_box, x, y); }
    float radius() const override { return box_radius(m_box); }
    float area() const override { return box_area(m_box); }
    math::Point2<float> random_point() const override { return box_random_point(m_box); }
    math::Point2<float> center() const override { return box_center(m_box); }

    // The box's version byte, the base's, then the box.
    void write(io::OStream& stream) const override {
        write_zone_version(stream);
        Zone::write(stream);
        write_zone_box(stream, m_box);
    }
    void read(io::IStream& stream) override {
        read_zone_version(stream);
        Zone::read(stream);
        read_zone_box(stream, m_box);
    }

private:
    math::Box2<float> m_box;
};

// Zones of the family taken together: it holds a point when a member does, its area is their
// sum, its centre their centres' mean, its radius the farthest reach of a member from that centre.
template <class Zone>
class BasicZoneCompound : public Zone {
public:
    using Zones = std::vector<std::shared_ptr<Zone>>;

    const Zones& zones() const { return m_zones; }

    // Appends the zone and recomputes the summary; a null zone is refused.
    void add(std::shared_ptr<Zone> zone) {
        ZORVA_EXPECT_MSG(zone, "zone");
        if (!zone)
            return;
        m_zones.push_back(std::move(zone));
        summarise_();
    }

    // A member with the chance of its share of the area; the first of members that all have
    // area 0; empty without members.
    std::shared_ptr<Zone> random_zone() const {
        float t = random_zone_pick(m_area);
        for (const std::shared_ptr<Zone>& zone : m_zones) {
            t -= zone->area();
            if (t <= 0)
                return zone;
        }
        // A full draw can leave a rounding's worth above 0 after the last member: it is the
        // last member's.
        return m_zones.empty() ? nullptr : m_zones.back();
    }

    bool contains(float x, float y) const override {
        return std::any_of(
            m_zones.begin(), m_zones.end(),
            [x, y](const std::shared_ptr<Zone>& zone) { return zone->contains(x, y); });
    }
    float radius() const override { return m_radius; }
    float area() const override { return m_area; }
    // The chosen member's random point; the centre without members.
    math::Point2<float> random_point() const override {
        const std::shared_ptr<Zone> zone = random_zone();
        return zone ? zone->random_point() : m_center;
    }
    math::Point2<float> center() const override { return m_center; }

    // The version byte, the base's, the members as shared references, then the summary as
    // stored: centre, radius, area.
    void write(io::OStream& stream) const override {
        write_zone_version(stream);
        Zone::write(stream);
        logic::write_shared_list(stream, m_zones);
        write_zone_point(stream, m_center);
        stream << m_radius << m_area;
    }
    void read(io::IStream& stream) override {
        read_zone_version(stream);
        Zone::read(stream);
        logic::read_shared_list(stream, m_zones);
        read_zone_point(stream, m_center);
        read_zone_float(stream, m_radius);
        read_zone_float(stream, m_area);
    }

private:
    void summarise_() {
        math::Point2<float> sum;
        m_area = 0;
        for (const std::shared_ptr<Zone>& zone : m_zones) {
            const math::Point2<float> c = zone->center();
            sum.x += c.x;
            sum.y += c.y;
            m_area += zone->area();
        }
        const auto count = static_cast<float>(m_zones.size());
        m_center = {sum.x / count, sum.y / count};
        m_radius = 0;
        for (const std::shared_ptr<Zone>& zone : m_zones) {
            const math::Point2<float> c = zone->center();
            m_radius =
                std::max(m_radius, std::hypot(c.x - m_center.x, c.y - m_center.y) + zone->radius());
        }
    }

    Zones m_zones;
    float m_area = 0;             // the members' areas summed
    math::Point2<float> m_center; // the members' centres' mean
    float m_radius = 0;           // reaches every member from the centre
};

} // namespace zorva::game::lib

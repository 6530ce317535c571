// The walls of the walk's field: kept in "obstacles.dat", asked whether a line of sight crosses
// one, and turned into obstacles for a moving person of some radius (the collision response,
// response.cpp).
#pragma once

#include "minigames/walk/geometry.h"
#include "minigames/walk/response.h"
#include "zorva/math/Dimensions2.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Graphics;
} // namespace Lumo

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::walk {

class Walk;

struct CollisionSegment {
    Segment segment;
    bool blocks_vision = false; // also blocks sight, not only movement

    bool operator==(const CollisionSegment&) const = default;
};

// The payload of "obstacles.dat" after the stream header: format byte, count, records.
void write_walls(io::OStream& stream, const std::vector<CollisionSegment>& walls);
// Replaces the walls with those read; stops at the first record that fails, keeping the walls
// read before it. True when the stream is still good.
bool read_walls(io::IStream& stream, std::vector<CollisionSegment>& walls);

// graphics_dir + "/obstacles.dat".
std::string obstacles_path(const std::string& graphics_dir);

class WalkCollisions {
public:
    WalkCollisions() = default;

    // Stores the game and loads its walls from the file.
    void init(Walk* walk, const std::string& path);
    Walk* game() const;

    const std::vector<CollisionSegment>& segments() const { return m_segments; }
    const std::vector<std::shared_ptr<Obstacle>>& obstacles() const { return m_obstacles; }
    const ObstacleRectIndex& index() const { return m_index; }
    bool modified() const { return m_modified; }

    void add_segment(const CollisionSegment& record);
    // The last wall moves into the hole.
    void remove_segment(std::size_t index);
    void set_segment(std::size_t index, const CollisionSegment& record);
    void set_modified();

    // A sight-blocking wall crosses the segment.
    bool collision_exists(const Segment& segment) const;

    // For developers (debug/@cheating): each wall and its end markers, white when it blocks
    // sight, else green, and the numbers of walls and obstacles.
    void draw(Lumo::Graphics& g) const;

    // Writes the walls through the safe writer: a failed save keeps the old file and the
    // modified mark. True when the new file is in place.
    bool save(const std::string& path);
    // A missing file leaves the walls as they are. A damaged one keeps the walls read before
    // the damage, is moved aside so that no later save writes over what it still holds, and
    // answers false.
    bool load(const std::string& path);

    // Where a person of this image size arrives on its way from `from` towards `to`.
    Point position_dst(const math::Dimensions2<int>& image_size, const Point& from,
                       const Point& to);
    void create_obstacles(float radius);
    // depth: the calls of the same function already active (the outermost call passes 0).
    Point move(Path& path, float radius, int depth = 0);
    SlideResult move_along_obstacle(const Obstacle& obstacle, Path& path, const Point& target,
                                    float radius, int depth = 0);
    Collision find_first_collision(const Path& path, float radius) const;

private:
    bool check_index_(std::size_t index) const;

    Walk* m_game = nullptr;
    std::vector<CollisionSegment> m_segments;
    bool m_modified = false;
    std::vector<std::shared_ptr<Obstacle>> m_obstacles;
    ObstacleRectIndex m_index{1.0f};
    float m_obj_radius_hack = -1;
};

} // namespace zorva::walk

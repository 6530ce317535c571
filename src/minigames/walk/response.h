// What the collision response works with: the obstacle-rectangle index, which keeps obstacles
// of similar height together so that a query scans only the rows and x range its box covers,
// and the results of the first-collision search and of a slide.
#pragma once

#include "minigames/walk/geometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace zorva::walk {

struct Collision {
    bool found = false;
    Point point; // the person's centre at the first contact
    std::shared_ptr<Obstacle> obstacle;
};

struct SlideResult {
    bool stopped = false; // the person cannot go on towards the target
    Point point;
};

struct ObstacleRectLevel {
    struct Key {
        std::int32_t row = 0; // the box's top / cell, truncated toward zero
        float x = 0;          // the box's left

        bool operator<(const Key& other) const {
            return row != other.row ? row < other.row : x < other.x;
        }
    };
    struct Entry {
        std::shared_ptr<Obstacle> obstacle;
        Box box;
    };

    float cell = 1;
    float max_width = 0;
    float max_height = 0;
    std::multimap<Key, Entry> entries;
};

class ObstacleRectIndex {
public:
    using Handler = std::function<void(const std::shared_ptr<Obstacle>&)>;

    explicit ObstacleRectIndex(float base_cell = 1.0f) : m_base_cell(base_cell) {}

    void insert(const std::shared_ptr<Obstacle>& obstacle, const Box& box);
    // Calls the handler for every obstacle whose box overlaps the query box; boxes that only
    // touch it are not reported.
    void enumerate(const Box& query, const Handler& handler) const;
    void clear() { m_levels.clear(); }

    const std::map<float, ObstacleRectLevel>& levels() const { return m_levels; }

private:
    float m_base_cell;
    std::map<float, ObstacleRectLevel> m_levels; // by cell size, ascending
};

// The visitor of the first-collision search: every hit shortens its private copy of the piece,
// so what is found last is the first contact along the piece.
class EnumHandler {
public:
    EnumHandler(std::shared_ptr<Path> path, float radius)
        : m_path(std::move(path)), m_radius(radius) {}

    void operator()(const std::shared_ptr<Obstacle>& obstacle);
    const Collision& collision() const { return m_collision; }

private:
    std::shared_ptr<Path> m_path;
    float m_radius;
    Collision m_collision;
};

// A deep copy of the piece through its registered factory; inside a larger deep copy, the
// copy already made of it.
std::shared_ptr<Path> copy_path(const Path& path);

} // namespace zorva::walk

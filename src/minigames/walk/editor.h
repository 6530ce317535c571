// The walk editor: the level designer's tool inside the walk game's edit mode. It draws the
// walls (the collisions' segments, "obstacles.dat") and the enemy paths (its own list, which the
// game builds its enemies from, "enemies.dat") with three gestures in both of its modes: a left
// press grabs the point under the mouse and drags it, a left release selects the point there
// (the anchor), a right release adds a wall or a path point from the anchor to the mouse and
// moves the anchor there; holding Delete removes what is at the anchor. Points snap to existing
// ones within the pick radius. Also the markers and arrows that the game's developer overlay and
// the editor draw alike. Main thread only.
#pragma once

#include "minigames/walk/enemy_paths.h"
#include "minigames/walk/geometry.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Color;
class Graphics;
} // namespace Lumo

namespace zorva::walk {

class Walk;
class WalkCollisions;

// A square of side 2 × "editor/@place_radius" centred on the point; the colour is left set.
void draw_marker(Lumo::Graphics& g, const Point& point, const Lumo::Color& color);
// A line with a head at `to`; nothing for points less than a pixel apart. The colour is left set.
void draw_arrow(Lumo::Graphics& g, const Point& from, const Point& to, const Lumo::Color& color);
// A developer text in the language skin's "DebugFont"; nothing without one. The colour and the
// font are left set.
void draw_debug_text(Lumo::Graphics& g, const std::string& text, int x, int y,
                     const Lumo::Color& color);

// A point of an enemy path: empty once the path has left the list.
struct PathPointID {
    std::weak_ptr<WalkEnemyPath> path;
    int point_index = 0;

    bool empty() const { return path.expired(); }
    // The same path (alive or not) and the same index.
    bool same_as(const PathPointID& other) const;
    // The point when the path is alive and holds the index; null otherwise.
    WalkEnemyPath::PathPoint* point() const;
};

// One end of a wall: the segment's index in the collisions' list, 0 for its p0, 1 for its p1.
struct SegmentEndID {
    std::size_t segment_index = 0;
    int end = 0;

    bool operator==(const SegmentEndID&) const = default;
};

// A grabbed handle: it keeps the distance between the mouse and its point that it had when
// grabbed.
class MoveablePoint {
public:
    virtual ~MoveablePoint() = default;
    // The point goes to `point`; the mouse moved by `mouse_delta` since the last move.
    virtual void move(const Point& point, const Vec& mouse_delta) = 0;

    // Grabbed with the mouse at `mouse` over the handle's point `at`.
    void grab(const Point& mouse, const Point& at);
    void move_to(const Point& mouse);

private:
    Vec m_offset;       // the mouse minus the point when grabbed
    Point m_last_mouse; // at the last move
};

// The ends of the walls that met at one vertex, moved together.
class MoveablePoint_ObstacleSegment : public MoveablePoint {
public:
    // Grabbed at the first end; an index out of range is reported and skipped.
    MoveablePoint_ObstacleSegment(WalkCollisions* collisions, std::vector<SegmentEndID> ends,
                                  const Point& mouse);
    void move(const Point& point, const Vec& mouse_delta) override;

private:
    WalkCollisions* m_collisions; // the game's
    std::vector<SegmentEndID> m_ends;
};

// A point of an enemy path; the editor moves it.
class MoveablePoint_Path : public MoveablePoint {
public:
    using OnMove = std::function<void(const PathPointID&, const Point&)>;

    MoveablePoint_Path(PathPointID id, OnMove on_move, const Point& mouse);
    // Nothing once the path has left the list.
    void move(const Point& point, const Vec& mouse_delta) override;

private:
    PathPointID m_id;
    OnMove m_on_move; // the editor's move_path_point
};

class WalkEditor {
public:
    enum Mode { obstacles = 0, enemies = 1 };

    explicit WalkEditor(Walk* game) : m_game(game) {}

    // The game's gestures in edit mode, at the settings' mouse.
    void on_select_press();
    void on_select_release();
    void on_context_press() {}
    void on_context_release();
    // Delete held removes at the anchor; a grabbed point follows the mouse.
    void update();
    // After the game's own drawing: the mode, a star when modified, and the anchor.
    void draw(Lumo::Graphics& g) const;

    int mode() const { return m_mode; }
    // A change forgets the current path point, the anchor and the grabbed point.
    void set_mode(int mode);
    bool blocks_vision() const { return m_blocks_vision; }
    // Also given to every wall with an end at the anchor.
    void set_blocks_vision(bool blocks);
    // The turns of the current path point, when they differ.
    void set_point_rotations(const std::vector<Rotation>& rotations);
    // The current path's flag, when it differs.
    void set_circular(bool circular);

    const WalkEnemyPaths& paths() const { return m_paths; }
    WalkEnemyPaths& paths() { return m_paths; }
    const PathPointID& path_point_id() const { return m_path_point_id; }
    // No anchor while its x is below 0.
    const Point& anchor() const { return m_anchor; }
    bool has_anchor() const { return m_anchor.x >= 0; }
    // The paths differ from the file.
    bool modified() const { return m_modified; }

    // The game's "enemies.dat"; a missing file leaves the list as it is. Clears the modified
    // mark.
    bool load_enemy_paths();
    // Through the safe writer; a failed save keeps the old file and the modified mark.
    [[nodiscard]] bool save_enemy_paths();

    // The larger of "editor/@place_radius" and 6.
    static float pick_radius();
    // The nearest wall end within the pick radius (a segment's p0 before its p1, the first
    // found on a tie); q itself when none is that near.
    Point nearest_segment_end(const Point& q) const;
    // Every wall end at the smallest distance from q, in wall order; empty when that is not
    // within the pick radius.
    std::vector<SegmentEndID> segment_ends_at(const Point& q) const;
    // The nearest point of every path in list order within the pick radius; empty when none.
    PathPointID nearest_path_point(const Point& q) const;
    // The nearest point of that path within the pick radius; q itself when none.
    Point nearest_point_of_path(const WalkEnemyPath& path, const Point& q) const;
    // Out of range is reported and changes nothing.
    void move_path_point(const PathPointID& id, const Point& point);

private:
    Point mouse_() const;
    WalkCollisions& collisions_() const;
    void remove_at_anchor_();

    Walk* m_game;                             // the owner
    int m_mode = obstacles;                   // what is edited
    WalkEnemyPaths m_paths;                   // the enemy paths, in the game's order of enemies
    PathPointID m_path_point_id;              // the current path and point
    bool m_modified = false;                  // the paths differ from the file
    Point m_anchor{-1, -1};                   // the selected point
    std::shared_ptr<MoveablePoint> m_dragged; // the grabbed handle
    bool m_blocks_vision = true;              // given to new and touched walls
};

} // namespace zorva::walk

/*
 * Turns mouse gestures and a held key into edits of walls and enemy paths, and draws the marks
 * that show them. A press builds a handle for the point under the mouse, update moves it while it
 * is held, and a release drops it and leaves the anchor that the next context release builds from.
 * Walls belong to the game's collisions and are edited by copying a segment, changing the copy and
 * setting it back. Paths are edited in place in the editor's own list, which has a modified mark
 * of its own.
 */
#include "minigames/walk/editor.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/input/Input.h"
#include "minigames/walk/game.h"
#include "minigames/walk/settings.h"
#include "minigames/walk/walls.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace zorva::walk {

namespace {

// Half the markers' side; with a floor, the pick radius.
lumo::ConfigValueReadOnly<float> g_editor_place_radius("editor/@place_radius", 3.0f);
// Keeps points easy to hit when the markers are configured small: with the default radius of 3 the
// marker is 6 pixels wide, but the mouse may be almost 6 pixels from its centre.
constexpr float k_editor_least_pick_radius = 6.0f;
constexpr int k_editor_key_delete = 46;
constexpr const char* k_editor_debug_font = "DebugFont";

// Returns a reference into the wall it is given, so callers pass a local copy, write through the
// reference and hand the copy to set_segment.
Point& segment_end(CollisionSegment& wall, int end) {
    return end == 0 ? wall.segment.p0 : wall.segment.p1;
}

} // namespace

void draw_marker(Lumo::Graphics& g, const Point& point, const Lumo::Color& color) {
    const float half = g_editor_place_radius.value();
    // The side is rounded from the full width, not from the rounded half: a radius of 2.3 gives 5
    // pixels, where doubling the rounded half would give 4.
    const auto side = static_cast<std::int32_t>(std::lround(2 * half));
    g.set_color(color);
    g.fill_rect(static_cast<std::int32_t>(std::lround(point.x - half)),
                static_cast<std::int32_t>(std::lround(point.y - half)), side, side);
}

void draw_arrow(Lumo::Graphics& g, const Point& from, const Point& to, const Lumo::Color& color) {
    // Leaves before a direction is taken from two points that coincide. The negated comparison
    // also turns away NaN coordinates.
    if (!(distance2(from, to) > 1))
        return;
    const Vec d = segment_direction({from, to});
    // The normal spreads the head's two strokes. From (0, 0) to (100, 0) with a unit direction, d
    // is (1, 0) and n is (0, -1), so the strokes start at (90, 3) and (90, -3) and meet at the
    // tip.
    const Vec n(d.y, -d.x);
    const auto line = [&g](const Point& a, const Point& b) {
        g.draw_line(static_cast<std::int32_t>(a.x), static_cast<std::int32_t>(a.y),
                    static_cast<std::int32_t>(b.x), static_cast<std::int32_t>(b.y));
    };
    g.set_color(color);
    line(from, to);
    line(shift(to, d * -10 + n * -3), to);
    line(shift(to, d * -10 + n * 3), to);
}

void draw_debug_text(Lumo::Graphics& g, const std::string& text, int x, int y,
                     const Lumo::Color& color) {
    Lumo::Font* font = lumo::skin_exists() ? lumo::skin().find_font(k_editor_debug_font) : nullptr;
    if (!font)
        return;
    g.set_font(font);
    g.set_color(color);
    g.draw_string(to_wstring(text), x, y);
}

// ---------------------------------------------------------------------------------------------

bool PathPointID::same_as(const PathPointID& other) const {
    // Ordering by owner still works after the paths have died, when lock() would give null for
    // both and make different dead paths look alike. Two ids that never had a path count as the
    // same one.
    return !path.owner_before(other.path) && !other.path.owner_before(path) &&
           point_index == other.point_index;
}

// The result points into the path's vector, so adding or removing points may invalidate it. Use it
// at once and keep the id instead.
WalkEnemyPath::PathPoint* PathPointID::point() const {
    const std::shared_ptr<WalkEnemyPath> alive = path.lock();
    if (!alive || point_index < 0 || static_cast<std::size_t>(point_index) >= alive->points.size())
        return nullptr;
    // The list keeps the path alive past this lock.
    return &alive->points[static_cast<std::size_t>(point_index)];
}

// Has to run before the first move_to, so the derived constructors call it last. With the mouse at
// (103, 52) over a point at (100, 50) the offset is (3, 2); moving the mouse to (113, 52) then
// puts the point at (110, 50) instead of making it jump under the cursor.
void MoveablePoint::grab(const Point& mouse, const Point& at) {
    m_offset = vec(at, mouse);
    m_last_mouse = mouse;
}

void MoveablePoint::move_to(const Point& mouse) {
    move(shift(mouse, m_offset * -1), vec(m_last_mouse, mouse));
    m_last_mouse = mouse;
}

MoveablePoint_ObstacleSegment::MoveablePoint_ObstacleSegment(WalkCollisions* collisions,
                                                             std::vector<SegmentEndID> ends,
                                                             const Point& mouse)
    : m_collisions(collisions), m_ends(std::move(ends)) {
    // Without a usable end the mouse itself is the grabbed position, which makes the offset zero.
    Point at = mouse;
    if (!m_ends.empty()) {
        const SegmentEndID& first = m_ends.front();
        const bool inside = first.segment_index < m_collisions->segments().size();
        ZORVA_EXPECT_MSG(inside, "id.segment_index < collisions.segments().size()");
        if (inside) {
            CollisionSegment wall = m_collisions->segments()[first.segment_index];
            at = segment_end(wall, first.end);
        }
    }
    grab(mouse, at);
}

void MoveablePoint_ObstacleSegment::move(const Point& point, const Vec&) {
    for (const SegmentEndID& id : m_ends) {
        if (id.segment_index >= m_collisions->segments().size()) {
            log_error.message("EXPECT: id.segment_index < collisions.segments().size()")
                << std::endl;
            continue;
        }
        // Read afresh for each end: if both ends of one wall are in the list, the second write
        // must start from a copy that already holds the first. Giving every end the same point
        // keeps the walls joined at their vertex.
        CollisionSegment wall = m_collisions->segments()[id.segment_index];
        segment_end(wall, id.end) = point;
        m_collisions->set_segment(id.segment_index, wall);
    }
}

MoveablePoint_Path::MoveablePoint_Path(PathPointID id, OnMove on_move, const Point& mouse)
    : m_id(std::move(id)), m_on_move(std::move(on_move)) {
    const WalkEnemyPath::PathPoint* point = m_id.point();
    grab(mouse, point ? point->pos : mouse);
}

void MoveablePoint_Path::move(const Point& point, const Vec&) {
    // An empty std::function would throw when called, so the callback is tested along with the
    // path.
    if (!m_id.empty() && m_on_move)
        m_on_move(m_id, point);
}

// ---------------------------------------------------------------------------------------------

float WalkEditor::pick_radius() {
    return std::max(g_editor_place_radius.value(), k_editor_least_pick_radius);
}

Point WalkEditor::mouse_() const {
    return math::to_point2f(m_game->settings().mouse_position());
}

WalkCollisions& WalkEditor::collisions_() const {
    return m_game->collisions();
}

Point WalkEditor::nearest_segment_end(const Point& q) const {
    float best = std::numeric_limits<float>::infinity();
    Point found = q;
    for (const CollisionSegment& wall : collisions_().segments())
        for (const Point& end : {wall.segment.p0, wall.segment.p1})
            if (const float d = distance2(q, end); d < best) {
                best = d;
                found = end;
            }
    // Squared distances are compared, and strictly: with a radius of 6, an end at offset (3, 4)
    // gives 25 < 36 and is taken, while one exactly 6 away is not. Without walls the best stays
    // infinite and q comes back.
    const float radius = pick_radius();
    return best < radius * radius ? found : q;
}

std::vector<SegmentEndID> WalkEditor::segment_ends_at(const Point& q) const {
    float best = std::numeric_limits<float>::infinity();
    std::vector<SegmentEndID> ends;
    const std::vector<CollisionSegment>& walls = collisions_().segments();
    for (std::size_t index = 0; index < walls.size(); ++index)
        for (int end = 0; end < 2; ++end) {
            const float d =
                distance2(q, end == 0 ? walls[index].segment.p0 : walls[index].segment.p1);
            // A closer end discards those gathered so far, and the equality test below then adds
            // it and its later ties. Distances 25, 9, 9 leave the last two. Exact equality suits
            // ends that share a vertex, because snapping and dragging give them identical
            // coordinates.
            if (d < best) {
                best = d;
                ends.clear();
            }
            if (d == best)
                ends.push_back({index, end});
        }
    const float radius = pick_radius();
    if (!(best < radius * radius))
        ends.clear();
    return ends;
}

PathPointID WalkEditor::nearest_path_point(const Point& q) const {
    float best = std::numeric_limits<float>::infinity();
    PathPointID found;
    for (const std::shared_ptr<WalkEnemyPath>& path : m_paths) {
        if (!path)
            continue;
        // The strict comparison lets the first point found win a tie, so where two paths share a
        // spot the one earlier in the list is picked.
        for (std::size_t index = 0; index < path->points.size(); ++index)
            if (const float d = distance2(q, path->points[index].pos); d < best) {
                best = d;
                found = {path, static_cast<int>(index)};
            }
    }
    const float radius = pick_radius();
    return best < radius * radius ? found : PathPointID{};
}

// Looks at one path only, so a point being added can land exactly on that path's own start to
// close a loop but is not drawn to other paths.
Point WalkEditor::nearest_point_of_path(const WalkEnemyPath& path, const Point& q) const {
    float best = std::numeric_limits<float>::infinity();
    Point found = q;
    for (const WalkEnemyPath::PathPoint& point : path.points)
        if (const float d = distance2(q, point.pos); d < best) {
            best = d;
            found = point.pos;
        }
    const float radius = pick_radius();
    return best < radius * radius ? found : q;
}

void WalkEditor::move_path_point(const PathPointID& id, const Point& point) {
    const std::shared_ptr<WalkEnemyPath> path = id.path.lock();
    if (!path)
        return;
    if (id.point_index < 0 || static_cast<std::size_t>(id.point_index) >= path->points.size()) {
        log_error.message("EXPECT: id.point_index < id.path.lock()->points.size()") << std::endl;
        return;
    }
    Point& pos = path->points[static_cast<std::size_t>(id.point_index)].pos;
    // A held handle is moved on every update, even while the mouse rests, so only a real change of
    // position may mark the paths modified.
    if (pos != point) {
        pos = point;
        m_modified = true;
    }
}

void WalkEditor::on_select_press() {
    const Point m = mouse_();
    if (m_mode == obstacles) {
        const std::vector<SegmentEndID> ends = segment_ends_at(m);
        if (ends.empty())
            return;
        WalkCollisions& walls = collisions_();
        m_dragged = std::make_shared<MoveablePoint_ObstacleSegment>(&walls, ends, m);
        // The touched walls take the current vision flag at the press itself, so a click without a
        // drag is enough to change them.
        for (const SegmentEndID& id : ends) {
            CollisionSegment wall = walls.segments()[id.segment_index];
            wall.blocks_vision = m_blocks_vision;
            walls.set_segment(id.segment_index, wall);
        }
        return;
    }
    // A press away from the points leaves this id empty, which also deselects the current path.
    m_path_point_id = nearest_path_point(m);
    if (!m_path_point_id.empty())
        m_dragged = std::make_shared<MoveablePoint_Path>(
            m_path_point_id,
            [this](const PathPointID& id, const Point& point) { move_path_point(id, point); }, m);
}

void WalkEditor::on_select_release() {
    const Point m = mouse_();
    if (m_mode == obstacles) {
        // Away from existing ends the anchor is the mouse position itself, which lets a wall start
        // in open space.
        m_anchor = nearest_segment_end(m);
    } else {
        // Searched again because the point may have been dragged since the press. On open ground
        // the id is empty while the anchor is still set, and that combination makes the next
        // context release start a new path.
        m_path_point_id = nearest_path_point(m);
        const WalkEnemyPath::PathPoint* point = m_path_point_id.point();
        m_anchor = point ? point->pos : m;
    }
    m_dragged.reset();
}

void WalkEditor::on_context_release() {
    const Point m = mouse_();
    if (m_mode == obstacles) {
        // Without an anchor the first release only sets one. Later releases chain walls: from (10,
        // 10), a release at (50, 10) adds that wall and leaves the anchor at (50, 10) for the
        // next.
        if (has_anchor()) {
            const Point to = nearest_segment_end(m);
            // A release that snaps back to the anchor would add a wall of zero length.
            if (to != m_anchor)
                collisions_().add_segment({{m_anchor, to}, m_blocks_vision});
        }
        m_anchor = nearest_segment_end(m);
        return;
    }
    if (!has_anchor())
        return;
    // The new path gets the anchor as its first point, and the code below appends the mouse
    // position, so it starts with two points.
    if (m_path_point_id.empty()) {
        auto path = std::make_shared<WalkEnemyPath>();
        path->points.push_back({m_anchor, {}});
        m_paths.push_back(path);
        m_path_point_id = {path, 0};
    }
    const std::shared_ptr<WalkEnemyPath> path = m_path_point_id.path.lock();
    ZORVA_EXPECT_MSG(path, "!m_path_point_id.path.expired()");
    if (!path)
        return;
    const Point to = nearest_point_of_path(*path, m);
    // Appended at the end of the path whichever of its points was selected; nothing is inserted in
    // the middle. The current index and the anchor follow, so that repeated releases extend the
    // path.
    path->points.push_back({to, {}});
    m_modified = true;
    m_path_point_id.point_index = static_cast<int>(path->points.size()) - 1;
    m_anchor = to;
}

void WalkEditor::update() {
    // Tested on every update, so holding the key repeats the removal. It comes before the drag
    // step, and the keyboard state may be null.
    if (const lumo::Input* keys = m_game->keyboard_state();
        keys && keys->is_key_down(k_editor_key_delete))
        remove_at_anchor_();
    if (m_dragged)
        m_dragged->move_to(mouse_());
}

void WalkEditor::remove_at_anchor_() {
    if (!has_anchor())
        return;
    // Walls are matched by exact coordinates, which works because an anchor snapped to an end is a
    // copy of it. Path points below are looked up within the pick radius instead.
    if (m_mode == obstacles) {
        WalkCollisions& walls = collisions_();
        // A removal moves the last wall into the hole: the same index is looked at again.
        for (std::size_t index = 0; index < walls.segments().size();) {
            const Segment& wall = walls.segments()[index].segment;
            if (wall.p0 == m_anchor || wall.p1 == m_anchor)
                walls.remove_segment(index);
            else
                ++index;
        }
        return;
    }
    const PathPointID id = nearest_path_point(m_anchor);
    const std::shared_ptr<WalkEnemyPath> path = id.path.lock();
    if (!path)
        return;
    path->remove_point(static_cast<std::size_t>(id.point_index));
    // A path that has lost its last point leaves the list. The local shared pointer keeps it alive
    // while erase compares against it.
    if (path->points.empty())
        m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
    m_modified = true;
}

void WalkEditor::draw(Lumo::Graphics& g) const {
    ZORVA_EXPECT_MSG(0 <= m_mode && m_mode < 2, "0 <= mode() && mode() < 2");
    // Each mode shows its own mark: the walls' is kept by the collisions, the paths' by the
    // editor.
    const bool modified = m_mode == obstacles ? collisions_().modified() : m_modified;
    draw_debug_text(
        g, std::string(m_mode == enemies ? "enemies" : "obstacles") + (modified ? " *" : ""), 50,
        80, Lumo::Color(255, 255, 255));
    if (has_anchor())
        draw_marker(g, m_anchor, Lumo::Color(0, 0, 255));
}

// Setting the current mode again keeps the selection. On a real change it must go, or an anchor
// taken from a wall would become the start of a path.
void WalkEditor::set_mode(int mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_path_point_id = {};
    m_anchor = {-1, -1};
    m_dragged.reset();
}

void WalkEditor::set_blocks_vision(bool blocks) {
    // Kept even without an anchor, because walls added or pressed later take it.
    m_blocks_vision = blocks;
    if (!has_anchor())
        return;
    WalkCollisions& walls = collisions_();
    for (const SegmentEndID& id : segment_ends_at(m_anchor)) {
        CollisionSegment wall = walls.segments()[id.segment_index];
        wall.blocks_vision = blocks;
        walls.set_segment(id.segment_index, wall);
    }
}

void WalkEditor::set_point_rotations(const std::vector<Rotation>& rotations) {
    WalkEnemyPath::PathPoint* point = m_path_point_id.point();
    // Comparing first lets a caller pass the same turns repeatedly without raising the modified
    // mark.
    if (!point || point->rotations == rotations)
        return;
    point->rotations = rotations;
    m_modified = true;
}

void WalkEditor::set_circular(bool circular) {
    // The flag belongs to the whole path, so a live path is enough here and the point index is not
    // checked.
    const std::shared_ptr<WalkEnemyPath> path = m_path_point_id.path.lock();
    if (!path || path->circular == circular)
        return;
    path->circular = circular;
    m_modified = true;
}

bool WalkEditor::load_enemy_paths() {
    // The qualifier selects the namespace's function; the bare name would find this member. The
    // mark is cleared whatever the result, and the result is passed on to the caller.
    const bool whole = walk::load_enemy_paths(m_game->settings().enemies_path(), m_paths);
    m_modified = false;
    return whole;
}

bool WalkEditor::save_enemy_paths() {
    if (!walk::save_enemy_paths(m_game->settings().enemies_path(), m_paths))
        return false;
    m_modified = false;
    return true;
}

} // namespace zorva::walk

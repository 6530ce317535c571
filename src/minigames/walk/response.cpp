/*
 * Moves a person among walls by treating him as a point and growing the walls by his radius.
 * position_dst takes the radius from the image, has the obstacles built and hands a straight piece
 * to move, which finds the first contact, slides along what was hit and then heads for the target
 * again. The search for a contact runs the row index over the piece's box and lets EnumHandler cut
 * a private copy shorter, hit by hit. Obstacles and index are shared state, built for one radius
 * at a time, so create_obstacles has to run before a search.
 */
#include "minigames/walk/response.h"

#include "minigames/walk/walls.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/refs/CloneMap.h"

#include <cmath>

namespace zorva::walk {

namespace {

// Depth counts from 0, so the report starts with the tenth nested call (depth 9), while calls up
// to depth 20 still work. Depth 21 gives up and returns the start of the piece it was given.
constexpr int k_depth_warning = 10;
constexpr int k_depth_limit = 20;
// Walls shorter than this have no direction: only their end circle is built.
constexpr float k_min_wall_length = 0.001f;

// The call at this depth (calls already active) does no work.
bool past_depth_limit(int depth) {
    return depth > k_depth_limit;
}

void check_depth(int depth) {
    const int stack_n = depth + 1;
    ZORVA_EXPECT_MSG(stack_n < k_depth_warning, "stack_n < 10");
}

PathSegment straight_piece(const Point& from, const Point& to) {
    const Segment s{from, to};
    return {s, s};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ObstacleRectIndex

void ObstacleRectIndex::insert(const std::shared_ptr<Obstacle>& obstacle, const Box& box) {
    // The cell doubles from the base size until it is at least as high as the box. With a base of
    // 1, a box 5 high gets cell 8; with its top at 20 it lies in row 2, since 20 / 8 is 2.5.
    const float height = box.bottom - box.top;
    float cell = m_base_cell;
    while (height > cell)
        cell *= 2;
    ObstacleRectLevel& level = m_levels[cell];
    level.cell = cell;
    // enumerate widens its query by these maxima, so they must cover every entry of the level; a
    // larger box could otherwise be missed.
    level.max_width = std::max(level.max_width, box.right - box.left);
    level.max_height = std::max(level.max_height, height);
    level.entries.insert({{math::truncate_to_int(box.top / cell), box.left}, {obstacle, box}});
}

void ObstacleRectIndex::enumerate(const Box& q, const Handler& handler) const {
    for (const auto& [cell, level] : m_levels) {
        // A box that starts up to max_width left or max_height above the query may reach it.
        const Box p(q.left - level.max_width, q.top - level.max_height, q.right, q.bottom);
        const std::int32_t last_row = math::truncate_to_int(p.bottom / cell);
        const auto& entries = level.entries;
        // Keys sort by row, then by x, so the scan starts at the first place a reaching box can
        // have. With max_width 30 and a query from x 100 that is x 70: a box from 80 to 110
        // overlaps.
        auto it = entries.lower_bound({math::truncate_to_int(p.top / cell), p.left});
        while (it != entries.end()) {
            const auto& [key, entry] = *it;
            if (key.row > last_row)
                break;
            if (key.x < p.left) {
                // Left of the range: jump to this row's first entry at or past p.left. The jump
                // always goes forwards, so the loop ends.
                it = entries.lower_bound({key.row, p.left});
            } else if (key.x < p.right) {
                ++it;
                const Box& box = entry.box;
                // The widened range also admits boxes that end before the query begins, so the
                // real box decides. The query's right side needs no test here, as key.x < p.right
                // has settled it.
                if (q.left < box.right && q.top < box.bottom && q.bottom > box.top)
                    handler(entry.obstacle);
            } else {
                // The rest of this row starts at least as far right, so the scan goes on in the
                // next one.
                it = entries.lower_bound({key.row + 1, p.left});
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// First collision

std::shared_ptr<Path> copy_path(const Path& path) {
    // A path the running clone has already copied is returned with a deleter that does nothing,
    // because a second owner would free it twice.
    if (const CloneMap* map = CloneMap::current()) {
        // The larger copy under way owns what it made.
        if (Path* made = map->find(&path))
            return std::shared_ptr<Path>(made, [](Path*) {});
    }
    return std::shared_ptr<Path>(clone(&path));
}

void EnumHandler::operator()(const std::shared_ptr<Obstacle>& obstacle) {
    ProfileScope scope("EnumHandler::operator()");
    // A piece cut down to nothing leaves no room for an earlier contact.
    if (m_path->is_degenerate())
        return;
    if (math::boxes_intersect(m_path->box(), obstacle->box(m_radius)) &&
        m_path->intersect(*obstacle, m_radius)) {
        m_collision.found = true;
        m_collision.point = m_path->finish();
        m_collision.obstacle = obstacle;
    }
}

namespace {

// The piece starts on the obstacle (within 0.001) and heads into it. The cut cannot see this:
// its contact would be the piece's own start, which it leaves uncut.
bool starts_into(const Obstacle& obstacle, Path& path) {
    const Point s = path.start();
    // An arc sets out along its tangent, which can differ from the direction of its finish.
    const Vec d = path.type == Path::k_circle_arc ? static_cast<PathCircleArc&>(path).m_tangent
                                                  : vec(s, path.finish());
    const float near2 = math::sqr(0.001f);
    if (obstacle.type == Obstacle::k_segment) {
        // The normal points away from the wall, so a negative product means heading in. The margin
        // grows with the length of d and lets a slide pass that runs along the side with a little
        // rounding error.
        const auto& side = static_cast<const ObstacleSegment&>(obstacle);
        return distance2(s, closest_point_on_segment(s, side.m_segment)) <= near2 &&
               math::dot(d, side.m_normal) < -0.001f * d.length();
    }
    // The sign turns round here: the vector runs to the centre, so a positive product means
    // heading in.
    const Circle& circle = static_cast<const ObstacleCircle&>(obstacle).m_circle;
    return std::abs(std::sqrt(distance2(s, circle.center)) - circle.radius) <= 0.001f &&
           math::dot(d, vec(s, circle.center)) > 0.001f * d.length();
}

} // namespace

bool Obstacle::allows_slide(const Path& path, float radius) const {
    const std::shared_ptr<Path> copy = copy_path(path);
    // In a corner the new slide starts where it meets the obstacle slid along so far; heading
    // into that one it would pass through the wall.
    if (starts_into(*this, *copy))
        return false;
    // The cut works on a copy, as the caller still has to walk the whole piece. If nothing is left
    // of it, the slide is blocked right where it starts.
    copy->intersect(*this, radius);
    return !copy->is_degenerate();
}

Collision WalkCollisions::find_first_collision(const Path& path, float radius) const {
    ProfileScope scope("WalkCollisions::find_first_collision()");
    // Only the copy is cut: move still reads the finish of the path passed in as its target.
    EnumHandler handler(copy_path(path), radius);
    {
        ProfileScope enum_scope("WalkCollisions::find_first_collision: enum_intersected");
        m_index.enumerate(path.box(),
                          [&](const std::shared_ptr<Obstacle>& obstacle) { handler(obstacle); });
    }
    return handler.collision();
}

// ---------------------------------------------------------------------------------------------
// Obstacles and movement

void WalkCollisions::create_obstacles(float radius) {
    ProfileScope scope("WalkCollisions::create_obstacles()");
    // Obstacles built for the same radius are reused. A different radius is reported and
    // everything is built anew, since sides and circles have the old one worked into them.
    if (!m_obstacles.empty()) {
        const float obj_radius = radius;
        ZORVA_EXPECT(m_obstacles.empty() || m_obj_radius_hack == obj_radius);
        if (m_obj_radius_hack == obj_radius)
            return;
    }
    m_obj_radius_hack = radius;
    m_obstacles.clear();
    m_obstacles.reserve(4 * m_segments.size());
    // The index shares ownership of the obstacles; left uncleared, it would go on reporting those
    // of the old radius.
    m_index.clear();
    const auto add = [&](std::shared_ptr<Obstacle> obstacle) {
        // Indexing comes before the move, which empties the pointer.
        m_index.insert(obstacle, obstacle->box(radius));
        m_obstacles.push_back(std::move(obstacle));
    };
    for (const CollisionSegment& wall : m_segments) {
        const Point& p0 = wall.segment.p0;
        const Point& p1 = wall.segment.p1;
        if (distance2(p0, p1) < math::sqr(k_min_wall_length)) {
            // No direction, so no sides: a normal of NaN would spread into positions.
            ZORVA_EXPECT_MSG(false, "wall length > 0");
            add(std::make_shared<ObstacleCircle>(Circle{p0, radius}));
            continue;
        }
        // The two sides and the end circles together enclose every point nearer to the wall than
        // the radius. For a wall from (0, 0) to (10, 0) and radius 5, the sides lie at y = 5 and y
        // = -5, and the circles round off the ends.
        const Vec u = perpendicular(segment_direction(wall.segment)) * radius;
        add(std::make_shared<ObstacleSegment>(Segment{shift(p0, -u), shift(p1, -u)},
                                              -perpendicular(segment_direction(wall.segment))));
        add(std::make_shared<ObstacleSegment>(Segment{shift(p0, u), shift(p1, u)},
                                              perpendicular(segment_direction(wall.segment))));
        add(std::make_shared<ObstacleCircle>(Circle{p0, radius}));
        add(std::make_shared<ObstacleCircle>(Circle{p1, radius}));
    }
}

Point WalkCollisions::position_dst(const math::Dimensions2<int>& image_size, const Point& from,
                                   const Point& to) {
    ProfileScope scope("WalkCollisions::position_dst()");
    const int diagonal2 =
        image_size.width * image_size.width + image_size.height * image_size.height;
    // Half the diagonal, as a quarter under the root: an image of 30 by 40 gives 2500, then 625,
    // then a radius of 25.
    const float radius = std::sqrt(static_cast<float>(diagonal2) * 0.25f);
    create_obstacles(radius);
    PathSegment piece = straight_piece(from, to);
    return move(piece, radius);
}

Point WalkCollisions::move(Path& path, float radius, int depth) {
    ProfileScope scope("WalkCollisions::move()");
    if (past_depth_limit(depth))
        return path.start();
    check_depth(depth);
    if (path.is_degenerate())
        return path.finish();
    const Collision c = find_first_collision(path, radius);
    if (!c.found)
        return path.finish();
    const SlidePath s = c.obstacle->slide_path(c.point, path.finish(), radius);
    if (s.path->is_degenerate())
        return c.point;
    const SlideResult m = move_along_obstacle(*c.obstacle, *s.path, path.finish(), radius);
    if (m.stopped)
        return m.point;
    // With stop_at_end the slide's finish is the final position. Otherwise the obstacle is merely
    // left there, and the straight walk to the target resumes.
    if (s.stop_at_end && distance2(m.point, s.path->finish()) < math::sqr(0.0001f))
        return m.point;
    PathSegment on = straight_piece(m.point, path.finish());
    return move(on, radius, depth + 1);
}

// Follows one obstacle until the slide ends or another obstacle cuts in, then changes over to that
// one with the same target. A stopped result tells move not to walk on from the point.
SlideResult WalkCollisions::move_along_obstacle(const Obstacle& obstacle, Path& path,
                                                const Point& target, float radius, int depth) {
    ProfileScope scope("WalkCollisions::move_along_obstacle()");
    if (past_depth_limit(depth))
        return {true, path.start()};
    check_depth(depth);
    const Collision c = find_first_collision(path, radius);
    if (!c.found)
        return {false, path.finish()};
    const SlidePath s = c.obstacle->slide_path(c.point, target, radius);
    // A new slide that runs straight back into the obstacle slid along so far: a corner.
    if (s.path->is_degenerate() || !obstacle.allows_slide(*s.path, radius))
        return {true, c.point};
    SlideResult result = move_along_obstacle(*c.obstacle, *s.path, target, radius, depth + 1);
    // move compares only with the finish of its own first slide, so a stop at the end of a later
    // one has to be marked here.
    if (s.stop_at_end && distance2(result.point, s.path->finish()) < math::sqr(0.0001f))
        result.stopped = true;
    return result;
}

} // namespace zorva::walk

/*
 * Keeps an index of object boxes per window and plane and answers which material objects lie under
 * a draw point. update walks the object list and has file_ insert, move or drop each box; find
 * turns the point into plane coordinates, asks the plane slots for the boxes meeting it and lets a
 * Searcher test shapes and order the hits. Answers are cached by point until the caches are
 * cleared, and an object that moves between updates is still looked up by its old box. Placements
 * hold handles into the slots, so the two must change together.
 */
#include "logic/objects/placement/ObjsMap.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/Plane.h"
#include "logic/game/game/Game.h"
#include "logic/game/rect_index_containing.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Shape.h"
#include "lumo/config/ConfigValue.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_version = 0;

lumo::ConfigValueReadOnly<float> g_objs_box_search_size("game/@objs_box_search_size", 5.0f);

using Box = math::Box2<float>;
using Point = math::Point2<float>;

// The side-s square around a point, built from its corner as the search square always is.
Box square_around(const Point& point, float s) {
    // For the point (10, 20) and a side of 5 this gives left 7.5, top 17.5, right 12.5 and bottom
    // 22.5.
    float left = point.x - s / 2;
    float top = point.y - s / 2;
    return {left, top, left + s, top + s};
}

// The point as the least box it is inside of: a box meets it exactly when the box holds the
// point, left and top edges included, right and bottom left out, as boxes hold points.
Box point_box(const Point& point) {
    const float inf = std::numeric_limits<float>::infinity();
    // A box of zero width would fail the strict comparisons of intersecting at a left edge. One
    // float step of width mends that: with a box from 3 to 5, x = 3 meets it and x = 5 does not.
    return {point.x, point.y, std::nextafter(point.x, inf), std::nextafter(point.y, inf)};
}

bool intersecting(const Box& a, const Box& b) {
    // The comparisons are strict, so boxes that only share an edge do not meet: 0 to 5 and 5 to 8
    // fail on 5 < 5.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool same_box(const Box& a, const Box& b) {
    // Exact comparison is enough, because an object that did not move yields the same floats
    // again, and even the smallest move has to re-file it.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// One search in one plane: the best pixel hit and the near candidates, by the order rules of
// the answer.
class ObjsMap::Searcher {
public:
    Searcher(Game& game, const Point& pos_draw, bool exact_obj)
        : m_game(game), m_pos_draw(pos_draw),
          m_box_for_intersection(square_around(pos_draw, g_objs_box_search_size.value())),
          m_exact_obj(exact_obj) {}

    // Tests one entry the slot returned. A pixel hit competes for the exact place and never
    // becomes a candidate; a miss may still become one by the rule of its taking region.
    void visit(const std::weak_ptr<MaterialObj>& entry) {
        std::shared_ptr<MaterialObj> obj = entry.lock();
        if (!obj)
            return;
        // A taken object stays listed until the next sweep; it must not be taken twice.
        if (m_game.marked_for_removal(obj.get()))
            return;
        const std::shared_ptr<Shape>& shape = obj->shape();
        if (!shape) {
            ZORVA_EXPECT_MSG(false, "obj_shape");
            return;
        }
        std::shared_ptr<PresentationData> presentation_data = obj->presentation_data_curr();
        if (!presentation_data) {
            ZORVA_EXPECT_MSG(false, "presentation_data");
            return;
        }
        const Position& position = obj->position();
        if (!position.m_placed)
            return;
        if (shape->hit(m_pos_draw)) {
            std::shared_ptr<MaterialObj> best = m_exact.lock();
            // Only a strictly higher level replaces the hit, so among equal levels the first one
            // visited stays. A pixel hit that loses here is left out of the answer altogether.
            if (!best || position.m_level > best->position().m_level) {
                m_exact = obj;
                m_exact_level = position.m_level;
            }
            return;
        }
        const Box& square = m_box_for_intersection;
        switch (presentation_data->taking_region_type) {
        case TakingRegionType::take_by_image:
            // The square's four corners are sampled on the shape, so a point beside the picture
            // can still find it: with a side of 5 the samples lie 2.5 away in x and in y. The
            // exact search skips this, as it reports pixel hits alone.
            if (!m_exact_obj && (shape->hit({square.left, square.top}) ||
                                 shape->hit({square.right, square.bottom}) ||
                                 shape->hit({square.left, square.bottom}) ||
                                 shape->hit({square.right, square.top})))
                add_candidate_(obj);
            break;
        case TakingRegionType::take_by_image_box:
            // The slot matched the box filed at the last update, in plane coordinates; this
            // compares the shape's visible box with the square in draw coordinates.
            if (intersecting(shape->visible_box(), square))
                add_candidate_(obj);
            break;
        case TakingRegionType::take_by_box:
            // This test does not guard the add below. The object was filed under its taking box,
            // which can reach beyond the picture, so the slot's match already decides.
            if (!intersecting(shape->visible_box(), square))
                ZORVA_EXPECT_MSG(
                    false, "intersecting(obj->shape()->visible_box(), m_box_for_intersection)");
            add_candidate_(obj);
            break;
        }
    }

    bool has_exact_hit() const { return !m_exact.expired(); }

    // Appends this plane's answer.
    void append_results(SearchResult& result) const {
        bool exact = has_exact_hit();
        if (m_exact_obj) {
            if (exact)
                result.push_back(m_exact);
            return;
        }
        std::vector<Candidate> taken;
        taken.reserve(m_candidates.size() + 1);
        if (exact)
            taken.push_back({m_exact, m_exact_level});
        // An exact hit hides the candidates below its level. With the hit at level 5 and
        // candidates A at 3, B at 5 and C at 7, A is dropped, the sort gives hit, B, C, and the
        // answer reads C, B, hit.
        for (const Candidate& candidate : m_candidates)
            if (!exact || candidate.level >= m_exact_level)
                taken.push_back(candidate);
        // Ascending and stable, then read from the end: the highest level first and, within a
        // level, the last taken first, so the exact hit comes after its level's candidates.
        std::stable_sort(taken.begin(), taken.end(),
                         [](const Candidate& a, const Candidate& b) { return a.level < b.level; });
        for (auto it = taken.rbegin(); it != taken.rend(); ++it)
            result.push_back(it->obj);
    }

private:
    struct Candidate {
        std::weak_ptr<MaterialObj> obj;
        std::int32_t level = 0; // at the visit
    };

    void add_candidate_(const std::shared_ptr<MaterialObj>& obj) {
        m_candidates.push_back({obj, obj->position().m_level});
    }

    Game& m_game;
    Point m_pos_draw;
    Box m_box_for_intersection; // the search square in draw coordinates
    bool m_exact_obj;
    std::weak_ptr<MaterialObj> m_exact; // the best pixel hit
    std::int32_t m_exact_level = 0;
    std::vector<Candidate> m_candidates; // in visit order
};

ObjsMap::ObjsMap(Game& game) : m_game(game) {
    m_windows.reserve(3);
}

ObjsMap::~ObjsMap() = default;

void ObjsMap::update(const std::vector<std::shared_ptr<Obj>>& objs) {
    ProfileScope scope("ObjsMap::update()");
    {
        ProfileScope clear_scope("clear cache");
        // The kept answers rest on the boxes that are about to be re-filed, so they go first.
        clear_caches_();
    }
    m_placement_erased = false;
    m_next_order.clear();
    for (const std::shared_ptr<Obj>& obj : objs) {
        auto* material = dynamic_cast<MaterialObj*>(obj.get());
        if (!material)
            continue;
        const std::size_t i = m_next_order.size();
        // The index counts material objects only, which lines it up with m_order. The stored
        // pointer is used only if the same address stood at this place last time, and not after an
        // erase in this update; otherwise file_ looks in the hash. Pointers to elements of an
        // unordered_map survive insertions and rehashing, so they can be kept between updates.
        Placement* hint = !m_placement_erased && i < m_order.size() && m_order[i].first == material
                              ? m_order[i].second
                              : nullptr;
        m_next_order.emplace_back(material, file_(*material, obj, hint));
    }
    // Swapping instead of assigning keeps the memory of both lists for the next update.
    m_order.swap(m_next_order);
    if (m_placement_erased)
        m_order.clear();
}

// Has three outcomes, tried in turn: an unchanged placement is left alone, one that can no longer
// be filed is dropped, and anything else is moved or inserted.
ObjsMap::Placement* ObjsMap::file_(MaterialObj& obj, const std::shared_ptr<Obj>& owner,
                                   Placement* hint) {
    std::shared_ptr<PresentationData> presentation_data = obj.presentation_data_curr();
    if (!presentation_data)
        ZORVA_EXPECT_MSG(false, "presentation_data");
    const Position& position = obj.position();
    std::int32_t w = position.m_window;
    std::int32_t p = position.m_plane;
    // A damaged marking may name any window or plane: file only what the game has, so a huge
    // index cannot grow the slots without bound.
    bool indexable = w >= 0 && p >= 0 && static_cast<std::size_t>(w) < m_game.windows().size() &&
                     static_cast<std::size_t>(p) < m_game.planes().size() &&
                     m_game.planes()[static_cast<std::size_t>(p)];

    Box box;
    if (presentation_data && indexable)
        box = taking_region_box(obj, *presentation_data);

    Placement* placement = hint;
    if (!placement) {
        auto placed = m_placements.find(&obj);
        if (placed != m_placements.end())
            placement = &placed->second;
    }
    // Placements are keyed by address, and a new object may get the address of a destroyed one.
    // The expired reference tells them apart, so the new object is filed with its own reference
    // even when window, plane and box agree.
    if (placement && !placement->obj.expired() && placement->window == w && placement->plane == p &&
        same_box(placement->box, box))
        return placement;
    // The size tests are written as negated comparisons so that a NaN width or height is turned
    // away along with zero and negative ones.
    if (!indexable || !(box.right - box.left > 0) || !(box.bottom - box.top > 0)) {
        if (placement) {
            // The slot entry goes first, because the handle, window and plane that lead to it live
            // in the placement erased next.
            slot_(placement->window, placement->plane).erase(placement->handle);
            m_placements.erase(&obj);
            m_placement_erased = true;
        }
        return nullptr;
    }
    if (m_windows.size() <= static_cast<std::size_t>(w))
        m_windows.resize(static_cast<std::size_t>(w) + 1);
    std::vector<std::shared_ptr<RangersMap>>& slots = m_windows[static_cast<std::size_t>(w)];
    // Slots up to p are made along the way: plane 2 in a window without slots creates three. Each
    // map sits behind a shared pointer, so it stays where it is when the vectors grow.
    while (slots.size() <= static_cast<std::size_t>(p))
        slots.push_back(std::make_shared<RangersMap>(1.0f));
    RangersMap& slot = *slots[static_cast<std::size_t>(p)];
    // The aliasing constructor shares ownership with the owner but points to the material part, so
    // the weak reference expires together with the object.
    std::weak_ptr<MaterialObj> reference = std::shared_ptr<MaterialObj>(owner, &obj);
    if (placement) {
        // A moved object keeps its record's place and its entry's memory.
        placement->handle = slot_(placement->window, placement->plane)
                                .reinsert(placement->handle, slot, box, reference);
        placement->window = w;
        placement->plane = p;
        placement->box = box;
        placement->obj = std::move(reference);
        return placement;
    }
    RangersMap::Handle handle = slot.insert(box, reference);
    return &m_placements.emplace(&obj, Placement{handle, w, p, box, std::move(reference)})
                .first->second;
}

// Does no range check: window and plane must come from an existing placement, whose slot was
// created when it was filed.
ObjsMap::RangersMap& ObjsMap::slot_(std::int32_t window, std::int32_t plane) {
    return *m_windows[static_cast<std::size_t>(window)][static_cast<std::size_t>(plane)];
}

bool ObjsMap::search_allowed_(Game& game, const Point& pos_draw) {
    auto cached = m_caches.search_allowed.find(pos_draw);
    if (cached != m_caches.search_allowed.end())
        return cached->second;
    // The payload starts at true, so the search is allowed unless handling the action sets the
    // value to false.
    auto payload = std::make_shared<GameActionData_Value<std::pair<Point, bool>>>(
        std::make_pair(pos_draw, true));
    game.do_action(std::make_shared<GameAction>(k_point_search_allowed, payload));
    m_caches.search_allowed.emplace(pos_draw, payload->value.second);
    return payload->value.second;
}

ObjsMap::SearchResult ObjsMap::find(Game& game, const Point& pos_draw, bool exact_obj) {
    ProfileScope scope("ObjsMap::find(Game&, pos_draw, exact_obj)");
    SearchResult result;
    if (!search_allowed_(game, pos_draw))
        return result;
    int window = rect_index_containing(game.windows(), pos_draw);
    // m_windows grows only when something is filed, so it can be shorter than the game's window
    // list; such a window has nothing to find.
    if (window < 0 || static_cast<std::size_t>(window) >= m_windows.size())
        return result;
    const Game::WindowRect& rect = game.windows()[static_cast<std::size_t>(window)];
    // Draw coordinates become relative to the window's corner before the plane converts them: with
    // the window at x = 100, a point at 130 becomes 30.
    Point window_point{pos_draw.x - rect.x, pos_draw.y - rect.y};
    float s = g_objs_box_search_size.value();
    const auto& slots = m_windows[static_cast<std::size_t>(window)];
    for (std::size_t i = 0; i < slots.size(); ++i) {
        std::shared_ptr<Plane> plane = game.plane_by_index(static_cast<std::int32_t>(i));
        if (!plane)
            continue;
        math::Vector2<float> in_plane = plane->to_plane({window_point.x, window_point.y});
        // A pixel hit needs only the boxes that hold the point, while the near search also needs
        // those around it.
        Box query = exact_obj ? point_box({in_plane.x, in_plane.y})
                              : square_around({in_plane.x, in_plane.y}, s);
        // Each plane gets a fresh searcher, so levels are compared within one plane only and the
        // planes' answers follow each other by index.
        Searcher searcher(game, pos_draw, exact_obj);
        slots[i]->visit_intersecting(
            query, [&searcher](const RangersMap::Entry& entry) { searcher.visit(entry.value); });
        searcher.append_results(result);
        // A pixel hit ends the search, leaving the planes of higher index out. Near candidates
        // alone do not stop it.
        if (searcher.has_exact_hit())
            break;
    }
    return result;
}

ObjsMap::SearchResult ObjsMap::find(Game& game, const Point& pos_draw) {
    ProfileScope scope("ObjsMap::find(game, pos_draw)");
    auto cached = m_caches.search_results.find(pos_draw);
    if (cached == m_caches.search_results.end())
        cached = m_caches.search_results.emplace(pos_draw, find(game, pos_draw, false)).first;
    // The filter works on a copy and leaves the cached answer whole. References to destroyed
    // objects pass through it, so callers still have to check each lock.
    SearchResult result = cached->second;
    // An object taken since the answer was kept is not offered again this step.
    std::erase_if(result, [&game](const std::weak_ptr<MaterialObj>& entry) {
        std::shared_ptr<MaterialObj> obj = entry.lock();
        return obj && game.marked_for_removal(obj.get());
    });
    return result;
}

std::weak_ptr<MaterialObj> ObjsMap::find_obj(Game& game, const Point& pos_draw) {
    ProfileScope scope("ObjsMap::find_obj(game, pos_draw)");
    auto cached = m_caches.topmost.find(pos_draw);
    if (cached == m_caches.topmost.end()) {
        // A miss is cached too, as an empty reference, so the same point is not searched again
        // before the caches are cleared.
        SearchResult result = find(game, pos_draw, true);
        cached = m_caches.topmost
                     .emplace(pos_draw, result.empty() ? std::weak_ptr<MaterialObj>() : result[0])
                     .first;
    }
    std::shared_ptr<MaterialObj> obj = cached->second.lock();
    // A taken object gives an empty answer; the one beneath it is not looked up while this answer
    // is cached.
    if (obj && game.marked_for_removal(obj.get()))
        return {};
    return cached->second;
}

math::Box2<float> ObjsMap::obj_box(const MaterialObj& obj) const {
    auto placed = m_placements.find(&obj);
    if (placed == m_placements.end())
        return {};
    return placed->second.box;
}

void ObjsMap::clear() {
    m_windows.clear();
    m_placements.clear();
    // These entries point into m_placements, so they cannot outlive it.
    m_order.clear();
    clear_caches_();
}

void ObjsMap::clear_caches_() {
    m_caches.search_results.clear();
    m_caches.topmost.clear();
    m_caches.search_allowed.clear();
}

void ObjsMap::write(io::OStream& stream) const {
    stream << k_version;
}

void ObjsMap::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    // The index is rebuilt by the next update; until then searches come back empty.
    clear();
}

math::Box2<float> taking_region_box(const MaterialObj& obj, const PresentationData& data) {
    switch (data.taking_region_type) {
    case TakingRegionType::take_by_image:
    case TakingRegionType::take_by_image_box:
        return obj.map_box();
    case TakingRegionType::take_by_box: {
        Box image = obj.map_box();
        const math::Box2<int>& taking = data.taking_box;
        float width = static_cast<float>(taking.right - taking.left);
        float height = static_cast<float>(taking.bottom - taking.top);
        // The taking box's left and top shift its centre from the picture's centre. For a picture
        // from 100 to 140 and a taking box from 10 to 30, the centre is 120 and the width 20, so
        // the result runs from 120 to 140, centred on 130.
        float left = (image.left + image.right) / 2 + static_cast<float>(taking.left) - width / 2;
        float top = (image.top + image.bottom) / 2 + static_cast<float>(taking.top) - height / 2;
        return {left, top, left + width, top + height};
    }
    }
    return {};
}

bool is_topmost_under_cursor(Game& game, const MaterialObj& obj) {
    // An empty answer locks to null, which never equals the object's address.
    return game.objs_map().find_obj(game, game.cursor_position()).lock().get() == &obj;
}

} // namespace zorva::game::logic

// Which material objects of a level lie under a point, topmost first. The game brings the index
// up to date once per step; clicks, cursor checks, play modes, the editor and renderers ask it,
// and the answers for a point are kept until the next update. One per level game, kept in the
// game's private part.
#pragma once

#include "lib/containers/HashRangersMap.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

class Game;
class MaterialObj;
class Obj;
struct PresentationData;

class ObjsMap {
public:
    using SearchResult = std::vector<std::weak_ptr<MaterialObj>>;
    using RangersMap = lib::HashRangersMap<float, std::weak_ptr<MaterialObj>>;
    class Searcher;

    // The game whose windows and planes the boxes are converted by; it owns the map.
    explicit ObjsMap(Game& game);
    ~ObjsMap();
    ObjsMap(const ObjsMap&) = delete;
    ObjsMap& operator=(const ObjsMap&) = delete;

    // Once per step, after the objects' own updates: re-files only the objects whose window,
    // plane or box changed, and forgets the answers of the last step.
    void update(const std::vector<std::shared_ptr<Obj>>& objs);

    // The search itself, uncached: with exact_obj only the pixel hit of the highest level.
    SearchResult find(Game& game, const math::Point2<float>& pos_draw, bool exact_obj);
    // Everything under the search square around the point, topmost first; kept for the step.
    SearchResult find(Game& game, const math::Point2<float>& pos_draw);
    // The topmost object whose pixel is under the point, or empty; kept for the step.
    std::weak_ptr<MaterialObj> find_obj(Game& game, const math::Point2<float>& pos_draw);

    // The box, in plane coordinates, the object is filed under; zeros when it is not filed.
    math::Box2<float> obj_box(const MaterialObj& obj) const;
    void clear();

    // Nothing of the index is saved: one version byte, and reading clears the map.
    void write(io::OStream& stream) const;
    void read(io::IStream& stream);

private:
    struct PointLess {
        bool operator()(const math::Point2<float>& a, const math::Point2<float>& b) const {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        }
    };
    template <class T>
    using PointMap = std::map<math::Point2<float>, T, PointLess>;

    // The entry's box and reference are kept here too, so that an object that stays where it
    // was is checked without visiting its entry.
    struct Placement {
        RangersMap::Handle handle;
        std::int32_t window = 0;
        std::int32_t plane = 0;
        math::Box2<float> box;          // the entry's
        std::weak_ptr<MaterialObj> obj; // the entry's reference
    };
    // The answers of this step, by exact draw position.
    struct Caches {
        PointMap<SearchResult> search_results;
        PointMap<std::weak_ptr<MaterialObj>> topmost;
        PointMap<bool> search_allowed;
    };

    void clear_caches_();
    // k_point_search_allowed, asked once per point and step.
    bool search_allowed_(Game& game, const math::Point2<float>& pos_draw);
    // The owner is the game's shared pointer of the object; the hint, when not null, is the
    // object's placement. Answers the placement after filing, null when it is not filed.
    Placement* file_(MaterialObj& obj, const std::shared_ptr<Obj>& owner, Placement* hint);
    // The plane slot of a placement.
    RangersMap& slot_(std::int32_t window, std::int32_t plane);

    Game& m_game; // the owner
    Caches m_caches;
    std::vector<std::vector<std::shared_ptr<RangersMap>>> m_windows; // [window][plane]
    std::unordered_map<const MaterialObj*, Placement> m_placements;  // by object identity
    // The objects' placements in list order at the last update, so that an update over the same
    // list finds each without the hash. Emptied when an update erased a placement, as an entry
    // could then point to it.
    std::vector<std::pair<const MaterialObj*, Placement*>> m_order;
    std::vector<std::pair<const MaterialObj*, Placement*>> m_next_order; // being built
    bool m_placement_erased = false;                                     // by this update
};

// The box, in plane coordinates, the object is filed under by its presentation's taking region:
// its picture's box, or the taking box placed by the picture's centre; empty for another type.
math::Box2<float> taking_region_box(const MaterialObj& obj, const PresentationData& data);
// Whether the object is the topmost one whose pixel is under the game's cursor.
bool is_topmost_under_cursor(Game& game, const MaterialObj& obj);

} // namespace zorva::game::logic

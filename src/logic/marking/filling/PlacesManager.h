// The by-title filling's working copy of a level's marking places, with a used flag (set when
// an applied task element takes the place) and a free flag per place; the record of the places
// one task element would use; and the builders that list an element's possible selections over
// the free places and draw one and apply it. The filling applies selections as it fills; the
// availability check only lists them to find conflicts.
#pragma once

#include "lib/containers/IndexedFlags.h"
#include "logic/marking/filling/filling_helpers.h"
#include "logic/marking/task_element_infos.h"
#include "logic/objects/placement/Place.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zorva::game::logic {

class ObjsDataManager;
struct TaskElementBase;

// The filters of place_indexes and places.
inline constexpr int k_flag_set = 1;
inline constexpr int k_flag_clear = 2;
inline constexpr int k_flag_any = 3;

class PlacesManager {
public:
    // Every place unused and free.
    explicit PlacesManager(const std::vector<Place>& places);

    std::size_t size() const { return m_places.size(); }
    // An index outside the places is reported and gives an empty place.
    const Place& place(std::size_t index) const;
    Place& place(std::size_t index);
    bool used(std::size_t index) const { return m_used.get(index); }
    void set_used(std::size_t index) { m_used.set(index, true); }

    // The ascending indexes whose used and free flags match the filters.
    std::vector<std::size_t> place_indexes(int used_filter, int free_filter) const;
    // Copies of those places, in that order.
    std::vector<Place> places(int used_filter, int free_filter) const;

    // The object's presentations the manager knows, gathered at the first question: a filling
    // tests the same objects against every element.
    const KnownPresentations& known_presentations(const ObjsDataManager& manager,
                                                  const ObjData& obj) const;
    // The object the place names, or null for none or an unknown name; looked up again only
    // when the place's name has changed, since every element asks about every place.
    std::shared_ptr<ObjData> placed_obj(const ObjsDataManager& manager, std::size_t index) const;

private:
    friend struct PlacesManagerTestAccess;

    std::vector<Place> m_places; // a place index is a position here
    lib::IndexedFlags m_used;    // an applied selection uses the place
    lib::IndexedFlags m_free;    // set for every place; nothing clears it yet
    Place m_none;                // answered for an index outside the places
    mutable std::unordered_map<const ObjData*, KnownPresentations> m_known; // by object
    // By place index: the name last looked up and its object.
    mutable std::vector<std::pair<BasicStrDup, std::shared_ptr<ObjData>>> m_placed_objs;
};

// One way of giving one task element its objects, as place indexes in the order added.
struct PlacesSelection {
    std::vector<std::size_t> used_places;      // whose objects the element uses
    std::vector<std::size_t> exclusive_places; // consumed or moved: one claimant per wave
    std::vector<std::size_t> hidden_places;    // hidden until the element makes them appear

    bool success() const {
        return !used_places.empty() || !exclusive_places.empty() || !hidden_places.empty();
    }
};

// The element's variants over the free places. The pool, when given, loses the objects the
// element claims, so that no empty place gets a second object answering it.
std::vector<PlacesSelection> task_element_selections(const ObjsDataManager& manager,
                                                     const PlacesManager& places_manager,
                                                     const TaskElementBase& element,
                                                     ObjsList* pool);
// The variants of an element that takes objects, through its info.
std::vector<PlacesSelection> take_objs_selections(const ObjsDataManager& manager,
                                                  const PlacesManager& places_manager,
                                                  const TaskElementTakeObjs& info, ObjsList* pool);
// Draws one variant (rand() modulo their number, even for one) and applies it: its places are
// used, its hidden places' first positions hidden, and a by-image element takes the picture's
// angle and reflections from its places. False when the element has no usable variant.
bool apply_random_selection(const ObjsDataManager& manager, PlacesManager& places_manager,
                            TaskElementBase& element, ObjsList* pool);

} // namespace zorva::game::logic

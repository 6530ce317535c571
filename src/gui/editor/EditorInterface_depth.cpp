// The depth order of the edited plane: the selected place or one state of a dynamic object goes
// one step up or down past the nearest thing on screen it overlaps, or onto the top-most level
// and back. What overlaps is decided by the screen boxes of the renderers.
#include "gui/editor/EditorInterface.h"

#include "gui/drawers/objects/ObjInterfaceByPlace.h"
#include "gui/editor/EditorInterface_Impl_.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/placement/Place.h"

#include <algorithm>

namespace zorva::game::gui {

namespace {

constexpr std::int32_t k_top_most_level = 547500000;
constexpr std::int32_t k_highest_free_level = 499999999; // above it levels are fixed
// The two sentinels mean that nothing was found. The search in step_ compares strictly against
// them, so a level equal to or beyond a sentinel is not picked as a neighbour.
constexpr std::int32_t k_no_level_above = 2000000000;
constexpr std::int32_t k_no_level_below = -2000000000;

using Box = math::Box2<float>;

// Boxes that only touch do not overlap.
bool boxes_overlap(const Box& a, const Box& b) {
    // All four comparisons are strict: a box whose right is 10 and one whose left is 10 fail at 10
    // > 10 and count as apart.
    return b.right > a.left && b.left < a.right && b.bottom > a.top && b.top < a.bottom;
}

// A null view gives a default box, so callers can pass the result of place_view or obj_view on
// without testing it.
Box view_box(const ObjDrawer* view) {
    return view ? view->box() : Box();
}

} // namespace

// The pointer is borrowed. The local shared_ptr ends with the call, so the result must be used
// while something else still holds the renderer, and must not be stored.
const ObjDrawer* EditorInterface::place_view(const logic::Place& place) const {
    const std::shared_ptr<PlaceRenderer> renderer = place_renderer(place);
    return renderer ? &renderer->drawer() : nullptr;
}

const ObjDrawer* EditorInterface::obj_view(const logic::Obj* obj) const {
    // A renderer of another class fails the cast and ends up as null, just like an object without
    // a renderer.
    const auto renderer = std::dynamic_pointer_cast<ObjRenderer>(m_desktop->renderer_or_empty(obj));
    return renderer ? &renderer->presentation_view() : nullptr;
}

math::Box2<float> EditorInterface::place_box(const logic::Place& place) const {
    const logic::LevelMarkingData& marking = m_desktop->game().level_marking_data();
    if (!marking.is_place_of_dyn_obj(place.m_id))
        return view_box(place_view(place));
    // A bound place stands where its dynamic object shows it, while the object shows it.
    const logic::LevelMarkingData::DynObjOfPlace bound = marking.dyn_obj_of_place(place.m_id);
    const std::shared_ptr<logic::DynamicObj> obj = m_desktop->game().dyn_obj(bound.id);
    // A place bound to state 2 has no box while its object is in state 0; otherwise it would be
    // tested against the picture of another state.
    if (!obj || obj->dyn_state_index() != bound.state_index)
        return Box();
    return view_box(obj_view(obj.get()));
}

// Visits the states on m_plane_index of the objects that take accepts. The positions passed to
// visit belong to a local copy of the states, so a visitor may change them but must not keep the
// reference after it returns.
void EditorInterface::for_each_dyn_obj_position_(
    const std::function<bool(logic::DynamicObj&)>& take,
    const std::function<void(logic::Position&)>& visit) {
    logic::Game& game = m_desktop->game();
    // The count is not asked for: the first index that yields no object ends the walk.
    for (unsigned i = 0;; ++i) {
        const std::shared_ptr<logic::DynamicObj> obj = game.dyn_obj(i);
        if (!obj)
            break;
        if (!take(*obj))
            continue;
        std::vector<logic::DynObjState> states = obj->states();
        const std::vector<logic::DynObjState> before = states;
        for (logic::DynObjState& state : states)
            if (state.position.m_plane == static_cast<std::int32_t>(m_plane_index))
                visit(state.position);
        // The copy goes back only when a visitor changed it, so a walk that merely reads, such as
        // the one in max_plane_level, sets no states.
        if (states != before)
            obj->set_states(states);
    }
}

// An object is tested once, by the box it shows now, and then all its states on the edited plane
// are visited, including those not shown. The position being moved may be visited too, so visitors
// have to cope with it.
void EditorInterface::for_each_overlapping_position(
    const math::Box2<float>& box, const std::function<void(logic::Position&)>& visit) {
    for_each_dyn_obj_position_(
        [&](logic::DynamicObj& obj) { return boxes_overlap(box, view_box(obj_view(&obj))); },
        visit);
    const logic::LevelMarkingData& marking = m_desktop->game().level_marking_data();
    for (logic::Place& place : m_places.places()) {
        // Places without an object have nothing to overlap, and bound places are left out because
        // the walk over dynamic objects above already covers the objects that show them.
        if (place.m_obj_creation_data.obj_name.empty() || marking.is_place_of_dyn_obj(place.m_id) ||
            !boxes_overlap(box, place_box(place)))
            continue;
        for (logic::Position& position : place.m_obj_creation_data.positions)
            if (position.m_plane == static_cast<std::int32_t>(m_plane_index))
                visit(position);
    }
}

void EditorInterface::for_each_plane_position(std::uint32_t plane,
                                              const std::function<void(logic::Position&)>& visit) {
    // for_each_dyn_obj_position_ filters by m_plane_index, so the index is switched to the wanted
    // plane for that call and put back before the places are walked. Visitors called in between
    // see the switched value. Unlike the overlap walk, this one also takes empty and bound places.
    const std::uint32_t edited = m_plane_index;
    m_plane_index = plane;
    for_each_dyn_obj_position_([](logic::DynamicObj&) { return true; }, visit);
    m_plane_index = edited;
    for (logic::Place& place : m_places.places())
        for (logic::Position& position : place.m_obj_creation_data.positions)
            if (position.m_plane == static_cast<std::int32_t>(plane))
                visit(position);
}

std::int32_t EditorInterface::max_plane_level() {
    // The search starts from 0, so a plane that is empty or holds only negative levels gives 0.
    std::int32_t level = 0;
    for_each_plane_position(m_plane_index, [&level](logic::Position& position) {
        level = std::max(level, position.level());
    });
    return level;
}

// With overlapping levels 3, 5 and 9, stepping 3 up finds 5, raises everything from 6 on (9
// becomes 10) and takes 6. Stepping 9 down also finds 5, raises everything from 5 on (5 becomes 6)
// and takes 5. With no neighbour on that side nothing changes and no action is sent.
void EditorInterface::step_(logic::Position& position, const math::Box2<float>& box, bool up) {
    const std::int32_t level = position.level();
    if (level > k_highest_free_level)
        return;
    // The nearest level beyond the position's among what overlaps it, above or below.
    const std::int32_t none = up ? k_no_level_above : k_no_level_below;
    std::int32_t next = none;
    for_each_overlapping_position(box, [&](logic::Position& other) {
        const std::int32_t v = other.level();
        // Equal levels fail both tests, which keeps the position itself, and others sharing its
        // level, from being taken as the neighbour.
        if (up ? level < v && v < next : next < v && v < level)
            next = v;
    });
    if (next == none)
        return;
    // Room is made over that level (up) or from it (down), fixed levels raised as well.
    const std::int32_t lowest_raised = up ? next + 1 : next;
    for_each_plane_position(m_plane_index, [lowest_raised](logic::Position& other) {
        if (other.level() >= lowest_raised)
            other.m_level = other.level() + 1;
    });
    // Assigned after the raising, which may have visited this same position: set earlier, a step
    // down to 5 would be pushed up to 6 again.
    position.m_level = up ? next + 1 : next;
    m_desktop->send_game_action(logic::k_marking_changed);
}

void EditorInterface::on_top_most_changed() {
    if (m_selected_place == m_places.places().end())
        return;
    logic::Position& position =
        const_cast<logic::Position&>(m_selected_place->position_in_use(m_desktop->game()));
    const std::int32_t top_most = position.level() == k_top_most_level ? 1 : 0;
    // When the level already agrees with the dialog, it returns before the snapshot, so nothing is
    // recorded or announced.
    if (top_most == m_dialog.m_on_top)
        return;
    snapshot_();
    if (m_dialog.m_on_top == 0)
        position.m_level = max_plane_level() + 1;
    else if (m_dialog.m_on_top == 1)
        position.m_level = k_top_most_level;
    m_desktop->send_game_action(logic::k_marking_changed);
}

void EditorInterface::step_place_(bool up) {
    if (m_selected_place == m_places.places().end() ||
        m_selected_place->m_obj_creation_data.obj_name.empty())
        return;
    // The snapshot has to come before step_, which changes levels across the whole plane and not
    // just this place's.
    snapshot_();
    logic::Position& position =
        const_cast<logic::Position&>(m_selected_place->position_in_use(m_desktop->game()));
    const Box box = place_box(*m_selected_place);
    step_(position, box, up);
}

void EditorInterface::step_dyn_obj_(bool up) {
    const std::string& id = m_dialog.m_dyn_obj_name;
    if (id.empty())
        return;
    snapshot_();
    const std::shared_ptr<logic::DynamicObj> obj = m_desktop->game().dyn_obj(id);
    // The dialog writes the state index from the designer's input: one beyond the states
    // chooses none.
    const auto index =
        static_cast<std::size_t>(static_cast<std::uint32_t>(m_dialog.m_dyn_obj_state));
    // A state of -1 became 4294967295 through the unsigned cast, so this one comparison rejects
    // negative indices as well as those past the end.
    if (!obj || index >= obj->states().size())
        return;
    const Box box = view_box(obj_view(obj.get()));
    // A state that names an existing place is moved through that place's position, and the state's
    // own position is left to the raising in step_.
    const PlaceIt place = find_place(obj->states()[index].place_id);
    if (place != m_places.places().end()) {
        logic::Position& position =
            const_cast<logic::Position&>(place->position_in_use(m_desktop->game()));
        step_(position, box, up);
        return;
    }
    // The state's own position, changed in a copy of the states that the object takes back.
    std::vector<logic::DynObjState> states = obj->states();
    logic::Position position = states[index].position;
    step_(position, box, up);
    // The states are read again because step_ may have raised other states of this same object
    // through set_states. Writing back the earlier copy would undo that, so just the stepped level
    // is carried over.
    states = obj->states();
    states[index].position.m_level = position.m_level;
    obj->set_states(states);
}

void EditorInterface::step_place_up() {
    step_place_(true);
}

void EditorInterface::step_place_down() {
    step_place_(false);
}

void EditorInterface::step_dyn_obj_up() {
    step_dyn_obj_(true);
}

void EditorInterface::step_dyn_obj_down() {
    step_dyn_obj_(false);
}

} // namespace zorva::game::gui

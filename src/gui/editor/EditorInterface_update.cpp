// The editor's per-frame step (the reload after the level was set up again, the drags, the sync
// of the dynamic objects' states with the places) and the left press on the level.
#include "gui/editor/EditorInterface.h"

#include "gui/app/position_transforms.h"
#include "gui/drawers/objects/ObjInterfaceByPlace.h"
#include "gui/editor/EditorInterface_Impl_.h"
#include "gui/editor/MoveablePoint.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/Plane.h"
#include "logic/game/game/Game.h"
#include "logic/game/rect_index_containing.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/placement/Place.h"
#include "logic/objects/records/DynObjInfo.h"
#include "lumo/config/ConfigValue.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace zorva::game::gui {

namespace {

// The radius in which a place counts as under the mouse. place_near_mouse takes it as it stands
// for the place already selected and raises it to at least 6 for the others; on_select_press
// raises it the same way.
lumo::ConfigValueReadOnly<float> g_editor_place_radius("editor/@place_radius", 3.0f);

constexpr std::int32_t k_editor_mode_on = 1;

// Left squared, so callers compare it with a squared radius and need no root: below 25 means
// nearer than 5 units.
float squared_distance(const math::Point2<float>& a, const math::Point2<float>& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

math::Point2<float> mouse_on_plane(GameDesktop& desktop, std::uint32_t plane_index) {
    return screen_to_plane(desktop, mouse_position_f(desktop), plane_index);
}

} // namespace

// Takes the window's origin off first and only then goes through the plane, since to_plane expects
// a point within the window. With the first window at (100, 50), a screen point of (130, 90)
// reaches to_plane as (30, 40). Without windows, or when the index names no plane, that step is
// left out and the point goes on as it is.
math::Point2<float> screen_to_plane(GameDesktop& desktop, const math::Point2<float>& point,
                                    std::uint32_t plane_index) {
    const logic::Game& game = desktop.game();
    const logic::GameView& view = logic::view_of(game);
    math::Point2<float> q = point;
    if (!view.windows().empty()) {
        q.x -= view.windows()[0].x;
        q.y -= view.windows()[0].y;
    }
    if (const std::shared_ptr<logic::Plane> plane =
            view.plane_by_index(static_cast<std::int32_t>(plane_index))) {
        const math::Vector2<float> local = plane->to_plane({q.x, q.y});
        q = {local.x, local.y};
    }
    return q;
}

// The index of the window under the mouse. The callers here accept only 0, because screen_to_plane
// subtracts the first window's origin and no other's.
int mouse_view_index(GameDesktop& desktop) {
    return logic::rect_index_containing(logic::view_of(desktop.game()).windows(),
                                        mouse_position_f(desktop));
}

// The order matters: a pending reload comes first, so the drags and the sync below work on the new
// places; the sync comes after the drags, so the dynamic objects follow a place in the same frame
// in which it moved.
void EditorInterface::update(float dt) {
    Control::update(dt);
    if (m_impl->m_reload_requested) {
        reload_places();
        m_impl->m_reload_requested = false;
    }
    logic::Game& game = m_desktop->game();
    const math::Point2<float> mouse = mouse_position_f(*m_desktop);
    // The drag writes straight into the place. The dialog's copy of the point is then taken from
    // the place again, so its fields show the drag as it goes.
    if (m_moveable_point) {
        m_moveable_point->drag_to(mouse);
        if (const logic::Position* position = selected_position_())
            m_dialog.m_place_point = position->m_point;
        refresh_dialog_();
    }
    if (m_selected_place != m_places.places().end() && !m_desktop->game_locked()) {
        // The first two numbers are the shadow's offset at the start of the drag, the last two the
        // mouse then. The offset is worked out from the start each frame, so nothing adds up: a
        // start of 4 with the mouse gone from 100 to 110 gives 14.
        if (m_drag_shadow)
            m_selected_place->m_obj_creation_data.set_shadow_offset(
                {m_shadow_drag_start[0] + mouse.x - m_shadow_drag_start[2],
                 m_shadow_drag_start[1] + mouse.y - m_shadow_drag_start[3]});
        if (m_drag_image)
            if (const std::shared_ptr<PlaceRenderer> renderer = place_renderer(*m_selected_place)) {
                // The renderer turns the mouse point into an image offset, which is read back and
                // kept in the document under the place's id.
                renderer->set_image_point(mouse + m_image_drag_offset);
                m_places.image_offsets[m_selected_place->m_id] = renderer->image_offset();
            }
    }
    // The mouse point of the last frame is draw's: the mask brush walks from it.

    // The dynamic objects' states follow the places they take their objects from. An object of
    // the marking follows through its record, which game action 76 gives the live object again
    // and the marking file keeps; another object is changed itself.
    const std::shared_ptr<logic::ObjsDataManager>& manager = m_desktop->objs_data_manager();
    // Brings the states in step with their places and tells whether any had to change. A state
    // with a negative place id, or one whose place is gone, stays as it is.
    const auto follow_places = [&](std::vector<logic::DynObjState>& states) {
        bool followed = false;
        for (logic::DynObjState& state : states) {
            if (state.place_id < 0)
                continue;
            const PlaceIt place = find_place(state.place_id);
            if (place == m_places.places().end())
                continue;
            const BasicStrDup key = manager ? logic::first_presentation_name_of(
                                                  *manager, place->m_obj_creation_data.obj_name)
                                            : BasicStrDup();
            // The first position of the place, not the one in use, so the state does not depend on
            // how far the game has come.
            const logic::Position& first = place->m_obj_creation_data.first_position();
            // A state already in step does not count as followed. Without this test the game
            // action below would go out every frame.
            if (state.presentation_name == key && state.position == first)
                continue;
            state.presentation_name = key;
            state.position = first;
            followed = true;
        }
        return followed;
    };
    // A reference, so follow_places edits the marking's own records.
    std::vector<logic::DynObjInfo>& records = game.level_marking_data().dyn_objs();
    bool changed = false;
    // The live objects are numbered from 0 without gaps as far as this loop goes: the first null
    // ends it.
    for (unsigned i = 0;; ++i) {
        const std::shared_ptr<logic::DynamicObj> obj = game.dyn_obj(i);
        if (!obj)
            break;
        const auto record =
            std::find_if(records.begin(), records.end(),
                         [&obj](const logic::DynObjInfo& info) { return info.id == obj->id(); });
        if (record != records.end()) {
            // follow_places stands to the left of the || so that it runs for this record even when
            // an earlier one has already set the flag.
            changed = follow_places(record->states) || changed;
            continue;
        }
        // Worked on as a copy and handed back only if something changed.
        std::vector<logic::DynObjState> states = obj->states();
        if (follow_places(states)) {
            obj->set_states(states);
            changed = true;
        }
    }
    // One action for the frame, however many objects changed.
    if (changed)
        m_desktop->send_game_action(logic::k_dyn_objs_reapply);

    // The callback is there once a dialog panel has installed it; without one the lists are not
    // rebuilt here.
    if (m_dialog.refresh_dialog) {
        // Each list is checked; the dialog is refreshed once when any of them rebuilt.
        const bool objects = rebuild_objects_list();
        const bool static_objects = rebuild_static_objects_list();
        if (rebuild_presentations_list() || objects || static_objects)
            refresh_dialog_();
    }
}

// Chooses what the press will drag: in the shape mode a corner or an edge middle of the selected
// place's shape, otherwise the place itself. The handle made here is fed by update each frame. The
// button is noted as down even when nothing can be dragged.
void EditorInterface::on_select_press() {
    m_select_down = true;
    logic::Game& game = m_desktop->game();
    if (game.marking_mode() != k_editor_mode_on || m_selected_place == m_places.places().end())
        return;
    // Comes before any handle exists, and so before the drag can change the place.
    snapshot_();
    logic::Place& place = *m_selected_place;
    const logic::Position& position = place.position_in_use_checked(game);
    const math::Point2<float> h = position_to_screen(game, position);
    const math::Point2<float> m = mouse_position_f(*m_desktop);
    if (m_edit_mode == ObjEditMode::edit_shape) {
        // Where the image's centre falls in the shape's coordinates. Taking it off below puts that
        // centre on the place's own point: with the place at (200, 150), an offset of (16, 16) and
        // a corner at (32, 0), the corner is looked for at (216, 134). Without an object or an
        // image size the shape's origin sits on the point instead.
        math::Point2<float> offset{0.0f, 0.0f};
        math::Dimensions2<float> size;
        if (!place.m_obj_creation_data.obj_name.empty() &&
            object_image_size(*m_desktop, place.m_obj_creation_data.obj_name, size)) {
            const logic::ShapeQuad& shape = position.m_drawing_params;
            offset = shape.transform_point(
                {shape.m_image_params.center_x, shape.m_image_params.center_y}, size);
        }
        const logic::ShapeQuad& shape = position.m_drawing_params;
        // Each corner is tried before the middle of the edge that leaves it, and the first hit
        // ends the search. Handles 0 to 3 are corners and 4 to 7 middles: for i = 3 the middle
        // lies between corners 3 and 0 and becomes handle 7.
        for (unsigned i = 0; i < 4 && !m_moveable_point; ++i) {
            const math::Point2<float> corner = shape.corner(static_cast<int>(i));
            const math::Point2<float> next = shape.corner(static_cast<int>((i + 1) % 4));
            const math::Point2<float> at{h.x - offset.x + corner.x, h.y - offset.y + corner.y};
            const math::Point2<float> middle{h.x - offset.x + (corner.x + next.x) * 0.5f,
                                             h.y - offset.y + (corner.y + next.y) * 0.5f};
            // Within 5 pixels on the screen, whatever place radius is configured.
            if (squared_distance(m, at) < 25.0f)
                m_moveable_point = std::make_shared<MoveablePoint_TextureCorner>(game, place, i, m);
            else if (squared_distance(m, middle) < 25.0f)
                m_moveable_point =
                    std::make_shared<MoveablePoint_TextureCorner>(game, place, i + 4, m);
        }
    }
    // A shape handle already taken wins over moving the place, and in the two mask modes a press
    // never moves it.
    if (m_moveable_point || m_edit_mode == ObjEditMode::paint_mask ||
        m_edit_mode == ObjEditMode::make_mask)
        return;
    const float r = std::max(g_editor_place_radius.value(), 6.0f);
    // When selecting by image the place is dragged from however far off the press was, since its
    // image can reach well beyond its point. In the other modes the press must fall near the point
    // itself; the default radius of 3 is raised to 6 here.
    if (m_edit_mode != ObjEditMode::select_by_image && squared_distance(h, m) > r * r)
        return;
    m_moveable_point = std::make_shared<MoveablePoint_Place>(game, place, m);
}

// The point passed in is not used: the click reads the mouse itself.
void EditorInterface::select_at(const math::Point2<int>&) {
    on_level_click();
}

void EditorInterface::on_level_click() {
    switch (m_edit_mode) {
    case ObjEditMode::select_by_image: {
        if (mouse_view_index(*m_desktop) != 0)
            return;
        // A place whose point is near the mouse goes before one whose image merely covers it.
        PlaceIt found = m_impl->place_near_mouse();
        if (found == m_places.places().end())
            found = selected_place_by_image(*m_desktop, m_places.places(), m_plane_index,
                                            m_place_renderers);
        if (found != m_places.places().end())
            select_place(found);
        return;
    }
    case ObjEditMode::edit_places: {
        if (mouse_view_index(*m_desktop) != 0)
            return;
        // The same click selects a place or, where none is near, adds a new one at the mouse point
        // in the current plane's coordinates.
        const PlaceIt found = m_impl->place_near_mouse();
        if (found == m_places.places().end())
            add_place_at(mouse_on_plane(*m_desktop, m_plane_index));
        else
            select_place(found);
        return;
    }
    case ObjEditMode::make_mask:
        // Unlike the two modes above, this one does not ask which window the mouse is in.
        make_mask_();
        return;
    case ObjEditMode::edit_shape:
    case ObjEditMode::paint_mask:
        return;
    }
}

// Finds the place on the current plane that a click means. The end iterator stands for none, also
// when the mouse is outside the first window.
EditorInterface::PlaceIt EditorInterface::Impl::place_near_mouse() {
    EditorInterface& e = *m_owner;
    Places& places = e.m_places.places();
    if (mouse_view_index(*e.m_desktop) != 0)
        return places.end();
    const math::Point2<float> q = mouse_on_plane(*e.m_desktop, e.m_plane_index);
    logic::Game& game = e.m_desktop->game();
    const float r = g_editor_place_radius.value();
    // Null for a place whose position in use lies on another plane, so it can't be picked through
    // the current one.
    const auto on_plane = [&](logic::Place& place) -> const logic::Position* {
        const logic::Position& position = place.position_in_use_checked(game);
        return position.m_plane == static_cast<std::int32_t>(e.m_plane_index) ? &position : nullptr;
    };
    // The selected place wins within the plain radius even if another is nearer, so places lying
    // close together don't take the selection from each other. With a radius of 3, the selected
    // one at distance 2.5 beats another at 1.
    if (e.m_selected_place != places.end())
        if (const logic::Position* position = on_plane(*e.m_selected_place))
            if (squared_distance(position->m_point, q) <= r * r)
                return e.m_selected_place;
    const float grab = std::max(r, 6.0f);
    float best = std::numeric_limits<float>::infinity();
    PlaceIt found = places.end();
    for (PlaceIt it = places.begin(); it != places.end(); ++it) {
        const logic::Position* position = on_plane(*it);
        if (!position)
            continue;
        const float d = squared_distance(position->m_point, q);
        // Strictly nearer, so of two places equally far the earlier in the document is kept. With
        // a reach of 6, distances 5 and then 4 compare as 25 and 16, and the second is taken.
        if (d <= grab * grab && d < best) {
            best = d;
            found = it;
        }
    }
    return found;
}

} // namespace zorva::game::gui

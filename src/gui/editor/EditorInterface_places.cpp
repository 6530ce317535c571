// The place renderers of edit mode with the offsets of their pictures, the picking of a place by
// its picture, and the mouse buttons' states.
#include "gui/editor/EditorInterface.h"

#include "Core/images/ShadowImagesCache.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/position_transforms.h"
#include "gui/drawers/objects/ObjInterfaceByPlace.h"
#include "gui/editor/EditorInterface_Impl_.h"
#include "gui/editor/MoveablePoint.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "lib/brush/BrushMask.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objects/placement/Place.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/Box2.h"

#include <cstdint>
#include <memory>

namespace zorva::game::gui {

// Writes the offsets as a count and then id, x and y for each picture, followed by the places
// themselves. load reads the same order, so a field added here has to be read there at the same
// spot. With the offsets inside the snapshot, a restored state brings back the pictures' offsets
// along with the places.
void EditorInterface::PlacesDoc::save(io::OStream& stream) const {
    stream << static_cast<std::int32_t>(image_offsets.size());
    for (const auto& [id, offset] : image_offsets)
        stream << id << offset.x << offset.y;
    PlacesWithUndo::save(stream);
}

bool EditorInterface::PlacesDoc::load(io::IStream& stream) {
    // The offsets first, so that a snapshot read short changes neither them nor the places.
    ImageOffsets offsets;
    std::int32_t count = 0;
    if (!io::read_map_count(stream, count))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        math::Point2<float> offset;
        stream >> id >> offset.x >> offset.y;
        if (stream.fail())
            return false;
        // An id that comes twice keeps the later offset.
        offsets[id] = offset;
    }
    if (!PlacesWithUndo::load(stream))
        return false;
    // Swapped only after the places have loaded too: an earlier swap would pair new offsets with
    // old places when that read fails.
    image_offsets.swap(offsets);
    return true;
}

// The map is keyed by the place's address and read back through lock(), so an entry can outlive
// its renderer. The address has to stay put as long as the entry exists: code that moves or
// replaces the places must remove the renderers first.
void EditorInterface::add_place_renderer_(logic::Place& place) {
    auto renderer = std::make_shared<PlaceRenderer>(*m_desktop, place);
    const auto offset = m_places.image_offsets.find(place.m_id);
    if (offset != m_places.image_offsets.end())
        renderer->set_image_offset(offset->second);
    m_desktop->add_renderer(renderer);
    m_place_renderers[&place] = renderer;
}

// Does not clear the map, so a rebuild calls remove_place_renderers first. The offsets must
// already match the current places, because a renderer is given its offset when it is created.
void EditorInterface::create_place_renderers() {
    for (logic::Place& place : m_places.places())
        add_place_renderer_(place);
    m_desktop->update_renderers(0.0f);
}

// Detaches the renderers still alive and skips the expired ones. The map has to be emptied as
// well, since a stale address could match a later place.
void EditorInterface::remove_place_renderers() {
    for (const auto& [place, held] : m_place_renderers)
        if (const std::shared_ptr<PlaceRenderer> renderer = held.lock())
            renderer->detach();
    m_place_renderers.clear();
}

void EditorInterface::leave_edit_mode() {
    m_moveable_point.reset();
    m_selected_place = m_places.places().end();
    remove_place_renderers();
}

// Null both for a place without an entry and for one whose renderer has expired, so callers need a
// single test.
std::shared_ptr<PlaceRenderer> EditorInterface::place_renderer(const logic::Place& place) const {
    const auto entry = m_place_renderers.find(&place);
    return entry == m_place_renderers.end() ? nullptr : entry->second.lock();
}

EditorInterface::PlaceIt selected_place_by_image(GameDesktop& desktop,
                                                 EditorInterface::Places& places,
                                                 std::uint32_t plane_index,
                                                 const EditorInterface::PlaceRenderers& renderers) {
    EditorInterface::PlaceIt result = places.end();
    if (mouse_view_index(desktop) != 0)
        return result;
    const math::Point2<float> mouse = mouse_position_f(desktop);
    logic::Game& game = desktop.game();
    for (EditorInterface::PlaceIt it = places.begin(); it != places.end(); ++it) {
        // Only a strictly higher level replaces the current result. With hits at levels 1, 3 and 3
        // in list order the second place is returned, since the third is not above it. Testing the
        // level before the picture skips the places that cannot win.
        if (result != places.end() && place_position_in_use(*result, game).level() >=
                                          place_position_in_use(*it, game).level())
            continue;
        if (it->position_in_use_checked(game).m_plane != static_cast<std::int32_t>(plane_index))
            continue;
        // A place without a live renderer cannot be seen, so it is not picked; the click goes on.
        const auto entry = renderers.find(&*it);
        if (entry == renderers.end()) {
            ZORVA_EXPECT_MSG(false, "Could not find renderer for place");
            continue;
        }
        const std::shared_ptr<PlaceRenderer> renderer = entry->second.lock();
        if (!renderer) {
            ZORVA_EXPECT_MSG(false, "PlaceRenderer expired");
            continue;
        }
        if (renderer->shown() && renderer->drawer().hit(mouse))
            result = it;
    }
    return result;
}

// The picture and the shadow are tested separately, so one press can start both drags. The drag
// flags are cleared before the first return, which keeps a press that hits nothing from continuing
// an earlier drag.
void EditorInterface::on_context_press() {
    m_context_down = true;
    m_drag_shadow = false;
    m_drag_image = false;
    logic::Game& game = m_desktop->game();
    if (game.marking_mode() != k_marking_mode_editing ||
        m_selected_place == m_places.places().end())
        return;
    const std::shared_ptr<PlaceRenderer> renderer = place_renderer(*m_selected_place);
    if (!renderer)
        return;
    const math::Point2<float> mouse = mouse_position_f(*m_desktop);
    const ObjDrawer& drawer = renderer->drawer();
    if (drawer.exists() && drawer.box().contains(mouse)) {
        snapshot_();
        m_drag_image = true;
        // Kept relative to the mouse so that the picture need not jump to the pointer. With the
        // image point at (100, 50) and the mouse at (110, 60) the offset is (-10, -10); added to a
        // later mouse position it gives the new image point.
        m_image_drag_offset = renderer->image_point() - mouse;
    }
    // The shadow is hit where the renderer draws it.
    const BasicStrDup& key = renderer->shadow_key();
    const std::shared_ptr<logic::ObjsDataManager>& manager = m_desktop->objs_data_manager();
    const std::shared_ptr<Lumo::MemoryImage>& drawn = drawer.shadow_image();
    if (!manager || !manager->shadow_exists(key) || !drawn)
        return;
    snapshot_();
    const math::Point2<float> offset = m_selected_place->m_obj_creation_data.shadow_offset();
    const math::Point2<float> at = object_image_screen_position(
        game, place_position_in_use(*m_selected_place, game), drawn.get(), key, offset);
    const std::shared_ptr<Lumo::Image> shadow = m_desktop->images_cache().shadow_image(key.str());
    if (!shadow)
        return;
    const auto box = math::Box2<float>::from_corner_and_size(
        at, static_cast<float>(shadow->get_width()), static_cast<float>(shadow->get_height()));
    if (box.contains(mouse)) {
        m_drag_shadow = true;
        // Shadow offset and mouse as they were at the press, so the distance moved can be measured
        // from one fixed start.
        m_shadow_drag_start = {offset.x, offset.y, mouse.x, mouse.y};
    }
}

// Takes no snapshot, because the press has already saved the state from before the drag.
void EditorInterface::on_context_release() {
    m_context_down = false;
    m_drag_shadow = false;
    m_drag_image = false;
}

void EditorInterface::on_select_release() {
    m_select_down = false;
    m_moveable_point.reset();
}

// Paints one white pixel for each brush entry, placed relative to the mouse, with the entry's
// strength as alpha so that weaker parts look fainter. A size without a brush draws nothing.
void EditorInterface::draw_brush_preview(Lumo::Graphics& g) {
    const std::shared_ptr<const lib::BrushMask> mask = editor_brush(m_dialog.m_brush_size);
    if (!mask)
        return;
    const math::Point2<int> mouse = mouse_position(*m_desktop);
    for (const lib::BrushMask::Entry& entry : mask->entries) {
        g.set_color(Lumo::Color(255, 255, 255, entry.strength));
        g.fill_rect(mouse.x + entry.x, mouse.y + entry.y, 1, 1);
    }
}

} // namespace zorva::game::gui

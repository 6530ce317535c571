// The place renderers of edit mode, the picking of a place by its picture, and the mouse
// buttons' states.
#include "gui/editor/EditorInterface.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "gui/drawers/objects/ObjInterfaceByPlace.h"
#include "gui/editor/EditorInterface_Impl_.h"
#include "gui/editor/MoveablePoint.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "lib/brush/BrushMask.h"
#include "logic/game/game/Game.h"
#include "logic/objects/placement/Place.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::gui {

void EditorInterface::create_place_renderers() {
    for (logic::Place& place : m_places.places()) {
        auto renderer = std::make_shared<PlaceRenderer>(*m_desktop, place);
        m_desktop->add_renderer(renderer);
        m_place_renderers[&place] = renderer;
    }
    m_desktop->update_renderers(0.0f);
}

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

void EditorInterface::on_context_press() {
    m_context_down = true;
    m_drag_shadow = false;
    m_drag_image = false;
    // The image and shadow drags start here once the place renderers' drawers carry a movable
    // image point and the places a shadow offset.
}

void EditorInterface::on_context_release() {
    m_context_down = false;
    m_drag_shadow = false;
    m_drag_image = false;
}

void EditorInterface::on_select_release() {
    m_select_down = false;
    m_moveable_point.reset();
}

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

// The level editor's private part: its subscription to the level game's actions, the change
// counters that tell whether a list must be rebuilt, and the place picking near the mouse.
#pragma once

#include "gui/editor/EditorInterface.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objects/placement/ShapeQuad.h"
#include "zorva/math/Dimensions2.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace zorva::game::gui {

struct EditorInterface::Impl {
    // The manager handle and the reader's change counter a list was built from.
    using Source = std::pair<std::shared_ptr<logic::ObjsDataManager>, std::int32_t>;

    // Detached: the desktop is still being built.
    explicit Impl(EditorInterface& owner);
    // Game action 72 heard on the desktop's session; once the desktop is whole.
    void listen();

    // The selected place within the radius wins; else the nearest within max(radius, 6), the
    // first of equal distances; the end outside the main view.
    PlaceIt place_near_mouse();

    EditorInterface* m_owner;
    logic::GamePacketClient m_packet_client; // game action 72 while editing: reload the places
    Source m_objects_source;
    Source m_static_objects_source;
    Source m_presentations_source;
    bool m_show_all_places = true;
    bool m_reload_requested = false;
    std::shared_ptr<logic::ShapeQuad> m_copied_shape; // of copy_shape; none until then
};

// The place of the list whose picture lies under the mouse on the plane: the highest level
// wins, the first of equal levels; the end outside the main view. A place without a live
// renderer is reported and skipped.
EditorInterface::PlaceIt selected_place_by_image(GameDesktop& desktop,
                                                 EditorInterface::Places& places,
                                                 std::uint32_t plane_index,
                                                 const EditorInterface::PlaceRenderers& renderers);

// The size of the object's first presentation image; false when the object or that
// presentation is unknown.
bool object_image_size(GameDesktop& desktop, const BasicStrDup& obj_name,
                       math::Dimensions2<float>& size);

// The index of the first view of the level game that holds the mouse; -1 for none.
int mouse_view_index(GameDesktop& desktop);

} // namespace zorva::game::gui

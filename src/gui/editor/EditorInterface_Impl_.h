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
#include <set>
#include <utility>

namespace zorva::game::lib {
struct BrushMask;
}

namespace zorva::game::logic {
struct LevelDataFiles;
}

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
    // Whether every play-parameter set asks by title for an entry of that name; false without
    // sets.
    bool is_necessary_title(const BasicStrDup& name) const;
    // The current level's file names, kept for the process and made again for another level.
    const logic::LevelDataFiles& level_data_files() const;

    EditorInterface* m_owner;
    logic::GamePacketClient m_packet_client; // game action 72 while editing: reload the places
    Source m_objects_source;
    Source m_static_objects_source;
    Source m_presentations_source;
    bool m_show_all_places = true;
    bool m_reload_requested = false;
    // The places whose missing parent the designer was asked about in this edit session: the
    // question comes once, not in every frame.
    std::set<std::int32_t> m_parent_asked_places;
    int m_saved_cursor = -1; // the cursor before the brush's; -1 while none is saved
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

// The shape C copied, for V; none until then. One for the process, so that it survives leaving
// the editor and a change of level.
std::shared_ptr<logic::ShapeQuad>& copied_shape();

// The mask brush of that size, its edge smoothed over half of it; none for a size it cannot make.
std::shared_ptr<const lib::BrushMask> editor_brush(float size);

// The screen point in the coordinates of the plane, taken from the main view's origin.
math::Point2<float> screen_to_plane(GameDesktop& desktop, const math::Point2<float>& point,
                                    std::uint32_t plane_index);

// The index of the first view of the level game that holds the mouse; -1 for none.
int mouse_view_index(GameDesktop& desktop);

} // namespace zorva::game::gui

// The editor's mask building: a left click in make_mask starts a new mask over the picture of the
// place nearest the mouse, anchored at the selected place, which then shows the mask.
#include "gui/editor/EditorInterface.h"

#include "Core/images/ShadowImagesCache.h"
#include "Core/objdata/MaskData.h"
#include "Core/objdata/ObjsDataReader.h"
#include "gui/drawers/objects/ObjInterfaceByPlace.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/editor/EditorInterface_Impl_.h"
#include "gui/level/GameDesktop.h"
#include "logic/game/game/Game.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/placement/Place.h"
#include "zorva/refs/RefHandle.h"

namespace zorva::game::gui {

void EditorInterface::make_mask_() {
    if (m_selected_place == m_places.places().end())
        return;
    const PlaceIt nearest = m_impl->place_near_mouse();
    const std::shared_ptr<logic::ObjsDataManager>& manager = m_desktop->objs_data_manager();
    if (nearest == m_places.places().end() || !manager)
        return;
    const BasicStrDup obj_name = nearest->m_obj_creation_data.obj_name;
    const std::shared_ptr<logic::PresentationData> presentation =
        manager->obj_data(obj_name)
            ? manager->presentation_data(logic::first_presentation_name_of(*manager, obj_name))
            : nullptr;
    logic::ObjDrawingImageParams params;
    if (!presentation ||
        !presentation_image_params(*presentation, m_desktop->images_cache(), params))
        return;
    std::shared_ptr<Lumo::Image> picture =
        load_presentation_picture(*presentation, logic::ShapeQuad(), &m_desktop->images_cache());
    if (!picture)
        return;
    snapshot_();
    core::ObjsDataReader& reader = m_desktop->objs_data_reader();
    if (reader.mask_data(obj_name.str()))
        reader.remove_mask_data(obj_name.str());
    // The picture lies where the nearest place draws it, in the coordinates of the places.
    const logic::Game& game = m_desktop->game();
    const math::Point2<float> at = place_position_in_use(*nearest, game).m_point;
    const math::Point2<float> picture_pos{at.x - params.center_x * params.width,
                                          at.y - params.center_y * params.height};
    const std::string name = reader.free_mask_name(obj_name.str());
    RefHandle<core::MaskData> mask(new core::MaskData(
        name, place_position_in_use(*m_selected_place, game).m_point, picture, picture_pos));
    mask->install(reader);
    // Edit mode paints the masks spread over their pictures.
    mask->expand();
    reader.add_mask_data(mask);
    m_selected_place->m_obj_creation_data.obj_name = BasicStrDup(name);
    refresh_selected_place();
    rebuild_places_list();
}

} // namespace zorva::game::gui

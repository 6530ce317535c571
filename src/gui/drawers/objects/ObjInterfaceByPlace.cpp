/*
 * Answers for a marking place as if the object meant for it already stood there. The object's data
 * is found by the name in the place, the presentation by that data, and shadow and light data from
 * there, so a failure at the start leaves the later answers empty too. The times come from the
 * drawer, and the shape is a stored one.
 */
#include "gui/drawers/objects/ObjInterfaceByPlace.h"

#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "logic/game/game/GameView.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objects/placement/Place.h"

namespace zorva::game::gui {

// When the place names a parent that is not found in the game, its first position is used instead
// of the one worked out by the place.
const logic::Position& place_position_in_use(const logic::Place& place, const logic::Game& game) {
    const std::string& parent_id = place.m_obj_creation_data.parent_id;
    if (!parent_id.empty() && !logic::view_of(game).dyn_obj(parent_id))
        return place.m_obj_creation_data.first_position();
    return place.position_in_use(game);
}

bool ObjInterfaceByPlace::expired() const {
    return !m_place;
}

const logic::Position& ObjInterfaceByPlace::position() const {
    return m_place ? place_position_in_use(*m_place, *m_game) : default_obj_position();
}

const std::shared_ptr<logic::Shape>& ObjInterfaceByPlace::shape() const {
    return m_shape;
}

bool ObjInterfaceByPlace::light_on() const {
    // The place is not asked for a lit flag; having light-source data counts as lit.
    return light_source_data() != nullptr;
}

float ObjInterfaceByPlace::play_time() const {
    const std::shared_ptr<PresentationDrawer> drawer =
        m_drawer ? m_drawer->current_drawer() : nullptr;
    return drawer ? drawer_play_time(*drawer) : 0.0f;
}

float ObjInterfaceByPlace::time() const {
    const std::shared_ptr<PresentationDrawer> drawer =
        m_drawer ? m_drawer->current_drawer() : nullptr;
    return drawer ? drawer_time(*drawer) : 0.0f;
}

std::shared_ptr<logic::ObjData> ObjInterfaceByPlace::obj_data() const {
    // The game is dereferenced before the place is tested, so the view needs its game even without
    // a place.
    const logic::ObjsDataManager* manager = logic::view_of(*m_game).objs_data_manager().get();
    if (!m_place || !manager || m_place->m_obj_creation_data.obj_name.empty())
        return nullptr;
    return manager->obj_data(m_place->m_obj_creation_data.obj_name);
}

std::shared_ptr<logic::PresentationData> ObjInterfaceByPlace::presentation_data() const {
    const std::shared_ptr<logic::ObjData> obj = obj_data();
    if (!obj)
        return nullptr;
    // obj_data gives an object only when the manager exists, so the manager needs no second test
    // here.
    return logic::view_of(*m_game).objs_data_manager()->presentation_data(
        logic::first_presentation_name(*obj));
}

std::shared_ptr<logic::ShadowData> ObjInterfaceByPlace::shadow_data() const {
    const std::shared_ptr<logic::ObjData> obj = obj_data();
    if (!obj)
        return nullptr;
    const BasicStrDup name = logic::first_presentation_name(*obj);
    return name.empty() ? nullptr : logic::view_of(*m_game).objs_data_manager()->shadow_data(name);
}

std::shared_ptr<logic::LightSourcePresentationData> ObjInterfaceByPlace::light_source_data() const {
    return light_source_data_of(logic::view_of(*m_game).objs_data_manager().get(),
                                presentation_data().get());
}

} // namespace zorva::game::gui

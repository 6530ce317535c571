/*
 * Answers questions about a run-time object through a weak pointer, and about its animation
 * through the renderer. The methods that read the object lock the pointer for the length of the
 * call and fall back to null, false or the shared defaults when that fails. The two time methods
 * ask the renderer's current drawer and do not look at the object at all.
 */
#include "gui/drawers/objects/ObjInterfaceByObj.h"

#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "logic/game/game/GameView.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"

namespace zorva::game::gui {

namespace {

// The renderer's current presentation drawer; null without renderer or drawer.
std::shared_ptr<PresentationDrawer> current_drawer_of_(const ObjRenderer* renderer) {
    return renderer ? renderer->presentation_view().current_drawer() : nullptr;
}

} // namespace

bool ObjInterfaceByObj::expired() const {
    return m_obj.expired();
}

// The reference outlives the lock taken here, so it holds only while something else keeps the
// object alive.
const logic::Position& ObjInterfaceByObj::position() const {
    if (const std::shared_ptr<logic::MaterialObj> obj = m_obj.lock())
        return obj->position();
    return default_obj_position();
}

const std::shared_ptr<logic::Shape>& ObjInterfaceByObj::shape() const {
    // An object without a shape gets the same lasting empty pointer as one that is gone.
    if (const std::shared_ptr<logic::MaterialObj> obj = m_obj.lock(); obj && obj->shape())
        return obj->shape();
    return empty_obj_shape();
}

bool ObjInterfaceByObj::light_on() const {
    const std::shared_ptr<logic::MaterialObj> obj = m_obj.lock();
    return obj && obj->lighting_is_on();
}

float ObjInterfaceByObj::play_time() const {
    const std::shared_ptr<PresentationDrawer> drawer = current_drawer_of_(m_renderer);
    return drawer ? drawer_play_time(*drawer) : 0.0f;
}

float ObjInterfaceByObj::time() const {
    const std::shared_ptr<PresentationDrawer> drawer = current_drawer_of_(m_renderer);
    return drawer ? drawer_time(*drawer) : 0.0f;
}

std::shared_ptr<logic::ObjData> ObjInterfaceByObj::obj_data() const {
    const std::shared_ptr<logic::MaterialObj> obj = m_obj.lock();
    return obj ? obj->obj_data_sp() : nullptr;
}

std::shared_ptr<logic::PresentationData> ObjInterfaceByObj::presentation_data() const {
    const std::shared_ptr<logic::MaterialObj> obj = m_obj.lock();
    return obj ? obj->presentation_data_curr() : nullptr;
}

std::shared_ptr<logic::ShadowData> ObjInterfaceByObj::shadow_data() const {
    const std::shared_ptr<logic::MaterialObj> obj = m_obj.lock();
    // The data manager is reached through the game, so an object outside a game has nowhere to
    // look.
    if (!obj || !obj->game())
        return nullptr;
    const std::shared_ptr<logic::ObjsDataManager>& manager =
        logic::view_of(*obj->game()).objs_data_manager();
    return manager ? manager->shadow_data(obj->presentation_curr_name()) : nullptr;
}

std::shared_ptr<logic::LightSourcePresentationData> ObjInterfaceByObj::light_source_data() const {
    const std::shared_ptr<logic::MaterialObj> obj = m_obj.lock();
    if (!obj || !obj->game())
        return nullptr;
    // The temporary from presentation_data() lives until the call has returned, which keeps its
    // bare pointer good. A null manager may be passed on, since light_source_data_of tests for it.
    return light_source_data_of(logic::view_of(*obj->game()).objs_data_manager().get(),
                                presentation_data().get());
}

} // namespace zorva::game::gui

/*
 * Ties a level object to its place in the drawing order and to its picture. The object is held
 * weakly, so each step locks it anew and does nothing once it is gone. Update copies the sorting
 * keys first, then hands the drawer the screen position, parameters and presentation; draw shows
 * what the last update set, so an update has to come first.
 */
#include "gui/renderers/ObjRenderer.h"

#include "gui/app/position_transforms.h"
#include "gui/drawers/ObjInterfaceByObj.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/ObjDrawer.h"
#include "logic/game/Game.h"
#include "logic/objects/MaterialObj.h"

#include <utility>

namespace zorva::game::gui {

// The zero keys are only a start: the object's own are taken at once, so the renderer is sorted
// rightly before its first update.
BasicObjRenderer::BasicObjRenderer(GameDesktop& desktop, std::weak_ptr<logic::MaterialObj> obj)
    : BasicGameRenderer(desktop, 0, 0), m_obj(std::move(obj)) {
    if (std::shared_ptr<logic::MaterialObj> shown = m_obj.lock())
        take_keys_(*shown);
}

BasicObjRenderer::~BasicObjRenderer() = default;

// The weak pointer expires when the object's last owner lets go, which ends the renderer without
// any notice from the game.
bool BasicObjRenderer::is_finished() {
    return m_obj.expired();
}

void BasicObjRenderer::draw_under(Lumo::Graphics&) {}

void BasicObjRenderer::update(float) {
    if (std::shared_ptr<logic::MaterialObj> shown = m_obj.lock())
        take_keys_(*shown);
}

std::weak_ptr<logic::Obj> BasicObjRenderer::obj() const {
    return m_obj;
}

bool BasicObjRenderer::visible_when_locked() const {
    return true;
}

void BasicObjRenderer::take_keys_(const logic::MaterialObj& obj) {
    layer = obj.position().m_plane;
    order = obj.position().level();
}

ObjRenderer::ObjRenderer(GameDesktop& desktop, std::weak_ptr<logic::MaterialObj> obj)
    : BasicObjRenderer(desktop, std::move(obj)), m_drawer(std::make_shared<ObjDrawer>(desktop)) {}

ObjRenderer::~ObjRenderer() = default;

void ObjRenderer::draw(Lumo::Graphics& g) {
    const std::shared_ptr<logic::MaterialObj> shown = m_obj.lock();
    if (!shown || !shown->position().m_placed || shown->presentation_curr_name().empty())
        return;
    m_drawer->draw(g, ObjInterfaceByObj(m_obj, this), false);
}

// Runs for an object that is not placed too; only draw checks for that.
void ObjRenderer::update(float dt) {
    BasicObjRenderer::update(dt);
    const std::shared_ptr<logic::MaterialObj> shown = m_obj.lock();
    if (!shown)
        return;
    const math::Point2<float> screen = position_to_screen(desktop->game(), shown->position());
    m_drawer->update(shown->presentation_curr_name(), screen, shown->position().m_drawing_params,
                     shown->presentation_curr_stats().compound_parts_stats, dt, nullptr);
}

std::shared_ptr<logic::Shape> ObjRenderer::shape() const {
    return m_drawer->shape();
}

} // namespace zorva::game::gui

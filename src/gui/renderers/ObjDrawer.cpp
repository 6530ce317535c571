/*
 * Keeps one drawer per presentation in a map and points weakly at the one in use. Each update
 * stores the position and picks the drawer by presentation name, making it on first use; drawing,
 * box and hit then work from that drawer and position, so they have nothing to show before an
 * update. Shapes handed out hold the object drawer weakly and pass their questions on to it.
 */
#include "gui/renderers/ObjDrawer.h"

#include "framework/graphics/images/MemoryImage.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/PresentationDrawerImage.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/GameInterface.h"
#include "gui/level/interface/pixel_visibility.h"
#include "logic/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"

#include <cmath>

namespace zorva::game::gui {

ObjDrawer::ObjDrawer(GameDesktop& desktop)
    : m_desktop(&desktop), m_game_interface(std::make_shared<GameInterfaceByGameDesktop>(desktop)) {
}

ObjDrawer::~ObjDrawer() = default;

// A kept drawer gets the new parameters and the frame time; a new one is made with the parameters
// alone, so its time starts with the next update.
void ObjDrawer::update(const BasicStrDup& presentation_name, const math::Point2<float>& position,
                       const logic::ShapeQuad& params, const std::vector<bool>& presentation_state,
                       float dt, lib::ImagesCache* images_cache) {
    m_position = position;
    m_positioned = true;
    std::shared_ptr<PresentationDrawer> drawer;
    if (auto found = m_drawers.find(presentation_name); found != m_drawers.end()) {
        drawer = found->second;
        drawer->set_drawing_params(*m_game_interface, dt, params, presentation_state, images_cache);
    } else if (const auto& manager = m_desktop->game().objs_data_manager()) {
        drawer = make_presentation_drawer(*m_game_interface,
                                          manager->presentation_data(presentation_name), params,
                                          presentation_state, images_cache, true);
        if (drawer)
            cache_drawer(drawer);
    }
    // A null drawer clears the current one, so an unknown name does not leave the previous picture
    // showing.
    m_current = drawer;
}

void ObjDrawer::draw(Lumo::Graphics& g, bool) {
    if (std::shared_ptr<PresentationDrawer> drawer = m_current.lock())
        drawer->draw(g, m_position);
}

std::shared_ptr<PresentationDrawer> ObjDrawer::current_drawer() const {
    return m_current.lock();
}

// The map is what keeps a drawer alive here. Replacing the one in use lets the weak current
// pointer run empty, unless someone else holds the old drawer, until the next update picks again.
void ObjDrawer::cache_drawer(const std::shared_ptr<PresentationDrawer>& drawer) {
    m_drawers[drawer->id] = drawer;
}

// Needs this object to be owned by a shared_ptr; otherwise the weak pointer is empty and the shape
// answers as if the drawer were gone.
std::shared_ptr<logic::Shape> ObjDrawer::shape() {
    return std::make_shared<ObjShape>(weak_from_this());
}

bool ObjDrawer::exists() const {
    const std::shared_ptr<PresentationDrawer> drawer = m_current.lock();
    return drawer && drawer->presentation && m_positioned;
}

math::Box2<float> ObjDrawer::box() const {
    const std::shared_ptr<PresentationDrawer> drawer = m_current.lock();
    if (!drawer || !m_positioned)
        return {};
    return drawer->box(m_position);
}

// Only a drawer that shows a memory image can be hit; any other kind answers false, even inside
// its box.
bool ObjDrawer::hit(const math::Point2<float>& point) const {
    const auto drawer = std::dynamic_pointer_cast<PresentationDrawerImage>(m_current.lock());
    if (!drawer || !m_positioned)
        return false;
    auto* picture = dynamic_cast<Lumo::MemoryImage*>(drawer->image().get());
    if (!picture)
        return false;
    // The box's top left corner is pixel (0, 0). With the left edge at 10, a point at 9.5 gives
    // -0.5, floored to -1, where a plain cast would give 0, the first column.
    const math::Box2<float> drawn = drawer->box(m_position);
    // Floored, so that a point just left of or above the picture lies outside it.
    const math::Point2<int> pixel(static_cast<int>(std::floor(point.x - drawn.left)),
                                  static_cast<int>(std::floor(point.y - drawn.top)));
    return image_pixel_visible(*picture, pixel, 0.0f);
}

void ObjDrawer::forget_drawer() {
    m_current.reset();
}

void ObjDrawer::reset() {
    m_drawers.clear();
    m_current.reset();
}

math::Box2<float> ObjShape::box() const {
    const std::shared_ptr<const ObjDrawer> drawer = m_drawer.lock();
    return drawer ? drawer->box() : math::Box2<float>();
}

math::Box2<float> ObjShape::visible_box() const {
    return box();
}

bool ObjShape::hit(const math::Point2<float>& pos_draw) const {
    const std::shared_ptr<const ObjDrawer> drawer = m_drawer.lock();
    return drawer && drawer->hit(pos_draw);
}

} // namespace zorva::game::gui

/*
 * Keeps the drawers of an object's presentations, shows the current one and answers questions
 * about its shape. update picks or makes a drawer, owned by m_drawers, and points the weak
 * m_current at it; drawing, box, hit and point mapping then use that drawer with the last
 * position. The shadow is a separate path with its own key, picture and spot. ObjShape passes the
 * level logic's questions on through a weak pointer, so a shape may outlive its drawer.
 */
#include "gui/renderers/objects/ObjDrawer.h"

#include "Core/images/ShadowImagesCache.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/image_functions.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/drawing/GameInterface.h"
#include "lib/gui_services/visible_pixel_alpha.h"
#include "logic/game/game/GameView.h"
#include "logic/objdata/ObjsDataManager.h"
#include "lumo/config/ConfigValue.h"

#include <cmath>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_obj_drawer_visible_box("debug/@draw_image_visible_box", false);

} // namespace

ObjDrawer::ObjDrawer(GameDesktop& desktop)
    : m_desktop(&desktop), m_game_interface(std::make_shared<GameInterfaceByGameDesktop>(desktop)),
      m_light_source(desktop) {}

ObjDrawer::~ObjDrawer() = default;

void ObjDrawer::update(const BasicStrDup& presentation_name, const math::Point2<float>& position,
                       const logic::ShapeQuad& params, const std::vector<bool>& presentation_state,
                       float dt, lib::ImagesCache* images_cache) {
    m_position = position;
    m_positioned = true;
    std::shared_ptr<PresentationDrawer> drawer;
    if (auto found = m_drawers.find(presentation_name); found != m_drawers.end()) {
        drawer = found->second;
        // Only a kept drawer is given the new parameters and the time step; a new one gets its
        // parameters when it is made.
        drawer->set_drawing_params(*m_game_interface, dt, params, presentation_state, images_cache);
    } else if (const auto& manager = logic::view_of(m_desktop->game()).objs_data_manager()) {
        drawer = make_presentation_drawer(*m_game_interface,
                                          manager->presentation_data(presentation_name), params,
                                          presentation_state, images_cache, true);
        // m_current is weak, so a new drawer must enter the map or it would be gone when this call
        // returns. A name that yields no drawer is not remembered and is looked up again at the
        // next update.
        if (drawer)
            cache_drawer(drawer);
    }
    const std::shared_ptr<PresentationDrawer> current = m_current.lock();
    // The same drawer plays on without a restart. After forget_drawer there is no current one, so
    // even the drawer shown before is started again, without a stop.
    if (drawer != current) {
        if (current)
            current->stop();
        if (drawer)
            drawer->start();
    }
    m_current = drawer;
}

void ObjDrawer::draw(Lumo::Graphics& g, const ObjInterface& view, bool highlight) {
    m_light_source.draw_behind(g, view);
    draw_object_(g, highlight);
    m_light_source.draw_in_front(g, view);
}

void ObjDrawer::draw_object_(Lumo::Graphics& g, bool highlight) {
    const std::shared_ptr<PresentationDrawer> drawer = m_current.lock();
    if (!drawer)
        return;
    drawer->draw(g, m_position);
    if (highlight)
        drawer->draw_contour(g, m_position);
    if (g_obj_drawer_visible_box.value()) {
        const math::Box2<float> drawn = drawer->box(m_position);
        // The edges are cut to whole numbers first and the size taken from them: from 10.7 to 50.2
        // gives left 10 and width 40, so the right edge lands on 50.
        const auto left = static_cast<std::int32_t>(drawn.left);
        const auto top = static_cast<std::int32_t>(drawn.top);
        // The colour belongs to the shared graphics state and is put back for whatever is drawn
        // next.
        const Lumo::Color kept = g.get_color();
        g.set_color(Lumo::Color(255, 255, 255, 255));
        g.draw_rect(left, top, static_cast<std::int32_t>(drawn.right) - left,
                    static_cast<std::int32_t>(drawn.bottom) - top);
        g.set_color(kept);
    }
}

void ObjDrawer::update_shadow(const std::string& shadow_key, const logic::ShapeQuad& params,
                              float dt) {
    // The picture is recoloured for these parameters, so a change in them matters as much as a new
    // key. A key without shadow data is stored as empty, so it differs again at the next call and
    // is looked up again.
    if (shadow_key != m_shadow_key || !(params == m_shadow_params)) {
        const auto& manager = logic::view_of(m_desktop->game()).objs_data_manager();
        if (manager && !shadow_key.empty() && manager->shadow_exists(BasicStrDup(shadow_key))) {
            std::shared_ptr<Lumo::Image> image = m_desktop->images_cache().shadow_image(shadow_key);
            m_shadow_key = shadow_key;
            m_shadow_params = params;
            m_shadow_image.reset();
            if (auto* picture = dynamic_cast<Lumo::MemoryImage*>(image.get())) {
                picture->m_rows = 1;
                m_shadow_image = adjust_image_colors(*picture, params, false).memory;
            }
            // The spot gets a plain pointer to the picture m_shadow_image holds, so whenever that
            // picture is replaced or dropped the spot must be told before it is next used. Null,
            // when the image was no MemoryImage, leaves no shadow.
            m_shadow_spot.set_animation(m_shadow_image.get());
            if (m_shadow_image) {
                m_shadow_spot.set_play_time(1.0f);
                m_shadow_spot.set_loop(true);
                m_shadow_spot.set_mirror(params.m_reflected_hor);
                m_shadow_spot.reset();
            }
        } else {
            m_shadow_key.clear();
            m_shadow_params = params;
            m_shadow_image.reset();
            m_shadow_spot.stop();
            m_shadow_spot.set_animation(nullptr);
        }
    }
    // Angle and scale belong to the spot and are set on each call, while the mirroring is set only
    // when the picture is prepared.
    m_shadow_spot.set_rotation(params.m_angle);
    m_shadow_spot.set_scale(params.m_scale);
    m_shadow_spot.update(dt);
}

void ObjDrawer::draw_shadow(Lumo::Graphics& g, const math::Point2<float>& position) {
    if (!m_shadow_image)
        return;
    // The shadow is placed by the caller at draw time, apart from m_position.
    m_shadow_spot.set_position_f(position);
    m_shadow_spot.draw(g);
}

void ObjDrawer::update_light(const ObjInterface& view, float dt) {
    m_light_source.update(view, dt);
}

std::shared_ptr<PresentationDrawer> ObjDrawer::current_drawer() const {
    return m_current.lock();
}

void ObjDrawer::cache_drawer(const std::shared_ptr<PresentationDrawer>& drawer) {
    // The drawer must not be null. Replacing the current drawer leaves m_current empty if nobody
    // else holds the old one, and the next update then starts the new one.
    m_drawers[drawer->id] = drawer;
}

std::shared_ptr<logic::Shape> ObjDrawer::shape() {
    // Needs this ObjDrawer to be held by a shared_ptr; otherwise the weak pointer is empty and the
    // shape answers as if the drawer were gone.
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

math::Point2<float> ObjDrawer::point_to_screen(const math::Point2<float>& point) const {
    const std::shared_ptr<PresentationDrawer> drawer = m_current.lock();
    if (!drawer || !m_positioned)
        return {0.0f, 0.0f};
    // The drawer maps the point relative to the position: a result of (12, -5) with the position
    // at (400, 300) gives (412, 295).
    return drawer->presentation_point(point) + m_position;
}

bool ObjDrawer::hit(const math::Point2<float>& point) const {
    const std::shared_ptr<PresentationDrawer> drawer = m_current.lock();
    if (!drawer || !m_positioned)
        return false;
    // The reverse shift of point_to_screen: the drawer is asked relative to its position. An alpha
    // equal to the threshold is a hit.
    return static_cast<float>(drawer->pixel_alpha(point - m_position)) >= visible_pixel_alpha();
}

void ObjDrawer::forget_drawer() {
    // The drawer is not stopped, and the position stays known.
    m_current.reset();
}

void ObjDrawer::reset() {
    m_drawers.clear();
    // Cleared explicitly, because a drawer held elsewhere, as AnimationRenderer does, would
    // outlive the map and stay current.
    m_current.reset();
    // The empty key makes the next update_shadow with a real key prepare the picture again, even
    // with unchanged parameters.
    m_shadow_key.clear();
    m_shadow_image.reset();
    m_shadow_spot.set_animation(nullptr);
}

bool ObjShape::exists() const {
    // Locking keeps the drawer alive for the length of the call; the other answers below do the
    // same.
    const std::shared_ptr<ObjDrawer> drawer = m_drawer.lock();
    return drawer && drawer->exists();
}

math::Box2<float> ObjShape::box() const {
    const std::shared_ptr<ObjDrawer> drawer = m_drawer.lock();
    return drawer ? drawer->box() : math::Box2<float>();
}

math::Box2<float> ObjShape::visible_box() const {
    return box();
}

bool ObjShape::hit(const math::Point2<float>& pos_draw) const {
    const std::shared_ptr<ObjDrawer> drawer = m_drawer.lock();
    return drawer && drawer->hit(pos_draw);
}

math::Point2<float> ObjShape::point_to_screen(const math::Point2<float>& point) const {
    const std::shared_ptr<ObjDrawer> drawer = m_drawer.lock();
    return drawer ? drawer->point_to_screen(point) : math::Point2<float>(0.0f, 0.0f);
}

void ObjShape::reset() {
    // Calls forget_drawer and not the drawer's own reset, so the kept drawers and the shadow
    // survive.
    if (const std::shared_ptr<ObjDrawer> drawer = m_drawer.lock())
        drawer->forget_drawer();
}

} // namespace zorva::game::gui

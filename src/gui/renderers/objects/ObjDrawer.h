// What one object or marking place looks like on screen: one presentation drawer for every
// presentation it has shown, the current one, where it is drawn, its shadow and its light
// source's flame. It answers the
// geometric questions about the object (box, hit, point mapping), which ObjShape hands to the
// level logic as the object's shape. The object renderer and the editor's place renderer each
// own one.
#pragma once

#include "gui/drawers/light/ObjLightSourceDrawer.h"
#include "lib/converters/StrDupLess.h"
#include "logic/objects/placement/Shape.h"
#include "logic/objects/placement/ShapeQuad.h"
#include "lumo/spots/AnimationSpot.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Graphics;
class MemoryImage;
} // namespace Lumo
namespace zorva::game::lib {
class ImagesCache;
}
namespace zorva::game::gui {

class GameDesktop;
class GameInterfaceByGameDesktop;
class ObjInterface;
class PresentationDrawer;

class ObjDrawer : public std::enable_shared_from_this<ObjDrawer> {
public:
    explicit ObjDrawer(GameDesktop& desktop);
    ~ObjDrawer();
    ObjDrawer(const ObjDrawer&) = delete;
    ObjDrawer& operator=(const ObjDrawer&) = delete;

    // The presentation's drawer (made once from the level's object data and kept) becomes the
    // current one, drawn with its junction point at the position; a switch stops the old drawer
    // and starts the new one. A name without presentation data leaves no current drawer.
    void update(const BasicStrDup& presentation_name, const math::Point2<float>& position,
                const logic::ShapeQuad& params, const std::vector<bool>& presentation_state,
                float dt, lib::ImagesCache* images_cache);
    // The flame behind the object, the object (nothing without a current drawer) with its
    // outline when highlighted, then the flame in front.
    void draw(Lumo::Graphics& g, const ObjInterface& view, bool highlight);
    // Prepares the shadow picture again only when the key or a parameter changed; a key
    // without shadow data leaves none.
    void update_shadow(const std::string& shadow_key, const logic::ShapeQuad& params, float dt);
    // Nothing without a shadow picture.
    void draw_shadow(Lumo::Graphics& g, const math::Point2<float>& position);
    const std::shared_ptr<Lumo::MemoryImage>& shadow_image() const { return m_shadow_image; }
    const lumo::AnimationSpot& shadow_spot() const { return m_shadow_spot; }
    // The light source's step, after update.
    void update_light(const ObjInterface& view, float dt);
    const ObjLightSourceDrawer& light_source() const { return m_light_source; }

    std::shared_ptr<PresentationDrawer> current_drawer() const;
    // Kept under its presentation id, in place of a drawer kept before.
    void cache_drawer(const std::shared_ptr<PresentationDrawer>& drawer);
    // A new shape that answers for this drawer while it lives.
    std::shared_ptr<logic::Shape> shape();

    // A current drawer with its presentation, after the first update.
    bool exists() const;
    // The current drawer's box at the position; empty without one or before the first update.
    math::Box2<float> box() const;
    // Where a point of the presentation's own picture lies on screen; (0, 0) without a drawer or
    // before the first update.
    math::Point2<float> point_to_screen(const math::Point2<float>& point) const;
    // Whether the current drawer's visibility at the screen point reaches the skin's
    // "visible_pixel_alpha"; false without a drawer or before the first update.
    bool hit(const math::Point2<float>& point) const;
    // No current drawer until the next update chooses again; the drawers stay kept.
    void forget_drawer();
    // Forgets every drawer and the shadow: the object data changed.
    void reset();

    const math::Point2<float>& position() const { return m_position; }
    bool positioned() const { return m_positioned; }

private:
    void draw_object_(Lumo::Graphics& g, bool highlight);

    GameDesktop* m_desktop;                                       // not owned
    std::shared_ptr<GameInterfaceByGameDesktop> m_game_interface; // handed to every drawer
    std::map<BasicStrDup, std::shared_ptr<PresentationDrawer>, lib::StrDupLess> m_drawers;
    std::weak_ptr<PresentationDrawer> m_current; // into m_drawers
    bool m_positioned = false;                   // set by the first update
    math::Point2<float> m_position;              // given by the last update
    ObjLightSourceDrawer m_light_source;
    std::string m_shadow_key; // empty when there is no shadow
    logic::ShapeQuad m_shadow_params;
    std::shared_ptr<Lumo::MemoryImage> m_shadow_image; // recoloured for m_shadow_params
    lumo::AnimationSpot m_shadow_spot;
};

// The level logic's hit shape of an object, answered by the object's drawer. A shape asked
// after its drawer went answers as a drawer without a presentation.
class ObjShape : public logic::Shape {
public:
    explicit ObjShape(std::weak_ptr<ObjDrawer> drawer) : m_drawer(std::move(drawer)) {}

    bool exists() const override;
    math::Box2<float> box() const override;
    // The same as box.
    math::Box2<float> visible_box() const override;
    bool hit(const math::Point2<float>& pos_draw) const override;
    math::Point2<float> point_to_screen(const math::Point2<float>& point) const override;
    // The drawer forgets its current presentation until its next update.
    void reset() override;

private:
    std::weak_ptr<ObjDrawer> m_drawer;
};

} // namespace zorva::game::gui

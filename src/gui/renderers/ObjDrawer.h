// What one object looks like on screen: one presentation drawer for every presentation the
// object has shown, the current one and where it is drawn. It answers the geometric questions
// about the object (box, hit), which ObjShape hands to the level logic as the object's shape.
// The object renderer owns one.
#pragma once

#include "lib/converters/StrDupLess.h"
#include "logic/objects/Shape.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <map>
#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
}
namespace zorva::game::lib {
class ImagesCache;
}
namespace zorva::game::logic {
struct ShapeQuad;
}

namespace zorva::game::gui {

class GameDesktop;
class GameInterfaceByGameDesktop;
class PresentationDrawer;

class ObjDrawer : public std::enable_shared_from_this<ObjDrawer> {
public:
    explicit ObjDrawer(GameDesktop& desktop);
    ~ObjDrawer();
    ObjDrawer(const ObjDrawer&) = delete;
    ObjDrawer& operator=(const ObjDrawer&) = delete;

    // The presentation's drawer (made once from the level's object data and kept) becomes the
    // current one, drawn with its junction point at the position. A name without presentation
    // data leaves no current drawer.
    void update(const BasicStrDup& presentation_name, const math::Point2<float>& position,
                const logic::ShapeQuad& params, const std::vector<bool>& presentation_state,
                float dt, lib::ImagesCache* images_cache);
    // Nothing without a current drawer.
    void draw(Lumo::Graphics& g, bool highlight);

    std::shared_ptr<PresentationDrawer> current_drawer() const;
    // Kept under its presentation id, in place of a drawer kept before.
    void cache_drawer(const std::shared_ptr<PresentationDrawer>& drawer);
    // A new shape that answers for this drawer while it lives.
    std::shared_ptr<logic::Shape> shape();

    // A current drawer with its presentation, after the first update.
    bool exists() const;
    // The current drawer's box at the position; empty without one or before the first update.
    math::Box2<float> box() const;
    // Whether a visible pixel of the current picture lies at the screen point; false without a
    // picture or before the first update.
    bool hit(const math::Point2<float>& point) const;
    // No current drawer until the next update chooses again; the drawers stay kept.
    void forget_drawer();
    void reset();

    const math::Point2<float>& position() const { return m_position; }

private:
    GameDesktop* m_desktop;                                       // not owned
    std::shared_ptr<GameInterfaceByGameDesktop> m_game_interface; // handed to every drawer
    std::map<BasicStrDup, std::shared_ptr<PresentationDrawer>, lib::StrDupLess> m_drawers;
    std::weak_ptr<PresentationDrawer> m_current; // into m_drawers
    bool m_positioned = false;                   // set by the first update
    math::Point2<float> m_position;              // given by the last update
};

// The level logic's hit shape of an object, answered by the object's drawer. A shape asked
// after its drawer went answers an empty box and no hit.
class ObjShape : public logic::Shape {
public:
    explicit ObjShape(std::weak_ptr<const ObjDrawer> drawer) : m_drawer(std::move(drawer)) {}

    math::Box2<float> box() const override;
    math::Box2<float> visible_box() const override;
    bool hit(const math::Point2<float>& pos_draw) const override;

private:
    std::weak_ptr<const ObjDrawer> m_drawer;
};

} // namespace zorva::game::gui

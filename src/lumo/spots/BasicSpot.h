// The base of the spots: lightweight drawables that a screen or a control places in its own
// coordinates, a rectangle with a visible flag. Spots are not widgets: their owner calls draw
// from its drawing and update from its update. A PropertySpotHolder binds the rectangle to the
// editable "position" and "dimensions".
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <memory>

namespace Lumo {
class Graphics;
}

namespace zorva::lumo {

class BasicSpot {
public:
    BasicSpot();
    // Keep the virtual operations in this order.
    virtual ~BasicSpot();
    BasicSpot(const BasicSpot&) = delete;
    BasicSpot& operator=(const BasicSpot&) = delete;

    // on_draw while visible.
    void draw(Lumo::Graphics& g);
    // Runs hidden too; whether the picture changed.
    bool update(float dt);

    void set_visible(bool visible);
    void hide() { set_visible(false); }
    bool visible() const;

    // Tells on_position_changed even when the position stays.
    void set_position(const math::Point2<int>& position);
    math::Point2<int> position() const;
    // Tells on_dimensions_changed only on a change.
    void set_dimensions(const math::Dimensions2<int>& size);
    math::Dimensions2<int> dimensions() const;
    // Tells what changed, position first; an equal box tells nothing.
    void set_rect(const math::Box2<int>& rect);
    const math::Box2<int>& rect() const;

protected:
    virtual void on_draw(Lumo::Graphics& g);
    virtual bool on_update(float dt);
    virtual void on_position_changed();
    virtual void on_dimensions_changed();

private:
    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

} // namespace zorva::lumo

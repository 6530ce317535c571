// The hit shape of a material object, which the level interface supplies for each object: whether
// anything is shown, the box the object map files the object under, the box whose centre anchors
// the object's tooltip, whether the object is hit at a point in draw coordinates, where a point of
// its picture lands on the screen, a reset that drops what it shows until it is drawn again, and
// whether it can be drawn yet.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

namespace zorva::game::logic {

class Shape {
public:
    virtual ~Shape() = default;

    // Whether the object shows anything to hit.
    virtual bool exists() const { return true; }
    // The box the object map files the object under; empty when nothing is shown.
    virtual math::Box2<float> box() const = 0;
    // The box of what is visible; its centre anchors the object's tooltip.
    virtual math::Box2<float> visible_box() const = 0;
    // Whether a visible pixel of the object lies at the draw position.
    virtual bool hit(const math::Point2<float>& pos_draw) const = 0;
    // A point of the object's picture on the screen.
    virtual math::Point2<float> point_to_screen(const math::Point2<float>& point) const {
        return point;
    }
    // Drops what the object shows until it is next drawn.
    virtual void reset() {}
    // False while what the object shows is still being prepared: its boxes and pixels may change.
    virtual bool is_ready() const { return true; }
};

} // namespace zorva::game::logic

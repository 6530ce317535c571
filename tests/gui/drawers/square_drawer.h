// A presentation drawer of a square of the side at the drawing position, every point of it
// visible and where it is drawn: the linked objects and lamps of the drawer tests.
#pragma once

#include "gui/drawers/PresentationDrawer.h"
#include "logic/objdata/presentations/PresentationData.h"

#include <memory>
#include <string>

namespace gui_test {

class SquareDrawer : public zorva::game::gui::PresentationDrawer {
public:
    SquareDrawer(const std::string& name, float side) : m_side(side) {
        id = zorva::BasicStrDup(name);
        presentation = std::make_shared<zorva::game::logic::PresentationData>();
        presentation->id = id;
    }
    zorva::math::Box2<float> box(const zorva::math::Point2<float>& position) const override {
        return {position.x, position.y, position.x + m_side, position.y + m_side};
    }
    unsigned pixel_alpha(const zorva::math::Point2<float>&) const override { return 255; }
    zorva::math::Point2<float>
    presentation_point(const zorva::math::Point2<float>& point) const override {
        return point;
    }

private:
    float m_side;
};

} // namespace gui_test

// One plane (layer) of a level: where its top-left corner sits on the screen and how large it
// is. Points pass between plane and screen coordinates by the corner alone.
#pragma once

#include "zorva/math/Vector2.h"

namespace zorva::game::logic {

class Plane {
public:
    zorva::math::Vector2<float> to_screen(const zorva::math::Vector2<float>& point) const {
        return point + position;
    }
    zorva::math::Vector2<float> to_plane(const zorva::math::Vector2<float>& point) const {
        return point - position;
    }

    zorva::math::Vector2<float> position;
    zorva::math::Vector2<float> size;
};

} // namespace zorva::game::logic

// One plane (layer) of a level: where its top-left corner sits on the screen and how large it
// is. Points pass between plane and screen coordinates by the corner alone. The game saves its
// planes as shared objects.
#pragma once

#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/Object.h"
#include "zorva/math/Vector2.h"

namespace zorva::game::logic {

class Plane : public zorva::io::Object {
public:
    // Version byte 0, the position, the size.
    void write(zorva::io::OStream& stream) const override;
    // Any version byte.
    void read(zorva::io::IStream& stream) override;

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

ZORVA_STREAM_NAME(zorva::game::logic::Plane, "class zorva::game::logic::Plane");

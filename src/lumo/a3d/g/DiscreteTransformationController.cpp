/*
 * Follows the shared track product with the base matrix, and streams the record in the order
 * write_record_ lays down.
 */
#include "lumo/a3d/g/DiscreteTransformationController.h"

#include <cstdint>

namespace zorva::g {

math::Matrix4 DiscreteTransformationController::transformation_at(float time) const {
    // Qualified, because a plain call would enter this override again without end.
    math::Matrix4 m = BasicTransformationController::transformation_at(time);
    m.multiply(base_matrix());
    return m;
}

void DiscreteTransformationController::write(io::OStream& stream) const {
    write_record_(stream, 0);
}

void DiscreteTransformationController::read(io::IStream& stream) {
    Controller::read(stream);
    std::int32_t version = 0;
    stream >> version;
    read_tracks_(stream);
    read_defaults_and_base_(stream);
}

} // namespace zorva::g

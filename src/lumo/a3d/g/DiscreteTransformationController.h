// The transformation of a mesh from tracks that jump from key to key, followed by the base
// matrix. Every mesh embeds one, applied only when the mesh asks for it.
#pragma once

#include "lumo/a3d/g/BasicTransformationController.h"
#include "lumo/a3d/g/Interpolator.h"

namespace zorva::g {

class DiscreteTransformationController
    : public BasicTransformationController<DiscreteVectorInterpolator,
                                           DiscreteQuaternionInterpolator> {
public:
    DiscreteTransformationController() = default;
    DiscreteTransformationController(const DiscreteTransformationController&) = default;

    // The shared product, then the base matrix.
    math::Matrix4 transformation_at(float time) const override;

    // The version word is written as 0 and ignored when read.
    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;
};

} // namespace zorva::g

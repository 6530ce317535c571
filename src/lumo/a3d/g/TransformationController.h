// The transformation of a mesh, a named object or a camera from tracks that blend between keys.
// Every mesh embeds one; its record follows the controller's with a version word.
#pragma once

#include "lumo/a3d/g/BasicTransformationController.h"
#include "lumo/a3d/g/Interpolator.h"

#include <cstdint>

namespace zorva::g {

class TransformationController
    : public BasicTransformationController<LinearVectorInterpolator, LinearQuaternionInterpolator> {
public:
    // Without discrete tracks.
    static constexpr std::uint32_t k_oldest_version = 0xFFFFFF00u;
    // With three discrete tracks after the linear ones, read and dropped.
    static constexpr std::uint32_t k_version_with_discrete = 0xFFFFFF01u;
    // Written; the stored word is -254.
    static constexpr std::uint32_t k_version = 0xFFFFFF02u;

    TransformationController() = default;
    TransformationController(const TransformationController&) = default;

    void write(io::OStream& stream) const override;
    // A word after the controller record outside the three versions is read again as the
    // start of a record without a version.
    void read(io::IStream& stream) override;
};

} // namespace zorva::g

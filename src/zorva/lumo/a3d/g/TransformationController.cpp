/*
 * Saves and loads the controller in one fixed order: base part, version, tracks, then defaults and
 * base.
 */
#include "zorva/lumo/a3d/g/TransformationController.h"

namespace zorva::g {

void TransformationController::write(io::OStream& stream) const {
    Controller::write(stream);
    stream << k_version;
    write_tracks_(stream);
    write_defaults_and_base_(stream);
}

void TransformationController::read(io::IStream& stream) {
    Controller::read(stream);
    std::uint32_t version = 0;
    stream >> version;
    if (stream.fail())
        return;
    // No known version, so these four bytes already belong to the tracks: they are given back and
    // the oldest layout is assumed.
    if (version < k_oldest_version || version > k_version) {
        stream.step_back(4);
        version = k_oldest_version;
    }
    read_tracks_(stream);
    // Read only to bring the stream to the defaults; the handles end with this block.
    if (version == k_version_with_discrete) {
        RefHandle<DiscreteVectorInterpolator> position;
        RefHandle<DiscreteQuaternionInterpolator> rotation;
        RefHandle<DiscreteVectorInterpolator> scale;
        stream >> position >> rotation >> scale;
    }
    read_defaults_and_base_(stream);
}

} // namespace zorva::g

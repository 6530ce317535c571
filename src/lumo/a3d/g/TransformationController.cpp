/*
 * Writes the newest layout and reads three, letting the version word choose whether a block of
 * discrete tracks stands between linear tracks and defaults.
 */
#include "lumo/a3d/g/TransformationController.h"

namespace zorva::g {

void TransformationController::write(io::OStream& stream) const {
    write_record_(stream, k_version);
}

void TransformationController::read(io::IStream& stream) {
    Controller::read(stream);
    std::uint32_t version = read_version_word(stream, k_oldest_version, k_version);
    if (stream.fail())
        return;
    read_tracks_(stream);
    // These tracks must still be consumed: skipping them would make the defaults start reading at
    // the first discrete track.
    if (version == k_version_with_discrete) {
        RefHandle<DiscreteVectorInterpolator> position;
        RefHandle<DiscreteQuaternionInterpolator> rotation;
        RefHandle<DiscreteVectorInterpolator> scale;
        stream >> position >> rotation >> scale;
    }
    read_defaults_and_base_(stream);
}

} // namespace zorva::g

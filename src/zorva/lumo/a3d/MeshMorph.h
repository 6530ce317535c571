// A morphing mesh of an a3d animation: its morph time, driven by a method-linear controller,
// picks the blend of its frames. Its object record is the controller list.
#pragma once

#include "zorva/factory/StreamName.h"
#include "zorva/lumo/a3d/g/ControlledObj.h"

namespace zorva::lumo::a3d {

class MeshMorph : public g::ControlledObj {
public:
    MeshMorph() = default;
    MeshMorph(const MeshMorph&) = default;

    void set_morph_time(float time) { m_morph_time = time; }
    float morph_time() const { return m_morph_time; }

private:
    float m_morph_time = 0; // position on the key axis
};

} // namespace zorva::lumo::a3d

ZORVA_STREAM_NAME(zorva::lumo::a3d::MeshMorph, "class zorva::lumo::a3d::MeshMorph");

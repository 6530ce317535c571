// A morphing mesh of an a3d animation: frames of vertices indexed alike, keys from the morph
// time to a frame number, and one centre per frame for the sort depth. A method-linear
// controller maps the animation time to the morph time. Its object record is the controller
// list; the morph record embedded in a mesh's is read_morph / write_morph.
#pragma once

#include "lumo/a3d/Vertex.h"
#include "lumo/a3d/g/ControlledObj.h"
#include "lumo/a3d/g/Interpolator.h"
#include "zorva/factory/StreamName.h"
#include "zorva/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace zorva::lumo::a3d {

class MeshMorph : public g::ControlledObj {
public:
    MeshMorph() = default;
    MeshMorph(const MeshMorph&) = default;

    // Versions 0 to 2; the writer writes 2. Version 0 is the version alone; version 1 computes
    // the centres, an empty frame's as (0, 0, 0).
    void write_morph(io::OStream& stream) const;
    void read_morph(io::IStream& stream);

    void set_morph_time(float time) { m_morph_time = time; }
    float morph_time() const { return m_morph_time; }

    std::vector<std::vector<Vertex>>& frames() { return m_frames; }
    const std::vector<std::vector<Vertex>>& frames() const { return m_frames; }
    g::LinearIntInterpolator& keys() { return m_keys; }
    const g::LinearIntInterpolator& keys() const { return m_keys; }
    std::vector<std::int32_t>& indices() { return m_indices; }
    const std::vector<std::int32_t>& indices() const { return m_indices; }
    std::vector<math::Vector3<float>>& centres() { return m_centres; }
    const std::vector<math::Vector3<float>>& centres() const { return m_centres; }

private:
    std::vector<std::vector<Vertex>> m_frames;   // the morph targets
    g::LinearIntInterpolator m_keys;             // morph time to frame number
    std::vector<std::int32_t> m_indices;         // three per triangle, the same in every frame
    std::vector<math::Vector3<float>> m_centres; // one per frame
    float m_morph_time = 0;                      // position on the key axis
};

} // namespace zorva::lumo::a3d

ZORVA_STREAM_NAME(zorva::lumo::a3d::MeshMorph, "class zorva::lumo::a3d::MeshMorph");

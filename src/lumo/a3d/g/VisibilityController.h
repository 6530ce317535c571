// Whether, and how strongly, a mesh is shown, sampled from a float track; 0 hides the mesh.
#pragma once

#include "lumo/a3d/g/Controller.h"
#include "lumo/a3d/g/Interpolator.h"
#include "zorva/factory/StreamName.h"
#include "zorva/refs/RefHandle.h"

namespace zorva::g {

class VisibilityController : public Controller {
public:
    VisibilityController() = default;
    // The track is shared with the source.
    VisibilityController(const VisibilityController&) = default;

    // The visibility changes only when there is a track.
    void apply(float time) override;
    // The controller record, a version word (0, ignored when read), the track.
    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;

    float visibility() const { return m_visibility; }
    const RefHandle<LinearFloatKeyInterpolator>& track() const { return m_track; }
    void set_track(RefHandle<LinearFloatKeyInterpolator> track) { m_track = std::move(track); }
    float key_range_first() const { return m_key_range_first; }
    float key_range_last() const { return m_key_range_last; }

private:
    RefHandle<LinearFloatKeyInterpolator> m_track; // may be empty
    float m_key_range_first = 0;
    float m_key_range_last = 1;
    float m_visibility = 1; // sampled by the last apply
};

} // namespace zorva::g

ZORVA_STREAM_NAME(zorva::g::VisibilityController, "class zorva::g::VisibilityController");

/*
 * Samples a float track into a stored visibility, and on reading takes the controller's start and
 * end from the track's key times.
 */
#include "lumo/a3d/g/VisibilityController.h"

#include "zorva/io/streams/ref_streams.h"

#include <cstdint>

namespace zorva::g {

void VisibilityController::apply(float time) {
    if (!enabled())
        return;
    float local = local_time(time);
    if (m_track)
        m_visibility = m_track->value_at(local);
}

void VisibilityController::write(io::OStream& stream) const {
    Controller::write(stream);
    stream << std::int32_t{0} << m_track;
}

void VisibilityController::read(io::IStream& stream) {
    Controller::read(stream);
    std::int32_t version = 0;
    stream >> version >> m_track;
    // Start above end is an empty range for the keys to widen; without a track it stays 100000 to
    // 0.
    m_key_range_first = 100000.0f;
    m_key_range_last = 0.0f;
    if (m_track)
        widen_key_range(m_key_range_first, m_key_range_last, *m_track);
    set_start(m_key_range_first);
    set_end(m_key_range_last);
}

} // namespace zorva::g

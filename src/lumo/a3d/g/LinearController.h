// One property of a scene object driven by a shared linear track: at every update the track's
// value at the local time (or the default value, without a track) goes to set_value, which
// MethodLinearController binds to one setter of the target's class.
#pragma once

#include "lumo/a3d/g/Controller.h"
#include "lumo/a3d/g/Interpolator.h"
#include "lumo/a3d/g/value_streams.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/refs/RefHandle.h"

#include <cstdint>
#include <limits>

namespace zorva::g {

template <class T>
class LinearController : public Controller {
public:
    using Track = LinearInterpolator<LinearKey<T>>;

    void apply(float time) override {
        if (!enabled())
            return;
        float local = local_time(time);
        set_value(m_interpolator ? m_interpolator->value_at(local) : m_default_value);
    }
    virtual void set_value(const T& value) = 0;

    // The controller record, a version byte (0; ignored when read), the track, the default.
    void write(io::OStream& stream) const override {
        Controller::write(stream);
        stream << std::uint8_t{0} << m_interpolator;
        write_value(stream, m_default_value);
    }
    // Then the track to the track's stored key times; without a track from the largest float
    // to 0.
    void read(io::IStream& stream) override {
        Controller::read(stream);
        std::uint8_t version = 0;
        stream >> version >> m_interpolator;
        read_value(stream, m_default_value);
        m_key_range_start = std::numeric_limits<float>::max();
        m_key_range_end = 0;
        if (m_interpolator)
            widen_key_range(m_key_range_start, m_key_range_end, *m_interpolator);
        set_start(m_key_range_start);
        set_end(m_key_range_end);
    }

    const RefHandle<Track>& interpolator() const { return m_interpolator; }
    void set_interpolator(RefHandle<Track> track) { m_interpolator = std::move(track); }
    const T& default_value() const { return m_default_value; }
    void set_default_value(const T& value) { m_default_value = value; }
    float key_range_start() const { return m_key_range_start; }
    float key_range_end() const { return m_key_range_end; }

protected:
    LinearController() = default;
    // The track is shared with the source.
    LinearController(const LinearController&) = default;

private:
    RefHandle<Track> m_interpolator; // may be empty
    T m_default_value{};             // without a track
    float m_key_range_start = 0;
    float m_key_range_end = 1;
};

} // namespace zorva::g

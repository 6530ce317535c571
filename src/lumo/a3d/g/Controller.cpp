/*
 * Turns animation time into a controller's local time and streams the settings this depends on.
 * Time is scaled and shifted first, then clamped to the track or folded into it according to the
 * mode. The result is kept in m_current, which a disabled controller goes on answering. Reading
 * accepts several record layouts, told apart by the first 16-bit word, and leaves the target empty
 * for the owner to set.
 */
#include "lumo/a3d/g/Controller.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/math/scalar.h"
#include "zorva/refs/CloneMap.h"

#include <cmath>

namespace zorva::g {

namespace {

// Also stands for records that begin without a version word.
constexpr std::uint16_t k_oldest_version = 0xFF00;
constexpr std::uint16_t k_version_without_removal = 0xFF01;

// Plain values of the streams are 1, 4 or 8 bytes wide; the version is 2.
void write_u16_(io::OStream& stream, std::uint16_t value) {
    if (stream.good())
        stream.write(&value, sizeof value);
}

bool read_u16_(io::IStream& stream, std::uint16_t& value) {
    if (!stream.good()) {
        stream.setstate(io::Stream::k_failure);
        return false;
    }
    return stream.read(&value, sizeof value);
}

} // namespace

Controller::Controller() : m_end(math::infinity()) {}

Controller::Controller(const Controller& other)
    : io::Object(other), m_enabled(other.m_enabled), m_to_remove(other.m_to_remove),
      m_mode(other.m_mode), m_start(other.m_start), m_end(other.m_end), m_offset(other.m_offset),
      m_speed(other.m_speed), m_current(other.m_current) {
    if (CloneMap* map = CloneMap::current(); map && other.m_target)
        m_target = map->find(other.m_target);
}

float Controller::local_time(float time) {
    if (!m_enabled)
        return m_current;
    m_current = time * m_speed + m_offset;
    // An open end has no length to fold by, so such a track takes the clamping path whatever its
    // mode.
    if (m_mode != k_clamp && m_end != math::infinity()) {
        float length = m_end - m_start;
        // Written as a negation so that a NaN length is caught along with zero and negative ones,
        // before the division.
        if (!(length > 0)) {
            m_current = m_start;
            return m_current;
        }
        float u = (m_current - m_start) / length;
        // floor rounds down below the start too, so the fraction stays non-negative. On a track
        // from 0 to 10, time 13 gives cycle 1 and fraction 0.3: looping answers 3, ping-pong 7.
        // Time -2 gives cycle -1 and fraction 0.8: looping answers 8, ping-pong 2.
        float f = std::floor(u);
        float fraction = u - f;
        // The parity in floating point: a huge cycle number has no integer form.
        bool odd = std::fmod(f, 2.0f) != 0;
        m_current =
            m_mode == k_loop || !odd ? m_start + fraction * length : m_end - fraction * length;
        return m_current;
    }
    if (m_start > m_current)
        m_current = m_start;
    if (m_end < m_current)
        m_current = m_end;
    return m_current;
}

void Controller::write(io::OStream& stream) const {
    write_u16_(stream, k_version);
    stream << static_cast<std::uint8_t>(m_enabled) << static_cast<std::uint8_t>(m_to_remove);
    stream << std::uint32_t{0}; // the target slot: an empty object
    stream << m_mode << m_start << m_end << m_offset << m_speed;
}

void Controller::read(io::IStream& stream) {
    std::uint16_t version = 0;
    if (!read_u16_(stream, version))
        return;
    if (version < k_oldest_version) {
        // The two bytes are already part of the enabled field, so they are handed back and read
        // again as such.
        stream.step_back(2);
        version = k_oldest_version;
    }
    if (version == k_oldest_version) {
        std::int32_t enabled = 0;
        stream >> enabled;
        if (stream.fail())
            return;
        m_enabled = enabled != 0;
        // This layout has neither the removal flag nor the track settings; mode, start, end,
        // offset and speed keep their present values.
        m_to_remove = false;
        read_target_slot_(stream);
        return;
    }
    std::uint8_t enabled = 0;
    stream >> enabled;
    std::uint8_t to_remove = 0;
    if (version != k_version_without_removal)
        stream >> to_remove;
    if (stream.fail())
        return;
    m_enabled = enabled != 0;
    m_to_remove = to_remove != 0;
    read_target_slot_(stream);
    stream >> m_mode >> m_start >> m_end >> m_offset >> m_speed;
}

void Controller::read_target_slot_(io::IStream& stream) {
    bool fresh = false;
    io::Object* object = stream.read_object<io::Object>(fresh);
    // The slot must be consumed even though its object is not kept, or the fields after it would
    // be misread.
    stream.discard_unowned(object, fresh);
    m_target = nullptr;
}

} // namespace zorva::g

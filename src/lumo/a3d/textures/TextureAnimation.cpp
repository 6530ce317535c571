/*
 * Turns a time into the number of the frame to show, by dividing by a fixed duration or by looking
 * up a key, and streams the settings this needs. Each write has a read that takes the fields in
 * the same order.
 */
#include "lumo/a3d/textures/TextureAnimation.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

#include <cmath>

namespace zorva::lumo::a3d {

void TextureSequence::write(io::OStream& stream) const {
    stream << std::uint32_t{0} << m_frame_duration << m_start_time << m_frame_count;
}

void TextureSequence::read(io::IStream& stream) {
    std::uint32_t reserved = 0;
    stream >> reserved >> m_frame_duration >> m_start_time >> m_frame_count;
}

// The quotient is clamped while still a float: a zero duration or a huge time from a file has
// no integer form.
std::int32_t TextureSequence::frame_at(float time) const {
    if (m_frame_count <= 1 || !(m_frame_duration > 0))
        return 0;
    // Times before the start mirror those after it: with four frames, start 1 and duration 0.5,
    // times 0 and 2 both give frame 2.
    float frames = std::fabs((time - m_start_time) / m_frame_duration);
    if (!(frames < static_cast<float>(m_frame_count)))
        return m_frame_count - 1;
    auto n = static_cast<std::int32_t>(frames);
    // A large count may round up as a float, so the integer is checked again.
    return n >= m_frame_count ? m_frame_count - 1 : n;
}

float TextureSequence::end_time() const {
    return static_cast<float>(m_frame_count) * m_frame_duration + m_start_time;
}

void TextureSwitcher::write(io::OStream& stream) const {
    stream << k_version << m_end_time;
    io::write_string_vector(stream, m_texture_names);
    m_frame_keys.write(stream);
    stream << m_texture_count << m_start_time;
}

void TextureSwitcher::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version >> m_end_time;
    io::read_string_vector(stream, m_texture_names);
    m_frame_keys.read(stream);
    stream >> m_texture_count;
    m_start_time = 0;
    if (version != 0)
        stream >> m_start_time;
}

std::int32_t TextureSwitcher::frame_at(float time) const {
    if (m_frame_keys.key_count() == 0)
        return 0;
    std::int32_t n = m_frame_keys.value_at(time);
    if (n >= m_texture_count)
        n = m_texture_count - 1;
    // A texture count of 0 makes n -1 above, so the lower clamp has to come last.
    return n < 0 ? 0 : n;
}

} // namespace zorva::lumo::a3d

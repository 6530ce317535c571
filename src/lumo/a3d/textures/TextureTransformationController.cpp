/*
 * Samples five channels at the controller's local time, builds one texture matrix from them and
 * hands it to the target map. A channel without keys falls back to its stored default, so a
 * controller with no keys and unchanged defaults yields the identity. Reading restores channels
 * and defaults, then derives the track from the key times.
 */
#include "lumo/a3d/textures/TextureTransformationController.h"

#include "lumo/a3d/Map.h"
#include "zorva/log/LogChannel.h"

#include <cmath>

namespace zorva::lumo::a3d {

math::Matrix4 texture_matrix(float u, float v, float scale_u, float scale_v, float rotation) {
    math::Matrix4 m;
    // Row 2 carries the translation, for coordinates whose third component is 1. Moving the centre
    // to the origin first makes rotation and scale work about it: with u 0.25 and scale_u 2, m(2,
    // 0) goes -0.75, -1.5, -1, so coordinate 0.5 lands at 0.
    m(2, 0) = -u - 0.5f;
    m(2, 1) = -v - 0.5f;
    if (rotation != 0) {
        float c = std::cos(rotation);
        float s = std::sin(rotation);
        for (int row = 0; row < 4; ++row) {
            // Both results need both old values, hence the copies.
            float x = m(row, 0);
            float y = m(row, 1);
            m(row, 0) = x * c + y * s;
            m(row, 1) = -x * s + y * c;
        }
    }
    if (scale_u != 1 || scale_v != 1) {
        for (int row = 0; row < 4; ++row) {
            m(row, 0) *= scale_u;
            m(row, 1) *= scale_v;
        }
    }
    m(2, 0) += 0.5f;
    m(2, 1) += 0.5f;
    return m;
}

template <class Channel>
BasicTextureTransformationController<Channel>::BasicTextureTransformationController()
    : m_defaults{0, 0, 1, 1, 0} {}

template <class Channel>
float BasicTextureTransformationController<Channel>::channel_value(int channel, float time) const {
    const Channel& track = m_channels[channel];
    return track.key_count() == 0 ? m_defaults[channel] : track.value_at(time);
}

template <class Channel>
void BasicTextureTransformationController<Channel>::apply(float time) {
    if (!enabled())
        return;
    float local = local_time(time);
    m_texture_matrix =
        texture_matrix(channel_value(k_offset_u, local), channel_value(k_offset_v, local),
                       channel_value(k_scale_u, local), channel_value(k_scale_v, local),
                       channel_value(k_rotation, local));
    Map* map = dynamic_cast<Map*>(target());
    ZORVA_EXPECT_MSG(map, "texture controller on a target that is no map");
    if (map)
        map->set_texture_matrix(m_texture_matrix);
}

template <class Channel>
void BasicTextureTransformationController<Channel>::write(io::OStream& stream) const {
    Controller::write(stream);
    for (const Channel& channel : m_channels)
        channel.write(stream);
    for (float value : m_defaults)
        stream << value;
}

template <class Channel>
void BasicTextureTransformationController<Channel>::read(io::IStream& stream) {
    Controller::read(stream);
    for (Channel& channel : m_channels)
        channel.read(stream);
    for (float& value : m_defaults)
        stream >> value;
    // The range starts inverted so that the first channel's times can replace both ends. If no
    // channel takes part, the track is set to 100000 and 0 as they stand.
    m_key_range_start = 100000.0f;
    m_key_range_end = 0.0f;
    for (const Channel& channel : m_channels)
        if (in_key_range_(channel))
            g::widen_key_range(m_key_range_start, m_key_range_end, channel);
    set_start(m_key_range_start);
    set_end(m_key_range_end);
}

// The member bodies are in this file alone, so both variants that the header declares extern are
// instantiated here.
template class BasicTextureTransformationController<g::LinearFloatInterpolator>;
template class BasicTextureTransformationController<g::DiscreteFloatInterpolator>;

} // namespace zorva::lumo::a3d

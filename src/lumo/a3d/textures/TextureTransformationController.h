// Texture transformation controllers move, rotate and scale the texture coordinates of a map
// from five keyed channels (offset u, offset v, scale u, scale v, rotation), about the texture's
// centre. TextureTransformationController blends between keys, the discrete one holds each
// key's value until the next.
#pragma once

#include "lumo/a3d/g/Controller.h"
#include "lumo/a3d/g/Interpolator.h"
#include "zorva/factory/StreamName.h"
#include "zorva/math/Matrix4.h"

#include <array>

namespace zorva::lumo::a3d {

// The channel values: offsets and rotation (radians) neutral at 0, scales at 1.
math::Matrix4 texture_matrix(float u, float v, float scale_u, float scale_v, float rotation);

template <class Channel>
class BasicTextureTransformationController : public g::Controller {
public:
    static constexpr int k_channels = 5;
    enum ChannelIndex { k_offset_u, k_offset_v, k_scale_u, k_scale_v, k_rotation };

    // The matrix at the local time goes to the target map.
    void apply(float time) override;
    // The controller record, the five channel records without class identity, the five
    // defaults.
    void write(io::OStream& stream) const override;
    // Then the track to the channels' key range.
    void read(io::IStream& stream) override;

    // The channel's track value, or its default while the track has no keys.
    float channel_value(int channel, float time) const;
    Channel& channel(int index) { return m_channels[index]; }
    void set_channel_default(int index, float value) { m_defaults[index] = value; }
    const math::Matrix4& matrix() const { return m_texture_matrix; }
    float key_range_start() const { return m_key_range_start; }
    float key_range_end() const { return m_key_range_end; }

protected:
    BasicTextureTransformationController();
    BasicTextureTransformationController(const BasicTextureTransformationController&) = default;

    // Whether a channel takes part in the key range.
    virtual bool in_key_range_(const Channel& channel) const = 0;

private:
    std::array<Channel, k_channels> m_channels;
    std::array<float, k_channels> m_defaults; // while the channel has no keys
    float m_key_range_start = 0;
    float m_key_range_end = 1;
    math::Matrix4 m_texture_matrix; // computed by every apply
};

class TextureTransformationController
    : public BasicTextureTransformationController<g::LinearFloatInterpolator> {
public:
    TextureTransformationController() = default;
    TextureTransformationController(const TextureTransformationController&) = default;

private:
    // Only channels with keys.
    bool in_key_range_(const g::LinearFloatInterpolator& channel) const override {
        return channel.key_count() > 0;
    }
};

class DiscreteTextureTransformationController
    : public BasicTextureTransformationController<g::DiscreteFloatInterpolator> {
public:
    DiscreteTextureTransformationController() = default;
    DiscreteTextureTransformationController(const DiscreteTextureTransformationController&) =
        default;

private:
    // Every channel's stored key times, keys or not.
    bool in_key_range_(const g::DiscreteFloatInterpolator&) const override { return true; }
};

extern template class BasicTextureTransformationController<g::LinearFloatInterpolator>;
extern template class BasicTextureTransformationController<g::DiscreteFloatInterpolator>;

} // namespace zorva::lumo::a3d

ZORVA_STREAM_NAME(zorva::lumo::a3d::TextureTransformationController,
                  "class zorva::lumo::a3d::TextureTransformationController");
ZORVA_STREAM_NAME(zorva::lumo::a3d::DiscreteTextureTransformationController,
                  "class zorva::lumo::a3d::DiscreteTextureTransformationController");

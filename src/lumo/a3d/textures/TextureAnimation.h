// Which frame of a multi-image map is shown at a time: TextureSequence runs its frames at a
// fixed rate, TextureSwitcher keys frame numbers in time. A TextureAnimationController asks one
// for the frame at its local time; controllers of one a3d file share their animations.
#pragma once

#include "lumo/a3d/g/Interpolator.h"
#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::lumo::a3d {

class TextureAnimation : public io::Object {
public:
    // The record holds nothing.
    void write(io::OStream&) const override {}
    void read(io::IStream&) override {}
    virtual std::int32_t frame_at(float time) const = 0;
    virtual float start_time() const = 0;
    virtual float end_time() const = 0;
};

class TextureSequence : public TextureAnimation {
public:
    // A reserved word (0, ignored when read), the frame duration, the start time, the count.
    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;
    // Frames counted from the start, backwards too, clamped into the sequence; 0 for at most
    // one frame or a duration that is not positive.
    std::int32_t frame_at(float time) const override;
    float start_time() const override { return m_start_time; }
    // count x duration + start.
    float end_time() const override;

    void set(std::int32_t frame_count, float frame_duration, float start_time) {
        m_frame_count = frame_count;
        m_frame_duration = frame_duration;
        m_start_time = start_time;
    }

private:
    std::int32_t m_frame_count = 1;
    float m_frame_duration = 0.033f; // seconds
    float m_start_time = 0;
};

class TextureSwitcher : public TextureAnimation {
public:
    static constexpr std::uint8_t k_version = 1;

    // A version byte, the end time, the texture names, the frame keys without class identity,
    // the texture count and, from version 1 on, the start time (0 before).
    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;
    // The frame key reached, clamped into the texture count; 0 without keys.
    std::int32_t frame_at(float time) const override;
    float start_time() const override { return m_start_time; }
    float end_time() const override { return m_end_time; }

    g::DiscreteIntInterpolator& frame_keys() { return m_frame_keys; }
    const std::vector<std::string>& texture_names() const { return m_texture_names; }
    void set_texture_names(std::vector<std::string> names) { m_texture_names = std::move(names); }
    void set_texture_count(std::int32_t count) { m_texture_count = count; }
    void set_times(float start, float end) {
        m_start_time = start;
        m_end_time = end;
    }

private:
    std::vector<std::string> m_texture_names; // kept and written back, never consulted
    std::int32_t m_texture_count = 0;
    g::DiscreteIntInterpolator m_frame_keys; // key time to frame number
    float m_end_time = 1e12f;
    float m_start_time = 0;
};

} // namespace zorva::lumo::a3d

ZORVA_STREAM_NAME(zorva::lumo::a3d::TextureAnimation, "class zorva::lumo::a3d::TextureAnimation");
ZORVA_STREAM_NAME(zorva::lumo::a3d::TextureSequence, "class zorva::lumo::a3d::TextureSequence");
ZORVA_STREAM_NAME(zorva::lumo::a3d::TextureSwitcher, "class zorva::lumo::a3d::TextureSwitcher");

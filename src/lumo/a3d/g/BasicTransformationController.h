// What the linear and the discrete transformation controllers share: three shared tracks
// (position, rotation, scale) with defaults for the missing ones, a base matrix with its
// inverse, and the matrix inverse base x Scale(S) x Rotation(conjugate of Q) x Translation(P)
// at a local time. The meshes, the animation's named objects and the camera sample them.
#pragma once

#include "lumo/a3d/g/Controller.h"
#include "lumo/a3d/g/Interpolator.h"
#include "lumo/a3d/g/value_streams.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/math/Matrix4.h"
#include "zorva/math/Quaternion.h"
#include "zorva/math/Vector3.h"
#include "zorva/refs/RefHandle.h"

#include <cstdint>

namespace zorva::g {

template <class VectorTrack, class RotationTrack>
class BasicTransformationController : public Controller {
public:
    // Tracks are shared with the source; the inverse is computed again.
    BasicTransformationController(const BasicTransformationController& other)
        : Controller(other), m_position(other.m_position), m_rotation(other.m_rotation),
          m_scale(other.m_scale), m_default_position(other.m_default_position),
          m_default_rotation(other.m_default_rotation), m_default_scale(other.m_default_scale),
          m_key_range_first(other.m_key_range_first), m_key_range_last(other.m_key_range_last),
          m_result(other.m_result), m_base_matrix(other.m_base_matrix),
          m_inverse_base_matrix(m_base_matrix.inverse()) {}

    void apply(float time) override {
        if (!enabled())
            return;
        m_result = transformation_at(local_time(time));
    }
    // At a local time.
    virtual math::Matrix4 transformation_at(float time) const {
        math::Vector3<float> position =
            m_position ? m_position->value_at(time) : m_default_position;
        // A sampled rotation is normalised; the default one is used as stored.
        math::Quaternion<float> rotation =
            m_rotation ? m_rotation->value_at(time).normalized() : m_default_rotation;
        math::Vector3<float> scale = m_scale ? m_scale->value_at(time) : m_default_scale;
        math::Matrix4 m;
        m.multiply(m_inverse_base_matrix);
        m.scale(scale);
        float block[3][3];
        rotation.conjugate().rotation_block(block);
        m.rotate(block);
        m.translate(position);
        return m;
    }

    const math::Matrix4& result() const { return m_result; }
    const math::Matrix4& base_matrix() const { return m_base_matrix; }
    const math::Matrix4& inverse_base_matrix() const { return m_inverse_base_matrix; }
    void set_base_matrix(const math::Matrix4& base) {
        m_base_matrix = base;
        m_inverse_base_matrix = base.inverse();
    }

    const RefHandle<VectorTrack>& position_track() const { return m_position; }
    const RefHandle<RotationTrack>& rotation_track() const { return m_rotation; }
    const RefHandle<VectorTrack>& scale_track() const { return m_scale; }
    void set_tracks(RefHandle<VectorTrack> position, RefHandle<RotationTrack> rotation,
                    RefHandle<VectorTrack> scale) {
        m_position = std::move(position);
        m_rotation = std::move(rotation);
        m_scale = std::move(scale);
    }
    void set_defaults(const math::Vector3<float>& position, const math::Quaternion<float>& rotation,
                      const math::Vector3<float>& scale) {
        m_default_position = position;
        m_default_rotation = rotation;
        m_default_scale = scale;
    }
    float key_range_first() const { return m_key_range_first; }
    float key_range_last() const { return m_key_range_last; }

    // The track to the present tracks' stored key times: 100000 and 0 without any.
    void fit_key_range() {
        m_key_range_first = 100000.0f;
        m_key_range_last = 0.0f;
        widen_(m_position.get());
        widen_(m_rotation.get());
        widen_(m_scale.get());
        set_start(m_key_range_first);
        set_end(m_key_range_last);
    }

protected:
    BasicTransformationController() = default;

    // The controller record, the version word, the tracks, the defaults and the base.
    void write_record_(io::OStream& stream, std::uint32_t version) const {
        Controller::write(stream);
        stream << version << m_position << m_rotation << m_scale;
        write_value(stream, m_default_position);
        write_value(stream, m_default_rotation);
        write_value(stream, m_default_scale);
        write_value(stream, m_base_matrix);
    }
    void read_tracks_(io::IStream& stream) { stream >> m_position >> m_rotation >> m_scale; }
    // Then the inverse and the key range.
    void read_defaults_and_base_(io::IStream& stream) {
        read_value(stream, m_default_position);
        read_value(stream, m_default_rotation);
        read_value(stream, m_default_scale);
        read_value(stream, m_base_matrix);
        m_inverse_base_matrix = m_base_matrix.inverse();
        fit_key_range();
    }

private:
    template <class Track>
    void widen_(const Track* track) {
        if (track)
            widen_key_range(m_key_range_first, m_key_range_last, *track);
    }

    RefHandle<VectorTrack> m_position; // may be empty
    RefHandle<RotationTrack> m_rotation;
    RefHandle<VectorTrack> m_scale;
    math::Vector3<float> m_default_position;                // without a position track
    math::Quaternion<float> m_default_rotation{0, 0, 0, 1}; // without a rotation track
    math::Vector3<float> m_default_scale{1, 1, 1};          // without a scale track
    float m_key_range_first = 0;
    float m_key_range_last = 1;
    math::Matrix4 m_result;              // computed by the last apply
    math::Matrix4 m_base_matrix;         // the object's base transformation
    math::Matrix4 m_inverse_base_matrix; // never stored
};

} // namespace zorva::g

// A Kochanek-Bartels cubic spline over (time, value) keys: Hermite segments whose inner tangents
// follow bias, tension and continuity. Objects glide, turn and fade along these; the value types
// are float and a float vector.
#pragma once

#include "zorva/io/streams/Object.h"
#include "zorva/math/Vector2.h"

#include <cstddef>
#include <vector>

namespace zorva::g {

template <class T>
class CubicInterpolator : public io::Object {
public:
    struct Key {
        T value{};
        float time = 0;
        T outgoing{}; // tangent leaving the key
        T incoming{}; // tangent arriving at the key
    };

    // Tangents come from preparation, on the next sample.
    void add_key(const T& value, float time);
    void clear();
    // The first key's value before it, the last key's at and after it, the default of T with no
    // keys at all.
    T value_at(float time);

    // Sorts the keys by time and computes their tangents; sampling does it when it is due.
    void prepare();
    std::size_t key_count() const { return m_keys.size(); }
    // In stored order: sorted only once prepared.
    float key_time(std::size_t i) const { return m_keys[i].time; }

    void set_parameters(float bias, float tension, float continuity);
    // A given tangent replaces the difference at that end of the curve.
    void set_start_tangent(const T& tangent);
    void set_end_tangent(const T& tangent);

    const std::vector<Key>& keys() const { return m_keys; }
    bool empty() const { return m_keys.empty(); }
    bool prepared() const { return m_prepared; }
    float bias() const { return m_bias; }
    float tension() const { return m_tension; }
    float continuity() const { return m_continuity; }
    bool start_tangent_given() const { return m_start_tangent_given; }
    bool end_tangent_given() const { return m_end_tangent_given; }
    const T& start_tangent() const { return m_start_tangent; }
    const T& end_tangent() const { return m_end_tangent; }

    // Stored tangents and the prepared flag are taken as they were written.
    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;

private:
    std::vector<Key> m_keys;
    float m_bias = 0;
    float m_tension = 0;
    float m_continuity = 0;
    bool m_prepared = false;
    bool m_start_tangent_given = false;
    bool m_end_tangent_given = false;
    T m_start_tangent{};
    T m_end_tangent{};
};

extern template class CubicInterpolator<float>;
extern template class CubicInterpolator<math::Vector2<float>>;

} // namespace zorva::g

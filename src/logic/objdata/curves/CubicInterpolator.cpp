/*
 * Evaluates a cubic Hermite curve through timed keys and moves it through streams. Adding keys or
 * changing parameters or end tangents only drops the prepared flag; the next sample that finds
 * keys sorts them and computes the tangents once. Sampling then walks the sorted keys to the
 * segment holding the time. A curve written prepared carries its tangents and flag, so after
 * reading it is sampled without being prepared again.
 */
#include "logic/objdata/curves/CubicInterpolator.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

#include <algorithm>
#include <cstdint>

namespace zorva::g {

namespace {

// What a key list reserves before its keys arrive: a damaged count must not claim memory.
constexpr std::int32_t k_reserve_limit = 64;

void write_value_(io::OStream& stream, float value) {
    stream << value;
}

void write_value_(io::OStream& stream, const math::Vector2<float>& value) {
    stream << value.x << value.y;
}

void read_value_(io::IStream& stream, float& value) {
    stream >> value;
}

void read_value_(io::IStream& stream, math::Vector2<float>& value) {
    stream >> value.x >> value.y;
}

} // namespace

template <class T>
void CubicInterpolator<T>::add_key(const T& value, float time) {
    Key key;
    key.value = value;
    key.time = time;
    m_keys.push_back(key);
    m_prepared = false;
}

template <class T>
void CubicInterpolator<T>::clear() {
    m_keys.clear();
    m_prepared = false;
}

template <class T>
void CubicInterpolator<T>::set_parameters(float bias, float tension, float continuity) {
    m_bias = bias;
    m_tension = tension;
    m_continuity = continuity;
    m_prepared = false;
}

template <class T>
void CubicInterpolator<T>::set_start_tangent(const T& tangent) {
    m_start_tangent = tangent;
    m_start_tangent_given = true;
    m_prepared = false;
}

template <class T>
void CubicInterpolator<T>::set_end_tangent(const T& tangent) {
    m_end_tangent = tangent;
    m_end_tangent_given = true;
    m_prepared = false;
}

// The first key's incoming and the last key's outgoing tangent are not computed here, as no
// segment uses them.
template <class T>
void CubicInterpolator<T>::prepare() {
    // Not stable: keys sharing a time keep no particular order.
    std::sort(m_keys.begin(), m_keys.end(),
              [](const Key& a, const Key& b) { return a.time < b.time; });
    const std::size_t n = m_keys.size();
    if (n > 0) {
        // A lone key has no neighbour to take a difference from: it stays flat.
        if (m_start_tangent_given)
            m_keys[0].outgoing = m_start_tangent;
        else
            m_keys[0].outgoing = n >= 2 ? m_keys[1].value - m_keys[0].value : T{};
    }
    if (n >= 2) {
        m_keys[n - 1].incoming =
            m_end_tangent_given ? m_end_tangent : m_keys[n - 1].value - m_keys[n - 2].value;
    }
    const float b = m_bias;
    const float t = m_tension;
    const float c = m_continuity;
    // Written as i + 1 < n because n - 1 would wrap around for an empty list.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        // Differences are taken between values alone, not divided by the time between keys. For
        // values 0, 4, 10 with all parameters 0, a is 4 and d is (6 - 4) * 0.5 = 1, so both
        // tangents are 5, the mean of the two differences. Continuity 0.5 splits them into 5.5
        // outgoing and 4.5 incoming; tension 1 makes both 0.
        const T a = (m_keys[i].value - m_keys[i - 1].value) * (1 + b);
        const T d = ((m_keys[i + 1].value - m_keys[i].value) * (1 - b) - a) * 0.5f;
        m_keys[i].outgoing = (a + d * (1 + c)) * (1 - t);
        m_keys[i].incoming = (a + d * (1 - c)) * (1 - t);
    }
    m_prepared = true;
}

template <class T>
T CubicInterpolator<T>::value_at(float time) {
    if (m_keys.empty())
        return T{};
    if (!m_prepared)
        prepare();
    if (m_keys.front().time > time)
        return m_keys.front().value;
    for (std::size_t i = 1; i < m_keys.size(); ++i) {
        const Key& to = m_keys[i];
        // The first key later than the time ends the segment, so from.time <= time < to.time and
        // the division below cannot be by zero. With key times 0, 2, 2, 5 and time 2, the segment
        // runs from the third key to the fourth with s = 0.
        if (time < to.time) {
            const Key& from = m_keys[i - 1];
            const float s = (time - from.time) / (to.time - from.time);
            const float s2 = s * s;
            const float s3 = s2 * s;
            // The four weights at s = 0.5 are 0.5, 0.125, 0.5 and -0.125: between values 0 and 10
            // with flat tangents the result is 5.
            return from.value * (2 * s3 - 3 * s2 + 1) + from.outgoing * (s3 - 2 * s2 + s) +
                   to.value * (3 * s2 - 2 * s3) + to.incoming * (s3 - s2);
        }
    }
    return m_keys.back().value;
}

template <class T>
void CubicInterpolator<T>::write(io::OStream& stream) const {
    stream << std::int32_t(1) << m_bias << m_tension << m_continuity
           << static_cast<std::int32_t>(m_keys.size());
    for (const Key& key : m_keys) {
        write_value_(stream, key.value);
        stream << key.time;
        write_value_(stream, key.outgoing);
        write_value_(stream, key.incoming);
    }
    stream << m_prepared << m_start_tangent_given << m_end_tangent_given;
    write_value_(stream, m_start_tangent);
    write_value_(stream, m_end_tangent);
}

template <class T>
void CubicInterpolator<T>::read(io::IStream& stream) {
    std::int32_t version = 0;
    stream >> version >> m_bias >> m_tension >> m_continuity;
    m_keys.clear();
    // Dropped before anything can return early, so a partly read curve is prepared again from the
    // keys it did get.
    m_prepared = false;
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    m_keys.reserve(static_cast<std::size_t>(std::min(count, k_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        Key key;
        read_value_(stream, key.value);
        stream >> key.time;
        read_value_(stream, key.outgoing);
        read_value_(stream, key.incoming);
        if (stream.fail())
            return;
        m_keys.push_back(key);
    }
    stream >> m_prepared >> m_start_tangent_given >> m_end_tangent_given;
    read_value_(stream, m_start_tangent);
    read_value_(stream, m_end_tangent);
    // A failure in the tail keeps the keys but not the flag, so the next sample computes the
    // tangents afresh.
    if (stream.fail())
        m_prepared = false;
}

// The member definitions live only in this source, so another value type needs its own line here,
// an extern declaration in the header and overloads of the value helpers above.
template class CubicInterpolator<float>;
template class CubicInterpolator<math::Vector2<float>>;

} // namespace zorva::g

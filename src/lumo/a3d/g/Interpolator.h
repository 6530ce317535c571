// Keyframe tracks of the 3D animations. LinearInterpolator blends between neighbouring keys
// (quaternions by slerp), DiscreteInterpolator holds the last key reached. Controllers and
// scene objects sample them at their local times; they are objects of the a3d streams, held
// through shared handles or embedded by value.
#pragma once

#include "lumo/a3d/g/RgbaF.h"
#include "lumo/a3d/g/keys.h"
#include "lumo/a3d/g/value_streams.h"
#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/Object.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/math/Quaternion.h"
#include "zorva/math/Vector3.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace zorva::g {

// The earlier track start and the later track end of a range and a track's stored key times.
template <class Track>
void widen_key_range(float& first, float& last, const Track& track) {
    first = std::min(first, track.first_key_time());
    last = std::max(last, track.last_key_time());
}

// The keys in ascending time, at most one per time, and the two key times stored with them.
template <class K>
class KeySet {
public:
    using Key = K;
    using Value = typename K::Value;

    float first_key_time() const { return m_first_key_time; }
    float last_key_time() const { return m_last_key_time; }
    std::size_t key_count() const { return m_keys.size(); }
    // The caller keeps the index below the key count.
    K key_at(std::size_t index) const { return m_keys[index]; }
    const std::vector<K>& keys() const { return m_keys; }

    // The key at or before the time and the key after it; before the first key the first and
    // none, at or after the last the last and none; neither on an empty set.
    std::pair<const K*, const K*> keys_around(float time) const {
        if (m_keys.empty())
            return {nullptr, nullptr};
        auto next = next_key_(time);
        if (next == m_keys.begin())
            return {&*next, nullptr};
        if (next == m_keys.end())
            return {&m_keys.back(), nullptr};
        return {&*(next - 1), &*next};
    }

    // Inserts the key (a key of a time already held is dropped); the last key time becomes the
    // key's time and the first the earliest key's.
    void add_key(const K& key) {
        insert_(key);
        m_last_key_time = key.time;
        m_first_key_time = m_keys.front().time;
    }

protected:
    // The first key later than the time.
    typename std::vector<K>::const_iterator next_key_(float time) const {
        return std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                [](float t, const K& key) { return t < key.time; });
    }

    // The first key of a time stays.
    void insert_(const K& key) {
        if (m_keys.empty() || m_keys.back().time < key.time) {
            m_keys.push_back(key);
            return;
        }
        auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key.time,
                                   [](const K& k, float t) { return k.time < t; });
        if (at == m_keys.end() || at->time != key.time)
            m_keys.insert(at, key);
    }

    // The two key times, the count and the keys, appended one by one until the first failure:
    // a damaged count stops with the data, and the keys read before the failure stay.
    void read_body_(io::IStream& stream, bool replace) {
        stream >> m_first_key_time >> m_last_key_time;
        std::int32_t count = 0;
        if (stream.fail() || !io::read_map_count(stream, count))
            return;
        if (replace)
            m_keys.clear();
        for (std::int32_t i = 0; i < count; ++i) {
            K key;
            if (!read_value(stream, key.value) || !read_value(stream, key.time))
                return;
            insert_(key);
        }
    }
    void write_body_(io::OStream& stream) const {
        stream << m_first_key_time << m_last_key_time << static_cast<std::int32_t>(m_keys.size());
        for (const K& key : m_keys) {
            write_value(stream, key.value);
            write_value(stream, key.time);
        }
    }

    float m_first_key_time = std::numeric_limits<float>::max(); // as stored with the record
    float m_last_key_time = std::numeric_limits<float>::min();  // as stored with the record
    std::vector<K> m_keys;
};

template <class T>
T blend_keys(const T& previous, const T& next, float u) {
    return previous + (next - previous) * u;
}
inline math::Quaternion<float> blend_keys(const math::Quaternion<float>& previous,
                                          const math::Quaternion<float>& next, float u) {
    return math::slerp(previous, next, u);
}

template <class K>
class LinearInterpolator : public io::Object, public KeySet<K> {
public:
    using typename KeySet<K>::Value;

    // The first key's value before it, the last key's from it on, a blend between; the
    // type's default on an empty set. Allocates nothing.
    Value value_at(float time) const {
        auto [at, after] = this->keys_around(time);
        if (!at)
            return Value{};
        if (!after)
            return at->value;
        float u = (time - at->time) / (after->time - at->time);
        return blend_keys(at->value, after->value, u);
    }

    void write(io::OStream& stream) const override {
        stream << k_version;
        this->write_body_(stream);
    }
    // A first word outside the version range is the first key time of a record without one.
    // Both versions keep the first key of a time; the versioned one replaces the set.
    void read(io::IStream& stream) override {
        std::uint32_t version = read_version_word(stream, k_oldest_version, k_version);
        if (!stream.fail())
            this->read_body_(stream, version != k_oldest_version);
    }

    static constexpr std::uint32_t k_oldest_version = 0xFFFFFF00u;
    // Written; the stored word is -255.
    static constexpr std::uint32_t k_version = 0xFFFFFF01u;
};

template <class K>
class DiscreteInterpolator : public io::Object, public KeySet<K> {
public:
    using typename KeySet<K>::Value;

    // The last key at or before the time; the first key's value before it; the type's default
    // on an empty set.
    Value value_at(float time) const {
        const K* at = this->keys_around(time).first;
        return at ? at->value : Value{};
    }

    void write(io::OStream& stream) const override {
        stream << std::uint8_t{0};
        this->write_body_(stream);
    }
    // The version byte means nothing.
    void read(io::IStream& stream) override {
        std::uint8_t version = 0;
        stream >> version;
        this->read_body_(stream, true);
    }
};

// The instances, named for their stream names (which hold commas).
using LinearIntInterpolator = LinearInterpolator<LinearKey<std::int32_t>>;
using LinearFloatInterpolator = LinearInterpolator<LinearKey<float>>;
using LinearFloatKeyInterpolator = LinearInterpolator<LinearFloatKey>;
using LinearVectorInterpolator = LinearInterpolator<LinearKey<math::Vector3<float>>>;
using LinearQuaternionInterpolator = LinearInterpolator<LinearKey<math::Quaternion<float>>>;
using LinearColorInterpolator = LinearInterpolator<LinearKey<RgbaF>>;
using DiscreteIntInterpolator = DiscreteInterpolator<DiscreteKey<std::int32_t>>;
using DiscreteFloatInterpolator = DiscreteInterpolator<DiscreteKey<float>>;
using DiscreteVectorInterpolator = DiscreteInterpolator<DiscreteKey<math::Vector3<float>>>;
using DiscreteQuaternionInterpolator = DiscreteInterpolator<DiscreteKey<math::Quaternion<float>>>;
using DiscreteStringInterpolator = DiscreteInterpolator<DiscreteKey<std::string>>;

} // namespace zorva::g

ZORVA_STREAM_NAME(zorva::g::LinearFloatInterpolator,
                  "class zorva::g::LinearInterpolator<struct zorva::g::LinearKey<float> >");
ZORVA_STREAM_NAME(zorva::g::LinearVectorInterpolator,
                  "class zorva::g::LinearInterpolator<struct zorva::g::LinearKey<class "
                  "zorva::math::Vector3<float> > >");
ZORVA_STREAM_NAME(zorva::g::LinearQuaternionInterpolator,
                  "class zorva::g::LinearInterpolator<struct zorva::g::LinearKey<class "
                  "zorva::math::Quaternion<float> > >");
ZORVA_STREAM_NAME(zorva::g::DiscreteVectorInterpolator,
                  "class zorva::g::DiscreteInterpolator<struct zorva::g::DiscreteKey<class "
                  "zorva::math::Vector3<float> > >");
ZORVA_STREAM_NAME(zorva::g::DiscreteQuaternionInterpolator,
                  "class zorva::g::DiscreteInterpolator<struct zorva::g::DiscreteKey<class "
                  "zorva::math::Quaternion<float> > >");
ZORVA_STREAM_NAME(zorva::g::LinearColorInterpolator,
                  "class zorva::g::LinearInterpolator<struct zorva::g::LinearKey<struct "
                  "zorva::g::RgbaF> >");
ZORVA_STREAM_NAME(zorva::g::LinearFloatKeyInterpolator,
                  "class zorva::g::LinearInterpolator<struct zorva::g::LinearFloatKey>");
ZORVA_STREAM_NAME(zorva::g::DiscreteStringInterpolator,
                  "class zorva::g::DiscreteInterpolator<struct zorva::g::DiscreteKey<class "
                  "std::basic_string<char,struct std::char_traits<char>,class "
                  "std::allocator<char> > > >");

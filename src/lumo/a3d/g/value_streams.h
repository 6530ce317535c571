// The values of the animation records in object streams: plain 4-byte values raw; vectors,
// quaternions and colours as their floats in order (the same bytes as raw structures); strings
// as their length and bytes. Keys, defaults and matrices of the controllers go through these.
#pragma once

#include "lumo/a3d/g/RgbaF.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/math/Matrix4.h"
#include "zorva/math/Quaternion.h"
#include "zorva/math/Vector3.h"

#include <cstdint>
#include <string>

namespace zorva::g {

inline void write_value(io::OStream& stream, std::int32_t value) {
    stream << value;
}
inline void write_value(io::OStream& stream, float value) {
    stream << value;
}
inline void write_value(io::OStream& stream, const math::Vector3<float>& v) {
    stream << v.x << v.y << v.z;
}
inline void write_value(io::OStream& stream, const math::Quaternion<float>& q) {
    stream << q.x << q.y << q.z << q.w;
}
inline void write_value(io::OStream& stream, const RgbaF& c) {
    stream << c.r << c.g << c.b << c.a;
}
inline void write_value(io::OStream& stream, const std::string& text) {
    stream.write_string(text);
}
inline void write_value(io::OStream& stream, const math::Matrix4& m) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            stream << m(row, column);
}

// Each answers whether the whole value arrived.
inline bool read_value(io::IStream& stream, std::int32_t& value) {
    stream >> value;
    return !stream.fail();
}
inline bool read_value(io::IStream& stream, float& value) {
    stream >> value;
    return !stream.fail();
}
inline bool read_value(io::IStream& stream, math::Vector3<float>& v) {
    stream >> v.x >> v.y >> v.z;
    return !stream.fail();
}
inline bool read_value(io::IStream& stream, math::Quaternion<float>& q) {
    stream >> q.x >> q.y >> q.z >> q.w;
    return !stream.fail();
}
inline bool read_value(io::IStream& stream, RgbaF& c) {
    stream >> c.r >> c.g >> c.b >> c.a;
    return !stream.fail();
}
inline bool read_value(io::IStream& stream, std::string& text) {
    return stream.read_string(text) && !stream.fail();
}
inline bool read_value(io::IStream& stream, math::Matrix4& m) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            stream >> m(row, column);
    return !stream.fail();
}

// A 32-bit version word from oldest to newest; any other word belongs to a record without one:
// it is read again from there and the record taken as the oldest version.
inline std::uint32_t read_version_word(io::IStream& stream, std::uint32_t oldest,
                                       std::uint32_t newest) {
    std::uint32_t version = 0;
    stream >> version;
    if (stream.fail())
        return oldest;
    if (version < oldest || version > newest) {
        stream.step_back(4);
        return oldest;
    }
    return version;
}

} // namespace zorva::g

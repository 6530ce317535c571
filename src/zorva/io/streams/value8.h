// One eight-byte value copied raw to and from an object stream, for records that store a pair
// of floats (a point, a vector) as one block rather than field by field.
#pragma once

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <type_traits>

namespace zorva::io {

template <class T>
concept RawValue8 = sizeof(T) == 8 && std::is_trivially_copyable_v<T>;

// The eight bytes as they lie in memory; a stream that is not good writes nothing.
template <RawValue8 T>
OStream& write_value8(OStream& stream, const T& value) {
    if (stream.good())
        stream.write(&value, sizeof value);
    return stream;
}

// A stream that is not good only gets the failure bit (raising when its mask asks); the value
// changes only when all eight bytes arrive.
template <RawValue8 T>
IStream& read_value8(IStream& stream, T& value) {
    if (!stream.good()) {
        stream.setstate(Stream::k_failure);
        return stream;
    }
    T read_value{};
    if (stream.read(&read_value, sizeof read_value))
        value = read_value;
    return stream;
}

} // namespace zorva::io

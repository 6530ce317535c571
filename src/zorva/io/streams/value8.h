// One eight-byte value copied raw to and from an object stream, for records that store a pair
// of floats (a point, a vector) as one block rather than field by field.
#pragma once

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/read_value4.h"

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

// As read_value4, with eight bytes.
template <RawValue8 T>
IStream& read_value8(IStream& stream, T& value) {
    return read_raw_value(stream, value);
}

} // namespace zorva::io

// One four-byte value read raw from an object stream, for records whose fields are plain words
// (floats, ints, packed flags) that have no stream operator of their own.
#pragma once

#include "zorva/io/streams/IStream.h"

#include <type_traits>

namespace zorva::io {

// A stream that is not good only gets the failure bit (raising when its mask asks); the value
// changes only when all its bytes arrive.
template <class T>
requires std::is_trivially_copyable_v<T> IStream& read_raw_value(IStream& stream, T& value) {
    if (!stream.good()) {
        stream.setstate(Stream::k_failure);
        return stream;
    }
    // A short read must not leave half a value behind.
    T read_value{};
    if (stream.read(&read_value, sizeof read_value))
        value = read_value;
    return stream;
}

template <class T>
requires(sizeof(T) == 4 && std::is_trivially_copyable_v<T>) IStream& read_value4(IStream& stream,
                                                                                 T& value) {
    return read_raw_value(stream, value);
}

} // namespace zorva::io

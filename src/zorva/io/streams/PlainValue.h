// The plain values an object stream stores as their raw little-endian bytes: 1 byte for bool
// and char, 4 for int, unsigned and float, 8 for double and for a point of two floats. Only
// types of these fixed sizes qualify, so that a long of the build's own width never slips in; a
// point type joins by specialising is_plain_value.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace zorva::io {

static_assert(std::endian::native == std::endian::little,
              "object streams store values in the machine's own little-endian bytes");

template <class T>
struct is_plain_value : std::false_type {};

template <>
struct is_plain_value<bool> : std::true_type {};
template <>
struct is_plain_value<char> : std::true_type {};
template <>
struct is_plain_value<signed char> : std::true_type {};
template <>
struct is_plain_value<unsigned char> : std::true_type {};
template <>
struct is_plain_value<std::int32_t> : std::true_type {};
template <>
struct is_plain_value<std::uint32_t> : std::true_type {};
template <>
struct is_plain_value<float> : std::true_type {};
template <>
struct is_plain_value<double> : std::true_type {};

template <class T>
concept PlainValue = is_plain_value<std::remove_cv_t<T>>::value &&
    std::is_trivially_copyable_v<T> &&(sizeof(T) == 1 || sizeof(T) == 4 || sizeof(T) == 8);

} // namespace zorva::io

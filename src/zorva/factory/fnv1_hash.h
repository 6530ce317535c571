// The hash of every name table of the object streams and the factory map: 32-bit FNV-1, each
// byte taken as a signed char, as the stored tables were built with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorva {

constexpr std::uint32_t fnv1_hash(std::string_view text) {
    std::uint32_t hash = 0x811C9DC5u;
    for (char ch : text)
        hash = (hash * 16777619u) ^
               static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(ch)));
    return hash;
}

struct Fnv1Hash {
    std::size_t operator()(const std::string& text) const { return fnv1_hash(text); }
};

} // namespace zorva

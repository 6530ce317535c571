// The constants of the resource archive format, shared by the archive reader and the packer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Lumo {

// Every stored byte is the plain byte XOR this value, header and directory included.
constexpr std::uint8_t PAK_SCRAMBLE_BYTE = 0xF7;
constexpr std::uint32_t PAK_SIGNATURE = 0xBAC04AC0u;
constexpr std::uint32_t PAK_VERSION = 0;
// A flags byte with this bit ends the directory.
constexpr std::uint8_t PAK_END_FLAG = 0x80;
constexpr std::size_t PAK_MAX_NAME = 255;

} // namespace Lumo

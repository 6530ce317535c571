/*
 * Stores a list of flags in a stream and restores it, one byte per flag after a version byte and a
 * count. The reader empties the target first and then appends flag by flag, so a short stream
 * leaves a shorter list.
 */
#include "logic/objects/bool_vector_stream.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

#include <algorithm>
#include <cstdint>

namespace zorva::game::logic {

namespace {

// What the flags reserve before their bytes arrive: a damaged count must not claim memory.
constexpr std::int32_t k_flags_reserve_limit = 256;

} // namespace

void write_bool_vector(io::OStream& stream, const std::vector<bool>& flags) {
    stream << std::uint8_t(0) << static_cast<std::int32_t>(flags.size());
    for (bool flag : flags)
        stream << flag;
}

bool read_bool_vector(io::IStream& stream, std::vector<bool>& flags) {
    flags.clear();
    std::uint8_t version = 0;
    stream >> version;
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return false;
    // This caps the reservation, not the list: a count of 1000 reserves 256 and push_back grows
    // the rest as bytes arrive.
    flags.reserve(static_cast<std::size_t>(std::min(count, k_flags_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t byte = 0;
        stream >> byte;
        // Checked before the push, so a missing byte is not taken for a false flag.
        if (stream.fail())
            return false;
        flags.push_back(byte != 0);
    }
    return true;
}

} // namespace zorva::game::logic

// Flags in object streams, one byte each: the task renderers keep one per item of a
// place-objects task element.
#pragma once

#include <vector>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

// Version byte 0, the count, a byte 0 or 1 per flag.
void write_bool_vector(io::OStream& stream, const std::vector<bool>& flags);
// Replaces the flags; a count of -2 is followed by the real one. Reading stops at the first
// byte missing, keeping the flags before it; false then.
bool read_bool_vector(io::IStream& stream, std::vector<bool>& flags);

} // namespace zorva::game::logic

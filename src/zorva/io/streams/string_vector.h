// Counted lists in object streams: a 32-bit count, then the elements. Vectors accept the marker
// -2 followed by the real count; other negative counts fail the stream. The a3d maps keep their
// frame names and the texture switcher its texture names in this form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::io {

class IStream;
class OStream;

// A vector's count, -2 followed by the real count accepted. False (and, for a negative count,
// the stream failed) when no count may be used.
bool read_vector_count(IStream& stream, std::int32_t& count);
// A map's or set's count: any negative count fails the stream.
bool read_map_count(IStream& stream, std::int32_t& count);

// Replaces the list. Strings are read one by one until the first failure, so a damaged count
// cannot claim more memory than the data holds; the strings read before it stay.
bool read_string_vector(IStream& stream, std::vector<std::string>& strings);
// The count, then each string as its length and bytes.
bool write_string_vector(OStream& stream, const std::vector<std::string>& strings);

} // namespace zorva::io

/*
 * Reads and writes counted lists, with the count checked before an element is touched. Both count
 * readers share read_count_ and differ in whether the marker is accepted; the string list builds
 * on the vector form.
 */
#include "zorva/io/streams/string_vector.h"

#include "zorva/errors/ErrorInfo.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <algorithm>

namespace zorva::io {

namespace {

constexpr std::int32_t k_count_marker = -2;
// What a list reserves before its elements arrive.
constexpr std::int32_t k_reserve_limit = 64;

// The marker -2, where it is accepted, is followed by the real count.
bool read_count_(IStream& stream, std::int32_t& count, bool accept_marker) {
    count = 0;
    stream >> count;
    // The marker is followed once: -2, 3 gives 3, while -2, -2 ends as a negative count and fails.
    if (accept_marker && !stream.fail() && count == k_count_marker)
        stream >> count;
    if (!stream.fail() && count >= 0)
        return true;
    // Noted before the count is zeroed, so a stream that had already failed is not given the
    // negative-count detail.
    bool negative = !stream.fail();
    count = 0;
    if (negative) {
        TextualErrorInfo detail("Negative element count.");
        stream.setstate(Stream::k_failure, &detail);
    }
    return false;
}

} // namespace

bool read_vector_count(IStream& stream, std::int32_t& count) {
    return read_count_(stream, count, true);
}

bool read_map_count(IStream& stream, std::int32_t& count) {
    return read_count_(stream, count, false);
}

bool read_string_vector(IStream& stream, std::vector<std::string>& strings) {
    strings.clear();
    std::int32_t count = 0;
    if (!read_vector_count(stream, count))
        return false;
    // A count of 1000000 reserves 64 places; the list grows past that as strings really arrive.
    strings.reserve(static_cast<std::size_t>(std::min(count, k_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        std::string text;
        if (!stream.read_string(text))
            return false;
        strings.push_back(std::move(text));
    }
    return true;
}

bool write_string_vector(OStream& stream, const std::vector<std::string>& strings) {
    stream << static_cast<std::int32_t>(strings.size());
    for (const std::string& text : strings)
        if (!stream.write_string(text))
            return false;
    return stream.good();
}

} // namespace zorva::io

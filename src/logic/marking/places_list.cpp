/*
 * Stores a list of places as a signed 32-bit count followed by the records, and reads it back in
 * the same order. Both directions test the stream after each record and stop at the first failure.
 */
#include "logic/marking/places_list.h"

#include "zorva/errors/ErrorInfo.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

#include <cstdint>
#include <utility>

namespace zorva::game::logic {

void write_places(io::OStream& stream, const std::list<Place>& places) {
    stream << static_cast<std::int32_t>(places.size());
    for (const Place& place : places) {
        place.write(stream);
        if (stream.fail())
            return;
    }
}

bool read_places(io::IStream& stream, std::list<Place>& places) {
    places.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return false;
    // A damaged count must not make default places one by one until the data runs out.
    const std::streamoff left = stream.bytes_left();
    // Dividing the bytes left avoids a product that could overflow: with 100 bytes left and a
    // least size of 20, a count of 5 passes and 6 fails. A negative bytes_left skips the test.
    if (left >= 0 && static_cast<std::streamoff>(count) > left / Place::k_least_bytes) {
        TextualErrorInfo detail("More places counted than the data holds.");
        stream.setstate(io::Stream::k_failure, &detail);
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        Place place;
        place.read(stream);
        if (stream.fail())
            return false;
        // Appended after the stream test, so a half-read place stays out of the list.
        places.push_back(std::move(place));
    }
    return true;
}

} // namespace zorva::game::logic

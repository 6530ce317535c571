// The stored form of a list of marking places: a 32-bit count, then each place. The level
// marking file holds one, and so does every undo snapshot of the level editor's places.
#pragma once

#include "logic/objects/placement/Place.h"

#include <list>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

// The count, then the places in order; stops after the first place that fails the stream.
void write_places(io::OStream& stream, const std::list<Place>& places);
// Replaces the list. The count may be the marker -2 followed by the real count. A count that the
// remaining bytes cannot hold fails the stream before any place is read; on a failure in the
// middle the places read whole so far stay. True when the whole list was read.
bool read_places(io::IStream& stream, std::list<Place>& places);

} // namespace zorva::game::logic

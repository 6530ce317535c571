/*
 * Saves and loads the list of places as one snapshot and copies places in from another list;
 * loading builds a separate list and swaps it in only when complete.
 */
#include "logic/marking/PlacesWithUndo.h"

#include "logic/marking/places_list.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <cstdint>

namespace zorva::game {

namespace {

constexpr std::uint8_t k_snapshot_version = 0;

} // namespace

void PlacesWithUndo::save(io::OStream& stream) const {
    stream << k_snapshot_version;
    logic::write_places(stream, m_places);
}

bool PlacesWithUndo::load(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    Places places;
    if (!logic::read_places(stream, places))
        return false;
    m_places.swap(places);
    return true;
}

void PlacesWithUndo::assign_places(const Places& places) {
    // Without this test, clear() would empty the source before it is copied.
    if (&places == &m_places)
        return;
    m_places.clear();
    m_places.insert(m_places.end(), places.begin(), places.end());
}

} // namespace zorva::game

#include "logic/game/Plane.h"

#include "logic/game/game/Game.h"
#include "logic/game/obj_refs.h"
#include "zorva/factory/Factory.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <cstdint>

namespace zorva::game::logic {

namespace {

// Here rather than with the other registrations: the game's read always links this unit.
Factory<Plane, 3> g_plane_factory;

} // namespace

void Plane::write(io::OStream& stream) const {
    stream << std::uint8_t(0) << position.x << position.y << size.x << size.y;
}

void Plane::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version >> position.x >> position.y >> size.x >> size.y;
}

bool Game::read_planes(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    return read_shared_list(stream, m_planes);
}

} // namespace zorva::game::logic

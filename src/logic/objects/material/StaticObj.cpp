/*
 * Saves and loads a static object as its material record followed by one version byte, and answers
 * position queries through the helpers in own_positions.h. Reading has to follow the same order as
 * writing.
 */
#include "logic/objects/material/StaticObj.h"

#include "logic/objects/material/own_positions.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <cstdint>

namespace zorva::game::logic {

namespace {
constexpr std::uint8_t k_static_obj_version = 0;
} // namespace

void StaticObj::write(io::OStream& stream) const {
    MaterialObj::write(stream);
    stream << k_static_obj_version;
}

void StaticObj::read(io::IStream& stream) {
    MaterialObj::read(stream);
    std::uint8_t version = 0;
    // Takes the byte that write put after the material record, so the next reader starts at its
    // own data.
    stream >> version;
}

Positions StaticObj::positions() const {
    return own_positions(position(), positions_by_parent_state());
}

void StaticObj::for_each_position(const std::function<void(Position&)>& func) {
    visit_own_positions(m_position, positions_by_parent_state_mutable(), func);
}

BasicStrDup StaticObj::presentation_variant() const {
    return presentation_name_from_state();
}

} // namespace zorva::game::logic

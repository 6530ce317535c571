/*
 * Streams one level action as its id followed by its index; read() must take the two in the order
 * write() puts them.
 */
#include "Core/progress/LevelKey.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"

namespace zorva::game::core {

void LevelKey::write(io::OStream& stream) const {
    io::write_str_dup(stream, m_level_id);
    stream << m_action_index;
}

void LevelKey::read(io::IStream& stream) {
    io::read_str_dup(stream, m_level_id);
    stream >> m_action_index;
}

} // namespace zorva::game::core

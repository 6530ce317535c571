/*
 * Stores and restores the morph part of a mesh: frames, key track, triangle indices, centres, then
 * the controller list of the base class. The stream holds no field names, so both directions must
 * keep the same order. Reading stops at the first count or list that fails, and the members after
 * it keep their former content.
 */
#include "lumo/a3d/MeshMorph.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

namespace zorva::lumo::a3d {

void MeshMorph::write_morph(io::OStream& stream) const {
    stream << std::int32_t{2} << static_cast<std::int32_t>(m_frames.size());
    for (const std::vector<Vertex>& frame : m_frames)
        write_vertices(stream, frame);
    m_keys.write(stream);
    write_indices(stream, m_indices);
    write_centres(stream, m_centres);
    ControlledObj::write(stream);
}

void MeshMorph::read_morph(io::IStream& stream) {
    std::int32_t version = 0;
    stream >> version;
    if (stream.fail() || version < 1)
        return;
    m_frames.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        std::vector<Vertex> frame;
        if (!read_vertices(stream, frame))
            return;
        m_frames.push_back(std::move(frame));
    }
    m_keys.read(stream);
    if (!read_indices(stream, m_indices))
        return;
    if (version >= 2) {
        if (!read_centres(stream, m_centres))
            return;
    } else {
        // Version 1 stores no centres, so they are computed in frame order, which keeps m_centres
        // parallel to m_frames.
        m_centres.clear();
        for (const std::vector<Vertex>& frame : m_frames)
            m_centres.push_back(bounding_centre(frame));
    }
    ControlledObj::read(stream);
}

} // namespace zorva::lumo::a3d

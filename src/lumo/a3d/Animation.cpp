/*
 * Reads and writes an animation and its sound list as versioned binary streams, and passes
 * textures on to the mesh materials. Each record starts with its own version number; the writers
 * put out one fixed version, while the readers branch on the number and leave fields that an older
 * record lacks at their present values or derive them. Fields carry no tags, so a reader must take
 * them in exactly the order its writer puts them. The readers stop at a failed stream, and what
 * was stored before that stays in the object. Mesh indices are checked against the vertex counts
 * once a mesh has been read whole.
 */
#include "lumo/a3d/Animation.h"

#include "lumo/a3d/g/value_streams.h"
#include "lumo/a3d/outside_services.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>

namespace zorva::lumo::a3d {

namespace {

constexpr std::int32_t k_newest_version = 4;
constexpr const char* k_default_camera = "camera_1";

} // namespace

// The centre goes last, so a version 0 record is the same layout cut short before it.
void Animation::MeshGeometry::write(io::OStream& stream) const {
    stream << std::int32_t{1};
    write_indices(stream, indices);
    write_vertices(stream, vertices);
    g::write_value(stream, centre);
}

void Animation::MeshGeometry::read(io::IStream& stream) {
    std::int32_t version = 0;
    stream >> version;
    if (stream.fail() || !read_indices(stream, indices) || !read_vertices(stream, vertices))
        return;
    // A version 0 record ends after the vertices, so the centre is computed from them; this has to
    // wait until they are read.
    if (version >= 1)
        g::read_value(stream, centre);
    else
        centre = bounding_centre(vertices);
}

void Animation::Mesh::write(io::OStream& stream) const {
    stream << std::int32_t{3};
    geometry.write(stream);
    morph.write_morph(stream);
    material.write_material(stream);
    transformation.write(stream);
    discrete_transformation.write(stream);
    // The flag travels as one byte, and the reader takes a value other than 0 as true.
    stream << static_cast<std::uint8_t>(use_discrete) << visibility << sort_offset;
    stream.write_string(pivot_name);
}

// Indices are checked here: drawing, picking and extents index the vertices with them.
void Animation::Mesh::read(io::IStream& stream) {
    std::int32_t version = 0;
    stream >> version;
    if (stream.fail())
        return;
    geometry.read(stream);
    morph.read_morph(stream);
    material.read_material(stream);
    transformation.read(stream);
    // The gates add up: a version 2 mesh has the discrete transformation, its flag and the
    // visibility, but keeps sort offset 0 and an empty pivot name from the newly built mesh.
    if (version >= 1) {
        discrete_transformation.read(stream);
        std::uint8_t discrete = 0;
        stream >> discrete;
        use_discrete = discrete != 0;
    }
    if (version >= 2)
        stream >> visibility;
    if (version >= 3) {
        stream >> sort_offset;
        stream.read_string(pivot_name);
    }
    if (stream.fail())
        return;
    // A morph index must be valid in every frame, since blending takes the same index from two of
    // them. Frames of 40, 36 and 40 vertices give a bound of 36, so a triangle using index 36
    // goes. Without frames the bound is 0 and no morph triangle can stay.
    std::size_t morph_bound = morph.frames().empty() ? 0 : morph.frames().front().size();
    for (const std::vector<Vertex>& frame : morph.frames())
        morph_bound = std::min(morph_bound, frame.size());
    bool dropped = drop_bad_triangles(geometry.indices, geometry.vertices.size());
    // The call stands to the left of || so that the morph is cleaned even when the static geometry
    // has already lost triangles.
    dropped = drop_bad_triangles(morph.indices(), morph_bound) || dropped;
    ZORVA_EXPECT_MSG(!dropped, "a3d mesh triangles with indices outside their vertices dropped");
}

// The list entries own their sound ids, and each id held by an entry is given back here.
Animation::~Animation() {
    for (const std::shared_ptr<SoundInfo>& sound : m_sounds)
        for (std::int32_t id : sound->sound_ids)
            release_sound_id(id);
}

void Animation::read(io::IStream& stream) {
    std::int32_t version = 0;
    stream >> version;
    if (stream.fail())
        return;
    m_meshes.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    // Each mesh is built in place: its controlled objects must not be copied.
    for (std::int32_t i = 0; i < count; ++i) {
        m_meshes.emplace_back().read(stream);
        if (stream.fail())
            return;
    }
    // The nodes are cleared only when the stream brings its own; a version 0 stream leaves them as
    // they were.
    if (version >= 1) {
        m_nodes.clear();
        if (!io::read_map_count(stream, count))
            return;
        for (std::int32_t i = 0; i < count; ++i) {
            std::string name;
            g::TransformationController node;
            if (!stream.read_string(name))
                return;
            node.read(stream);
            if (stream.fail())
                return;
            // When a name occurs twice the later node wins: emplace alone would keep the earlier
            // entry.
            m_nodes.erase(name);
            m_nodes.emplace(name, node);
        }
    }
    m_current_camera = nullptr;
    // Version 2 holds at most one camera and no name for it. It is stored under the default name
    // with a track key at time 0, so set_time finds it through the track just as it finds the
    // named cameras of version 3.
    if (version == 2) {
        std::uint8_t has_camera = 0;
        stream >> has_camera;
        if (stream.fail())
            return;
        if (has_camera) {
            RefHandle<Camera>& camera = m_cameras[k_default_camera];
            camera = RefHandle<Camera>(new Camera);
            camera->read(stream);
            if (!m_camera_track)
                m_camera_track = RefHandle<CameraTrack>(new CameraTrack);
            m_camera_track->add_key({k_default_camera, 0.0f});
        }
    }
    // From version 3 on, the cameras come as name and handle pairs, followed by the track that
    // picks among them by name.
    if (version >= 3) {
        if (!io::read_map_count(stream, count))
            return;
        for (std::int32_t i = 0; i < count; ++i) {
            std::string name;
            RefHandle<Camera> camera;
            if (!stream.read_string(name))
                return;
            stream >> camera;
            if (stream.fail())
                return;
            m_cameras[name] = std::move(camera);
        }
        stream >> m_camera_track;
    }
    if (version >= 4) {
        std::uint8_t untransformed = 0;
        stream >> untransformed;
        if (!stream.fail())
            m_untransformed = untransformed != 0;
    }
    m_chunk_time = -1;
}

// The order matches the newest path through read: meshes, nodes, cameras, track, flag. A new field
// belongs at the end, with a higher k_newest_version and its own gate in read.
void Animation::write(io::OStream& stream) const {
    stream << k_newest_version << static_cast<std::int32_t>(m_meshes.size());
    for (const Mesh& mesh : m_meshes)
        mesh.write(stream);
    stream << static_cast<std::int32_t>(m_nodes.size());
    for (const auto& [name, node] : m_nodes) {
        stream.write_string(name);
        node.write(stream);
    }
    stream << static_cast<std::int32_t>(m_cameras.size());
    for (const auto& [name, camera] : m_cameras) {
        stream.write_string(name);
        stream << camera;
    }
    stream << m_camera_track << static_cast<std::uint8_t>(m_untransformed);
}

// The sound ids are left out: they belong to the loaded sounds, so an entry that has just been
// read has none.
void Animation::SoundInfo::write(io::OStream& stream) const {
    stream << std::int32_t{3};
    stream.write_string(name);
    stream << start_time << static_cast<std::uint8_t>(looped) << static_cast<std::uint8_t>(fade_in)
           << stop_time;
}

bool Animation::SoundInfo::read(io::IStream& stream) {
    std::int32_t version = 0;
    stream >> version;
    if (stream.fail() || !stream.read_string(name))
        return false;
    // A record below version 2 carries only the name, so the times and flags keep their defaults
    // in a new entry.
    if (version >= 2) {
        std::uint8_t loop = 0;
        std::uint8_t fade = 0;
        stream >> start_time >> loop >> fade;
        looped = loop != 0;
        fade_in = fade != 0;
    }
    if (version >= 3)
        stream >> stop_time;
    return !stream.fail();
}

// Entries read whole stay when a later one fails: a damaged list keeps what it held.
void Animation::read_sound_list(io::IStream& stream) {
    std::int32_t version = 0;
    stream >> version;
    if (stream.fail())
        return;
    std::int32_t count = 0;
    // The count is read in the vector form for version 2 alone; the other versions use the map
    // form.
    bool counted =
        version == 2 ? io::read_vector_count(stream, count) : io::read_map_count(stream, count);
    if (!counted)
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        auto entry = std::make_shared<SoundInfo>();
        // Versions 0 and 1 put the start time in front of each entry as a key. The value after it
        // is a bare name in version 0 and a SoundInfo record in version 1.
        if (version <= 1) {
            float start = 0;
            stream >> start;
            if (version <= 0 ? !g::read_value(stream, entry->name) : !entry->read(stream))
                return;
            SoundInfo named;
            // Only the name and the key's time are kept from an old entry. A version 1 record with
            // key 2.5 whose own start time says 1 ends with start time 2.5, and its loop, fade and
            // stop values fall back to the defaults.
            named.name = entry->name;
            named.start_time = start;
            *entry = named;
        } else if (!entry->read(stream)) {
            return;
        }
        m_sounds.push_back(std::move(entry));
    }
    std::uint8_t cyclic = 0;
    stream >> cyclic;
    if (!stream.fail())
        m_cyclic = cyclic != 0;
}

void Animation::write_sound_list(io::OStream& stream) const {
    // Version 3 makes read_sound_list take the count in the map form and each entry whole, without
    // a start time in front.
    stream << std::int32_t{3} << static_cast<std::int32_t>(m_sounds.size());
    for (const std::shared_ptr<SoundInfo>& sound : m_sounds)
        sound->write(stream);
    stream << static_cast<std::uint8_t>(m_cyclic);
}

bool Animation::set_texture(const std::string& name, const Map::Image& image) {
    ProfileScope scope("Animation::set_texture()");
    bool matched = false;
    // The call comes before || matched, so the meshes after the first match get the image too.
    for (Mesh& mesh : m_meshes)
        matched = mesh.material.set_texture(name, image) || matched;
    return matched;
}

void Animation::resolve_textures(Skin* skin, const std::string& folder, std::int32_t error_mode) {
    for (Mesh& mesh : m_meshes)
        mesh.material.load_textures(skin, folder, error_mode);
}

} // namespace zorva::lumo::a3d

/*
 * Keeps a map's texture names, the images resolved for them and the cache counts taken on the way.
 * Reading a record fills in only names and controllers; load_textures then resolves the images,
 * after which set_frame picks the one to draw and set_texture can replace images by name.
 */
#include "lumo/a3d/Map.h"

#include "framework/services/text/strings.h"
#include "lumo/a3d/textures/TextureCache.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

#include <algorithm>
#include <cstddef>

namespace zorva::lumo::a3d {

// m_held is left out on purpose: with it, both maps would release the same counts.
Map::Map(const Map& other)
    : g::ControlledObj(other), m_texture_name(other.m_texture_name),
      m_frame_names(other.m_frame_names), m_frame_textures(other.m_frame_textures),
      m_current_texture(other.m_current_texture), m_folder(other.m_folder), m_frame(other.m_frame),
      m_texture_matrix(other.m_texture_matrix) {}

Map::~Map() {
    release_held_();
}

void Map::write_map(io::OStream& stream) const {
    stream << std::int32_t{0};
    stream.write_string(m_texture_name);
    io::write_string_vector(stream, m_frame_names);
    ControlledObj::write(stream);
}

void Map::read_map(io::IStream& stream) {
    std::int32_t version = 0;
    stream >> version;
    if (!stream.read_string(m_texture_name))
        return;
    if (!io::read_string_vector(stream, m_frame_names))
        return;
    ControlledObj::read(stream);
}

// A map releases only what it took: releasing names it never acquired (an unresolved map, a
// copy, a failed acquire) would take entries away from other maps still drawing them.
void Map::load_textures(Skin* skin, const std::string& folder, std::int32_t error_mode) {
    // This must come before the folder changes, because the release uses the held names together
    // with m_folder.
    release_held_();
    m_folder = folder;
    auto acquire = [&](const std::string& name) {
        bool counted = false;
        Image image = TextureCache::acquire(name, folder, skin, error_mode, &counted);
        if (counted)
            m_held.push_back(name);
        return image;
    };
    if (m_frame_names.empty()) {
        m_current_texture = acquire(m_texture_name);
        return;
    }
    m_frame_textures.assign(m_frame_names.size(), nullptr);
    for (std::size_t i = 0; i < m_frame_names.size(); ++i)
        m_frame_textures[i] = acquire(m_frame_names[i]);
    m_current_texture = m_frame_textures.front();
}

bool Map::set_texture(const std::string& name, const Image& image) {
    if (m_frame_names.empty()) {
        std::string wanted = Lumo::string_to_lower(name);
        bool match = wanted == Lumo::string_to_lower(m_texture_name);
        // Only the part after the last dot is dropped: for "Wall.old.png", both "wall.old.png" and
        // "WALL.OLD" match, but "wall" does not.
        std::size_t dot = m_texture_name.rfind('.');
        if (!match && dot != std::string::npos)
            match = wanted == Lumo::string_to_lower(m_texture_name.substr(0, dot));
        if (match)
            m_current_texture = image;
        return match;
    }
    // Names may have been added since the images were loaded; resizing gives one slot per name and
    // keeps the images already in the remaining slots.
    m_frame_textures.resize(m_frame_names.size());
    bool matched = false;
    for (std::size_t i = 0; i < m_frame_names.size(); ++i) {
        // The search goes on after a match, since a sequence may repeat a frame name.
        if (m_frame_names[i] == name) {
            m_frame_textures[i] = image;
            matched = true;
        }
    }
    return matched;
}

// Sequences and switchers clamp to their own frame counts, which a file may set above the
// map's.
void Map::set_frame(std::int32_t number) {
    // Without images the number is stored unclamped and the current texture stays. Returning here
    // also keeps the clamp below from getting an upper bound of -1, under its lower bound.
    if (m_frame_textures.empty()) {
        m_frame = number;
        return;
    }
    // With four frames, 7 becomes 3 and -2 becomes 0.
    m_frame = std::clamp(number, 0, static_cast<std::int32_t>(m_frame_textures.size()) - 1);
    m_current_texture = m_frame_textures[static_cast<std::size_t>(m_frame)];
}

// A name acquired twice is held twice and so released twice. Clearing the list makes a repeated
// call do nothing.
void Map::release_held_() {
    for (const std::string& name : m_held)
        TextureCache::release(name, m_folder);
    m_held.clear();
}

} // namespace zorva::lumo::a3d

/*
 * Stores a profile as a version, its name and a counted run of key and part pairs, and rebuilds
 * the map from that same sequence, so write and read must change together.
 */
#include "Core/profiles/Profile.h"

#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"

#include <cstdint>

namespace zorva::game::core {

namespace {
constexpr std::uint32_t k_profile_version = 0;
}

ProfileProperty::~ProfileProperty() = default;

Profile::Profile() = default;

Profile::Profile(std::string name) : m_name(std::move(name)) {}

Profile::Profile(const Profile& other) = default;

Profile::~Profile() = default;

void Profile::write(io::OStream& stream) const {
    stream << k_profile_version;
    stream.write_string(m_name);
    stream << static_cast<std::uint32_t>(m_properties.size());
    for (const auto& [key, property] : m_properties) {
        stream.write_string(key);
        stream << property;
    }
}

void Profile::read(io::IStream& stream) {
    std::uint32_t version = 0;
    stream >> version;
    stream.read_string(m_name);
    m_properties.clear();
    std::int32_t count = 0;
    // The old parts are already gone here, so a count that is refused leaves the profile with the
    // name just read and no parts.
    if (!io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        std::string key;
        stream.read_string(key);
        if (!stream.good())
            return;
        std::shared_ptr<ProfileProperty> property;
        stream >> property;
        if (!stream.good())
            return;
        // A key stored twice keeps the later part, and reached only with a good stream, so a
        // half-read part never enters the map.
        m_properties[key] = std::move(property);
    }
}

std::shared_ptr<ProfileProperty> Profile::property(const std::string& key) const {
    auto found = m_properties.find(key);
    return found == m_properties.end() ? nullptr : found->second;
}

} // namespace zorva::game::core

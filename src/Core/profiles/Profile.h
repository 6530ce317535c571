// A player's profile: the name as typed and the typed parts the game keeps for the player,
// each stored under its class's stream name. Profiles are shared by the profiles list, the
// session and the player screens; copies share the parts themselves.
#pragma once

#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/Object.h"

#include <map>
#include <memory>
#include <string>

namespace zorva::game::core {

// The base of every typed part of a profile.
class ProfileProperty : public io::Object {
public:
    ~ProfileProperty() override;
};

class Profile : public io::Object {
public:
    using Properties = std::map<std::string, std::shared_ptr<ProfileProperty>>;

    Profile();
    explicit Profile(std::string name);
    Profile(const Profile& other);
    Profile& operator=(const Profile&) = delete;
    ~Profile() override;

    // Version 0, the name, the parts in key order.
    void write(io::OStream& stream) const override;
    // Stops, keeping what was read, at the first key or part that leaves the stream not good.
    void read(io::IStream& stream) override;

    const std::string& name() const { return m_name; }

    template <class T>
    bool has_property() const {
        return m_properties.count(stream_name<T>()) != 0;
    }
    template <class T>
    void set_property(std::shared_ptr<T> property) {
        m_properties[stream_name<T>()] = std::move(property);
    }
    // Empty when the key is absent.
    std::shared_ptr<ProfileProperty> property(const std::string& key) const;
    const Properties& properties() const { return m_properties; }

private:
    Properties m_properties; // by the stream name of the part's class
    std::string m_name;
};

} // namespace zorva::game::core

ZORVA_STREAM_NAME(zorva::game::core::Profile, "class zorva::game::core::Profile");

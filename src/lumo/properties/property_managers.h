// The registry of the application's property managers, by id: the common manager (values shared
// by every language) and the language manager. The application owns it and publishes it for its
// lifetime; holders, skins and the property window find their manager through it.
#pragma once

#include "lumo/properties/LumoPropertyManager.h"

#include <map>
#include <memory>
#include <string>

namespace zorva::lumo {

class PropertyManagerRegistry {
public:
    using Managers = std::map<std::string, std::shared_ptr<LumoPropertyManager>>;

    // A new manager opened over the file (read-only when the registry is), replacing any under
    // that id.
    LumoPropertyManager* register_manager(const std::string& id, const std::string& file);
    LumoPropertyManager* find(const std::string& id) const;
    // Drops the manager, which saves itself when modified and writable.
    void remove(const std::string& id);
    // Every manager registered now and later keeps its file as it is.
    void make_read_only();
    bool is_read_only() const { return m_read_only; }
    const Managers& managers() const { return m_managers; }

private:
    Managers m_managers; // ascending by id
    bool m_read_only = false;
};

// The published registry, or null.
PropertyManagerRegistry* property_managers();
void publish_property_managers(PropertyManagerRegistry* registry);

// By the ids of zorva/properties/property_manager_ids.h; null without a registry or a manager.
LumoPropertyManager* common_property_manager();
LumoPropertyManager* lang_property_manager();
// The common manager for true, the language manager for false.
LumoPropertyManager* property_manager(bool common);
LumoPropertyManager* property_manager_by_id(const std::string& id);

// Moves the holder's property into the manager of the given kind: the source loses it (and the
// set when that empties); a destination that has the property keeps its own text. A move that
// leaves a manager holding just what its file does leaves it unmodified.
void move_property(const std::string& holder, const std::string& property, bool common);

} // namespace zorva::lumo

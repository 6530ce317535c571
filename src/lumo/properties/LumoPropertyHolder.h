// A property holder bound to one of the application's registered property managers (the common
// or the language one, or another by id). Each property it reads is first moved into its own
// manager's file, so a value lives in the file of the manager it was last read through. Skins
// make one per typed read; text spots, controls and the rectangle holders keep theirs.
#pragma once

#include "zorva/properties/PropertyHolder.h"

#include <string>

namespace zorva::lumo {

class LumoPropertyHolder : public properties::PropertyHolder {
public:
    // The common manager for true, else the language manager.
    LumoPropertyHolder(const std::string& name, bool common);
    // The manager registered under the id; without one the holder is detached and answers every
    // read with its default.
    LumoPropertyHolder(const std::string& name, const std::string& manager_id);
    // An id given as a literal is an id, not the kind flag a pointer would convert to.
    LumoPropertyHolder(const std::string& name, const char* manager_id)
        : LumoPropertyHolder(name, std::string(manager_id)) {}
    // Over Properties linked by the parent's, with no lookup by name.
    LumoPropertyHolder(properties::PropertyHolder* parent, properties::Properties* properties,
                       const std::string& manager_id);

    // Moves the property into this holder's manager (only for the two registered kinds), then
    // reads it as every holder does.
    std::string get_value(const std::string& name, const std::string& default_value,
                          const Updater& updater) override;

    const std::string& manager_id() const { return m_manager_id; }

private:
    std::string m_manager_id; // the registry id of the manager
};

} // namespace zorva::lumo

/*
 * Picks the property manager behind a holder and pulls a property into that manager before reading
 * it. The flag constructor only turns its bool into a registry id and delegates, so both named
 * constructors and the linked one look the manager up by id. The id is also kept, because
 * get_value compares it to choose the direction of the move.
 */
#include "lumo/properties/LumoPropertyHolder.h"

#include "lumo/properties/property_managers.h"
#include "zorva/properties/property_manager_ids.h"

namespace zorva::lumo {

namespace {

const char* id_of_(bool common) {
    return common ? properties::common_property_manager_id : properties::lang_property_manager_id;
}

} // namespace

LumoPropertyHolder::LumoPropertyHolder(const std::string& name, bool common)
    : LumoPropertyHolder(name, std::string(id_of_(common))) {}

LumoPropertyHolder::LumoPropertyHolder(const std::string& name, const std::string& manager_id)
    : PropertyHolder(property_manager_by_id(manager_id), name), m_manager_id(manager_id) {}

LumoPropertyHolder::LumoPropertyHolder(properties::PropertyHolder* parent,
                                       properties::Properties* properties,
                                       const std::string& manager_id)
    : PropertyHolder(property_manager_by_id(manager_id), parent, properties),
      m_manager_id(manager_id) {}

std::string LumoPropertyHolder::get_value(const std::string& name, const std::string& default_value,
                                          const Updater& updater) {
    // The move must precede the base read, which then works on the moved property; a holder
    // without Properties, or with another manager's id, goes straight to the read.
    if (properties()) {
        if (m_manager_id == properties::common_property_manager_id)
            move_property(this->name(), name, true);
        else if (m_manager_id == properties::lang_property_manager_id)
            move_property(this->name(), name, false);
    }
    return PropertyHolder::get_value(name, default_value, updater);
}

} // namespace zorva::lumo

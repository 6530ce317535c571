/*
 * Answers property reads as text, number or flag, creating a missing property from the caller's
 * default on the way. The typed getters and the link lookups go through get_value, so creation and
 * updater registration happen there. All reads depend on m_properties: while it is null they
 * answer the default and create nothing. The manager clears that pointer when it drops the
 * Properties or is destroyed, so it is tested again on each call.
 */
#include "zorva/properties/PropertyHolder.h"

#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/PropertyManager.h"
#include "zorva/properties/PropertyValueUpdater.h"

#include <cstdlib>
#include <sstream>

namespace zorva::properties {

PropertyHolder::PropertyHolder(PropertyManager* manager, const std::string& name)
    : m_manager(manager), m_properties(nullptr), m_parent(nullptr) {
    if (!m_manager)
        return;
    m_properties = m_manager->find_properties(name);
    if (!m_properties)
        m_properties = m_manager->create_properties(name);
    // Registering comes last because listeners are told of the holder at once and can then already
    // see its Properties.
    m_manager->register_holder(this);
}

PropertyHolder::PropertyHolder(PropertyManager* manager, PropertyHolder* parent,
                               Properties* properties)
    : m_manager(manager), m_properties(manager ? properties : nullptr), m_parent(parent) {
    if (m_manager)
        m_manager->register_holder(this);
}

PropertyHolder::~PropertyHolder() {
    // Properties destroyed earlier no longer lock and are skipped.
    for (auto& registered : m_updaters_in)
        if (auto properties = registered.lock())
            properties->remove_updaters(this);
    if (m_manager)
        m_manager->unregister_holder(this);
}

std::string PropertyHolder::get_value(const std::string& name, const std::string& default_value,
                                      const Updater& updater) {
    if (!m_properties)
        return default_value;
    Property* property = m_properties->find_property(name);
    if (!property) {
        auto created = std::make_shared<Property>(name, default_value);
        m_properties->add_property(created);
        property = created.get();
    }
    // The parent's Properties receive the caller's default, not the child's value: with "5" in the
    // child and a default of "1", the parent gets "1".
    Properties* parent = m_parent ? m_parent->m_properties : nullptr;
    if (parent && !parent->find_property(name))
        parent->add_property(std::make_shared<Property>(name, default_value));
    if (updater) {
        // Under this holder even in the parent's Properties, so that they go with it.
        Properties* target = parent ? parent : m_properties;
        target->set_updater(name, this, updater);
        // One entry per Properties is enough, however many names are watched there, since the
        // destructor removes by holder. Expired entries lock to null and never match the target.
        bool known = false;
        for (auto& registered : m_updaters_in)
            known = known || registered.lock().get() == target;
        if (!known)
            m_updaters_in.push_back(target->weak_from_this());
        updater->update(property->value());
    }
    return property->value();
}

bool PropertyHolder::get_bool(const std::string& name, bool default_value, const Updater& updater) {
    if (!m_properties)
        return default_value;
    return get_value(name, default_value ? "true" : "false", updater) == "true";
}

int PropertyHolder::get_int(const std::string& name, int default_value, const Updater& updater) {
    if (!m_properties)
        return default_value;
    std::ostringstream text;
    text << default_value;
    return std::atoi(get_value(name, text.str(), updater).c_str());
}

float PropertyHolder::get_float(const std::string& name, float default_value,
                                const Updater& updater) {
    if (!m_properties)
        return default_value;
    // A stream writes six significant digits by default, so a missing property with the default
    // 0.1234567 is stored and returned as 0.123457.
    std::ostringstream text;
    text << default_value;
    return static_cast<float>(std::atof(get_value(name, text.str(), updater).c_str()));
}

const std::string& PropertyHolder::name() const {
    // Static, so that the returned reference stays valid for a detached holder.
    static const std::string k_empty;
    return m_properties ? m_properties->name() : k_empty;
}

Properties* PropertyHolder::child_by_link(const std::string& name,
                                          const std::string& default_value) {
    if (!m_properties)
        return nullptr;
    // Reading first makes sure the link property exists before it is looked up and flagged below.
    std::string value = get_value(name, default_value, {});
    if (Property* link = m_properties->own_property(name))
        link->set_link(true);
    return m_properties->link_child(value);
}

Properties* PropertyHolder::child_by_link_or_create(const std::string& name,
                                                    const std::string& default_value) {
    if (Properties* child = child_by_link(name, default_value))
        return child;
    // m_manager needs no test of its own: m_properties is set only together with a manager, and
    // the manager's destructor clears both.
    Property* link = m_properties ? m_properties->find_property(name) : nullptr;
    // Properties of that name already there were refused as a cycle; replacing them would
    // throw their values away.
    if (!link || m_manager->find_properties(link->value()))
        return nullptr;
    std::string value = link->value();
    m_manager->create_properties(value);
    return child_by_link(name, value);
}

} // namespace zorva::properties

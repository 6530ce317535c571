// What controls, spots and skins read their property values through: a missing property is
// created with the caller's default, and an updater hears of every later change. A holder made
// for a linked child has the holder that linked it as parent. Holders are owned by their
// readers; they neither own their Properties nor outlive their manager's use of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zorva::properties {

class Properties;
class PropertyManager;
class PropertyValueUpdaterBase;

class PropertyHolder {
public:
    using Updater = std::shared_ptr<PropertyValueUpdaterBase>;

    // Over the manager's Properties of that name, created when missing. Without a manager the
    // holder is detached from the start.
    PropertyHolder(PropertyManager* manager, const std::string& name);
    // A child holder over Properties linked by the parent's.
    PropertyHolder(PropertyManager* manager, PropertyHolder* parent, Properties* properties);
    // Drops the updaters this holder registered, wherever they are.
    virtual ~PropertyHolder();
    PropertyHolder(const PropertyHolder&) = delete;
    PropertyHolder& operator=(const PropertyHolder&) = delete;

    // The value, created with the default when missing; a detached holder answers the default.
    virtual std::string get_value(const std::string& name, const std::string& default_value,
                                  const Updater& updater);
    // True only for the text "true".
    bool get_bool(const std::string& name, bool default_value, const Updater& updater = {});
    // As atoi and atof read the text.
    int get_int(const std::string& name, int default_value, const Updater& updater = {});
    float get_float(const std::string& name, float default_value, const Updater& updater = {});

    // The name of the holder's Properties; empty when detached.
    const std::string& name() const;
    // The child Properties named by the link property's value; null when there are none.
    Properties* child_by_link(const std::string& name, const std::string& default_value);
    // As child_by_link, creating the named Properties when the manager has none.
    Properties* child_by_link_or_create(const std::string& name, const std::string& default_value);

    PropertyManager* manager() const { return m_manager; }
    Properties* properties() const { return m_properties; }
    PropertyHolder* parent() const { return m_parent; }

private:
    friend class PropertyManager;

    PropertyManager* m_manager; // null once the manager is gone
    Properties* m_properties;   // null when detached
    PropertyHolder* m_parent;   // the holder that linked ours; null for a top-level holder
    std::vector<std::weak_ptr<Properties>> m_updaters_in; // where this holder registered updaters
};

} // namespace zorva::properties

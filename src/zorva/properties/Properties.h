// A named bag of properties owned by a PropertyManager. Properties may link other Properties as
// children (through link properties), so that a holder finds included values and hears of their
// changes; updaters registered per holder and property name are told of every change.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zorva::properties {

class Property;
class PropertyHolder;
class PropertyManager;
class PropertyValueUpdaterBase;

class Properties : public std::enable_shared_from_this<Properties> {
public:
    using UpdaterList = std::vector<std::shared_ptr<PropertyValueUpdaterBase>>;
    using UpdatersByHolder = std::map<PropertyHolder*, UpdaterList>;

    explicit Properties(std::string name);
    // Leaves no pointer to itself behind in properties, parents or children.
    ~Properties();
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;

    // Here first, then each child depth first; null when none has the name.
    Property* find_property(const std::string& name) const;
    // Only these Properties' own property of that name.
    Property* own_property(const std::string& name) const;
    const std::vector<Property*>& property_list() const { return m_property_list; }

    // Replaces a property of the same name, which leaves these Properties.
    void add_property(const std::shared_ptr<Property>& property);
    void remove_property(const std::string& name);

    // The linked child of that name, else the manager's Properties of that name linked now.
    // Null when there are none, or when the link would close a cycle.
    Properties* link_child(const std::string& name);
    // The child unlinked, or null when none of that name was linked.
    Properties* unlink_child(const std::string& name);

    // Updaters, then links, then parents, then the manager.
    void on_property_changed(Property* property, const std::string& previous);

    // One registration per holder and name: the updater replaces the holder's earlier one.
    void set_updater(const std::string& name, PropertyHolder* holder,
                     std::shared_ptr<PropertyValueUpdaterBase> updater);
    // Drops every updater the holder registered here.
    void remove_updaters(PropertyHolder* holder);
    const std::map<std::string, UpdatersByHolder>& updaters() const { return m_updaters; }

    PropertyManager* manager() const { return m_manager; }
    const std::string& name() const { return m_name; }
    bool is_transient() const { return m_transient; }
    void set_transient(bool transient) { m_transient = transient; }
    const std::set<Properties*>& children() const { return m_children; }
    const std::set<Properties*>& parents() const { return m_parents; }

private:
    friend class PropertyManager;

    // Whether other is these Properties or one of their descendants.
    bool reaches_(const Properties* other) const;
    void unlink_(Properties* child);
    void set_modified_() const;

    PropertyManager* m_manager = nullptr; // owner; null until registered
    std::string m_name;
    bool m_transient = false; // left out of saved files with all its properties
    std::map<std::string, std::shared_ptr<Property>> m_properties;
    std::vector<Property*> m_property_list; // the same, in the order they were added
    std::set<Properties*> m_children;
    std::map<std::string, Properties*> m_children_by_name;
    std::set<Properties*> m_parents;                    // the Properties that link these as a child
    std::map<std::string, UpdatersByHolder> m_updaters; // by property name
};

} // namespace zorva::properties

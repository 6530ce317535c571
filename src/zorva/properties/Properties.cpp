/*
 * Keeps properties by name and in insertion order, and links bags into a graph without cycles, in
 * which lookups go down and changes go up. A change runs the updaters for its name, renews the
 * link when the property is this bag's own link, then climbs to the parents and the manager. Each
 * link is recorded in both parent and child, so both must change together. Linking a new child
 * needs a manager, which finds it by name.
 */
#include "zorva/properties/Properties.h"

#include "zorva/log/LogChannel.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/PropertyManager.h"
#include "zorva/properties/PropertyValueUpdater.h"

#include <algorithm>
#include <utility>

namespace zorva::properties {

Properties::Properties(std::string name) : m_name(std::move(name)) {}

Properties::~Properties() {
    // Properties are shared, so one may outlive its owner and must not keep a pointer to it.
    for (Property* property : m_property_list)
        property->m_owner = nullptr;
    // Iterates over a copy because unlink_ erases from m_parents during the loop; the children
    // below need the same.
    for (Properties* parent : std::set<Properties*>(m_parents))
        parent->unlink_(this);
    for (Properties* child : std::set<Properties*>(m_children))
        unlink_(child);
}

Property* Properties::own_property(const std::string& name) const {
    auto found = m_properties.find(name);
    return found == m_properties.end() ? nullptr : found->second.get();
}

Property* Properties::find_property(const std::string& name) const {
    if (Property* own = own_property(name))
        return own;
    // The set is ordered by pointer, so when several children have the name, link order does not
    // decide which one answers.
    for (Properties* child : m_children)
        if (Property* found = child->find_property(name))
            return found;
    return nullptr;
}

void Properties::add_property(const std::shared_ptr<Property>& property) {
    auto& entry = m_properties[property->name()];
    if (entry && entry != property) {
        // The replaced property leaves, so that a saved file holds each name once.
        std::erase(m_property_list, entry.get());
        entry->m_owner = nullptr;
    }
    // Adding the same property again keeps its place in the list.
    if (entry != property)
        m_property_list.push_back(property.get());
    property->m_owner = this;
    entry = property;
    set_modified_();
}

void Properties::remove_property(const std::string& name) {
    auto found = m_properties.find(name);
    if (found == m_properties.end())
        return;
    // Keeps the property alive after the map entry goes, since the list and the owner are still to
    // be cleared through it.
    std::shared_ptr<Property> property = std::move(found->second);
    m_properties.erase(found);
    std::erase(m_property_list, property.get());
    property->m_owner = nullptr;
    // Drops the updaters of every holder for this name, whereas replacing a property through
    // add_property keeps them.
    m_updaters.erase(name);
    set_modified_();
}

// The recursion ends because link_child refuses any link that would close a cycle.
bool Properties::reaches_(const Properties* other) const {
    if (other == this)
        return true;
    return std::any_of(m_children.begin(), m_children.end(),
                       [other](const Properties* child) { return child->reaches_(other); });
}

Properties* Properties::link_child(const std::string& name) {
    auto linked = m_children_by_name.find(name);
    if (linked != m_children_by_name.end())
        return linked->second;
    if (!m_manager)
        return nullptr;
    Properties* child = m_manager->find_properties(name);
    if (!child)
        return nullptr;
    // If A already links B, B asking for A is refused because A reaches B; a bag linking itself is
    // refused too.
    if (child->reaches_(this)) {
        log_error.message("Properties \"") << m_name << "\" refuse the link to \"" << name
                                           << "\": it would close a cycle" << std::endl;
        return nullptr;
    }
    m_children.insert(child);
    m_children_by_name[name] = child;
    child->m_parents.insert(this);
    return child;
}

Properties* Properties::unlink_child(const std::string& name) {
    auto linked = m_children_by_name.find(name);
    if (linked == m_children_by_name.end())
        return nullptr;
    Properties* child = linked->second;
    unlink_(child);
    return child;
}

void Properties::unlink_(Properties* child) {
    m_children.erase(child);
    std::erase_if(m_children_by_name, [child](const auto& entry) { return entry.second == child; });
    child->m_parents.erase(this);
}

void Properties::on_property_changed(Property* property, const std::string& previous) {
    auto found = m_updaters.find(property->name());
    if (found != m_updaters.end()) {
        // Copied: an updater may register or drop updaters while it runs.
        UpdatersByHolder by_holder = found->second;
        for (auto& [holder, list] : by_holder)
            for (auto& updater : list)
                updater->update(property->value());
    }
    // A link heard from a child belongs to that child, not to these Properties.
    if (property->is_link() && property->owner() == this) {
        // The old child is found by the previous text, since the property already holds the new
        // one.
        unlink_child(previous);
        if (Properties* child = link_child(property->value()))
            for (Property* value : std::vector<Property*>(child->m_property_list))
                child->on_property_changed(value, value->value());
    }
    for (Properties* parent : std::set<Properties*>(m_parents))
        parent->on_property_changed(property, previous);
    // Runs at each level of the climb, so the manager can hear of one change several times, from
    // the parents first.
    if (m_manager)
        m_manager->on_property_changed(property);
}

void Properties::set_updater(const std::string& name, PropertyHolder* holder,
                             std::shared_ptr<PropertyValueUpdaterBase> updater) {
    m_updaters[name][holder] = UpdaterList{std::move(updater)};
}

void Properties::remove_updaters(PropertyHolder* holder) {
    for (auto entry = m_updaters.begin(); entry != m_updaters.end();) {
        entry->second.erase(holder);
        // Erasing returns the next entry, which keeps the loop valid while names without holders
        // disappear.
        entry = entry->second.empty() ? m_updaters.erase(entry) : std::next(entry);
    }
}

void Properties::set_modified_() const {
    if (m_manager)
        m_manager->set_modified(true);
}

} // namespace zorva::properties

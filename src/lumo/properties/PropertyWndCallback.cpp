/*
 * Answers the property window's questions from a snapshot of the property managers, and passes the
 * managers' events on to the window. refresh() takes the snapshot as raw set pointers plus a count
 * of holders per set; set_count, set_at and is_set_bound read only that, so they are as current as
 * the last refresh. Edits, copies, removals and saves go to the managers themselves. While a
 * window is attached, each listener event refreshes first and then tells the window, which may
 * read the lists back during that call.
 */
#include "lumo/properties/PropertyWndCallback.h"

#include "lumo/config/ConfigStore.h"
#include "lumo/properties/property_managers.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/PropertyHolder.h"
#include "zorva/properties/property_manager_ids.h"

#include <stdexcept>

namespace zorva::lumo {

namespace {

bool begins_with_(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

// The managers were handed this object's raw pointer, so it is withdrawn from each one still
// registered; without a registry there is nothing to withdraw from.
PropertyWndCallback::~PropertyWndCallback() {
    if (PropertyManagerRegistry* registry = property_managers())
        for (const auto& [id, manager] : registry->managers())
            manager->remove_listener(this);
}

// Both containers are emptied before the registry is looked up, so without one the window sees no
// sets rather than old pointers.
void PropertyWndCallback::refresh() {
    m_sets.clear();
    m_bound_counts.clear();
    PropertyManagerRegistry* registry = property_managers();
    if (!registry)
        return;
    for (const auto& [id, manager] : registry->managers()) {
        for (const auto& [name, set] : manager->all_properties())
            m_sets.push_back(set.get());
        // Holders without a set are skipped, so a set has an entry only when at least one holder
        // is bound to it; is_set_bound relies on this.
        for (properties::PropertyHolder* holder : manager->holders())
            if (holder->properties())
                ++m_bound_counts[holder->properties()];
    }
}

// Reaches only the managers registered at the time of the call.
void PropertyWndCallback::listen() {
    if (PropertyManagerRegistry* registry = property_managers())
        for (const auto& [id, manager] : registry->managers())
            manager->add_listener(this);
}

int PropertyWndCallback::set_count() {
    return static_cast<int>(m_sets.size());
}

// An index holds only until the next refresh, which may reorder or shorten the list.
properties::Properties* PropertyWndCallback::set_at(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_sets.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return m_sets[static_cast<std::size_t>(index)];
}

bool PropertyWndCallback::is_set_bound(properties::Properties* set) {
    return m_bound_counts.count(set) != 0;
}

bool PropertyWndCallback::save_window_position() {
    // The application's unit declares the value; the store holds it once the files are read.
    return app_config().get("app/@save_window_pos", false);
}

properties::Property* PropertyWndCallback::find_extra_property(const std::string&,
                                                               const std::string&) {
    return nullptr;
}

void PropertyWndCallback::set_property_value(properties::Property* property,
                                             const std::string& text) {
    // The text is not checked here: the panel first compares the counts of integers, so "10;20"
    // accepts "5;6" but not "5".
    property->set_value(text);
}

void PropertyWndCallback::copy_sets(const std::string& source, const std::string& destination) {
    refresh();
    LumoPropertyManager* lang = lang_property_manager();
    // Kept apart from m_sets, because a listener event during the copying would refresh and
    // rebuild that list.
    std::vector<properties::Properties*> collected;
    properties::PropertyManager* target_manager = nullptr;
    for (properties::Properties* set : m_sets) {
        const std::string& name = set->name();
        // The slash keeps the match to whole name parts: source "a" takes "a" and "a/x", but not
        // "ab".
        if (name == source || begins_with_(name, source + "/"))
            collected.push_back(set);
        if (!target_manager && begins_with_(name, destination) && set->manager() != lang)
            target_manager = set->manager();
    }
    // With no set outside the language manager whose name begins with the destination, nothing is
    // copied, language sets included.
    if (!target_manager)
        return;
    for (properties::Properties* set : collected) {
        properties::PropertyManager* target = set->manager() == lang ? lang : target_manager;
        // The source part of the name is replaced: "a/x" copied from "a" to "b" becomes "b/x".
        properties::PropertyHolder copy(target, destination + set->name().substr(source.size()));
        for (properties::Property* property :
             std::vector<properties::Property*>(set->property_list())) {
            properties::Properties* into = copy.properties();
            properties::Property* existing = into ? into->find_property(property->name()) : nullptr;
            if (existing)
                existing->set_value(property->value());
            else
                copy.get_value(property->name(), property->value(), {});
        }
    }
    // The temporary holders are gone by now, so they do not count as bindings.
    refresh();
}

void PropertyWndCallback::remove_sets(const std::string& name) {
    if (PropertyManagerRegistry* registry = property_managers())
        for (const auto& [id, manager] : registry->managers())
            manager->remove_properties(name);
    // Drops the pointers to the removed sets from the snapshot.
    refresh();
}

void PropertyWndCallback::save_all() {
    if (PropertyManagerRegistry* registry = property_managers())
        for (const auto& [id, manager] : registry->managers())
            manager->save_if_modified();
}

void PropertyWndCallback::on_properties_added(properties::Properties* set) {
    if (!m_window)
        return;
    refresh();
    m_window->set_added(set);
}

void PropertyWndCallback::on_property_changed(properties::Property* property) {
    if (!m_window)
        return;
    refresh();
    m_window->property_changed(property);
}

void PropertyWndCallback::on_holder_created(properties::PropertyHolder* holder) {
    if (!m_window)
        return;
    refresh();
    m_window->holder_bound(holder);
}

void PropertyWndCallback::on_holder_destroyed(properties::PropertyHolder* holder) {
    if (!m_window)
        return;
    refresh();
    m_window->holder_unbound(holder);
}

} // namespace zorva::lumo

/*
 * Keeps the property managers in a map by id and reaches the published registry through one global
 * pointer. The free lookups all end in property_manager_by_id, so each gives null when there is no
 * registry or no such manager. move_property builds on them to carry one property between the
 * common and the language manager, then settles whether either still has something to save.
 */
#include "lumo/properties/property_managers.h"

#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/property_manager_ids.h"

#include <utility>

namespace zorva::lumo {

namespace {

// Borrowed, not owned: publishing only stores the pointer, so null has to be published before the
// registry is destroyed.
PropertyManagerRegistry* g_registry = nullptr;

} // namespace

LumoPropertyManager* PropertyManagerRegistry::register_manager(const std::string& id,
                                                               const std::string& file) {
    auto manager = std::make_shared<LumoPropertyManager>();
    manager->open(file.c_str());
    if (m_read_only)
        manager->set_read_only(true);
    // The map holds the shared pointer and callers get a plain one, which must not be used after
    // the id is registered again or removed.
    m_managers[id] = manager;
    return manager.get();
}

LumoPropertyManager* PropertyManagerRegistry::find(const std::string& id) const {
    auto found = m_managers.find(id);
    return found == m_managers.end() ? nullptr : found->second.get();
}

void PropertyManagerRegistry::remove(const std::string& id) {
    m_managers.erase(id);
}

void PropertyManagerRegistry::make_read_only() {
    // The flag covers managers registered later, the loop those already here.
    m_read_only = true;
    for (auto& [id, manager] : m_managers)
        manager->set_read_only(true);
}

PropertyManagerRegistry* property_managers() {
    return g_registry;
}

void publish_property_managers(PropertyManagerRegistry* registry) {
    g_registry = registry;
}

LumoPropertyManager* property_manager_by_id(const std::string& id) {
    return g_registry ? g_registry->find(id) : nullptr;
}

LumoPropertyManager* common_property_manager() {
    return property_manager_by_id(properties::common_property_manager_id);
}

LumoPropertyManager* lang_property_manager() {
    return property_manager_by_id(properties::lang_property_manager_id);
}

LumoPropertyManager* property_manager(bool common) {
    return common ? common_property_manager() : lang_property_manager();
}

// The flag names the destination: true takes the property from the language manager to the common
// one. Nothing changes unless both managers exist and the source has the property.
void move_property(const std::string& holder, const std::string& property, bool common) {
    LumoPropertyManager* source = property_manager(!common);
    LumoPropertyManager* destination = property_manager(common);
    if (!source || !destination || source == destination)
        return;
    properties::Properties* from = source->find_properties(holder);
    if (!from)
        return;
    const properties::Property* found = from->find_property(property);
    if (!found)
        return;
    // Copied before the removal, which may free the property that found points to. Likewise, from
    // must not be used once its set is removed.
    const std::string text = found->value();
    from->remove_property(property);
    if (from->property_list().empty())
        source->remove_properties(holder);
    properties::Properties* to = destination->find_properties(holder);
    if (!to)
        to = destination->create_properties(holder);
    // This stays null when the property is added below, and the check against the file relies on
    // that to pick the text the destination now holds.
    const properties::Property* kept = to->find_property(property);
    if (!kept)
        to->add_property(std::make_shared<properties::Property>(property, text));
    // One property read through both managers (the common skin's node and a language-skin
    // control on the same path) goes back and forth on every run: a manager that the move left
    // as its file has it has nothing to save.
    const bool source_as_filed = !source->file_value(holder, property);
    // With "1; 2" moved in and "1; 2" in the destination's file, this property needs no saving;
    // with "3; 4" in the file it does.
    const bool destination_as_filed =
        destination->file_value(holder, property) == (kept ? kept->value() : text);
    // The two flags speak for this property alone. matches_file must agree as well, so other
    // unsaved changes keep a manager modified.
    for (const auto& [manager, as_filed] :
         {std::pair{source, source_as_filed}, std::pair{destination, destination_as_filed}})
        if (as_filed && manager->is_modified() && manager->matches_file())
            manager->set_modified(false);
}

} // namespace zorva::lumo

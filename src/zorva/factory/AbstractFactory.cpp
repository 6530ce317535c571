/*
 * Keeps the map from class names to factories. Constructing a named factory puts it on top of its
 * name's chain, linked through m_previous, and destroying it takes it out again. Lookups see only
 * the top of a chain. The map holds plain pointers and owns none of the factories.
 */
#include "zorva/factory/AbstractFactory.h"

#include "zorva/errors/Exception.h"
#include "zorva/errors/raise.h"

#include <utility>

namespace zorva {

AbstractFactory::AbstractFactory(std::string name) : m_name(std::move(name)) {
    register_();
}

AbstractFactory::~AbstractFactory() {
    unregister_();
}

void AbstractFactory::register_() {
    FactoryMap& map = factory_map();
    // try_emplace leaves an existing entry alone, so entry->second is still the older factory when
    // it is saved below.
    auto [entry, inserted] = map.try_emplace(m_name, this);
    if (!inserted) {
        m_previous = entry->second;
        entry->second = this;
    }
}

// Shadowing factories normally go in the reverse order of their registration; one that goes
// earlier is unlinked from the middle of its name's chain, so the others stay reachable.
void AbstractFactory::unregister_() {
    if (m_name.empty())
        return;
    FactoryMap& map = factory_map();
    auto entry = map.find(m_name);
    if (entry == map.end())
        return;
    if (entry->second == this) {
        if (m_previous)
            entry->second = m_previous;
        else
            map.erase(entry);
        return;
    }
    // With C over B over A, removing B finds C, whose m_previous is B, and points it at A.
    for (AbstractFactory* newer = entry->second; newer; newer = newer->m_previous) {
        if (newer->m_previous == this) {
            newer->m_previous = m_previous;
            return;
        }
    }
}

FactoryMap& factory_map() {
    // The first static factory builds the map inside its own constructor, so the map is destroyed
    // after that factory and is still there when it unregisters.
    static FactoryMap map;
    return map;
}

AbstractFactory* find_factory(const std::string& name) {
    FactoryMap& map = factory_map();
    auto found = map.find(name);
    if (found != map.end())
        return found->second;
    std::string normalized = name;
    if (!normalize_factory_name(normalized))
        return nullptr;
    found = map.find(normalized);
    return found != map.end() ? found->second : nullptr;
}

bool normalize_factory_name(std::string& text) {
    static const std::pair<std::string_view, std::string_view> k_forms[] = {
        {"windows::", "win::"},    {"graphics::", "g::"},   {"mathematics::", "math::"},
        {"scene_graph::", "sg::"}, {"direct3d::", "d3d::"},
    };
    bool changed = false;
    for (const auto& [long_form, short_form] : k_forms) {
        // Each replacement shortens the text, so searching again from the start comes to an end:
        // "windows::graphics::X" becomes "win::graphics::X", then "win::g::X".
        for (std::size_t at = text.find(long_form); at != std::string::npos;
             at = text.find(long_form)) {
            text.replace(at, long_form.size(), short_form);
            changed = true;
        }
    }
    return changed;
}

void throw_factory_exception(const std::string& name) {
    throw_through_hook(
        SourcePosition{"..\\src\\zorva\\AbstractFactory", 302, "zorva::throw_factory_exception"},
        FactoryExc(name, 0));
}

void throw_factory_exception(const char* name) {
    throw_through_hook(
        SourcePosition{"..\\src\\zorva\\AbstractFactory", 297, "zorva::throw_factory_exception"},
        FactoryExc(name, 0));
}

} // namespace zorva

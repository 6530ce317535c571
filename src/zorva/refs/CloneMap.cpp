/*
 * Records which copy belongs to which source object, and allocates and builds copies through
 * registered factories. Maps form a chain per thread: the constructor pushes and the destructor
 * pops, so they must end in reverse order of creation. The cloning templates record memory from
 * clone_memory before build_copy runs, so a cycle finds the unfinished copy instead of starting
 * another.
 */
#include "zorva/refs/CloneMap.h"

#include "zorva/factory/AbstractFactory.h"

namespace zorva {

namespace {

// Loading threads copy objects at the same time as the main thread: one chain per thread.
thread_local CloneMap* t_current = nullptr;

} // namespace

CloneMap::CloneMap() : m_next(t_current) {
    t_current = this;
}

CloneMap::~CloneMap() {
    t_current = m_next;
    for (auto& [source, copy] : m_handle_copies)
        copy.counts->release();
}

CloneMap* CloneMap::current() {
    return t_current;
}

void* CloneMap::find_whole(const void* source) const {
    auto found = m_copies.find(source);
    return found != m_copies.end() ? found->second : nullptr;
}

void CloneMap::remember_whole(const void* source, void* copy) {
    m_copies[source] = copy;
}

void CloneMap::remember_handle_whole(const void* source, void* copy, PtrRefs* counts) {
    m_copies[source] = copy;
    HandleCopy& entry = m_handle_copies[source];
    // An entry holds one reference: recording the same copy again adds none, and a different copy
    // gives up the old block first.
    if (entry.copy == copy && entry.counts)
        return;
    if (entry.counts)
        entry.counts->release();
    entry.copy = copy;
    entry.counts = counts;
    if (counts)
        counts->add_ref();
}

void CloneMap::forget_whole(const void* source) {
    m_copies.erase(source);
    auto handle = m_handle_copies.find(source);
    if (handle == m_handle_copies.end())
        return;
    PtrRefs* counts = handle->second.counts;
    m_handle_copies.erase(handle);
    if (counts)
        counts->release();
}

std::string default_class_name(const std::type_info& dynamic_type) {
    return class_name_of(dynamic_type);
}

AbstractFactory* clone_memory(const std::type_info& dynamic_type, ClassNameFunction name,
                              void*& memory) {
    std::string class_name = (name ? name : default_class_name)(dynamic_type);
    AbstractFactory* factory = find_factory(class_name);
    if (!factory)
        throw_factory_exception(class_name);
    memory = factory->allocate();
    if (!memory)
        throw_factory_exception(factory->name());
    return factory;
}

void build_copy(AbstractFactory& factory, void* memory, const void* whole_source, CloneMap& map) {
    try {
        factory.uninitialized_copy(memory, whole_source);
    } catch (...) {
        // The record goes before the memory is freed, so no lookup can return a dead address. For
        // a handle copy this gives back the map's reference; the rethrow then lets
        // clone_handle_into detach its own block.
        map.forget_whole(whole_source);
        factory.deallocate(memory);
        throw;
    }
}

} // namespace zorva

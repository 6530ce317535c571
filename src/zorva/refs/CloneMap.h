// Deep copies of object graphs. While a copy is under way the innermost map is current on its
// thread; copy constructors copy their pointer and handle members through it
// (copy_pointer_member, copy_handle_member), so objects shared in the source are shared in the
// copy and cycles stay cycles. Copies are built by the factories registered under the classes'
// stream names.
//     Link(const Link& other) : m_next(zorva::copy_pointer_member(other.m_next)) {}
#pragma once

#include "zorva/factory/class_names.h"
#include "zorva/refs/RefHandle.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace zorva {

class AbstractFactory;

// The stream name of a dynamic class, under which its factory is registered.
using ClassNameFunction = std::string (*)(const std::type_info& dynamic_type);

class CloneMap {
public:
    // Becomes current on this thread.
    CloneMap();
    // The map current before becomes current again; the handle copies are released.
    ~CloneMap();
    CloneMap(const CloneMap&) = delete;
    CloneMap& operator=(const CloneMap&) = delete;

    // This thread's current map; null when no deep copy is under way on it.
    static CloneMap* current();

    // The copy made of the source; null when none is.
    template <class T>
    T* find(const T* source) const {
        void* copy = source ? find_whole(whole_(source)) : nullptr;
        return copy ? at_offset_(copy, source) : nullptr;
    }
    // A handle to the copy made for a handle to the source; empty when none is.
    template <class T>
    RefHandle<T> find_handle(const T* source) const {
        if (!source)
            return {};
        auto found = m_handle_copies.find(whole_(source));
        if (found == m_handle_copies.end())
            return {};
        return RefHandle<T>(at_offset_(found->second.copy, source), found->second.counts);
    }
    // Records the handle's object as the copy of the source in both maps; the map holds a
    // reference to the handle's block.
    template <class T>
    void remember_handle(const T* source, const RefHandle<T>& copy) {
        if (!source || !copy)
            return;
        char* whole_copy = reinterpret_cast<char*>(copy.get()) - offset_(source);
        remember_handle_whole(whole_(source), whole_copy, copy.counts());
    }

    // The same by the addresses of whole objects.
    void* find_whole(const void* source) const;
    void remember_whole(const void* source, void* copy);
    void remember_handle_whole(const void* source, void* copy, PtrRefs* counts);
    // Forgets the source in both maps (a copy that failed to build).
    void forget_whole(const void* source);

    // How far a T* is into the whole object.
    template <class T>
    static std::ptrdiff_t offset_(const T* object) {
        static_assert(std::is_polymorphic_v<T>, "deep copies need the dynamic class");
        return reinterpret_cast<const char*>(object) -
               static_cast<const char*>(dynamic_cast<const void*>(object));
    }
    template <class T>
    static const void* whole_(const T* object) {
        return dynamic_cast<const void*>(object);
    }

private:
    // The same T* into a copy of the same dynamic class, which may not be built yet.
    template <class T>
    static T* at_offset_(void* whole_copy, const T* source) {
        return reinterpret_cast<T*>(static_cast<char*>(whole_copy) + offset_(source));
    }

    struct HandleCopy {
        void* copy = nullptr;      // the whole copy
        PtrRefs* counts = nullptr; // its block; one reference of it the map's
    };

    CloneMap* m_next;                                // the map current when this one was made
    std::unordered_map<const void*, void*> m_copies; // whole source -> whole copy
    std::unordered_map<const void*, HandleCopy> m_handle_copies; // whole source -> handle copy
};

// The stream name registered for the dynamic class (zorva::class_name_of).
std::string default_class_name(const std::type_info& dynamic_type);

// The factory for the dynamic class and memory from it, for the caller to record as the copy
// before anything is built. No factory or no memory raises zorva::FactoryExc.
AbstractFactory* clone_memory(const std::type_info& dynamic_type, ClassNameFunction name,
                              void*& memory);
// Builds the copy in the memory; when that raises, the memory is forgotten and freed.
void build_copy(AbstractFactory& factory, void* memory, const void* whole_source, CloneMap& map);

// A copy of the source, built into the map.
template <class T>
T* clone_into(const T* source, ClassNameFunction name, CloneMap& map) {
    if (!source)
        return nullptr;
    const void* whole = CloneMap::whole_(source);
    void* memory = nullptr;
    AbstractFactory* factory = clone_memory(typeid(*source), name, memory);
    map.remember_whole(whole, memory);
    build_copy(*factory, memory, whole, map);
    return reinterpret_cast<T*>(static_cast<char*>(memory) + CloneMap::offset_(source));
}

// A copy of the source through a map of its own.
template <class T>
T* clone(const T* source, ClassNameFunction name = default_class_name) {
    CloneMap map;
    return clone_into(source, name, map);
}

// A handle to a new copy of the handle's object (a new block, use count 1), built into the map.
template <class T>
RefHandle<T> clone_handle_into(const RefHandle<T>& source, ClassNameFunction name, CloneMap& map) {
    if (!source)
        return {};
    const void* whole = CloneMap::whole_(source.get());
    void* memory = nullptr;
    AbstractFactory* factory = clone_memory(typeid(*source.get()), name, memory);
    T* copy = reinterpret_cast<T*>(static_cast<char*>(memory) + CloneMap::offset_(source.get()));
    RefHandle<T> handle(copy);
    map.remember_handle_whole(whole, memory, handle.counts());
    try {
        build_copy(*factory, memory, whole, map);
    } catch (...) {
        // The block must not delete an object that was never built; build_copy freed the memory.
        static_cast<PtrRefsImpl<T*, CheckedDeleter<T>>*>(handle.counts())->detach();
        throw;
    }
    return handle;
}

// The copy of a pointer member: the copy already made in the current map, else a new one in it;
// with no map current, a deep copy of its own.
template <class T>
T* copy_pointer_member(const T* source, ClassNameFunction name = default_class_name) {
    if (!source)
        return nullptr;
    CloneMap* map = CloneMap::current();
    if (!map)
        return clone(source, name);
    if (T* found = map->find(source))
        return found;
    return clone_into(source, name, *map);
}

// The copy of a handle member, sharing the copy's block with every other handle copied from the
// same object.
template <class T>
RefHandle<T> copy_handle_member(const RefHandle<T>& source,
                                ClassNameFunction name = default_class_name) {
    if (!source)
        return {};
    CloneMap* map = CloneMap::current();
    if (!map) {
        CloneMap own;
        return clone_handle_into(source, name, own);
    }
    if (RefHandle<T> found = map->find_handle(source.get()))
        return found;
    if (T* plain = map->find(source.get())) {
        RefHandle<T> made(plain);
        map->remember_handle(source.get(), made);
        return made;
    }
    return clone_handle_into(source, name, *map);
}

} // namespace zorva

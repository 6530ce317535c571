// A factory allocates, creates, copies and destroys the objects of one class. Registered
// factories live in the process-wide factory map under their class stream names; object streams
// find them by the names they read, deep copies by the names of the objects they copy. A second
// factory registered under a name shadows the first until it goes away.
#pragma once

#include "zorva/factory/fnv1_hash.h"

#include <new>
#include <string>
#include <unordered_map>

namespace zorva {

namespace io {
class Object;
}

class AbstractFactory {
public:
    // Unregistered: no name.
    AbstractFactory() = default;
    // Registers under the name, shadowing a factory already registered there.
    explicit AbstractFactory(std::string name);
    // Unregisters; the factory it shadowed, if any, comes back.
    virtual ~AbstractFactory();
    AbstractFactory(const AbstractFactory&) = delete;
    AbstractFactory& operator=(const AbstractFactory&) = delete;

    // Raw memory for one object; null when there is none.
    virtual void* allocate() = 0;
    // Destroys an object made by this factory; null is ignored.
    virtual void destroy(void* object) = 0;
    // A new default object.
    virtual void* create_obj() = 0;
    // Builds a copy of source in memory from allocate; answers the copy.
    virtual void* uninitialized_copy(void* memory, const void* source) = 0;
    // Gives back memory from allocate that holds no object (a copy that failed to build).
    virtual void deallocate(void* memory) { ::operator delete(memory); }
    // An object made by this factory seen as a serialisable object; null when its class is not
    // one. The streams call the object's own write and read through it.
    virtual io::Object* to_object(void*) { return nullptr; }

    const std::string& name() const { return m_name; }
    // The factory this one shadows; null when none.
    AbstractFactory* previous() const { return m_previous; }

private:
    void register_();
    void unregister_();

    std::string m_name;                    // the registration name; empty when unregistered
    AbstractFactory* m_previous = nullptr; // registered under the same name before this one
};

using FactoryMap = std::unordered_map<std::string, AbstractFactory*, Fnv1Hash>;

// The process-wide map from class stream name to the factory registered last under it. Created
// on first use, so registrations made during static construction find it.
FactoryMap& factory_map();

// The factory for a name; tries the name with its long namespace forms shortened too.
AbstractFactory* find_factory(const std::string& name);

// Shortens "windows::", "graphics::", "mathematics::", "scene_graph::" and "direct3d::" to
// "win::", "g::", "math::", "sg::" and "d3d::" everywhere in text; true when anything changed.
bool normalize_factory_name(std::string& text);

// Raise zorva::FactoryExc carrying the name through the throw hook.
[[noreturn]] void throw_factory_exception(const std::string& name);
[[noreturn]] void throw_factory_exception(const char* name);

} // namespace zorva

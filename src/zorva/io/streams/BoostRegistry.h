// The shared-pointer table of one object stream: every object written or read through a
// std::shared_ptr is paired with one handle, so all shared pointers to it go through one counts
// block when written and come back sharing one owner when read. The stream form of shared
// pointers (zorva/io/streams/ref_streams.h) uses it.
#pragma once

#include "zorva/io/streams/Object.h"
#include "zorva/refs/RefHandle.h"

#include <map>
#include <memory>

namespace zorva::io::stream {

class BoostRegistry {
public:
    BoostRegistry() = default;
    // Gives up every handle's hold on its block but not its use of the object: the objects are
    // owned by their shared pointers alone from here on.
    virtual ~BoostRegistry();
    BoostRegistry(const BoostRegistry&) = delete;
    BoostRegistry& operator=(const BoostRegistry&) = delete;

    // The handle stored for the object, as a T; empty when none is.
    template <class T>
    RefHandle<T> find_refs(const Object* object) const {
        auto found = m_entries.find(object);
        if (found == m_entries.end() || !found->second.object)
            return {};
        T* typed = dynamic_cast<T*>(found->second.object);
        return typed ? RefHandle<T>(typed, found->second.counts) : RefHandle<T>();
    }
    // The shared pointer stored for the object, as a T; empty when none is.
    template <class T>
    std::shared_ptr<T> find_shared(const Object* object) const {
        auto found = m_entries.find(object);
        return found != m_entries.end() ? std::dynamic_pointer_cast<T>(found->second.shared)
                                        : std::shared_ptr<T>();
    }
    // The entry of the shared pointer's object takes the pointer and, when it differs, the
    // handle.
    void remember_shared(std::shared_ptr<Object> shared, const RefHandle<Object>& refs);

private:
    // The handle is held by hand: its block loses the entry's reference on the block when the
    // table goes, but never the entry's use of the object.
    struct Entry {
        std::shared_ptr<Object> shared;
        Object* object = nullptr;  // the handle's object
        PtrRefs* counts = nullptr; // the handle's block, one reference of it the entry's
    };

    std::map<const Object*, Entry> m_entries; // by the shared object
};

} // namespace zorva::io::stream

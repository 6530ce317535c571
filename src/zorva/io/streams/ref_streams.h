// The stream forms of shared objects: a zorva::RefHandle is an object record followed by the
// raw record of its counts block ("long", size 4, always 0); std::shared_ptr and std::weak_ptr go
// through the stream's shared-pointer table and are stored exactly as handles. Serialisable
// classes write and read their shared members with these:
//     stream << m_texture;   stream >> m_texture;
#pragma once

#include "zorva/factory/RefsIoFactory.h"
#include "zorva/factory/class_names.h"
#include "zorva/io/streams/BoostRegistry.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/RefCountSuspend.h"
#include "zorva/refs/RefHandle.h"

#include <memory>
#include <type_traits>

namespace zorva::io {

// The type name of the counts record.
inline constexpr const char* k_counts_type_name = "long";

template <class T>
concept Serialisable = std::is_base_of_v<Object, T>;

template <Serialisable T>
OStream& operator<<(OStream& stream, const RefHandle<T>& handle) {
    const Object* object = handle.get();
    if (!stream.hold_handle(object, handle.counts()))
        return stream;
    stream.write_object(object, runtime_class_name(handle.get()), false);
    RefCountSuspend suspend(handle.counts());
    stream.write_field(handle.counts() ? handle.counts()->use_count_address() : nullptr,
                       sizeof(int), k_counts_type_name, false);
    return stream;
}

// Reads a handle; for_shared when a shared pointer will own the object. An object made here
// whose counts record is missing, short or refused has no owner: it goes before the failure
// passes on.
template <Serialisable T>
void read_handle(IStream& stream, RefHandle<T>& handle, bool for_shared) {
    bool fresh = false;
    T* object = stream.read_object<T>(fresh);
    RefsIoFactory<T> factory(object);
    PtrRefs* counts = nullptr;
    try {
        void* record = stream.load_object(&factory, sizeof(int));
        counts = stream.take_counts(record, object, factory.created(), for_shared);
    } catch (...) {
        handle.reset();
        stream.discard_unowned(object, fresh);
        throw;
    }
    if (counts) {
        handle.assign(object, counts);
    } else {
        handle.reset();
        stream.discard_unowned(object, fresh);
    }
}

template <Serialisable T>
IStream& operator>>(IStream& stream, RefHandle<T>& handle) {
    read_handle(stream, handle, false);
    return stream;
}

// Every shared pointer to one object written to one stream goes through one counts block.
template <Serialisable T>
OStream& operator<<(OStream& stream, const std::shared_ptr<T>& pointer) {
    if (!pointer)
        return stream << RefHandle<T>();
    stream::BoostRegistry& table = stream.boost_registry();
    RefHandle<T> handle = table.find_refs<T>(pointer.get());
    if (!handle) {
        handle.assign(pointer.get());
        table.remember_shared(pointer, handle);
    }
    return stream << handle;
}

// Every shared pointer read for one object from one stream shares one owner.
template <Serialisable T>
IStream& operator>>(IStream& stream, std::shared_ptr<T>& pointer) {
    RefHandle<T> handle;
    read_handle(stream, handle, true);
    if (!handle) {
        pointer.reset();
        return stream;
    }
    stream::BoostRegistry& table = stream.boost_registry();
    std::shared_ptr<T> shared = table.find_shared<T>(handle.get());
    if (!shared) {
        shared = std::shared_ptr<T>(handle.get());
        table.remember_shared(shared, handle);
    }
    pointer = std::move(shared);
    return stream;
}

template <Serialisable T>
OStream& operator<<(OStream& stream, const std::weak_ptr<T>& pointer) {
    return stream << pointer.lock();
}

// The object stays alive at least as long as the stream, even with only weak pointers to it.
template <Serialisable T>
IStream& operator>>(IStream& stream, std::weak_ptr<T>& pointer) {
    std::shared_ptr<T> shared;
    stream >> shared;
    if (shared)
        stream.kept_objects().insert(shared);
    pointer = shared;
    return stream;
}

} // namespace zorva::io

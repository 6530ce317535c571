// The factory of one serialisable class: one static instance per class, registered under the
// class's stream name for the whole run. Objects pass through it as pointers to T itself:
//     static zorva::Factory<zorva::game::core::Profile, 3> g_profile_factory;
// Every factory of the system has the second argument 3.
#pragma once

#include "zorva/factory/AbstractFactory.h"
#include "zorva/factory/StreamName.h"
#include "zorva/factory/class_names.h"
#include "zorva/io/streams/Object.h"

#include <new>
#include <type_traits>
#include <typeinfo>

namespace zorva {

template <class T, int Kind>
class Factory : public AbstractFactory {
public:
    // Also teaches writers the class's stream name, found from an object's dynamic type.
    Factory() : AbstractFactory(stream_name<T>()) {
        register_class_name(typeid(T), stream_name<T>());
    }

    void* allocate() override {
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            return ::operator new(sizeof(T), std::align_val_t(alignof(T)), std::nothrow);
        else
            return ::operator new(sizeof(T), std::nothrow);
    }
    void destroy(void* object) override { delete static_cast<T*>(object); }
    void* create_obj() override { return new T(); }
    void* uninitialized_copy(void* memory, const void* source) override {
        if (!memory)
            return nullptr;
        return ::new (memory) T(*static_cast<const T*>(source));
    }
    void deallocate(void* memory) override {
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            ::operator delete(memory, std::align_val_t(alignof(T)));
        else
            ::operator delete(memory);
    }
    io::Object* to_object(void* object) override {
        if constexpr (std::is_base_of_v<io::Object, T>)
            return static_cast<T*>(object);
        else
            return nullptr;
    }
};

} // namespace zorva

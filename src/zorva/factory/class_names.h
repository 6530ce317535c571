// Class stream names by dynamic type. Every zorva::Factory registers the name of its class here,
// so a writer that holds an object through a base pointer spells the name of the object's own
// class, and deep copies find the factory that builds it.
#pragma once

#include "zorva/factory/StreamName.h"

#include <string>
#include <typeinfo>

namespace zorva {

// Later registrations of one type keep the first name.
void register_class_name(const std::type_info& type, const char* name);
// The name registered for the type; empty when none.
std::string class_name_of(const std::type_info& type);

template <class T>
concept HasStreamName = requires {
    StreamName<T>::value;
};

// The stream name of the object's dynamic class; of T itself for a null object or a class that
// has no factory but a name of its own; empty when neither is known.
template <class T>
std::string runtime_class_name(const T* object) {
    if (object) {
        std::string name = class_name_of(typeid(*object));
        if (!name.empty() || typeid(*object) != typeid(T))
            return name;
    }
    if constexpr (HasStreamName<T>)
        return stream_name<T>();
    else
        return {};
}

} // namespace zorva

// The class stream name of a serialisable class: the text its factory is registered under and
// its writers spell into object streams ("class zorva::game::core::Profile",
// "struct zorva::game::logic::TaskElementObjByTitle"). Every such class names itself once, at
// global scope, next to its definition:
//     ZORVA_STREAM_NAME(zorva::game::core::Profile, "class zorva::game::core::Profile");
// The text is written out rather than taken from the compiler's type information, because the
// files already stored spell the names this way.
#pragma once

namespace zorva {

// Left undefined: a class without a stream name cannot be registered or written.
template <class T>
struct StreamName;

template <class T>
constexpr const char* stream_name() {
    return StreamName<T>::value;
}

} // namespace zorva

#define ZORVA_STREAM_NAME(Type, text)                                                              \
    template <>                                                                                    \
    struct zorva::StreamName<Type> {                                                               \
        static constexpr const char* value = text;                                                 \
    }

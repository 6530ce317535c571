/*
 * Reads typed values through a holder's text properties. Each function hands its default and
 * fallback to typed_value_, which formats the default, lets the holder answer with text and parses
 * that.
 */
#include "lumo/properties/property_values.h"

#include "lumo/properties/property_text.h"

namespace zorva::lumo {

namespace {

// The stored text read back into the type; `fallback` when it cannot be.
template <class T>
T typed_value_(properties::PropertyHolder& holder, const std::string& name, const T& default_value,
               const T& fallback, const properties::PropertyHolder::Updater& updater) {
    if (!holder.properties())
        return default_value;
    // Starts as the fallback because a failed parse leaves it untouched, so the parse result need
    // not be checked. A stored "7" with the default (3, 4) reads as (3, 4).
    T value = fallback;
    from_property_text(holder.get_value(name, to_property_text(default_value), updater), value);
    return value;
}

} // namespace

math::Point2<int> point_value(properties::PropertyHolder& holder, const std::string& name,
                              const math::Point2<int>& default_value,
                              const properties::PropertyHolder::Updater& updater) {
    return typed_value_(holder, name, default_value, default_value, updater);
}

math::Dimensions2<int> dimensions_value(properties::PropertyHolder& holder, const std::string& name,
                                        const math::Dimensions2<int>& default_value,
                                        const properties::PropertyHolder::Updater& updater) {
    return typed_value_(holder, name, default_value, default_value, updater);
}

Lumo::Color color_value(properties::PropertyHolder& holder, const std::string& name,
                        const Lumo::Color& default_value,
                        const properties::PropertyHolder::Updater& updater) {
    // Here the fallback differs from the default: the default serves a holder without a set, black
    // a text that cannot be read.
    return typed_value_(holder, name, default_value, Lumo::Color(0, 0, 0, 255), updater);
}

} // namespace zorva::lumo

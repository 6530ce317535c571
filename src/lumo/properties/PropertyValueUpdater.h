// The updaters that push a property's text into a visual: each holds one function taking the
// value, as a rule a setter bound to one object (a spot's set_position). The property set calls
// update with the stored text when the updater is registered and after every change; a text that
// does not give a whole value calls nothing, so the visual keeps what it has.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "lumo/properties/property_text.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"
#include "zorva/properties/PropertyValueUpdater.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zorva::lumo {

// For std::string, int, float, Lumo::Color, Point2<int> and Dimensions2<int>.
template <class T>
class PropertyValueUpdater : public properties::PropertyValueUpdaterBase {
public:
    explicit PropertyValueUpdater(std::function<void(T)> function)
        : m_function(std::move(function)) {}

    void update(const std::string& value) override {
        if constexpr (std::is_same_v<T, std::string>) {
            m_function(value);
        } else if constexpr (std::is_same_v<T, int>) {
            m_function(std::atoi(value.c_str()));
        } else if constexpr (std::is_same_v<T, float>) {
            m_function(static_cast<float>(std::atof(value.c_str())));
        } else if constexpr (std::is_same_v<T, Lumo::Color>) {
            std::vector<int> n = split_numbers(value);
            if (n.size() >= 3)
                m_function(Lumo::Color(n[0] & 0xFF, n[1] & 0xFF, n[2] & 0xFF,
                                       n.size() > 3 ? n[3] & 0xFF : 255));
        } else {
            static_assert(std::is_same_v<T, math::Point2<int>> ||
                          std::is_same_v<T, math::Dimensions2<int>>);
            std::vector<int> n = split_numbers(value);
            if (n.size() == 2)
                m_function(T(n[0], n[1]));
        }
    }

private:
    std::function<void(T)> m_function; // never empty
};

// An updater over a setter of one object: make_updater(spot, &BasicSpot::set_position).
template <class Object, class Value>
std::shared_ptr<properties::PropertyValueUpdaterBase>
make_updater(Object& object, void (Object::*setter)(const Value&)) {
    return std::make_shared<PropertyValueUpdater<Value>>(
        [&object, setter](Value value) { (object.*setter)(value); });
}
template <class Object, class Value>
std::shared_ptr<properties::PropertyValueUpdaterBase> make_updater(Object& object,
                                                                   void (Object::*setter)(Value)) {
    return std::make_shared<PropertyValueUpdater<Value>>(
        [&object, setter](Value value) { (object.*setter)(value); });
}

} // namespace zorva::lumo

// Updaters that a reader gives to PropertyHolder::get_value: called with the value's text at
// once and after every change, they convert it and store it where their owner wants it.
#pragma once

#include <cstdlib>
#include <string>
#include <type_traits>

namespace zorva::properties {

class PropertyValueUpdaterBase {
public:
    virtual ~PropertyValueUpdaterBase() = default;
    virtual void update(const std::string& value) = 0;
};

// Stores the converted text into a T that outlives the registration.
template <class T>
class PropertyValueUpdater : public PropertyValueUpdaterBase {
public:
    explicit PropertyValueUpdater(T* target) : m_target(target) {}

    void update(const std::string& value) override { *m_target = convert_(value); }

private:
    static T convert_(const std::string& value) {
        if constexpr (std::is_same_v<T, std::string>)
            return value;
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(std::atof(value.c_str()));
        else
            return static_cast<T>(std::atoi(value.c_str()));
    }

    T* m_target; // where the owner keeps the value
};

} // namespace zorva::properties

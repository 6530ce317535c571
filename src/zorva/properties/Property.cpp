/*
 * Holds a named text value and tells its owner when the text really changes.
 */
#include "zorva/properties/Property.h"

#include "zorva/properties/Properties.h"

#include <utility>

namespace zorva::properties {

Property::Property(std::string name, std::string value)
    : m_name(std::move(name)), m_value(std::move(value)) {}

void Property::set_value(const std::string& value) {
    if (value == m_value)
        return;
    // The owner needs the old text to unlink the child that a link named before.
    std::string previous = std::move(m_value);
    m_value = value;
    if (m_owner)
        m_owner->on_property_changed(this, previous);
}

bool Property::is_transient() const {
    return m_transient || (m_owner && m_owner->is_transient());
}

} // namespace zorva::properties

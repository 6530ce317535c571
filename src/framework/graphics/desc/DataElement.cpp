/*
 * Gives the list value its ownership: copying goes through assignment, which empties the list and
 * then duplicates each item, nested lists included.
 */
#include "framework/graphics/desc/DataElement.h"

namespace Lumo {

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true) {
    *this = other;
}

ListDataElement::~ListDataElement() {
    clear();
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
    // Clearing on self-assignment would delete the very items about to be copied.
    if (this == &other)
        return *this;
    clear();
    m_values.reserve(other.m_values.size());
    for (const DataElement* value : other.m_values)
        m_values.push_back(value->duplicate());
    return *this;
}

void ListDataElement::clear() {
    for (DataElement* value : m_values)
        delete value;
    m_values.clear();
}

} // namespace Lumo

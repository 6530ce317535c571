// The values of the font descriptor language: a word, or a list of values that owns its items.
// Built by DescParserW and read by the font data's command interpreter.
#pragma once

#include <string>
#include <vector>

namespace Lumo {

class DataElement {
public:
    explicit DataElement(bool is_list) : m_is_list(is_list) {}
    virtual ~DataElement() = default;
    // A new deep copy, owned by the caller.
    virtual DataElement* duplicate() const = 0;

    bool m_is_list;
};

class SingleDataElementW : public DataElement {
public:
    SingleDataElementW() : DataElement(false) {}
    explicit SingleDataElementW(std::wstring value)
        : DataElement(false), m_value(std::move(value)) {}
    DataElement* duplicate() const override { return new SingleDataElementW(m_value); }

    std::wstring m_value; // the word's text
};

class ListDataElement : public DataElement {
public:
    ListDataElement() : DataElement(true) {}
    ListDataElement(const ListDataElement& other);
    ~ListDataElement() override;
    // Deletes its own items and appends duplicates of the other list's.
    ListDataElement& operator=(const ListDataElement& other);
    DataElement* duplicate() const override { return new ListDataElement(*this); }

    void clear();

    std::vector<DataElement*> m_values; // owned, in order
};

} // namespace Lumo

// One named text value of a Properties bag. Holders create properties with their defaults; the
// property window and the updaters' owners change them with set_value.
#pragma once

#include <string>

namespace zorva::properties {

class Properties;

class Property {
public:
    Property(std::string name, std::string value);

    // A different text replaces the value and tells the owner; an equal one changes nothing.
    void set_value(const std::string& value);

    const std::string& name() const { return m_name; }
    const std::string& value() const { return m_value; }
    Properties* owner() const { return m_owner; }
    // The property's own flag or its owner's.
    bool is_transient() const;
    void set_transient(bool transient) { m_transient = transient; }
    bool is_link() const { return m_link; }
    void set_link(bool link) { m_link = link; }

private:
    friend class Properties;

    std::string m_name;
    std::string m_value;
    Properties* m_owner = nullptr; // the Properties it was added to; null once removed
    bool m_transient = false;      // left out of saved files
    bool m_link = false;           // the value names a linked child Properties
};

} // namespace zorva::properties

// A read-only flat view of an XML file: keys made of an element path, "/@" and an attribute name
// ("app/@lang", the outermost element's name left out, so its own attributes are "@lang"), each
// with its text. Repeated list
// elements, whose names end with ".", are numbered: levels/level.00001/@file, ...00002/@file.
// Settings-like files of the game are read through it.
#pragma once

#include "lumo/config/ConfigAttribute.h"

#include <map>
#include <string>

namespace zorva::lumo {

class XmlAttributesReader {
public:
    // False when the file cannot be opened (not loaded then); a syntax error, an element the
    // file never closes, or an element nested deeper than xml::k_max_path_parts keeps the keys
    // read before it, and the load is damaged.
    bool load(const std::string& path);
    bool loaded() const { return m_loaded; }
    // Whether the last load opened its file but could not read it whole: a writer of the file
    // must keep it (xml::keep_broken_copy) before it writes what was read over it.
    bool damaged() const { return m_damaged; }

    bool exist(const std::string& key) const;
    std::string value_or(const std::string& key, const std::string& default_text) const;
    std::string value_or_empty(const std::string& key) const { return value_or(key, {}); }
    // For bool, int, unsigned int and float: ConfigAttribute's conversion of the text (which
    // may raise), or the default when the key is absent.
    template <class T>
    T get(const std::string& key, const T& default_value) const {
        auto found = m_values.find(key);
        return found == m_values.end() ? default_value : static_cast<T>(found->second);
    }

    // Clears out and fills it with the attributes of the node path, keyed by attribute name.
    void node_attributes(const std::string& node_path, XmlAttributesReader& out) const;

    const std::map<std::string, ConfigAttribute>& values() const { return m_values; }

private:
    std::map<std::string, ConfigAttribute> m_values;
    bool m_loaded = false;
    bool m_damaged = false; // the last load stopped before the file's end
};

namespace xml {
// The text of a key of the flat table, or the default when the key is missing (an empty text
// that is there wins).
inline std::string value_by_path(const XmlAttributesReader& reader, const std::string& key,
                                 const std::string& default_text) {
    return reader.value_or(key, default_text);
}
} // namespace xml

} // namespace zorva::lumo

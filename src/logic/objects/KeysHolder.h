// A set of text keys: presentations carry the keys that describe their object, marking places
// the keys an object must have to be put there; task lists, the level filling and the campaign
// records compare such sets. Kept in byte order of the keys, in XML attributes "key0", "key1",
// ... and in the object stream.
#pragma once

#include <set>
#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io
namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic {

class KeysHolder {
public:
    using Keys = std::set<std::string>;

    bool empty() const { return m_keys.empty(); }
    std::size_t size() const { return m_keys.size(); }
    Keys::const_iterator find(const std::string& key) const { return m_keys.find(key); }
    Keys::const_iterator begin() const { return m_keys.begin(); }
    Keys::const_iterator end() const { return m_keys.end(); }
    // A key already held stays one key.
    void insert(const std::string& key) { m_keys.insert(key); }
    void clear() { m_keys.clear(); }

    // Every key of the other is held here; true for an empty other.
    bool contains_all(const KeysHolder& other) const;
    bool operator==(const KeysHolder& other) const { return m_keys == other.m_keys; }

    // "key" + n from n = 0 up to the first one missing; replaces the keys.
    void read_xml(const lumo::xml::Node& node);
    // Sets "key" + n for every key in order, replacing an attribute of that name (reported).
    void write_xml(lumo::xml::Node& node) const;

    // Version byte 0, the count, the keys.
    void write(io::OStream& stream) const;
    // Any version; the keys read before a failure stay.
    void read(io::IStream& stream);

    // "Dumping keys..." and one line per key on "Logic.KeysHolder".
    void dump() const;

private:
    Keys m_keys; // a value, never null: a moved-from holder is simply empty
};

} // namespace zorva::game::logic

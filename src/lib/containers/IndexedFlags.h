// One flag per index with the ordered sets of the indexes whose flag is set and of those whose
// flag is clear, so that the level filling walks its free or used places and task elements in
// index order and counts them without a scan.
#pragma once

#include <cstddef>
#include <set>
#include <vector>

namespace zorva::game::lib {

class IndexedFlags {
public:
    using Indexes = std::set<std::size_t>;
    using const_iterator = Indexes::const_iterator;

    IndexedFlags() = default;
    IndexedFlags(std::size_t size, bool value) { resize(size, value); }

    // New indexes get the value; indexes at or above a smaller size go from both sets.
    void resize(std::size_t size, bool value);
    std::size_t size() const { return m_flags.size(); }
    // An index outside the flags is reported and reads false.
    bool get(std::size_t index) const;
    // The index moves to the other set only when its flag changes; an index outside the flags
    // is reported and changes nothing.
    void set(std::size_t index, bool value);
    // How many indexes hold the value.
    std::size_t count(bool value) const { return indexes(value).size(); }

    // The indexes holding the value, ascending.
    const Indexes& indexes(bool value) const { return value ? m_true_indexes : m_false_indexes; }
    const_iterator begin(bool value) const { return indexes(value).begin(); }
    const_iterator end(bool value) const { return indexes(value).end(); }

    bool operator==(const IndexedFlags&) const = default;

private:
    std::vector<bool> m_flags;
    Indexes m_true_indexes;
    Indexes m_false_indexes;
};

} // namespace zorva::game::lib

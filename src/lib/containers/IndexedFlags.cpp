/*
 * Keeps a flag vector and two ordered index sets in step. Every index below the size sits in
 * exactly one set, the one matching its flag, so each change to the vector is mirrored in the
 * sets.
 */
#include "lib/containers/IndexedFlags.h"

#include "zorva/log/LogChannel.h"

namespace zorva::game::lib {

void IndexedFlags::resize(std::size_t size, bool value) {
    const std::size_t old_size = m_flags.size();
    m_flags.resize(size, value);
    if (size > old_size) {
        Indexes& into = value ? m_true_indexes : m_false_indexes;
        // New indexes exceed all those stored, so the end is the right hint and saves a search.
        for (std::size_t i = old_size; i < size; ++i)
            into.insert(into.end(), i);
    } else {
        // A dropped index may be in either set, so both are cut: shrinking from 5 to 3 removes 3
        // and 4.
        m_true_indexes.erase(m_true_indexes.lower_bound(size), m_true_indexes.end());
        m_false_indexes.erase(m_false_indexes.lower_bound(size), m_false_indexes.end());
    }
}

bool IndexedFlags::get(std::size_t index) const {
    if (index >= m_flags.size()) {
        ZORVA_EXPECT_MSG(false, "index < m_flags.size()");
        return false;
    }
    return m_flags[index];
}

void IndexedFlags::set(std::size_t index, bool value) {
    if (index >= m_flags.size()) {
        ZORVA_EXPECT_MSG(false, "index < m_flags.size()");
        return;
    }
    if (m_flags[index] == value)
        return;
    m_flags[index] = value;
    (value ? m_false_indexes : m_true_indexes).erase(index);
    (value ? m_true_indexes : m_false_indexes).insert(index);
}

} // namespace zorva::game::lib

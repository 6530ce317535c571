/*
 * Pairs a shared pointer with the counts block of a handle, keeping one reference on a block while
 * its entry stands.
 */
#include "zorva/io/streams/BoostRegistry.h"

#include <utility>

namespace zorva::io::stream {

BoostRegistry::~BoostRegistry() {
    for (auto& [object, entry] : m_entries)
        if (entry.counts)
            entry.counts->release_block();
    m_entries.clear();
}

void BoostRegistry::remember_shared(std::shared_ptr<Object> shared, const RefHandle<Object>& refs) {
    Entry& entry = m_entries[shared.get()];
    entry.shared = std::move(shared);
    // The same object again keeps the block already held, so no second reference is taken.
    if (refs.get() == entry.object)
        return;
    PtrRefs::reset_handle(entry.object, entry.counts);
    if (refs) {
        refs.counts()->add_ref();
        entry.object = refs.get();
        entry.counts = refs.counts();
    }
}

} // namespace zorva::io::stream

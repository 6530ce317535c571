// A pointer to a shared object paired with the object's counts block: copies share the block,
// the last one to go deletes the object. Serialisable classes hold their shared members this
// way; object streams write and read handles (zorva/io/streams/ref_streams.h) and deep copies
// rebuild them (zorva::CloneMap). Counts are plain ints: a handle stays on its block's thread.
#pragma once

#include "zorva/refs/PtrRefs.h"

#include <type_traits>
#include <utility>

namespace zorva {

template <class T>
class RefHandle {
public:
    using element_type = T;

    RefHandle() = default;
    // Owns the object through a new block.
    explicit RefHandle(T* object) { assign(object); }
    // Shares the block, which holds the object.
    RefHandle(T* object, PtrRefs* counts) { assign(object, counts); }
    RefHandle(const RefHandle& other) : m_object(other.m_object), m_counts(other.m_counts) {
        if (m_counts)
            m_counts->add_ref();
    }
    RefHandle(RefHandle&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)),
          m_counts(std::exchange(other.m_counts, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> RefHandle(const RefHandle<U>& other)
        : m_object(other.get()), m_counts(other.counts()) {
        if (m_counts)
            m_counts->add_ref();
    }
    RefHandle& operator=(const RefHandle& other) {
        if (this != &other)
            assign(other.m_object, other.m_counts);
        return *this;
    }
    RefHandle& operator=(RefHandle&& other) noexcept {
        if (this != &other) {
            reset();
            m_object = std::exchange(other.m_object, nullptr);
            m_counts = std::exchange(other.m_counts, nullptr);
        }
        return *this;
    }
    ~RefHandle() { reset(); }

    // The object already held changes nothing; otherwise the held block is released, and a
    // non-null object is taken with the given block (one more reference) or a new one (1/1). A
    // given block that nobody holds (total count 0) and that is not taken is destroyed, so that
    // a reader's fresh block cannot leak.
    void assign(T* object, PtrRefs* counts = nullptr) {
        if (object == m_object || !object) {
            if (counts && counts != m_counts && counts->total_count() < 1)
                counts->destroy();
            if (object)
                return;
            reset();
            return;
        }
        reset();
        if (counts) {
            counts->add_ref();
        } else {
            counts = new PtrRefsImpl<T*, CheckedDeleter<T>>(object, 1, 1);
        }
        m_object = object;
        m_counts = counts;
    }
    void reset() { PtrRefs::reset_handle(m_object, m_counts); }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    PtrRefs* counts() const { return m_counts; }
    int use_count() const { return m_counts ? m_counts->use_count() : 0; }

private:
    T* m_object = nullptr;       // null in an empty handle
    PtrRefs* m_counts = nullptr; // null exactly when the object is
};

} // namespace zorva

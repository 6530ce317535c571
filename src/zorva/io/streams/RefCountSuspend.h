// While a handle's counts block is written its use count reads 0, so the stored count is always
// 0; the count comes back when the guard goes, also when the write raises.
#pragma once

#include "zorva/refs/PtrRefs.h"

namespace zorva::io {

class RefCountSuspend {
public:
    explicit RefCountSuspend(PtrRefs* counts)
        : m_counts(counts), m_saved_use_count(counts ? counts->use_count() : 0) {
        if (m_counts)
            m_counts->set_use_count(0);
    }
    ~RefCountSuspend() {
        if (m_counts)
            m_counts->set_use_count(m_saved_use_count);
    }
    RefCountSuspend(const RefCountSuspend&) = delete;
    RefCountSuspend& operator=(const RefCountSuspend&) = delete;

private:
    PtrRefs* m_counts; // null for an empty handle
    int m_saved_use_count;
};

} // namespace zorva::io

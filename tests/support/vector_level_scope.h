// Forces the platform's vector level for one pass of a test and restores the one in use before.
#pragma once

#include "platform/simd/vector_level.h"

namespace test_support {

class VectorLevelScope {
public:
    explicit VectorLevelScope(win::simd::VectorLevel level)
        : m_previous(win::simd::vector_level()) {
        m_set = win::simd::set_vector_level(level);
    }
    ~VectorLevelScope() { win::simd::set_vector_level(m_previous); }
    VectorLevelScope(const VectorLevelScope&) = delete;
    VectorLevelScope& operator=(const VectorLevelScope&) = delete;
    // False when the processor or the build lacks the level; nothing changed then.
    bool set() const { return m_set; }

private:
    win::simd::VectorLevel m_previous;
    bool m_set = false;
};

} // namespace test_support

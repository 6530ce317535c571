// Forces a kernel level for one test and restores the one in use before.
#pragma once

#include "framework/graphics/images/kernels/pixel_kernels.h"

namespace Lumo::pixel_kernels {

class LevelScope {
public:
    explicit LevelScope(KernelLevel level) : m_previous(kernel_level()) {
        m_set = set_kernel_level(level);
    }
    ~LevelScope() { set_kernel_level(m_previous); }
    LevelScope(const LevelScope&) = delete;
    LevelScope& operator=(const LevelScope&) = delete;
    // False when the processor or the build lacks the level; nothing changed then.
    bool set() const { return m_set; }

private:
    KernelLevel m_previous; // the level in use before
    bool m_set = false;
};

} // namespace Lumo::pixel_kernels

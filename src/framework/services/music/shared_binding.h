// The one binding of an audio library per process, shared by a reference count changed with
// interlocked operations: the first reference makes it, the last one deletes it.
#pragma once

#include <atomic>

namespace Lumo {

template <typename T>
class SharedBinding {
public:
    // Adds a reference; makes the binding with `make` when there is none.
    template <typename Make>
    T* acquire(Make make) {
        m_references.fetch_add(1);
        if (!m_instance)
            m_instance = make();
        return m_instance;
    }
    void release() {
        if (m_references.fetch_sub(1) == 1) {
            delete m_instance;
            m_instance = nullptr;
        }
    }
    T* instance() const { return m_instance; }

private:
    std::atomic<int> m_references{0};
    T* m_instance = nullptr; // made and deleted on the main thread only
};

} // namespace Lumo

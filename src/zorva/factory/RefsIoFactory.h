// The factory an object stream reader makes on the spot, for one reference-counted pointer it
// reads, to restore the pointer's counts block around the object it has just read. Never
// registered; lives for one read.
#pragma once

#include "zorva/factory/AbstractFactory.h"
#include "zorva/refs/PtrRefs.h"

#include <new>

namespace zorva {

template <class T>
class RefsIoFactory : public AbstractFactory {
public:
    using Block = PtrRefsImpl<T*, CheckedDeleter<T>>;

    explicit RefsIoFactory(T* target) : m_target(target) {}

    void* allocate() override { return ::operator new(sizeof(Block), std::nothrow); }

    // A block this factory made goes without its object: the reader still holds the object
    // (remembered under its key, and about to be taken by the pointer), so deleting it here
    // would leave the reader with a dangling object. Blocks it did not make are not its own.
    void destroy(void* object) override {
        if (!object || !m_created || object != m_created->use_count_address())
            return;
        Block* block = m_created;
        m_created = nullptr;
        block->destroy();
    }

    // A fresh block (both counts 0) holding the target; answers the address of its use count,
    // where the stored count is read into.
    void* create_obj() override {
        m_created = new Block(m_target, 0, 0);
        return m_created->use_count_address();
    }

    [[noreturn]] void* uninitialized_copy(void*, const void*) override {
        throw_factory_exception(
            "z::Factory::uninitialized_copy(): The factory does not support this method.");
    }

    T* target() const { return m_target; }
    // The block that create_obj made last; null before, and after destroy.
    Block* created() const { return m_created; }

private:
    T* m_target;                // the object the blocks hold
    Block* m_created = nullptr; // owned by whoever takes it from the stream
};

} // namespace zorva

// Raw memory for object-stream records that have no factory. The process keeps a chain of
// allocators whose head serves every request; the default allocator, on the ordinary heap, is
// the chain's tail from the first request or the first allocator made until process exit.
#pragma once

#include <cstddef>

namespace zorva {

class Allocator {
public:
    // Pushes this allocator on the head of the chain.
    Allocator();
    // Leaves the chain; when it was the head, its successor serves again.
    virtual ~Allocator();
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;

    // n bytes from the head of the chain; never null: raises zorva::Exception
    // "Allocator: Memory allocation failed." instead.
    static void* allocate(std::size_t n);
    // Gives memory from allocate back to the head of the chain.
    static void deallocate(void* memory);

    // The allocator that serves requests now.
    static Allocator& head();

protected:
    // This allocator's own memory; null when it has none.
    virtual void* do_allocate(std::size_t n);
    virtual void do_deallocate(void* memory);

private:
    struct DefaultTag {};
    explicit Allocator(DefaultTag);
    static Allocator& default_allocator_();

    Allocator* m_next; // the allocator below this one in the chain; null for the default
};

} // namespace zorva

/*
 * Serves raw memory through a linked stack of allocators, where construction pushes and
 * destruction unlinks. The static calls go to the virtual do_ methods of the current head, and a
 * null from do_allocate becomes an exception.
 */
#include "zorva/factory/Allocator.h"

#include "zorva/errors/Exception.h"
#include "zorva/errors/raise.h"

#include <cstdlib>

namespace zorva {

namespace {

Allocator* g_head = nullptr; // set by the first allocator made, the default one

} // namespace

Allocator::Allocator(DefaultTag) : m_next(nullptr) {
    g_head = this;
}

Allocator::Allocator() {
    // Must come first: the default allocator's constructor overwrites g_head and would drop this
    // one from the chain if it ran later.
    default_allocator_();
    m_next = g_head;
    g_head = this;
}

// Unlinked wherever it stands, so allocators may go in any order.
Allocator::~Allocator() {
    if (g_head == this) {
        g_head = m_next;
        return;
    }
    for (Allocator* above = g_head; above; above = above->m_next) {
        if (above->m_next == this) {
            above->m_next = m_next;
            return;
        }
    }
}

Allocator& Allocator::default_allocator_() {
    static Allocator allocator{DefaultTag{}};
    return allocator;
}

Allocator& Allocator::head() {
    default_allocator_();
    return *g_head;
}

void* Allocator::allocate(std::size_t n) {
    void* memory = head().do_allocate(n);
    if (!memory)
        throw_through_hook(
            SourcePosition{"..\\src\\zorva\\Allocator", 25, "zorva::Allocator::allocate"},
            Exception("Allocator: Memory allocation failed."));
    return memory;
}

void Allocator::deallocate(void* memory) {
    // Goes to the head of this moment, which must be able to free memory handed out earlier.
    head().do_deallocate(memory);
}

void* Allocator::do_allocate(std::size_t n) {
    // malloc(0) may answer null, which allocate would take for a failure.
    return std::malloc(n ? n : 1);
}

void Allocator::do_deallocate(void* memory) {
    std::free(memory);
}

} // namespace zorva

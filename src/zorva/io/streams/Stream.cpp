/*
 * Holds what reading and writing streams share: the buffer, the registry, the state bits and the
 * exception mask. Errors go through setstate, which records the bits first and then raises a
 * Failure if the state meets the mask. The buffer is borrowed, while the registry may be borrowed
 * or owned.
 */
#include "zorva/io/streams/Stream.h"

#include "zorva/errors/ErrorInfo.h"
#include "zorva/errors/Exception.h"
#include "zorva/errors/raise.h"
#include "zorva/errors/type_name.h"
#include "zorva/factory/Registry2.h"
#include "zorva/io/streams/BoostRegistry.h"
#include "zorva/io/streams/StreamBufEx.h"

#include <typeinfo>

namespace zorva::io {

// A missing buffer is only noted here; nothing raises until the state or the mask is next set.
Stream::Stream(std::streambuf* buffer, StreamBufEx* extended, Registry* registry)
    : m_buffer(buffer), m_buffer_ex(extended), m_registry(registry),
      m_state(buffer ? 0 : k_no_buffer) {}

Stream::~Stream() {
    if (m_owns_registry)
        delete m_registry;
}

stream::BoostRegistry& Stream::boost_registry() {
    if (!m_boost_registry)
        m_boost_registry = std::make_unique<stream::BoostRegistry>();
    return *m_boost_registry;
}

void Stream::drop_boost_registry_() {
    m_boost_registry.reset();
}

void Stream::setstate(std::uint32_t bits, const ErrorInfo* detail) {
    m_state |= bits;
    if (!m_buffer)
        m_state |= k_no_buffer;
    // Tests the whole state, not just the new bits. With mask 13, end of data (2) passes quietly,
    // but adding failure (4) gives 6 and raises; the bits remain set after the throw.
    if (m_state & m_exceptions)
        throw_failure_(detail);
}

void Stream::clear(std::uint32_t bits) {
    m_state = 0;
    setstate(bits);
}

void Stream::exceptions(std::uint32_t mask) {
    m_exceptions = mask;
    if (!m_buffer)
        m_exceptions |= k_no_buffer;
    if (m_state & m_exceptions)
        throw_failure_(nullptr);
}

std::streambuf* Stream::rdbuf(std::streambuf* buffer, StreamBufEx* extended) {
    std::streambuf* previous = m_buffer;
    // The direct pointer refers to the old buffer, and values would still be copied there if it
    // stayed. State bits are untouched, so a stream made without a buffer needs clear() after
    // getting one.
    if (buffer != previous)
        m_direct = nullptr;
    m_buffer = buffer;
    m_buffer_ex = extended;
    return previous;
}

Registry& Stream::ensure_registry() {
    if (!m_registry)
        set_registry_(new Registry2, true);
    return *m_registry;
}

void Stream::set_registry_(Registry* registry, bool owned) {
    // Passing the registry already held must not delete it; a null one is never marked as owned.
    if (m_owns_registry && m_registry != registry)
        delete m_registry;
    m_registry = registry;
    m_owns_registry = registry && owned;
}

void Stream::throw_failure_(const ErrorInfo* detail) const {
    TextualErrorInfo io_error("i/o error");
    const ErrorInfo* inner = detail ? detail : &io_error;
    std::string name;
    // A detail with its own text needs no name. Otherwise the extended buffer's name is taken,
    // even if empty, then the buffer's dynamic type, then the stream's name.
    if (!inner->detail() || !*inner->detail()) {
        if (m_buffer_ex)
            name = m_buffer_ex->name();
        else if (m_buffer)
            name = demangled_type_name(typeid(*m_buffer));
        else
            name = m_name;
    }
    ErrorInfo wrapper(name.empty() ? nullptr : name.c_str(), inner);
    throw_through_hook(
        SourcePosition{"..\\src\\zorva\\stream", 75, "zorva::io::Stream::throw_failure_"},
        Failure(wrapper));
}

} // namespace zorva::io

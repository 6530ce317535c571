/*
 * Shows an error to the throw hook and then throws it as the chosen standard type; raise_exception
 * goes straight to the throw.
 */
#include "zorva/errors/raise.h"

#include <stdexcept>

namespace zorva {

namespace {

template <class E>
[[noreturn]] void raise_(const SourcePosition& position, const std::string& text) {
    bool stop = false;
    {
        // The hook needs an object for its type name and what(); the probe is gone before the real
        // exception is built.
        E probe(text);
        stop = on_exception_thrown(position, probe);
    }
    if (stop)
        win::DebugBreak();
    throw E(text);
}

} // namespace

void raise_runtime_error(const SourcePosition& position, const std::string& text) {
    raise_<std::runtime_error>(position, text);
}

void raise_logic_error(const SourcePosition& position, const std::string& text) {
    raise_<std::logic_error>(position, text);
}

void raise_domain_error(const SourcePosition& position, const std::string& text) {
    raise_<std::domain_error>(position, text);
}

void raise_exception(const char* text) {
    throw Exception(text);
}

} // namespace zorva

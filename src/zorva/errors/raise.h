// Raising errors: each passes the error through the throw hook first, so that it is logged (and
// may stop in the debugger) before it is thrown.
#pragma once

#include "zorva/errors/Exception.h"
#include "zorva/errors/SourcePosition.h"
#include "zorva/errors/throw_hook.h"

#include "platform/core/debug.h"

#include <string>

namespace zorva {

[[noreturn]] void raise_runtime_error(const SourcePosition& position, const std::string& text);
[[noreturn]] void raise_logic_error(const SourcePosition& position, const std::string& text);
[[noreturn]] void raise_domain_error(const SourcePosition& position, const std::string& text);

// Throws a zorva::Exception with the text: no position, no throw hook.
[[noreturn]] void raise_exception(const char* text);

// For the owners of the maker's own exception types: the hook sees the error, a breakpoint
// follows when it asks for one, then a fresh copy is thrown.
template <class E>
[[noreturn]] void throw_through_hook(const SourcePosition& position, const E& error) {
    if (on_exception_thrown(position, error))
        win::DebugBreak();
    throw E(error);
}

} // namespace zorva

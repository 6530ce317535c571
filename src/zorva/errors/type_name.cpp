/*
 * Passes a type's raw run-time name through the platform layer's demangler.
 */
#include "zorva/errors/type_name.h"

#include "platform/core/debug.h"

namespace zorva {

std::string demangled_type_name(const std::type_info& type) {
    return win::demangled_name(type.name());
}

} // namespace zorva

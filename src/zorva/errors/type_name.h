// Readable names of run-time types, for error texts and the exception log.
#pragma once

#include <string>
#include <typeinfo>

namespace zorva {

std::string demangled_type_name(const std::type_info& type);

} // namespace zorva

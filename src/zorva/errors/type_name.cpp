#include "zorva/errors/type_name.h"

#include <cstdlib>
#include <cxxabi.h>

namespace zorva {

std::string demangled_type_name(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}

} // namespace zorva

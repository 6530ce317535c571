// Where an error was raised: built inline at the throw site, never on the heap.
#pragma once

#include <cstdint>

namespace zorva {

struct SourcePosition {
    const char* file = nullptr;     // build-relative source path; may be null or empty
    std::int32_t line = 0;          // 0 when not given
    const char* function = nullptr; // qualified function name as the compiler gives it
};

} // namespace zorva

// The position of the line that names it.
#define ZORVA_HERE (::zorva::SourcePosition{__FILE__, __LINE__, __PRETTY_FUNCTION__})

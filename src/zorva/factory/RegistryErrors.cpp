/*
 * Formats each error detail into the caller's buffer, then hands the buffer and the length so far
 * to append_base_, whose result is the answer.
 */
#include "zorva/factory/RegistryErrors.h"

#include <algorithm>
#include <cstdio>

namespace zorva::io {

namespace {

// The characters really stored: snprintf answers the untruncated length, so 40 printed into size
// 16 gives 15, and an error gives 0. Size must be at least 1, or size - 1 wraps.
std::size_t print_(std::size_t size, int printed) {
    return printed > 0 ? std::min(static_cast<std::size_t>(printed), size - 1) : 0;
}

} // namespace

std::size_t InvalidFactoryNameLengthError::text(char* out, std::size_t size) const {
    if (!out || size == 0)
        return 0;
    std::size_t length =
        print_(size, std::snprintf(out, size, "Invalid factory name length (%u).", m_length));
    return append_base_(out, size, length);
}

std::size_t InvalidFactoryIdError::text(char* out, std::size_t size) const {
    if (!out || size == 0)
        return 0;
    std::size_t length = print_(
        size, std::snprintf(out, size,
                            "Invalid factory id (%u) while loading object. There are %u factories "
                            "loaded at this time.",
                            m_id, m_count));
    return append_base_(out, size, length);
}

} // namespace zorva::io

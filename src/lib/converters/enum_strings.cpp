/*
 * Searches a caller's name table in both directions, relying on count to match its length.
 */
#include "lib/converters/enum_strings.h"

#include "zorva/log/LogChannel.h"

#include <cstdint>

namespace zorva::game::lib {

const char* enum_to_string(const char* const* table, int count, int value, bool required) {
    // The unsigned cast folds both bounds into one test: -1 becomes the largest unsigned value and
    // fails it.
    if (static_cast<unsigned>(value) < static_cast<unsigned>(count))
        return table[value];
    if (required)
        ZORVA_EXPECT_MSG(false, "Not exists enum value = " +
                                    std::to_string(static_cast<std::uint32_t>(value)));
    return "";
}

int enum_from_string(const char* const* table, int count, const std::string& text, bool required) {
    for (int i = count - 1; i >= 0; --i)
        if (text == table[i])
            return i;
    if (required)
        ZORVA_EXPECT_MSG(false, "Not exists enum string = " + text);
    // This is one past the last index, so it cannot be mistaken for an entry.
    return count;
}

} // namespace zorva::game::lib

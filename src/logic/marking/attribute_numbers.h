// The decimal numbers of the level description's necessary-objects nodes, which are read as the
// designers' tools always read them: text that is no number gives 0; and the counts of those
// nodes and of saved games, which a damaged file may make negative.
#pragma once

#include "lib/converters/vector_strings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <cstdint>
#include <string>

namespace zorva::game::logic::marking_detail {

inline std::int32_t decimal_attribute(const std::wstring& text) {
    return lib::leading_int(to_narrow_string(text));
}

// A count of objects or elements as read; a negative one is reported with the condition's text
// and counts as none, since every filling would otherwise take it as "all there are".
inline std::int32_t read_count(std::int32_t value, const std::string& condition) {
    ZORVA_EXPECT_MSG(value >= 0, condition);
    return value < 0 ? 0 : value;
}

} // namespace zorva::game::logic::marking_detail

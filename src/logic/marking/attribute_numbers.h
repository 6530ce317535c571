// The decimal numbers of the level description's necessary-objects nodes, which are read as the
// designers' tools always read them: text that is no number gives 0.
#pragma once

#include "lib/converters/vector_strings.h"
#include "zorva/text/text_helpers.h"

#include <cstdint>
#include <string>

namespace zorva::game::logic::marking_detail {

inline std::int32_t decimal_attribute(const std::wstring& text) {
    return lib::leading_int(to_narrow_string(text));
}

} // namespace zorva::game::logic::marking_detail

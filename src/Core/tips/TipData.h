// The description of one kind of hint (tip): which way the hint shows the object it points at.
// The game-wide readers build the level's two hint descriptions from the common skin; the hint
// renderers read the kind.
#pragma once

#include <cstdint>

namespace zorva::game::core {

struct TipData {
    // 0 stars along the object's contour, 1 the loupe; 2 stands for a word no kind has.
    static constexpr std::int32_t k_stars_by_contour = 0;
    static constexpr std::int32_t k_loupe = 1;

    explicit TipData(std::int32_t tip_type) : type(tip_type) {}

    std::int32_t type;
};

} // namespace zorva::game::core

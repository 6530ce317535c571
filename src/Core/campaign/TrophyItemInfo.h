// One trophy the trophy room can sell, as the common skin describes it below the room's root:
// "/chapter" n (left out for a negative n), "/items_sell", "/slot" n, "/trophy" n. The key says
// where the entry stands; players record their bought trophies by it.
#pragma once

#include "lib/converters/vector_strings.h"

#include <compare>
#include <cstdint>
#include <string>

namespace zorva::game::core {

// Compared by chapter, then slot, then entry.
struct TrophyKey {
    std::int32_t chapter = 0;
    std::int32_t slot = 0;
    std::int32_t entry = 0;

    auto operator<=>(const TrophyKey&) const = default;
};

struct TrophyItemInfo {
    // False, nothing changed, unless "fname", "price" and "pos" all exist at the skin path. A
    // missing or malformed "depth" raises the skin's read error.
    bool load(const std::string& path);

    TrophyKey key; // filled by the trophy screen
    std::string fname;
    std::int32_t price = 0;
    lib::Vector2I pos;
    std::int32_t depth = 0;
    std::string group; // may be empty
};

} // namespace zorva::game::core

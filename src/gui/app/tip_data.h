// The level's two hint descriptions, read from the common skin's "menu/game/tip/tip_data_0" and
// "tip_data_1": the first serves the level's first hint, the second, when the skin has it, the
// later ones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zorva::game::core {
struct TipData;
}

namespace zorva::game {

// 0 "stars_by_contour", 1 "loupe"; any other word is reported and gives 2.
std::int32_t tip_type_from_str(const std::string& text);
// Never empty: of kind 0 when the skin names no "type".
std::shared_ptr<core::TipData> tip_data_0();
// Empty when the skin names no "type".
std::shared_ptr<core::TipData> tip_data_1();

} // namespace zorva::game

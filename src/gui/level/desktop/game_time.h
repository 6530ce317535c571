// The level desktop's game times: the one that never comes, for what is not scheduled.
#pragma once

#include <limits>

namespace zorva::game::gui {

inline constexpr float k_never = std::numeric_limits<float>::infinity();

} // namespace zorva::game::gui

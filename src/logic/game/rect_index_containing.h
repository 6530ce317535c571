// Which window of a level a draw position falls into. The object map and the click handling ask
// it; a point on a window's right or bottom edge still belongs to that window.
#pragma once

#include "logic/game/game/Game.h"
#include "zorva/math/Point2.h"

#include <vector>

namespace zorva::game::logic {

// The index of the first rectangle holding the point, edges included; -1 when none does.
int rect_index_containing(const std::vector<Game::WindowRect>& rects,
                          const math::Point2<float>& point);

} // namespace zorva::game::logic

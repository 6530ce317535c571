// The level desktop's answer to a taken object (GameDesktop_take.cpp): the prize formula it
// pays by.
#pragma once

#include "zorva/math/Point2.h"

#include <cstdint>
#include <vector>

namespace zorva::game::gui {

// The score prize of an object in the group: the group's first bound plus win::rand() modulo the
// span, the second bound excluded. A group whose second bound is not above its first pays the
// first without a draw; a group the table lacks pays 0.
std::int32_t take_score_prize(const std::vector<math::Point2<int>>& groups, std::int32_t group);

} // namespace zorva::game::gui

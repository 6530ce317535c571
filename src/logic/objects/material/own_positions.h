// Where a static, compound or animated object stands: at its positions by parent state when it
// follows a parent, otherwise at its one current position.
#pragma once

#include "logic/objects/placement/Position.h"

#include <functional>

namespace zorva::game::logic {

// The positions by parent state when there are any, else only the current one.
Positions own_positions(const Position& current, const Positions& by_parent_state);
// The current position first, then every position by parent state in order. An empty function
// raises std::bad_function_call, as any call of one does.
void visit_own_positions(Position& current, Positions& by_parent_state,
                         const std::function<void(Position&)>& func);

} // namespace zorva::game::logic

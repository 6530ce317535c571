/*
 * Chooses or walks an object's positions. Choosing yields one source or the other, while visiting
 * reaches both, so a visitor also changes a current position that own_positions would leave out.
 */
#include "logic/objects/material/own_positions.h"

namespace zorva::game::logic {

Positions own_positions(const Position& current, const Positions& by_parent_state) {
    if (!by_parent_state.empty())
        return by_parent_state;
    return Positions{current};
}

void visit_own_positions(Position& current, Positions& by_parent_state,
                         const std::function<void(Position&)>& func) {
    func(current);
    for (Position& position : by_parent_state)
        func(position);
}

} // namespace zorva::game::logic

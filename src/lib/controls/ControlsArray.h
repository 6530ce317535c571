// A container control that a screen fills cell by cell (the campaign screen lays its controls
// out with one): each control is centred in the cell it is given, and the array grows to hold
// every cell. It keeps the controls it was given alive.
#pragma once

#include "lumo/controls/Control.h"
#include "zorva/math/Box2.h"

#include <memory>
#include <vector>

namespace zorva::game::lib {

class ControlsArray : public lumo::Control {
public:
    // An empty control of size (0, 0), joined to the parent when there is one.
    explicit ControlsArray(lumo::Control* parent = nullptr);
    ~ControlsArray() override;

    // The cell is in the array's own coordinates; a control larger than its cell overhangs it
    // equally on both sides. The array never shrinks.
    void add(const std::shared_ptr<lumo::Control>& control, const math::Box2<int>& cell);

    const std::vector<std::shared_ptr<lumo::Control>>& controls() const { return m_controls; }

private:
    std::vector<std::shared_ptr<lumo::Control>> m_controls; // in the order of adding
};

} // namespace zorva::game::lib

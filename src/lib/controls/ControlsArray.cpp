/*
 * Holds child controls, each centred in a cell given by the caller, and widens its own dimensions
 * to take in the cells added.
 */
#include "lib/controls/ControlsArray.h"

#include "zorva/log/LogChannel.h"
#include "zorva/properties/property_manager_ids.h"

#include <algorithm>

namespace zorva::game::lib {

ControlsArray::ControlsArray(lumo::Control* parent)
    : lumo::Control(parent, std::string(), properties::lang_property_manager_id) {}

ControlsArray::~ControlsArray() = default;

void ControlsArray::add(const std::shared_ptr<lumo::Control>& control,
                        const math::Box2<int>& cell) {
    ZORVA_EXPECT(control);
    if (!control)
        return;
    add_control(control.get());
    m_controls.push_back(control);

    const math::Dimensions2<int> size = dimensions();
    // Each side grows separately and never shrinks here: 100 by 50 with a cell ending at 80, 70
    // becomes 100 by 70.
    if (size.width < cell.right || size.height < cell.bottom)
        set_dimensions({std::max(size.width, cell.right), std::max(size.height, cell.bottom)});

    const math::Dimensions2<int> cell_size = cell.dimensions();
    const math::Dimensions2<int> control_size = control->dimensions();
    // A control larger than its cell gets a negative offset and overhangs on both sides.
    control->set_position({cell.left + (cell_size.width - control_size.width) / 2,
                           cell.top + (cell_size.height - control_size.height) / 2});
}

} // namespace zorva::game::lib

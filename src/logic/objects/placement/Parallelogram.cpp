/*
 * Completes a parallelogram from three corners: (0, 0), (4, 0) and (5, 3) give (1, 3) as the
 * fourth.
 */
#include "logic/objects/placement/Parallelogram.h"

namespace zorva::game::gui {

void Parallelogram::set_from_corners(const Corner& first, const Corner& second,
                                     const Corner& third) {
    m_corners = {first, second, third, first + (third - second)};
    m_empty = false;
}

} // namespace zorva::game::gui

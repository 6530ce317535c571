// An area of the screen given by three corners and the fourth that completes them: the
// heads-up display keeps the one the flying coins aim at. Empty until its corners are set.
#pragma once

#include "zorva/math/Vector2.h"

#include <array>

namespace zorva::game::gui {

class Parallelogram {
public:
    using Corner = math::Vector2<float>;

    // Stores the three corners, adds the fourth (first + (third - second)) and is no longer
    // empty.
    void set_from_corners(const Corner& first, const Corner& second, const Corner& third);

    bool empty() const { return m_empty; }
    // Corner i, 0 to 3, in order around the figure; not to be read while empty.
    const Corner& corner(int i) const { return m_corners[static_cast<std::size_t>(i)]; }

private:
    bool m_empty = true;             // the corners were never set
    std::array<Corner, 4> m_corners; // first, second, third and the completing fourth
};

} // namespace zorva::game::gui

/*
 * Linear hit test over window rectangles that stops at the first match, so a point on an edge
 * shared by two windows goes to the lower index.
 */
#include "logic/game/rect_index_containing.h"

namespace zorva::game::logic {

int rect_index_containing(const std::vector<Game::WindowRect>& rects,
                          const math::Point2<float>& point) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Game::WindowRect& rect = rects[i];
        if (rect.x <= point.x && point.x <= rect.x + rect.width && rect.y <= point.y &&
            point.y <= rect.y + rect.height)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace zorva::game::logic

// A mask picture as a source of random positions: brighter pixels are chosen more often, black
// ones never, optionally keeping a minimum distance between the positions handed out. The
// memorise-and-restore-places mini-game fills one from its "items_positions_mask" picture and
// draws its items' places from it.
#pragma once

#include "zorva/math/Point2.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Lumo {
class MemoryImage;
}

namespace zorva::game::lib {

class MaskImage {
public:
    // Cumulative weights: 64 bits, so that a large bright mask cannot wrap its keys.
    using Key = std::uint64_t;
    using Points = std::map<Key, math::Point2<int>>;

    MaskImage() = default;

    // Enters every pixel whose red + green + blue is not 0, column by column, after the pixels
    // already entered.
    void set(Lumo::MemoryImage& image);
    // 0 turns the distance rule off.
    void set_dist_min_between_rand_points(float dist_min);
    // A pixel by weight without a minimum distance; with one, a pixel of weight 382 or more not
    // handed out yet and far enough from those that were. (0, 0), reported, when there is none.
    math::Point2<int> rand_point();
    // Forgets the positions handed out under the distance rule.
    void reset_rand_points();
    bool empty() const { return m_points.empty(); }

    const Points& points() const { return m_points; }
    const std::vector<math::Point2<int>>& points_for_dist_min() const {
        return m_points_for_dist_min;
    }

private:
    void update_points_for_dist_min_();

    Points m_points;         // key: the weights of this pixel and all entered before it
    float m_dist_min = 0.0f; // 0: no distance rule
    std::vector<math::Point2<int>> m_points_for_dist_min; // candidates still available
    std::vector<math::Point2<int>> m_points_chosen;       // handed out under the distance rule
};

} // namespace zorva::game::lib

// A brush rasterised once: the pixel offsets from its centre that it touches, each with its
// strength, so that a stroke applies it without evaluating the profile again.
#pragma once

#include <memory>
#include <vector>

namespace zorva::game::lib {

struct BrushParams;

// Immutable once made; shared by every stroke of the brush.
struct BrushMask {
    struct Entry {
        int x = 0; // offset from the centre
        int y = 0;
        int strength = 0; // 1 to alpha_max: entries of strength 0 are left out

        bool operator==(const Entry&) const = default;
    };

    std::vector<Entry> entries; // x outer, y inner, each from -r to r
};

// The largest brush diameter a mask is made for: sizes come from the stroke data files, and a
// damaged one must not ask for gigabytes.
inline constexpr float k_max_brush_size = 4096;

// Radius r = the half size truncated, plus 1; every offset within r whose profile strength
// truncates above 0. A size that is not finite or lies outside 0 to 4096 is reported and gives
// an empty mask.
std::shared_ptr<const BrushMask> create_brush_mask(const BrushParams& params);

} // namespace zorva::game::lib

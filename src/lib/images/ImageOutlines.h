// The outer outlines of the visible regions of a picture, each a polyline of pixel positions
// traced clockwise, and the points at a distance along them. The star effects of taken, opened
// and hinted objects put their stars along these outlines.
#pragma once

#include "lib/drawing/image_helpers.h"
#include "zorva/math/Point2.h"

#include <cstddef>
#include <vector>

namespace Lumo {
class MemoryImage;
}

namespace zorva::game::lib {

class ImageOutlines {
public:
    using Outline = std::vector<math::Point2<int>>;

    // The pixels of the region's box whose alpha is at least visibility_threshold of the common
    // skin's "visible_pixel_alpha" and the level; the region's offset is where the box's first
    // corner is shown. Regions are met column by column, each column from the top.
    ImageOutlines(Lumo::MemoryImage& image, float level, const ImageFrame& region);
    // The same with the alpha threshold given.
    ImageOutlines(Lumo::MemoryImage& image, const ImageFrame& region, float threshold);

    // min(255, (level + 1) * visible_alpha).
    static float visibility_threshold(float visible_alpha, float level);

    // The sum of the step lengths of the outline; 0 for one point.
    float length(std::size_t index) const;
    // The point that far along the outline, plus the offset; the last point beyond its length.
    math::Point2<float> point_at(std::size_t index, float distance) const;

    std::size_t size() const { return m_outlines.size(); }
    const std::vector<Outline>& outlines() const { return m_outlines; }
    const math::Point2<float>& offset() const { return m_offset; }

private:
    void trace_(Lumo::MemoryImage& image, const ImageFrame& region, float threshold);

    std::vector<Outline> m_outlines;        // in the order their regions were met
    std::vector<std::vector<float>> m_sums; // per outline, the step lengths summed up to each point
    math::Point2<float> m_offset;           // from box pixels to the answered points
};

} // namespace zorva::game::lib

/*
 * Decides by alpha whether a pixel counts as visible, with a bounds check for callers that have
 * only a point.
 */
#include "gui/level/interface/pixel_visibility.h"

#include "framework/graphics/images/MemoryImage.h"
#include "lib/gui_services/visible_pixel_alpha.h"

#include <algorithm>

namespace zorva::game::gui {

bool pixel_visible(std::uint32_t pixel, float k) {
    // With a skin value of 100, k = 0.5 gives a threshold of 150. k = 2 would give 300, which no
    // alpha reaches; the cap keeps fully opaque pixels visible.
    const float threshold = std::min(255.0f, visible_pixel_alpha() * (k + 1.0f));
    return static_cast<float>(pixel >> 24) >= threshold;
}

bool image_pixel_visible(Lumo::MemoryImage& image, const math::Point2<int>& point, float k) {
    const auto width = static_cast<std::uint32_t>(image.get_width());
    const auto height = static_cast<std::uint32_t>(image.get_height());
    // As an unsigned number -1 becomes 4294967295, so the single upper comparison below also
    // rejects negative coordinates.
    const auto x = static_cast<std::uint32_t>(point.x);
    const auto y = static_cast<std::uint32_t>(point.y);
    if (x >= width || y >= height)
        return false;
    // A picture drawn on the display may hold its pixels in the display's form only.
    const std::uint32_t* bits = image.GetBits();
    if (!bits)
        return false;
    return pixel_visible(bits[static_cast<std::size_t>(y) * width + x], k);
}

} // namespace zorva::game::gui

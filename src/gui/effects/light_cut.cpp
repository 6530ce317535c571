#include "gui/effects/light_cut.h"

#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zorva::game::gui::lighting {

void cut_light(Lumo::MemoryImage& destination, Lumo::Image& light_image,
               const math::Point2<int>& at, bool mirror_hor, bool mirror_ver, int threshold) {
    auto* light = dynamic_cast<Lumo::MemoryImage*>(&light_image);
    if (!light)
        return;
    const int cel_width = light->get_cel_width();
    const int cel_height = light->get_cel_height();
    const int x0 = std::max(at.x, 0);
    const int y0 = std::max(at.y, 0);
    const int x1 = std::min(at.x + cel_width, destination.get_cel_width());
    const int y1 = std::min(at.y + cel_height, destination.get_cel_height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::uint32_t* from = light->GetBits();
    std::uint32_t* to = destination.GetBits();
    const int light_pitch = light->get_width();
    const int pitch = destination.get_width();
    const auto least = static_cast<std::uint32_t>(std::max(threshold, 0));
    for (int r = y0; r < y1; ++r) {
        const int v = mirror_ver ? cel_height - 1 - (r - at.y) : r - at.y;
        for (int c = x0; c < x1; ++c) {
            const int u = mirror_hor ? cel_width - 1 - (c - at.x) : c - at.x;
            const std::uint32_t pixel = from[static_cast<std::size_t>(v) * light_pitch + u];
            if (((pixel >> 16 & 0xFFu) + (pixel >> 8 & 0xFFu) + (pixel & 0xFFu)) / 3 >= least)
                to[static_cast<std::size_t>(r) * pitch + c] &= 0x00FFFFFFu;
        }
    }
    destination.bits_changed();
}

} // namespace zorva::game::gui::lighting

#include "gui/effects/light_cut.h"

#include "framework/graphics/drawing/Graphics.h"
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

namespace zorva::game::gui {

Lumo::MemoryImage& region_in_memory(Lumo::Image& region, Lumo::MemoryImage& scratch) {
    if (auto* in_memory = dynamic_cast<Lumo::MemoryImage*>(&region))
        return *in_memory;
    scratch.Create(region.get_width(), region.get_height());
    scratch.clear();
    Lumo::Graphics g(&scratch);
    g.draw_image(&region, 0, 0);
    return scratch;
}

void cut_region_alpha(Lumo::MemoryImage& dark, const math::Point2<int>& at, Lumo::Image& region) {
    const int width = region.get_width();
    const int height = region.get_height();
    if (width <= 0 || height <= 0)
        return;
    Lumo::MemoryImage scratch;
    const std::uint32_t* source = region_in_memory(region, scratch).GetBits();
    std::uint32_t* target = dark.GetBits();
    if (!source || !target)
        return;
    const int dark_width = dark.get_width();
    const int dark_height = dark.get_height();
    const int x0 = std::max(0, -at.x);
    const int y0 = std::max(0, -at.y);
    const int x1 = std::min(width, dark_width - at.x);
    const int y1 = std::min(height, dark_height - at.y);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t r =
                source[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] >>
                24;
            std::uint32_t& pixel =
                target[static_cast<std::size_t>(y + at.y) * static_cast<std::size_t>(dark_width) +
                       static_cast<std::size_t>(x + at.x)];
            const std::uint32_t a = pixel >> 24;
            const auto kept = static_cast<std::uint32_t>(0.5 + a * (255.0 - r) / 255.0);
            pixel = (pixel & 0x00FFFFFFu) | kept << 24;
        }
    dark.bits_changed();
}

} // namespace zorva::game::gui

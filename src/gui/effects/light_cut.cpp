/*
 * Cuts holes into the alpha of a 32-bit memory image, leaving its colour bits as they are. One way
 * is all or nothing: a pixel under a bright enough light pixel loses its whole alpha. The other is
 * gradual: the alpha is scaled down by the alpha of a region image, which is first drawn into
 * memory if it is not there already. Both clip the overlap first, write straight into the target's
 * bits and then report the change to the image.
 */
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
    // A light that is not a memory image has no bits to read here, so nothing is cut.
    auto* light = dynamic_cast<Lumo::MemoryImage*>(&light_image);
    if (!light)
        return;
    const int cel_width = light->get_cel_width();
    const int cel_height = light->get_cel_height();
    // Clipped in destination coordinates, which keeps r - at.y and c - at.x inside the light's
    // first cel.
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
    // A negative threshold is raised to 0 before the cast; as a huge unsigned number it would
    // match no pixel. At 0 the whole overlap is cut.
    const auto least = static_cast<std::uint32_t>(std::max(threshold, 0));
    for (int r = y0; r < y1; ++r) {
        const int v = mirror_ver ? cel_height - 1 - (r - at.y) : r - at.y;
        for (int c = x0; c < x1; ++c) {
            const int u = mirror_hor ? cel_width - 1 - (c - at.x) : c - at.x;
            const std::uint32_t pixel = from[static_cast<std::size_t>(v) * light_pitch + u];
            // The mean is truncated: 255, 255, 254 gives 254, so a threshold of 255 takes pure
            // white alone.
            if (((pixel >> 16 & 0xFFu) + (pixel >> 8 & 0xFFu) + (pixel & 0xFFu)) / 3 >= least)
                to[static_cast<std::size_t>(r) * pitch + c] &= 0x00FFFFFFu;
        }
    }
    destination.bits_changed();
}

} // namespace zorva::game::gui::lighting

namespace zorva::game::gui {

namespace {

// int(0.5 + a * (255 - r) / 255) in integers, the row loop free to run in vectors: the sum never
// lies on a half, so rounding x / 255 to the nearest is the whole of it, and for every x up to
// 255 · 255 that is (t + t / 256) / 256 with t = x + 128.
inline std::uint32_t cut_alpha(std::uint32_t pixel, std::uint32_t r) {
    // For alpha 200 and r 100, t is 200 * 155 + 128 = 31128, and (31128 + 121) >> 8 gives 122, the
    // rounding of 121.57.
    const std::uint32_t t = (pixel >> 24) * (255 - r) + 128;
    return (pixel & 0x00FFFFFFu) | ((t + (t >> 8)) >> 8) << 24;
}

void cut_row_(std::uint32_t* __restrict to, const std::uint32_t* __restrict from,
              std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        to[i] = cut_alpha(to[i], from[i] >> 24);
}

} // namespace

// The result is either the region itself or the scratch, so it must not outlive whichever it
// refers to.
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
    // Declared out here because the source pointer may point into it until the last row is cut.
    Lumo::MemoryImage scratch;
    // The dark image cut by itself reads its alpha as it was.
    if (&region == static_cast<Lumo::Image*>(&dark))
        scratch.set_bits(dark.GetBits(), width, height, false);
    const std::uint32_t* source =
        (scratch.get_width() > 0 ? scratch : region_in_memory(region, scratch)).GetBits();
    std::uint32_t* target = dark.GetBits();
    if (!source || !target)
        return;
    const int dark_width = dark.get_width();
    const int dark_height = dark.get_height();
    // Clipped in region coordinates: with at.x -10, width 50 and a dark width of 30, columns 10 to
    // 39 land on 0 to 29.
    const int x0 = std::max(0, -at.x);
    const int y0 = std::max(0, -at.y);
    const int x1 = std::min(width, dark_width - at.x);
    const int y1 = std::min(height, dark_height - at.y);
    if (x0 >= x1 || y0 >= y1)
        return;
    const auto count = static_cast<std::size_t>(x1 - x0);
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* from = source +
                                    static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x0);
        std::uint32_t* to =
            target + static_cast<std::size_t>(y + at.y) * static_cast<std::size_t>(dark_width) +
            static_cast<std::size_t>(x0 + at.x);
        // The region is an image of its own: the rows never overlap.
        cut_row_(to, from, count);
    }
    dark.bits_changed();
}

} // namespace zorva::game::gui

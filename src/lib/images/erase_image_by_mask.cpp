/*
 * Scales down the alpha of the destination pixels that lie under a mask, more strongly the more
 * opaque the mask is there. It first gets the mask as an array of 32-bit pixels, then walks it row
 * by row, skipping what falls outside the destination.
 */
#include "lib/images/erase_image_by_mask.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"

#include <cstddef>
#include <cstdint>

namespace zorva::game::lib {

void erase_image_by_mask(Lumo::MemoryImage& destination, const math::Point2<int>& position,
                         Lumo::Image& mask) {
    const int mask_width = mask.get_width();
    const int mask_height = mask.get_height();
    const int width = destination.get_width();
    const int height = destination.get_height();
    if (mask_width <= 0 || mask_height <= 0 || width <= 0 || height <= 0)
        return;
    // Whatever kind the mask is, its pixels are read as 32-bit ARGB: a memory image's own, else
    // those of a copy drawn into a cleared one.
    Lumo::MemoryImage argb;
    const std::uint32_t* mask_bits = nullptr;
    auto* memory = dynamic_cast<Lumo::MemoryImage*>(&mask);
    if (memory && !memory->m_parent) {
        mask_bits = memory->GetBits();
    } else {
        // Only a memory image without a parent is read in place. The copy is declared outside this
        // branch because mask_bits points into it until the loops end.
        argb.Create(mask_width, mask_height);
        argb.clear();
        Lumo::Graphics g(&argb);
        g.set_draw_mode(Lumo::GraphicsState::k_normal);
        g.draw_image(&mask, 0, 0);
        mask_bits = argb.GetBits();
    }
    std::uint32_t* bits = destination.GetBits();
    if (!mask_bits || !bits)
        return;
    for (int r = 0; r < mask_height; ++r) {
        // With position.y at -3, mask rows 0 to 2 are skipped and row 3 lands on destination row
        // 0; columns work the same way.
        const int y = position.y + r;
        if (y < 0 || y >= height)
            continue;
        for (int c = 0; c < mask_width; ++c) {
            const int x = position.x + c;
            if (x < 0 || x >= width)
                continue;
            // The share of alpha that stays. A mask alpha of 128 gives 127, so a pixel alpha of
            // 200 becomes (25400 + 127) / 255 = 100; mask alpha 0 leaves the pixel as it was and
            // 255 makes its alpha 0.
            const std::uint32_t keep =
                255u - (mask_bits[static_cast<std::size_t>(r) * mask_width + c] >> 24);
            std::uint32_t& pixel = bits[static_cast<std::size_t>(y) * width + x];
            // Rounded half up: (a · keep + 127) / 255.
            const std::uint32_t alpha = ((pixel >> 24) * keep + 127u) / 255u;
            pixel = (pixel & 0x00FFFFFFu) | alpha << 24;
        }
    }
}

} // namespace zorva::game::lib

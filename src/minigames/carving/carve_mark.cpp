/*
 * Lays one mark over two layers in place, after clipping its rectangle to what all the pictures
 * cover. For each pixel left, the upper layer's alpha and the shadow's colour channels can only go
 * down, so the same mark laid twice at one corner changes nothing the second time. The returned
 * flags tell the caller which layer was really altered.
 */
#include "minigames/carving/carve_mark.h"

#include <algorithm>
#include <cstddef>

namespace zorva::carving {

namespace {

std::size_t at_(int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
}

std::uint32_t channel_(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFFu;
}

} // namespace

CarvedLayers carve_mark(const PixelPlane& upper, const PixelPlane& shadow,
                        const ConstPixelPlane& mask, const ConstPixelPlane& mark_shadow,
                        const math::Point2<int>& corner) {
    CarvedLayers carved;
    if (!upper.bits || !shadow.bits || !mask.bits || !mark_shadow.bits)
        return carved;
    // In layer pixels: the layers' common part, and the mark's at its corner.
    const int left = std::max(0, corner.x);
    const int top = std::max(0, corner.y);
    // Clipping example: a mark 10 wide at corner x -3 gives left 0 and right 7, so kx runs from 3
    // to 9. A mark wholly outside gives right <= left, and the loops do nothing.
    const int right =
        std::min({upper.width, shadow.width, corner.x + std::min(mask.width, mark_shadow.width)});
    const int bottom = std::min(
        {upper.height, shadow.height, corner.y + std::min(mask.height, mark_shadow.height)});
    for (int x = left; x < right; ++x)
        for (int y = top; y < bottom; ++y) {
            const int kx = x - corner.x, ky = y - corner.y;
            const std::uint32_t a = mask.bits[at_(kx, ky, mask.width)] >> 24;
            std::uint32_t& u = upper.bits[at_(x, y, upper.width)];
            // A mask alpha of 100 caps the layer at 155: a pixel at 255 drops to 155, one already
            // at 120 stays, so overlapping marks do not add up.
            if (a > 0 && 255 - a < (u >> 24)) {
                u = (u & 0x00FFFFFFu) | (255 - a) << 24;
                carved.upper = true;
            }
            std::uint32_t& s = shadow.bits[at_(x, y, shadow.width)];
            const std::uint32_t t = mark_shadow.bits[at_(kx, ky, mark_shadow.width)];
            // Starts from the layer's alpha alone; the loop then fills in the lower value of each
            // channel, so 0x80 under 0x60 becomes 0x60.
            std::uint32_t darker = s & 0xFF000000u;
            for (const int shift : {16, 8, 0})
                darker |= std::min(channel_(s, shift), channel_(t, shift)) << shift;
            if (darker != s) {
                s = darker;
                carved.shadow = true;
            }
        }
    return carved;
}

} // namespace zorva::carving

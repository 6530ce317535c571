// Whether a memory image is still as Create or clear leaves it: transparent throughout, with no
// form of its pixels but the bits. Drawing over such an image may skip reading what it holds.
#pragma once

#include "framework/graphics/images/MemoryImage.h"

#include <algorithm>
#include <cstdint>

namespace Lumo {

// Reads every pixel when the image has bits.
inline bool is_blank(const MemoryImage& image) {
    // Flags forced off change how the image is drawn into; analysed ones follow the pixels.
    const bool forced_opaque = image.m_forced && !(image.m_has_trans && image.m_has_alpha);
    if (image.m_palette || image.m_palette_indices || image.m_native_alpha ||
        image.m_renderer_data || forced_opaque)
        return false;
    if (!image.m_bits)
        return true;
    const std::uint32_t* bits = image.m_bits.get();
    return std::all_of(bits, bits + image.pixel_count(), [](std::uint32_t p) { return p == 0; });
}

} // namespace Lumo

// What the surface image's software routines share: the locked surface seen as rows of 16- or
// 32-bit pixels, and the display's channel layout for the additive and multiply arithmetic.
// Included by the DDImage sources only.
#pragma once

#include "framework/display/directdraw/DDInterface.h"
#include "framework/display/directdraw/surface_pixels.h"
#include "framework/graphics/images/Image.h"
#include "platform/ddraw/ddraw.h"

#include <cstdint>

namespace Lumo::surface_pixels {

// One level of sub-image: the parent holds the pixels.
inline void resolve_parent(Image*& source, Rect& source_rect) {
    if (source->m_parent) {
        source_rect.m_x += source->m_region_x;
        source_rect.m_y += source->m_region_y;
        source = source->m_parent;
    }
}

inline bool is_white(const Color& c) {
    return c.m_red == 255 && c.m_green == 255 && c.m_blue == 255 && c.m_alpha == 255;
}

inline bool inside(const Rect& r, std::int32_t width, std::int32_t height) {
    return r.m_x >= 0 && r.m_y >= 0 && r.m_width > 0 && r.m_height > 0 &&
           std::int64_t{r.m_x} + r.m_width <= width && std::int64_t{r.m_y} + r.m_height <= height;
}

// A double truncated toward zero into 16.16 fixed point; false when it has no 32-bit form (out
// of range or not a number), where the conversion itself would be undefined.
inline bool to_fixed(double value, std::int32_t& out) {
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// The locked surface at pixel (x, y): body(that pixel, row pitch in pixels, format, masks) for
// 16- and 32-bit surfaces; other bit counts and a missing pointer draw nothing.
template <class Body>
void with_surface(const win::DDSURFACEDESC& desc, std::int32_t x, std::int32_t y, Body&& body) {
    const win::DDPIXELFORMAT& f = desc.ddpfPixelFormat;
    const Format format = format_of(f.dwRGBBitCount, f.dwGBitMask);
    const Masks masks{f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
    if (!desc.lpSurface || format == Format::k_unsupported)
        return;
    if (format == Format::k_32) {
        const std::int64_t pitch = desc.lPitch / 4;
        body(static_cast<std::uint32_t*>(desc.lpSurface) + y * pitch + x, pitch, format, masks);
    } else {
        const std::int64_t pitch = desc.lPitch / 2;
        body(static_cast<std::uint16_t*>(desc.lpSurface) + y * pitch + x, pitch, format, masks);
    }
}

// The surface's masks with the display's shifts, bit counts and saturating add tables.
inline Channels channels_of(const DDInterface& display, const Masks& masks) {
    Channels ch;
    ch.mask[0] = masks.red;
    ch.mask[1] = masks.green;
    ch.mask[2] = masks.blue;
    ch.shift[0] = display.m_red_shift;
    ch.shift[1] = display.m_green_shift;
    ch.shift[2] = display.m_blue_shift;
    ch.bits[0] = display.m_red_bits;
    ch.bits[1] = display.m_green_bits;
    ch.bits[2] = display.m_blue_bits;
    ch.add_table[0] = display.m_red_add_table;
    ch.add_table[1] = display.m_green_add_table;
    ch.add_table[2] = display.m_blue_add_table;
    return ch;
}

} // namespace Lumo::surface_pixels

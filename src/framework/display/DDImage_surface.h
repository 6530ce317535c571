// What the surface image's software routines share: the locked surface seen as rows of 16- or
// 32-bit pixels, and the display's channel layout for the additive and multiply arithmetic.
// Included by the DDImage sources only.
#pragma once

#include "framework/display/DDInterface.h"
#include "framework/display/surface_pixels.h"
#include "platform/ddraw/ddraw.h"

#include <cstdint>

namespace Lumo::surface_pixels {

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

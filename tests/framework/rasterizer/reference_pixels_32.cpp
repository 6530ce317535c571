// The oracle's families and pixel steps for 32-bit destinations.
#include "reference_rasterizer.h"

namespace raster_test {

ReferenceFamily reference_family_32(int, int entry) {
    const bool textured = (entry & 0x10) != 0;
    const bool vertex = (entry & 0x04) != 0;
    if (!textured && !vertex)
        return ReferenceFamily::none;
    switch (entry) {
    case 0x10:
    case 0x11:
        return ReferenceFamily::writes;
    default:
        return ReferenceFamily::unknown;
    }
}

void reference_pixel_32(int, int entry, std::uint32_t& pixel, const ReferenceValues& at,
                        const Lumo::RasterTexture& texture, const Lumo::RasterColor&) {
    switch (entry) {
    case 0x10: // the nearest texel, opaque
        pixel = reference_nearest(at.u, at.v, texture) | 0xFF000000;
        break;
    case 0x11: // the bilinear sample, opaque
        pixel = reference_bilinear(at.u, at.v, texture) | 0xFF000000;
        break;
    default:
        break;
    }
}

} // namespace raster_test

// The oracle's families and pixel steps for 32-bit destinations.
#include "reference_rasterizer.h"

namespace raster_test {

ReferenceFamily reference_family_32(int, int entry) {
    const bool textured = (entry & 0x10) != 0;
    const bool vertex = (entry & 0x04) != 0;
    if (!textured && !vertex)
        return ReferenceFamily::none;
    if (entry == 0x10)
        return ReferenceFamily::copy_nearest_32;
    if (entry == 0x11)
        return ReferenceFamily::copy_bilinear_32;
    return ReferenceFamily::unknown;
}

void reference_copy_nearest_32(std::uint32_t& pixel, const ReferenceValues& at,
                               const Lumo::RasterTexture& texture) {
    pixel = reference_nearest(at.u, at.v, texture) | 0xFF000000;
}

void reference_copy_bilinear_32(std::uint32_t& pixel, const ReferenceValues& at,
                                const Lumo::RasterTexture& texture) {
    pixel = reference_bilinear(at.u, at.v, texture) | 0xFF000000;
}

} // namespace raster_test

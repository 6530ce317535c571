// The oracle's families and pixel steps for 16-bit destinations.
#include "reference_rasterizer.h"

namespace raster_test {

ReferenceFamily reference_family_16(int, int entry) {
    const bool textured = (entry & 0x10) != 0;
    const bool vertex = (entry & 0x04) != 0;
    if (!textured && !vertex)
        return ReferenceFamily::none;
    return ReferenceFamily::unknown;
}

void reference_pixel_16(int, int, std::uint16_t&, const ReferenceValues&,
                        const Lumo::RasterTexture&, const Lumo::RasterColor&) {}

} // namespace raster_test

// The device that draws: a 0xAARRGGBB back buffer, filled by the rasterizer from the states the
// renderer set, and handed to the backend at every Present. Pre-transformed
// vertices only; transformed ones are not drawn yet.
#pragma once

#include "platform/d3d8/device.h"
#include "platform/d3d8/rasterizer.h"

#include <cstdint>
#include <vector>

namespace win::d3d8_detail {

class SoftwareDevice : public Device {
public:
    explicit SoftwareDevice(const D3DPRESENT_PARAMETERS& parameters);

    // The back buffer as drawn so far, for tests and tools.
    const std::vector<std::uint32_t>& back_buffer() const { return m_back_buffer; }

protected:
    void resize_back_buffer_(UINT width, UINT height) override;
    void clear_(const RECT& rect, D3DCOLOR color) override;
    void draw_(D3DPRIMITIVETYPE type, UINT primitive_count, const BYTE* vertices,
               UINT stride) override;
    void present_() override;

private:
    RasterTarget target_();
    RasterState raster_state_();
    RasterVertex vertex_(const BYTE* vertices, UINT index, UINT stride) const;

    std::vector<std::uint32_t> m_back_buffer;
    Rasterizer m_rasterizer;
};

} // namespace win::d3d8_detail

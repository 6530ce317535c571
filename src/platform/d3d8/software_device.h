// The device that draws: a 0xAARRGGBB back buffer or an A8R8G8B8 render-target texture, filled
// by the rasterizer from the states the renderer set; the back buffer goes to the backend at
// every Present. Transformed vertices pass the world, view and projection matrices, are clipped
// at the near plane and mapped into the viewport; texture coordinates pass the texture matrices
// when a stage asks. Texture coordinates are interpolated linearly on screen, without the
// perspective correction of hardware. The wireframe fill draws the triangles' edges.
#pragma once

#include "platform/d3d8/device.h"
#include "platform/d3d8/rasterizer.h"
#include "platform/simd/line_allocator.h"

#include <cstdint>
#include <vector>

namespace win::d3d8_detail {

class SoftwareDevice : public Device {
public:
    explicit SoftwareDevice(const D3DPRESENT_PARAMETERS& parameters);

    // The back buffer as drawn so far, for tests and tools.
    const std::vector<std::uint32_t, simd::LineAllocator<std::uint32_t>>& back_buffer() const {
        return m_back_buffer;
    }
    std::uint32_t* back_buffer_pixels() override { return m_back_buffer.data(); }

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
    // Transformed vertices: each triangle through the matrices, cut at the near plane.
    void draw_transformed_(D3DPRIMITIVETYPE type, UINT primitive_count, const BYTE* vertices,
                           UINT stride, const RasterState& state, const RasterTarget& target);
    void triangle_(const RasterState& state, const RasterTarget& target, const RasterVertex& a,
                   const RasterVertex& b, const RasterVertex& c);

    // On a cache line: the target's rows take the spans' vectors a line at a time.
    std::vector<std::uint32_t, simd::LineAllocator<std::uint32_t>> m_back_buffer;
    Rasterizer m_rasterizer;
};

} // namespace win::d3d8_detail

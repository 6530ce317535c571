#include "platform/d3d8/software_device.h"

#include "platform/d3d8/texture.h"
#include "platform/ddraw/desktop.h"

#include <algorithm>
#include <cstring>

namespace win::d3d8_detail {

SoftwareDevice::SoftwareDevice(const D3DPRESENT_PARAMETERS& parameters) : Device(parameters) {
    apply_parameters_(parameters);
}

void SoftwareDevice::resize_back_buffer_(UINT width, UINT height) {
    m_back_buffer.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
}

RasterTarget SoftwareDevice::target_() {
    RasterTarget target;
    target.pixels = m_back_buffer.data();
    const auto width = static_cast<std::int32_t>(back_buffer_width_());
    const auto height = static_cast<std::int32_t>(back_buffer_height_());
    target.pitch = width;
    const D3DVIEWPORT8& view = viewport_();
    target.left = std::min<std::int64_t>(view.X, width);
    target.top = std::min<std::int64_t>(view.Y, height);
    target.right = std::min<std::int64_t>(std::int64_t{view.X} + view.Width, width);
    target.bottom = std::min<std::int64_t>(std::int64_t{view.Y} + view.Height, height);
    return target;
}

void SoftwareDevice::clear_(const RECT& rect, D3DCOLOR color) {
    clear_target(target_(), rect, color);
}

RasterState SoftwareDevice::raster_state_() {
    RasterState state;
    for (DWORD s = 0; s < 2; ++s) {
        RasterStage& stage = state.stages[s];
        stage.color_op = stage_state_(s, D3DTSS_COLOROP);
        stage.color_arg1 = stage_state_(s, D3DTSS_COLORARG1);
        stage.color_arg2 = stage_state_(s, D3DTSS_COLORARG2);
        stage.alpha_op = stage_state_(s, D3DTSS_ALPHAOP);
        stage.alpha_arg1 = stage_state_(s, D3DTSS_ALPHAARG1);
        stage.alpha_arg2 = stage_state_(s, D3DTSS_ALPHAARG2);
        stage.coord_index = stage_state_(s, D3DTSS_TEXCOORDINDEX);
        stage.address_u = stage_state_(s, D3DTSS_ADDRESSU);
        stage.address_v = stage_state_(s, D3DTSS_ADDRESSV);
        stage.mag_filter = stage_state_(s, D3DTSS_MAGFILTER);
        stage.min_filter = stage_state_(s, D3DTSS_MINFILTER);
        if (Texture* texture = texture_(s)) {
            stage.texels = texture->argb();
            stage.texture_width = static_cast<std::int32_t>(texture->width());
            stage.texture_height = static_cast<std::int32_t>(texture->height());
        }
    }
    state.blend = render_state_(D3DRS_ALPHABLENDENABLE) != 0;
    state.src_blend = render_state_(D3DRS_SRCBLEND);
    state.dest_blend = render_state_(D3DRS_DESTBLEND);
    state.cull = render_state_(D3DRS_CULLMODE);
    return state;
}

RasterVertex SoftwareDevice::vertex_(const BYTE* vertices, UINT index, UINT stride) const {
    const DWORD fvf = vertex_format_();
    const BYTE* p = vertices + static_cast<std::size_t>(index) * stride;
    RasterVertex v;
    std::memcpy(&v.x, p, 4);
    std::memcpy(&v.y, p + 4, 4);
    std::size_t offset = 16;
    if (fvf & D3DFVF_DIFFUSE) {
        std::memcpy(&v.diffuse, p + offset, 4);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR)
        offset += 4;
    const DWORD pairs = std::min<DWORD>((fvf >> 8) & 0xF, 2);
    for (DWORD t = 0; t < pairs; ++t) {
        std::memcpy(v.tex[t], p + offset, 8);
        offset += 8;
    }
    return v;
}

void SoftwareDevice::draw_(D3DPRIMITIVETYPE type, UINT primitive_count, const BYTE* vertices,
                           UINT stride) {
    if (!(vertex_format_() & D3DFVF_XYZRHW))
        return;
    const RasterState state = raster_state_();
    const RasterTarget target = target_();
    auto v = [&](UINT i) { return vertex_(vertices, i, stride); };
    switch (type) {
    case D3DPT_TRIANGLELIST:
        for (UINT i = 0; i < primitive_count; ++i)
            m_rasterizer.draw_triangle(state, target, v(3 * i), v(3 * i + 1), v(3 * i + 2));
        break;
    case D3DPT_TRIANGLESTRIP:
        // Every other triangle of a strip is turned around, so the whole strip keeps the
        // winding of its first triangle.
        for (UINT i = 0; i < primitive_count; ++i) {
            if (i % 2 == 0)
                m_rasterizer.draw_triangle(state, target, v(i), v(i + 1), v(i + 2));
            else
                m_rasterizer.draw_triangle(state, target, v(i + 1), v(i), v(i + 2));
        }
        break;
    case D3DPT_TRIANGLEFAN:
        for (UINT i = 0; i < primitive_count; ++i)
            m_rasterizer.draw_triangle(state, target, v(0), v(i + 1), v(i + 2));
        break;
    case D3DPT_LINELIST:
        for (UINT i = 0; i < primitive_count; ++i)
            m_rasterizer.draw_line(state, target, v(2 * i), v(2 * i + 1));
        break;
    case D3DPT_LINESTRIP:
        for (UINT i = 0; i < primitive_count; ++i)
            m_rasterizer.draw_line(state, target, v(i), v(i + 1));
        break;
    default:
        break;
    }
}

// The one place where the device's frames leave for the backend: the layer's presented frame,
// which hands them on to backend().present.
void SoftwareDevice::present_() {
    ddraw_detail::present(static_cast<std::int32_t>(back_buffer_width_()),
                          static_cast<std::int32_t>(back_buffer_height_()),
                          [this](std::uint32_t* pixels) {
                              std::transform(m_back_buffer.begin(), m_back_buffer.end(), pixels,
                                             [](std::uint32_t p) { return p | 0xFF000000u; });
                          });
}

} // namespace win::d3d8_detail

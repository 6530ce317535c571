/*
 * Draws Direct3D 8 primitives on the processor: each draw gathers the device's states into a
 * RasterState and its drawing area into a RasterTarget, decodes the vertices and hands triangles
 * and lines to m_rasterizer. Vertices already in screen space go straight through, while
 * untransformed ones are first multiplied by the matrices, cut at the near plane and projected.
 * Draws and clears write the bound render target texture, or the back buffer where none is bound;
 * presenting reads the back buffer alone.
 */
#include "platform/d3d8/software_device.h"

#include "platform/d3d8/texture.h"
#include "platform/ddraw/desktop.h"
#include "platform/ddraw/present_rows.h"

#include <algorithm>
#include <cstring>

namespace win::d3d8_detail {

SoftwareDevice::SoftwareDevice(const D3DPRESENT_PARAMETERS& parameters) : Device(parameters) {
    // Called in this body, not left to the base constructor, during which virtual calls would not
    // yet reach this class's overrides.
    apply_parameters_(parameters);
}

void SoftwareDevice::resize_back_buffer_(UINT width, UINT height) {
    // Every pixel restarts as opaque black, whatever the buffer held. The storage may move, so a
    // RasterTarget taken before a resize must not be used after it.
    m_back_buffer.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
}

// The surface to draw on and the viewport's part of it. It borrows the pixels, so it is built
// afresh for each draw or clear and not kept.
RasterTarget SoftwareDevice::target_() {
    RasterTarget target;
    target.pixels = m_back_buffer.data();
    auto width = static_cast<std::int32_t>(back_buffer_width_());
    auto height = static_cast<std::int32_t>(back_buffer_height_());
    if (Texture* texture = render_target_()) {
        target.pixels = texture->target_pixels();
        width = static_cast<std::int32_t>(texture->width());
        height = static_cast<std::int32_t>(texture->height());
        // A texture without pixels gets an empty area, so nothing lies inside the bounds below;
        // draw_ also tests the null pointer itself.
        if (!target.pixels)
            width = height = 0;
    }
    target.pitch = width;
    const D3DVIEWPORT8& view = viewport_();
    // Clamping to the surface keeps the rasterizer inside its memory. On a surface 640 wide, X 600
    // with Width 100 gives 600 to 640, and X 700 gives 640 to 640, which is empty.
    target.left = std::min<std::int64_t>(view.X, width);
    target.top = std::min<std::int64_t>(view.Y, height);
    // The sum is taken in 64 bits because the viewport's fields are unsigned 32-bit: a large X
    // plus Width would wrap round to a small right edge.
    target.right = std::min<std::int64_t>(std::int64_t{view.X} + view.Width, width);
    target.bottom = std::min<std::int64_t>(std::int64_t{view.Y} + view.Height, height);
    return target;
}

void SoftwareDevice::clear_(const RECT& rect, D3DCOLOR color) {
    clear_target(target_(), rect, color);
}

// A snapshot of the states for one draw call, so the rasterizer never asks the device. The texel
// pointers are borrowed from the bound textures and must outlive the draw.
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
        // An unbound stage keeps the defaults, null texels and zero size, which the rasterizer
        // reads as opaque white.
        if (Texture* texture = texture_(s)) {
            stage.texels = texture->argb();
            stage.texture_width = static_cast<std::int32_t>(texture->width());
            stage.texture_height = static_cast<std::int32_t>(texture->height());
            stage.opaque = texture->opaque();
        }
    }
    state.blend = render_state_(D3DRS_ALPHABLENDENABLE) != 0;
    state.src_blend = render_state_(D3DRS_SRCBLEND);
    state.dest_blend = render_state_(D3DRS_DESTBLEND);
    state.cull = render_state_(D3DRS_CULLMODE);
    state.texture_factor = render_state_(D3DRS_TEXTUREFACTOR);
    return state;
}

// Decodes a vertex already in screen space. Fields are copied bytewise, since the caller's stride
// promises no alignment.
RasterVertex SoftwareDevice::vertex_(const BYTE* vertices, UINT index, UINT stride) const {
    const DWORD fvf = vertex_format_();
    const BYTE* p = vertices + static_cast<std::size_t>(index) * stride;
    RasterVertex v;
    std::memcpy(&v.x, p, 4);
    std::memcpy(&v.y, p + 4, 4);
    // Past x, y, z and rhw; the last two are not used. With a diffuse colour and one coordinate
    // pair, the colour lies at 16 and the pair at 20.
    std::size_t offset = 16;
    if (fvf & D3DFVF_DIFFUSE) {
        std::memcpy(&v.diffuse, p + offset, 4);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR)
        offset += 4;
    // The pairs copied by fixed sizes, which compile to moves.
    const DWORD pairs = (fvf >> 8) & 0xF;
    // Pairs the format lacks stay at (0, 0), and those past the second are not read.
    if (pairs >= 1)
        std::memcpy(v.tex[0], p + offset, 8);
    if (pairs >= 2)
        std::memcpy(v.tex[1], p + offset + 8, 8);
    return v;
}

// The wireframe fill keeps culling and draws each remaining triangle's three edges.
void SoftwareDevice::triangle_(const RasterState& state, const RasterTarget& target,
                               const RasterVertex& a, const RasterVertex& b,
                               const RasterVertex& c) {
    if (render_state_(D3DRS_FILLMODE) != D3DFILL_WIREFRAME) {
        m_rasterizer.draw_triangle(state, target, a, b, c);
        return;
    }
    // Twice the signed area, in double so that close corners keep their sign. With y pointing
    // down, (0,0), (10,0), (0,10) gives +100, which is clockwise on screen and survives
    // D3DCULL_CCW. A zero area passes both tests, so its edges are still drawn.
    const double area = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                        (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
    if ((state.cull == D3DCULL_CCW && area < 0) || (state.cull == D3DCULL_CW && area > 0))
        return;
    // Going round in one direction matters: each line omits its end pixel and the next begins
    // there, so each corner is drawn by one line.
    m_rasterizer.draw_line(state, target, a, b);
    m_rasterizer.draw_line(state, target, b, c);
    m_rasterizer.draw_line(state, target, c, a);
}

namespace {

// A transformed vertex in clip space with what the rasterizer interpolates.
struct ClipVertex {
    float p[4]; // x, y, z, w
    // Alpha, red, green, blue, each from 0 to 255, kept as floats so that cuts can interpolate
    // them.
    float color[4];
    float tex[2][2];
};

// A row vector times a matrix. Each output reads all of the input, so out must not be the same
// array as in.
void row_times(const float in[4], const D3DMATRIX& m, float out[4]) {
    for (int c = 0; c < 4; ++c)
        out[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
}

// With row vectors, the product applies a first and then b.
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX out{};
    for (int r = 0; r < 4; ++r)
        row_times(a.m[r], b, out.m[r]);
    return out;
}

// The point at t between a and b, with 0 giving a and 1 giving b. It works before the division by
// w, where position and attributes are both linear along the edge.
ClipVertex lerp(const ClipVertex& a, const ClipVertex& b, float t) {
    ClipVertex out;
    for (int i = 0; i < 4; ++i) {
        out.p[i] = a.p[i] + (b.p[i] - a.p[i]) * t;
        out.color[i] = a.color[i] + (b.color[i] - a.color[i]) * t;
    }
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 2; ++k)
            out.tex[s][k] = a.tex[s][k] + (b.tex[s][k] - a.tex[s][k]) * t;
    return out;
}

} // namespace

// Takes untransformed vertices through clip space to screen triangles. The three lambdas are its
// stages: clip_vertex transforms, draw cuts at the near plane and screen projects what remains.
void SoftwareDevice::draw_transformed_(D3DPRIMITIVETYPE type, UINT primitive_count,
                                       const BYTE* vertices, UINT stride, const RasterState& state,
                                       const RasterTarget& target) {
    const DWORD fvf = vertex_format_();
    // World, then view, then projection, folded into one matrix so each vertex is multiplied once.
    const D3DMATRIX all = multiply(multiply(transform_(D3DTS_WORLD), transform_(D3DTS_VIEW)),
                                   transform_(D3DTS_PROJECTION));
    const bool tex_transform[2] = {stage_state_(0, D3DTSS_TEXTURETRANSFORMFLAGS) != 0,
                                   stage_state_(1, D3DTSS_TEXTURETRANSFORMFLAGS) != 0};
    const D3DMATRIX* tex_matrix[2] = {&transform_(D3DTS_TEXTURE0), &transform_(D3DTS_TEXTURE1)};
    auto clip_vertex = [&](UINT index) {
        const BYTE* p = vertices + static_cast<std::size_t>(index) * stride;
        float pos[4] = {0, 0, 0, 1};
        std::memcpy(pos, p, 12);
        ClipVertex out;
        row_times(pos, all, out.p);
        // The position here is three floats without rhw, so the colour starts at 12 and not at 16
        // as in vertex_.
        std::size_t offset = 12;
        D3DCOLOR diffuse = 0xFFFFFFFF;
        if (fvf & D3DFVF_DIFFUSE) {
            std::memcpy(&diffuse, p + offset, 4);
            offset += 4;
        }
        if (fvf & D3DFVF_SPECULAR)
            offset += 4;
        // Channel 0 is the top byte: 0x80FF4020 unpacks to 128, 255, 64, 32. screen packs in the
        // same order.
        for (int c = 0; c < 4; ++c)
            out.color[c] = static_cast<float>((diffuse >> (24 - 8 * c)) & 0xFF);
        const DWORD pairs = std::min<DWORD>((fvf >> 8) & 0xF, 2);
        for (int s = 0; s < 2; ++s) {
            float uv[2] = {0, 0};
            if (static_cast<DWORD>(s) < pairs)
                std::memcpy(uv, p + offset + 8 * s, 8);
            if (tex_transform[s]) {
                // Two coordinates enter the texture matrix as (u, v, 1, 0).
                const float in[4] = {uv[0], uv[1], 1, 0};
                float moved[4];
                // The 1 in third place makes the matrix's third row the translation: u becomes
                // u·m[0][0] + v·m[1][0] + m[2][0].
                row_times(in, *tex_matrix[s], moved);
                uv[0] = moved[0];
                uv[1] = moved[1];
            }
            out.tex[s][0] = uv[0];
            out.tex[s][1] = uv[1];
        }
        return out;
    };
    const D3DVIEWPORT8& view = viewport_();
    // Projects to pixels and needs w above zero, which draw checks first. In a 640 by 480 viewport
    // at the origin, x/w = 0.5 lands at 480 and y/w = 0.5 at 120, as y is turned to point down.
    auto screen = [&](const ClipVertex& c) {
        RasterVertex v;
        const float inv_w = 1.0f / c.p[3];
        v.x = static_cast<float>(view.X) + (c.p[0] * inv_w + 1.0f) * 0.5f * view.Width;
        v.y = static_cast<float>(view.Y) + (1.0f - c.p[1] * inv_w) * 0.5f * view.Height;
        std::uint32_t color = 0;
        for (int i = 0; i < 4; ++i) {
            // The clamp keeps a channel from spilling into its neighbour's bits; adding a half
            // then rounds to nearest, so 127.6 becomes 128.
            const float channel = std::clamp(c.color[i], 0.0f, 255.0f);
            color |= static_cast<std::uint32_t>(channel + 0.5f) << (24 - 8 * i);
        }
        v.diffuse = color;
        std::memcpy(v.tex, c.tex, sizeof(v.tex));
        return v;
    };
    // Everything before the near plane (z < 0 in clip space) is cut away; what is left is a
    // fan.
    auto draw = [&](const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
        const ClipVertex in[3] = {a, b, c};
        // One plane adds at most one corner to a triangle, so four places are enough: two corners
        // inside give four points, one gives three, none gives none.
        ClipVertex out[4];
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            const ClipVertex& p = in[(i + 2) % 3];
            const ClipVertex& q = in[i];
            const bool p_in = p.p[2] >= 0;
            const bool q_in = q.p[2] >= 0;
            // The edge crosses z = 0 here. With z of 3 at p and -1 at q, t is 3 / 4. The ends lie
            // on different sides, so the divisor is not zero.
            if (p_in != q_in)
                out[n++] = lerp(p, q, p.p[2] / (p.p[2] - q.p[2]));
            if (q_in)
                out[n++] = q;
        }
        // One point with w at or below zero, or not a number, drops the whole triangle before
        // screen divides by it.
        for (int i = 0; i < n; ++i)
            if (!(out[i].p[3] > 0))
                return;
        for (int i = 2; i < n; ++i)
            triangle_(state, target, screen(out[0]), screen(out[i - 1]), screen(out[i]));
    };
    switch (type) {
    case D3DPT_TRIANGLELIST:
        for (UINT i = 0; i < primitive_count; ++i)
            draw(clip_vertex(3 * i), clip_vertex(3 * i + 1), clip_vertex(3 * i + 2));
        break;
    case D3DPT_TRIANGLESTRIP:
        for (UINT i = 0; i < primitive_count; ++i) {
            // Triangle 1 takes vertices 2, 1, 3, so culling sees the same winding as for triangle
            // 0.
            if (i % 2 == 0)
                draw(clip_vertex(i), clip_vertex(i + 1), clip_vertex(i + 2));
            else
                draw(clip_vertex(i + 1), clip_vertex(i), clip_vertex(i + 2));
        }
        break;
    case D3DPT_TRIANGLEFAN:
        for (UINT i = 0; i < primitive_count; ++i)
            draw(clip_vertex(0), clip_vertex(i + 1), clip_vertex(i + 2));
        break;
    default:
        break; // the renderer draws no transformed lines
    }
}

void SoftwareDevice::draw_(D3DPRIMITIVETYPE type, UINT primitive_count, const BYTE* vertices,
                           UINT stride) {
    const RasterState state = raster_state_();
    const RasterTarget target = target_();
    // Covers both a render target texture without pixels and a back buffer with no storage.
    if (!target.pixels)
        return;
    // A format with neither kind of position draws nothing.
    if (!(vertex_format_() & D3DFVF_XYZRHW)) {
        if (vertex_format_() & D3DFVF_XYZ)
            draw_transformed_(type, primitive_count, vertices, stride, state, target);
        return;
    }
    auto v = [&](UINT i) { return vertex_(vertices, i, stride); };
    // Triangle i's corners.
    auto corners = [&](UINT i, RasterVertex(&out)[3]) {
        switch (type) {
        case D3DPT_TRIANGLELIST:
            out[0] = v(3 * i);
            out[1] = v(3 * i + 1);
            out[2] = v(3 * i + 2);
            break;
        case D3DPT_TRIANGLESTRIP:
            // Every other triangle of a strip is turned around, so the whole strip keeps the
            // winding of its first triangle.
            out[0] = v(i % 2 == 0 ? i : i + 1);
            out[1] = v(i % 2 == 0 ? i + 1 : i);
            out[2] = v(i + 2);
            break;
        default: // D3DPT_TRIANGLEFAN
            out[0] = v(0);
            out[1] = v(i + 1);
            out[2] = v(i + 2);
            break;
        }
    };
    switch (type) {
    case D3DPT_TRIANGLELIST:
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: {
        // Two at a time, so a quad's rows are drawn whole.
        const bool solid = render_state_(D3DRS_FILLMODE) != D3DFILL_WIREFRAME;
        RasterVertex first[3], second[3];
        for (UINT i = 0; i < primitive_count;) {
            corners(i, first);
            // Five triangles go as (0, 1), (2, 3) and a single 4. Wireframe takes them singly,
            // since the fill mode is handled in triangle_, which the pair call bypasses.
            if (solid && i + 1 < primitive_count) {
                corners(i + 1, second);
                m_rasterizer.draw_triangle_pair(state, target, first, second);
                i += 2;
            } else {
                triangle_(state, target, first[0], first[1], first[2]);
                ++i;
            }
        }
        break;
    }
    case D3DPT_LINELIST:
        for (UINT i = 0; i < primitive_count; ++i)
            m_rasterizer.draw_line(state, target, v(2 * i), v(2 * i + 1));
        break;
    case D3DPT_LINESTRIP:
        // Neighbouring segments share a vertex, so n lines read n + 1 vertices.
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
    ddraw_detail::present(
        static_cast<std::int32_t>(back_buffer_width_()),
        static_cast<std::int32_t>(back_buffer_height_()),
        [this](std::uint32_t* rows, std::int32_t first, std::int32_t count) {
            // The callback fills a band of count rows from row first on, reading the back buffer
            // even while a texture is the render target.
            const std::size_t width = back_buffer_width_();
            const std::size_t pixels = static_cast<std::size_t>(count) * width;
            const std::uint32_t* from =
                m_back_buffer.data() + static_cast<std::size_t>(first) * width;
            // The rows are contiguous, so the whole band is one row for the vector copy.
            if (const ddraw_detail::RowToArgb convert =
                    ddraw_detail::present_row(ddraw_detail::ScreenRows::k_xrgb8888))
                convert(reinterpret_cast<const unsigned char*>(from), nullptr, rows, pixels);
            else
                for (std::size_t i = 0; i < pixels; ++i)
                    rows[i] = from[i] | 0xFF000000u;
        });
}

} // namespace win::d3d8_detail

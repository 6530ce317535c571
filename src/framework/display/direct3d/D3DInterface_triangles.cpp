// The renderer's textured triangle batches: an image on one texture goes in batches of 100 with
// wrapping coordinates; a tiled image has every triangle cut along the piece borders in texture
// space and drawn with one call per piece. The batch storage is process-wide and reused, so
// steady drawing allocates nothing; it makes both operations drawing-thread only.
#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/direct3d/PolygonClipper.h"
#include "framework/display/direct3d/TextureData.h"
#include "framework/graphics/drawing/GraphicsState.h"
#include "framework/graphics/images/MemoryImage.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Lumo {

using namespace win;

namespace {

// The batch buffer holds 100 * 3 = 300 vertices, so a run of 250 triangles goes out in three calls
// of 100, 100 and 50.
constexpr std::int32_t k_batch_triangles = 100;

// Scratch room for one vertex layout. The single-texture path fills the buffer; the tiled path
// collects its cut triangles in the lists, indexed like the texture's own pieces.
template <class Vertex>
struct BatchStorage {
    Vertex buffer[k_batch_triangles * 3];
    std::vector<D3DVertexList<Vertex>> pieces; // one triangle list per texture piece
};

template <class Vertex>
BatchStorage<Vertex>& batch_storage() {
    // A static inside a function template gives each vertex layout its own storage, built on first
    // use. The next batch of that layout overwrites it, so no pointer into it may be kept across
    // calls.
    static BatchStorage<Vertex> storage;
    return storage;
}

struct Mapping {
    std::uint32_t color;
    float trans_x, trans_y, max_u, max_v;
    TextureFactors f, f2;
    bool second; // the single-texture path keeps the second coordinates
};

// The overloads let convert serve both layouts: screen-space vertices carry rhw, while model-space
// ones have no such field because the device transforms them.
void set_common(D3DTLVertex& out, const TexVertex& in) {
    out.z = in.z;
    out.rhw = in.rhw;
}
void set_common(D3DLVertex& out, const TexVertex& in) {
    out.z = in.z;
}

template <class Vertex>
Vertex convert(const TexVertex& in, const Mapping& m) {
    Vertex out;
    out.x = m.trans_x + in.x;
    out.y = m.trans_y + in.y;
    set_common(out, in);
    // A vertex colour of 0 counts as not set and takes the batch colour, so a vertex cannot ask
    // for 0x00000000 by itself.
    out.diffuse = in.color ? in.color : m.color;
    out.specular = 0;
    // Offset and scale work in fractions of the image; the texture extent is applied last. With
    // offset 0.25, scale 0.5, in.u 1 and max_u 3 the result is 0.75 * 3 = 2.25, which the tiled
    // path reads as column 2, local coordinate 0.25.
    out.u = (m.f.u_offset + m.f.u_scale * in.u) * m.max_u;
    out.v = (m.f.v_offset + m.f.v_scale * in.v) * m.max_v;
    out.tu2 = m.second ? m.f2.u_offset + m.f2.u_scale * in.tu2 : 0.0f;
    out.tv2 = m.second ? m.f2.v_offset + m.f2.v_scale * in.tv2 : 0.0f;
    return out;
}

// The reference parameter fixes the size at 16 floats at compile time. The values are copied in
// their stored order, without transposing.
D3DMATRIX to_matrix(const float (&m)[16]) {
    D3DMATRIX out;
    std::memcpy(out.m, m, sizeof(out.m));
    return out;
}

// Triangles and draw calls are separate arguments because draw_batch_ learns them at different
// moments. Without an application object the counts are dropped.
void count_frame(std::int32_t triangles, std::int32_t draw_calls) {
    if (!g_app)
        return;
    g_app->m_frame_triangles += triangles;
    g_app->m_frame_draw_calls += draw_calls;
}

} // namespace

// The image's renderer data is used unchecked, so callers must have passed begin_textured_ first.
// Extents of at most 1 in both directions mean a single texture; otherwise u and v count in
// pieces, the whole part giving the column or row.
template <class Vertex, class Convert>
void D3DInterface::draw_batch_(const TexVertex* vertices, std::int32_t count, MemoryImage* image,
                               const Convert& convert_vertex) {
    constexpr bool k_3d = std::is_same_v<Vertex, D3DLVertex>;
    const DWORD format = k_3d ? k_l_vertex_format : k_tl_vertex_format;
    const UINT stride = sizeof(Vertex);
    const TextureData* data = image->m_renderer_data;
    if (data->m_pieces.empty())
        return;
    BatchStorage<Vertex>& storage = batch_storage<Vertex>();
    // DrawPrimitiveUP has finished with the vertex memory when it returns, so the same buffer can
    // be refilled at once. Only the call is counted here; each path adds its own triangles.
    auto draw = [&](const Vertex* list, std::int32_t triangles) {
        m_device->SetVertexShader(format);
        check_error(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(triangles),
                                              list, stride),
                    "DrawPrimitive (Tri) 1");
        count_frame(0, 1);
    };

    if (data->m_max_u <= 1.0f && data->m_max_v <= 1.0f) {
        count_frame(count, 0);
        m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
        m_device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
        check_error(
            m_device->SetTexture(0, data->m_pieces.empty() ? nullptr : data->m_pieces[0].m_texture),
            "SetTexture gTexture");
        std::int32_t buffered = 0;
        for (std::int32_t t = 0; t < count; ++t) {
            for (std::int32_t k = 0; k < 3; ++k)
                storage.buffer[buffered * 3 + k] = convert_vertex(vertices[t * 3 + k], true);
            // The second condition sends the remainder after the last triangle. A count that is an
            // exact multiple of 100 still ends with a full batch, never an empty call.
            if (++buffered == k_batch_triangles || t + 1 == count) {
                draw(storage.buffer, buffered);
                buffered = 0;
            }
        }
        return;
    }

    // With wrapping, filtering at a piece's border would blend in texels from its opposite edge
    // and show a seam.
    m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    m_device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    const std::size_t piece_count = data->m_pieces.size();
    // The lists still hold the previous batch, which would be drawn again if they were not
    // cleared. Clearing only resets the count, so with an unchanged number of pieces each list
    // keeps the room it has grown to.
    storage.pieces.resize(piece_count);
    for (auto& list : storage.pieces)
        list.clear();
    const PolygonClipper clipper;
    const float piece0_w = static_cast<float>(data->m_pieces[0].m_width);
    const float piece0_h = static_cast<float>(data->m_pieces[0].m_height);
    D3DVertexList<Vertex> work;
    for (std::int32_t t = 0; t < count; ++t) {
        Vertex tri[3];
        float min_u = data->m_max_u, min_v = data->m_max_v, max_u = 0, max_v = 0;
        for (std::int32_t k = 0; k < 3; ++k) {
            // The false drops the second coordinates to 0 here: the clipper copies them from one
            // end of an edge instead of blending them, so they would not survive a cut.
            tri[k] = convert_vertex(vertices[t * 3 + k], false);
            min_u = std::min(min_u, tri[k].u);
            min_v = std::min(min_v, tri[k].v);
            max_u = std::max(max_u, tri[k].u);
            max_v = std::max(max_v, tri[k].v);
        }
        // Only pieces under the triangle's bounding box in texture space are visited. For u from
        // 0.3 to 2.1 these are columns 0, 1 and 2 (end 3). The limits keep the index inside the
        // piece array, so whatever lies outside the image is left out, not repeated.
        const auto first_c = std::max(0, static_cast<std::int32_t>(std::floor(min_u)));
        const auto first_r = std::max(0, static_cast<std::int32_t>(std::floor(min_v)));
        const auto end_c = std::min(data->m_columns, static_cast<std::int32_t>(std::ceil(max_u)));
        const auto end_r = std::min(data->m_rows, static_cast<std::int32_t>(std::ceil(max_v)));
        for (std::int32_t r = first_r; r < end_r; ++r) {
            for (std::int32_t c = first_c; c < end_c; ++c) {
                const std::size_t index = static_cast<std::size_t>(r) * data->m_columns + c;
                const TextureDataPiece& piece = data->m_pieces[index];
                work.clear();
                for (const Vertex& v : tri) {
                    // Each piece works on a copy, since the same three corners are needed again
                    // for the next piece.
                    Vertex moved = v;
                    moved.u -= static_cast<float>(c);
                    moved.v -= static_cast<float>(r);
                    // The last row and column may be smaller than piece 0, whose size is the unit
                    // of u and v. With piece 0 256 wide and the last one 64 wide, a local u of 0.2
                    // becomes 0.8. This must precede the clip, which cuts at 1 for every piece.
                    if (r == data->m_rows - 1)
                        moved.v *= piece0_h / static_cast<float>(piece.m_height);
                    if (c == data->m_columns - 1)
                        moved.u *= piece0_w / static_cast<float>(piece.m_width);
                    work.push_back(moved);
                }
                clipper.clip_to_unit_uv(work);
                D3DVertexList<Vertex>& list = storage.pieces[index];
                // The clipped part is convex, so a fan from corner 0 covers it: five corners give
                // 0-1-2, 0-2-3 and 0-3-4. Fewer than three corners add nothing.
                for (std::int32_t n = 2; n < work.size(); ++n) {
                    list.push_back(work[0]);
                    list.push_back(work[n - 1]);
                    list.push_back(work[n]);
                }
            }
        }
    }
    // Drawing waits until all triangles are cut, so each piece needs its texture set once.
    // Triangles therefore go out in piece order, not in the caller's order, and the count includes
    // those made by cutting.
    for (std::size_t i = 0; i < piece_count; ++i) {
        const D3DVertexList<Vertex>& list = storage.pieces[i];
        if (list.size() == 0)
            continue;
        check_error(m_device->SetTexture(0, data->m_pieces[i].m_texture), "SetTexture gTexture");
        count_frame(list.size() / 3, 0);
        draw(list.data(), list.size() / 3);
    }
}

template <class Vertex>
void D3DInterface::draw_mapped_(const TexVertex* vertices, std::int32_t count, MemoryImage* image,
                                const Color& color, float trans_x, float trans_y,
                                const TextureFactors& factors,
                                const TextureFactors& second_factors) {
    // The extents are read from the renderer data, so this too may run only after begin_textured_
    // has succeeded.
    const TextureData* data = image->m_renderer_data;
    const Mapping m{color.to_argb(), trans_x, trans_y,        data->m_max_u,
                    data->m_max_v,   factors, second_factors, true};
    // The flag comes from the path draw_batch_ takes, so it is set per vertex on a copy of the
    // shared mapping.
    draw_batch_<Vertex>(vertices, count, image, [&](const TexVertex& in, bool second) {
        Mapping mm = m;
        mm.second = second;
        return convert<Vertex>(in, mm);
    });
}

void D3DInterface::draw_triangles(const TexVertex* triangles, std::int32_t count, const Rect* clip,
                                  const Color& color, std::int32_t mode, MemoryImage* image,
                                  GraphicsState* graphics, float trans_x, float trans_y,
                                  bool linear, const TextureFactors& factors,
                                  const TextureFactors& second_factors) {
    if (!begin_textured_(image, mode, graphics, linear))
        return;
    if (g_app && g_app->m_wireframe)
        m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    if (!triangles || count <= 0)
        return;
    // Screen-space vertices are drawn only inside the viewport, so a viewport narrowed to the
    // clip rectangle clips the whole batch without cutting a triangle or splitting a batch. The
    // viewport is the caller's (a render target sets its own), so it is read and put back.
    D3DVIEWPORT8 saved;
    bool narrowed = false;
    // If the viewport cannot be read, the batch is drawn without the clip rectangle. An empty
    // intersection returns before anything on the viewport has changed.
    if (clip && m_device->GetViewport(&saved) == D3D_OK) {
        const Rect view(static_cast<std::int32_t>(saved.X), static_cast<std::int32_t>(saved.Y),
                        static_cast<std::int32_t>(saved.Width),
                        static_cast<std::int32_t>(saved.Height));
        const Rect inside = clip->intersection(view);
        if (inside.m_width <= 0 || inside.m_height <= 0)
            return;
        // A viewport of 800 x 600 at 0,0 and a clip of 2000 x 50 at 100,100 leave 700 x 50 at
        // 100,100. A clip that covers the whole viewport needs no change and no restore.
        if (inside != view) {
            D3DVIEWPORT8 narrow = saved;
            narrow.X = static_cast<DWORD>(inside.m_x);
            narrow.Y = static_cast<DWORD>(inside.m_y);
            narrow.Width = static_cast<DWORD>(inside.m_width);
            narrow.Height = static_cast<DWORD>(inside.m_height);
            m_device->SetViewport(&narrow);
            narrowed = true;
        }
    }
    draw_mapped_<D3DTLVertex>(triangles, count, image, color, trans_x, trans_y, factors,
                              second_factors);
    if (narrowed)
        m_device->SetViewport(&saved);
}

void D3DInterface::draw_triangles_3d(std::vector<TexVertex>& vertices, std::int32_t count,
                                     const Color& color, std::int32_t mode, MemoryImage* image,
                                     GraphicsState* graphics, float trans_x, float trans_y,
                                     bool linear, const TextureFactors& factors,
                                     const TextureFactors& second_factors) {
    // The translation is added to the model-space position, before the device applies the matrices
    // below. Without a graphics state those matrices stay as the device last had them.
    if (!begin_textured_(image, mode, graphics, linear))
        return;
    if (graphics) {
        const D3DMATRIX world = to_matrix(graphics->m_world_matrix);
        const D3DMATRIX projection = to_matrix(graphics->m_projection_matrix);
        const D3DMATRIX view = to_matrix(graphics->m_view_matrix);
        const D3DMATRIX texture0 = to_matrix(graphics->m_texture_matrix_0);
        const D3DMATRIX texture1 = to_matrix(graphics->m_texture_matrix_1);
        m_device->SetTransform(D3DTS_WORLD, &world);
        m_device->SetTransform(D3DTS_PROJECTION, &projection);
        m_device->SetTransform(D3DTS_VIEW, &view);
        m_device->SetTransform(D3DTS_TEXTURE0, &texture0);
        m_device->SetTransform(D3DTS_TEXTURE1, &texture1);
    }
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT4);
    m_device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT4);
    if (g_app && g_app->m_wireframe)
        m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    // Only whole triangles the array holds: the count is the caller's word.
    count = std::min<std::int64_t>(std::max(count, 0), vertices.size() / 3);
    // A count of zero skips only the drawing; there is no early return, because the texture
    // transform flags set above must still be switched off below or later draws would inherit
    // them.
    if (count > 0)
        draw_mapped_<D3DLVertex>(vertices.data(), count, image, color, trans_x, trans_y, factors,
                                 second_factors);
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    m_device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}

} // namespace Lumo

// The renderer's blits, lines, rectangles and polygons: each opens with the per-draw states, the
// source's textures and the blend factors of its draw mode, then draws one quad per texture
// piece it touches, clipping only the transformed quads that cross the clip rectangle.
#include "framework/display/direct3d/D3DInterface.h"

#include "framework/display/direct3d/PolygonClipper.h"
#include "framework/display/direct3d/TextureData.h"
#include "framework/graphics/drawing/GraphicsState.h"
#include "framework/graphics/images/MemoryImage.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Lumo {

using namespace win;

namespace {

// Both coordinate sets get the same u and v, so a second texture stage reading set 1 samples the
// same spot as stage 0. blit_crossfade relies on this.
D3DTLVertex screen_vertex(float x, float y, float u, float v, std::uint32_t diffuse) {
    D3DTLVertex out;
    out.x = x;
    out.y = y;
    out.diffuse = diffuse;
    out.u = out.tu2 = u;
    out.v = out.tv2 = v;
    return out;
}

// A piece of w by h texels drawn unscaled at (dx, dy), pixel centres on its texels' centres, as
// a strip of two triangles.
std::array<D3DTLVertex, 4> screen_quad(float dx, float dy, std::int32_t w, std::int32_t h, float ul,
                                       float vt, float ur, float vb, std::uint32_t diffuse) {
    // Direct3D 8 puts pixel centres at whole coordinates, while texel centres lie half a texel in.
    // A 64-wide piece at dx = 10 thus runs from 9.5 to 73.5 and covers pixels 10 to 73; pixel 10
    // gets u = 0.5 / 64, the centre of texel 0. Without the shift, samples would fall on the
    // borders between texels.
    const float x = dx - 0.5f;
    const float y = dy - 0.5f;
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    // Strip order: top left, top right, bottom left, bottom right, so that the two triangles share
    // the diagonal.
    return {screen_vertex(x, y, ul, vt, diffuse), screen_vertex(x + fw, y, ur, vt, diffuse),
            screen_vertex(x, y + fh, ul, vb, diffuse),
            screen_vertex(x + fw, y + fh, ur, vb, diffuse)};
}

// The count is of triangles, not vertices: a count of 2 reads four vertices. The caller binds the
// texture, or none, beforehand. A failed draw is only recorded by check_error, and drawing goes
// on.
void draw_strip(IDirect3DDevice8* device, const D3DTLVertex* vertices, std::uint32_t count,
                const char* context) {
    device->SetVertexShader(k_tl_vertex_format);
    D3DInterface::check_error(
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, count, vertices, sizeof(D3DTLVertex)),
        context);
}

// The right and bottom edges are exclusive: with a clip from 0 and 100 wide, x = 99.5 is inside
// and x = 100 outside.
bool outside(const D3DTLVertex& v, const Rect& clip) {
    return v.x < static_cast<float>(clip.m_x) ||
           v.x >= static_cast<float>(clip.m_x + clip.m_width) ||
           v.y < static_cast<float>(clip.m_y) ||
           v.y >= static_cast<float>(clip.m_y + clip.m_height);
}

} // namespace

// Needs a device, which the callers have checked, and must run after pre_draw, whose own blend
// factors it replaces. Without a drawing state, mode 0 falls back to ordinary alpha blending.
void D3DInterface::set_blend_mode(std::int32_t mode, GraphicsState* graphics) {
    DWORD src = 0;
    DWORD dest = 0;
    switch (mode) {
    case 0:
        src = graphics ? static_cast<DWORD>(graphics->m_src_blend) : D3DBLEND_SRCALPHA;
        dest = graphics ? static_cast<DWORD>(graphics->m_dest_blend) : D3DBLEND_INVSRCALPHA;
        break;
    // Additive: the source, weighted by its alpha, is added to the target. A source of 200 at
    // alpha 128 adds about 100, and the sum saturates at 255.
    case 1:
        src = D3DBLEND_SRCALPHA;
        dest = D3DBLEND_ONE;
        break;
    // Multiplying: the target is scaled by the source colour, so white leaves it as it was and
    // black turns it black. The source's alpha has no part in these factors.
    case 2:
        src = D3DBLEND_ZERO;
        dest = D3DBLEND_SRCCOLOR;
        break;
    default:
        return;
    }
    m_device->SetRenderState(D3DRS_SRCBLEND, src);
    m_device->SetRenderState(D3DRS_DESTBLEND, dest);
}

// The remembered filter is shared by the whole process and has to match what the device holds.
// Code that changes stage 0's filters by another route must keep the flag in step, or the early
// return here would skip a change that is needed.
void D3DInterface::set_linear_filter(bool linear) {
    if (linear == g_renderer_values.m_linear_filter)
        return;
    const DWORD filter = linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    const char* context = linear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
    check_error(m_device->SetTextureStageState(0, D3DTSS_MINFILTER, filter), context);
    check_error(m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter), context);
    check_error(m_device->SetTextureStageState(0, D3DTSS_MIPFILTER, filter), context);
    g_renderer_values.m_linear_filter = linear;
}

// Leaves the texture of the previous draw bound; the callers unbind it themselves.
bool D3DInterface::begin_untextured_(std::int32_t mode, GraphicsState* graphics) {
    if (!m_device || !pre_draw(graphics))
        return false;
    set_blend_mode(mode, graphics);
    return true;
}

// The tests run in a needed order: the device and image are checked before the scene is touched,
// and pre_draw succeeds before textures are prepared. for_each_piece_ then reads the texture
// description that prepare_image has brought up to date.
bool D3DInterface::begin_textured_(MemoryImage* image, std::int32_t mode, GraphicsState* graphics,
                                   bool linear) {
    if (!m_device || !image || !pre_draw(graphics) || !prepare_image(image))
        return false;
    // After pre_draw, which sets the blend factors that this call overrides for modes 0 to 2.
    set_blend_mode(mode, graphics);
    set_linear_filter(linear);
    return true;
}

// Walks the source rectangle row by row, cutting it at piece borders. With pieces 256 wide, a
// source starting at x = 200 and 100 wide gives a quad of 56 texels (u from 200/256 to 1), then
// one of 44 from the next piece, placed 56 further right. The steps passed to the body are
// unscaled; a caller that scales or rotates does so on the positions it receives.
template <class Body>
void D3DInterface::for_each_piece_(MemoryImage* image, const Rect& source_rect, float start_x,
                                   float start_y, Body&& body) {
    const TextureData* data = image->m_renderer_data;
    // The piece sizes are divisors below, so zero has to be turned away here.
    if (!data || data->m_columns <= 0 || data->m_piece_width <= 0 || data->m_piece_height <= 0)
        return;
    const std::int32_t right = source_rect.m_x + source_rect.m_width;
    const std::int32_t bottom = source_rect.m_y + source_rect.m_height;
    float dy = start_y;
    for (std::int32_t sy = source_rect.m_y; sy < bottom;) {
        float dx = start_x;
        std::int32_t row_h = 0;
        for (std::int32_t sx = source_rect.m_x; sx < right;) {
            // Pieces are stored row after row. The sum is formed in 64 bits so that a large row
            // times the column count cannot overflow before the bounds test.
            const std::int64_t index = std::int64_t{sx / data->m_piece_width} +
                                       std::int64_t{sy / data->m_piece_height} * data->m_columns;
            // The signs are tested as well as the index because integer division rounds toward
            // zero: with pieces 64 wide, sx = -5 would give column 0 and pass as a valid piece.
            // The return ends the whole walk, not just this row; quads already passed to the body
            // stay drawn.
            if (sx < 0 || sy < 0 || index >= static_cast<std::int64_t>(data->m_pieces.size()))
                return; // outside the image: nothing more to draw
            const TextureDataPiece& piece = data->m_pieces[static_cast<std::size_t>(index)];
            const std::int32_t px = sx % data->m_piece_width;
            const std::int32_t py = sy % data->m_piece_height;
            // Edges are relative to the piece and limited by its own size, which may be less than
            // the grid's piece size.
            const std::int32_t right_edge = std::min(px + (right - sx), piece.m_width);
            const std::int32_t bottom_edge = std::min(py + (bottom - sy), piece.m_height);
            const std::int32_t w = right_edge - px;
            const std::int32_t h = bottom_edge - py;
            // A step of zero would leave sx or sy where it is, so the walk stops instead of
            // repeating the same piece.
            if (w <= 0 || h <= 0)
                return;
            // Texture coordinates are fractions of this piece's own size, not of the grid's piece
            // size.
            const auto tw = static_cast<float>(piece.m_width);
            const auto th = static_cast<float>(piece.m_height);
            body(piece, w, h, static_cast<float>(px) / tw, static_cast<float>(py) / th,
                 static_cast<float>(right_edge) / tw, static_cast<float>(bottom_edge) / th, dx, dy);
            sx += w;
            dx += static_cast<float>(w);
            // The row advances by the height of its last piece, so the pieces of one row are taken
            // to be equally high.
            row_h = h;
        }
        sy += row_h;
        dy += static_cast<float>(row_h);
    }
}

// Draws unscaled and without a clip rectangle, one texture change and one strip for each piece.
// The filter matters only when x or y is fractional, since at whole positions the samples fall on
// texel centres.
void D3DInterface::blit(MemoryImage* image, float x, float y, const Rect& source_rect,
                        const Color& color, std::int32_t mode, GraphicsState* graphics,
                        bool linear) {
    if (!begin_textured_(image, mode, graphics, linear))
        return;
    const std::uint32_t diffuse = color.to_argb();
    for_each_piece_(image, source_rect, x, y,
                    [&](const TextureDataPiece& piece, std::int32_t w, std::int32_t h, float ul,
                        float vt, float ur, float vb, float dx, float dy) {
                        const std::array<D3DTLVertex, 4> quad =
                            screen_quad(dx, dy, w, h, ul, vt, ur, vb, diffuse);
                        check_error(m_device->SetTexture(0, piece.m_texture),
                                    "SetTexture gTexture");
                        draw_strip(m_device, quad.data(), 2, "DrawPrimitive (Tri) 1");
                    });
}

namespace {

// Pieces of the same sizes in the same grid: a piece of one and its fellow of the other take the
// same texture coordinates.
bool textured_alike(const TextureData& a, const TextureData& b) {
    // The grid and the piece count are compared first, which makes the shared index in the loop
    // valid for both lists. Each pair must also have both its textures, since a missing one would
    // leave a stage with nothing to blend.
    if (a.m_columns != b.m_columns || a.m_rows != b.m_rows || a.m_piece_width != b.m_piece_width ||
        a.m_piece_height != b.m_piece_height || a.m_pieces.size() != b.m_pieces.size())
        return false;
    for (std::size_t i = 0; i < a.m_pieces.size(); ++i)
        if (a.m_pieces[i].m_width != b.m_pieces[i].m_width ||
            a.m_pieces[i].m_height != b.m_pieces[i].m_height || !a.m_pieces[i].m_texture ||
            !b.m_pieces[i].m_texture)
            return false;
    return true;
}

} // namespace

// Every refusal comes before the first quad, so on false the caller can still draw the two images
// by other means without anything appearing twice.
bool D3DInterface::blit_crossfade(MemoryImage* first, MemoryImage* second, float x, float y,
                                  const Rect& source_rect, std::int32_t alpha,
                                  GraphicsState* graphics) {
    // The alpha range matters because the value is shifted into the top byte of the texture factor
    // below.
    if (!m_device || !first || !second || first == second || alpha < 0 || alpha > 255)
        return false;
    // Stage 1 is taken up by the second image, so a second texture of the drawing state would have
    // no place. Other blend factors or colour operations would no longer give the result of two
    // ordinary blits. These tests come before pre_draw, so a refusal here changes no device state.
    if (!graphics || graphics->m_second_texture || graphics->m_color_op != D3DTOP_MODULATE ||
        graphics->m_src_blend != static_cast<std::int32_t>(D3DBLEND_SRCALPHA) ||
        graphics->m_dest_blend != static_cast<std::int32_t>(D3DBLEND_INVSRCALPHA))
        return false;
    if (first->get_width() != second->get_width() || first->get_height() != second->get_height())
        return false;
    if (!pre_draw(graphics) || !prepare_image(first) || !prepare_image(second))
        return false;
    // Read only after both images are prepared, since prepare_image is what brings these
    // descriptions up to date.
    const TextureData* a = first->m_renderer_data;
    const TextureData* b = second->m_renderer_data;
    if (!a || !b || !textured_alike(*a, *b))
        return false;
    // Where both texels are opaque the blended alpha is opaque too, so the factors come to one and
    // zero and the target is simply replaced.
    set_blend_mode(0, graphics);
    set_linear_filter(false);
    m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    m_device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    // Stage 1 weighs the second's texel against the first's by the factor's alpha, with the
    // weights the blend over the target would take.
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, static_cast<DWORD>(alpha) << 24 | 0x00FFFFFFu);
    // Set 1 holds the same coordinates as set 0, and the clamping and point filters below match
    // stage 0, so both images are sampled at the same texel.
    m_device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    m_device->SetTextureStageState(1, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    m_device->SetTextureStageState(1, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    m_device->SetTextureStageState(1, D3DTSS_MINFILTER, D3DTEXF_POINT);
    m_device->SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    m_device->SetTextureStageState(1, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    // The operation gives argument 1 the factor's alpha and argument 2 the rest, so swapping them
    // would reverse the fade. At alpha 64, a first texel of 200 and a second of 100 give 100 *
    // 64/255 + 200 * 191/255, about 175.
    m_device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
    // Alpha is mixed with the same weights, so two opaque texels stay opaque.
    m_device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_BLENDFACTORALPHA);
    for_each_piece_(
        first, source_rect, x, y,
        [&](const TextureDataPiece& piece, std::int32_t w, std::int32_t h, float ul, float vt,
            float ur, float vb, float dx, float dy) {
            // The piece is a reference into the first image's list, so its distance from the start
            // is its index; textured_alike has ensured that the second's list has a matching piece
            // there.
            const std::size_t index = static_cast<std::size_t>(&piece - a->m_pieces.data());
            // White, so that stage 0's modulation passes the first image's texel on unchanged.
            const std::array<D3DTLVertex, 4> quad =
                screen_quad(dx, dy, w, h, ul, vt, ur, vb, 0xFFFFFFFFu);
            check_error(m_device->SetTexture(0, piece.m_texture), "SetTexture gTexture");
            check_error(m_device->SetTexture(1, b->m_pieces[index].m_texture),
                        "SetTexture gTexture 2");
            draw_strip(m_device, quad.data(), 2, "DrawPrimitive (Tri) 1");
        });
    // The next draw's own states take stage 1 off; the texture is let go here.
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // The device keeps a reference to a bound texture, which would hold the second image's texture
    // in memory after its owner released it.
    m_device->SetTexture(1, nullptr);
    return true;
}

// Always clips; the null clip of the private version is kept for blit_mirror.
void D3DInterface::blit_transformed(MemoryImage* image, const Rect& clip, const Color& color,
                                    std::int32_t mode, const Rect& source_rect,
                                    const Matrix3x3& matrix, bool linear, GraphicsState* graphics,
                                    float x, float y, bool centred) {
    blit_transformed_(image, &clip, color, mode, source_rect, matrix, linear, graphics, x, y,
                      centred);
}

// Shared by the mirrored, clipped, stretched and rotated blits, which differ only in the matrix,
// clip and filter they pass. Pieces are laid out in the source's local space, starting at its top
// left or, when centred, around its middle, and each corner then goes through the matrix.
void D3DInterface::blit_transformed_(MemoryImage* image, const Rect* clip, const Color& color,
                                     std::int32_t mode, const Rect& source_rect,
                                     const Matrix3x3& matrix, bool linear, GraphicsState* graphics,
                                     float x, float y, bool centred) {
    if (!begin_textured_(image, mode, graphics, linear))
        return;
    // Clamping keeps linear filtering at a piece's edge from mixing in texels of the opposite
    // edge, which would show as seams between pieces.
    m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    m_device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    const float offset = centred ? 0.0f : 0.5f;
    // Centred, a 64 by 32 source spans -32 to 32 and -16 to 16, so the matrix turns or scales it
    // about its middle and (x, y) says where that middle lands.
    const float start_x = centred ? -static_cast<float>(source_rect.m_width) / 2 : 0.0f;
    const float start_y = centred ? -static_cast<float>(source_rect.m_height) / 2 : 0.0f;
    const std::uint32_t diffuse = color.to_argb();
    // The move and the half-pixel shift come after the matrix, in screen space, so they are
    // neither scaled nor rotated.
    auto place = [&](float lx, float ly, float u, float v) {
        const std::array<float, 2> p = matrix.transform_point({lx, ly});
        return screen_vertex(p[0] + x - offset, p[1] + y - offset, u, v, diffuse);
    };
    for_each_piece_(image, source_rect, start_x, start_y,
                    [&](const TextureDataPiece& piece, std::int32_t w, std::int32_t h, float ul,
                        float vt, float ur, float vb, float lx, float ly) {
                        const auto fw = static_cast<float>(w);
                        const auto fh = static_cast<float>(h);
                        // Named by their place in the source: a top left, b bottom left, c top
                        // right, d bottom right. The matrix may put them elsewhere on the screen.
                        const D3DTLVertex a = place(lx, ly, ul, vt);
                        const D3DTLVertex b = place(lx, ly + fh, ul, vb);
                        const D3DTLVertex c = place(lx + fw, ly, ur, vt);
                        const D3DTLVertex d = place(lx + fw, ly + fh, ur, vb);
                        check_error(m_device->SetTexture(0, piece.m_texture),
                                    "SetTexture gTexture");
                        // Four corners inside mean the whole quad is inside, since quad and clip
                        // rectangle are both convex, so only quads with a corner outside pay for
                        // clipping.
                        if (clip && (outside(a, *clip) || outside(b, *clip) || outside(c, *clip) ||
                                     outside(d, *clip))) {
                            // The clipper takes an outline, so the corners go round the edge as a,
                            // b, d, c. The strip's order a, b, c, d would cross itself.
                            D3DTLVertexList polygon;
                            polygon.push_back(a);
                            polygon.push_back(b);
                            polygon.push_back(d);
                            polygon.push_back(c);
                            PolygonClipper().clip_and_draw_polygon(m_device, *clip, polygon);
                            // Leaves only this piece's body; the walk goes on with the next piece.
                            return;
                        }
                        const D3DTLVertex strip[4] = {a, b, c, d};
                        draw_strip(m_device, strip, 2, "DrawPrimitive (Tri) 1");
                    });
}

// The steps apply in the order written. With a source 10 wide and x = 100, the left edge goes from
// 0 to -10, then 10, then 110, and the right edge from 10 to 0 and then 100: the image is flipped
// yet still fills 100 to 110.
void D3DInterface::blit_mirror(MemoryImage* image, float x, float y, const Rect& source_rect,
                               const Color& color, std::int32_t mode, GraphicsState* graphics,
                               bool linear) {
    Matrix3x3 m;
    m.translate(-static_cast<float>(source_rect.m_width), 0);
    m.scale(-1, 1);
    m.translate(x, y);
    blit_transformed_(image, nullptr, color, mode, source_rect, m, linear, graphics, 0, 0, false);
}

// The filter is linear, which smooths fractional positions; at whole positions it samples texel
// centres and leaves the pixels as they are.
void D3DInterface::blit_clipped(MemoryImage* image, float x, float y, const Rect& source_rect,
                                const Rect& clip, const Color& color, std::int32_t mode,
                                GraphicsState* graphics) {
    Matrix3x3 m;
    m.translate(x, y);
    blit_transformed_(image, &clip, color, mode, source_rect, m, true, graphics, 0, 0, false);
}

void D3DInterface::blit_stretched(MemoryImage* image, const Rect& dest_rect,
                                  const Rect& source_rect, const Rect& clip, const Color& color,
                                  std::int32_t mode, bool fast_stretch, GraphicsState* graphics,
                                  bool mirror) {
    if (source_rect.m_width == 0 || source_rect.m_height == 0)
        return; // no scale exists
    // Target size over source size: 50 texels onto 100 pixels give a factor of 2.
    const float sx =
        static_cast<float>(dest_rect.m_width) / static_cast<float>(source_rect.m_width);
    const float sy =
        static_cast<float>(dest_rect.m_height) / static_cast<float>(source_rect.m_height);
    Matrix3x3 m;
    // The source is first moved wholly left of the origin so that the negative scale brings it
    // back to the right. With a width of 50, a factor of 2 and a target at 10, the left edge goes
    // to -50, 100 and then 110, and the right edge ends at 10.
    if (mirror) {
        m.translate(-static_cast<float>(source_rect.m_width), 0);
        m.scale(-sx, sy);
    } else {
        m.scale(sx, sy);
    }
    m.translate(static_cast<float>(dest_rect.m_x), static_cast<float>(dest_rect.m_y));
    // A fast stretch uses the point filter, any other the linear one.
    blit_transformed_(image, &clip, color, mode, source_rect, m, !fast_stretch, graphics, 0, 0,
                      false);
}

// The centre is measured from the source rectangle's top left, not on the screen. It is moved to
// the origin, where rotation leaves it fixed, and then back: with a centre of (16, 16) and a
// position of (100, 100), it stays at (116, 116) for every angle, before the common half-pixel
// shift.
void D3DInterface::blit_rotated(MemoryImage* image, float x, float y, const Rect& clip,
                                const Color& color, std::int32_t mode, double angle, float centre_x,
                                float centre_y, const Rect& source_rect, GraphicsState* graphics) {
    Matrix3x3 m;
    m.translate(-centre_x, -centre_y);
    m.rotate(static_cast<float>(angle));
    m.translate(x + centre_x, y + centre_y);
    blit_transformed_(image, &clip, color, mode, source_rect, m, true, graphics, 0, 0, false);
}

void D3DInterface::draw_line(double x1, double y1, double x2, double y2, const Color& color,
                             std::int32_t mode, GraphicsState* graphics) {
    if (!begin_untextured_(mode, graphics))
        return;
    const std::uint32_t diffuse = color.to_argb();
    // No half-pixel shift here: whole coordinates already name pixel centres.
    const D3DTLVertex line[2] = {
        screen_vertex(static_cast<float>(x1), static_cast<float>(y1), 0, 0, diffuse),
        screen_vertex(static_cast<float>(x2), static_cast<float>(y2), 0, 0, diffuse),
    };
    // A texture left from an earlier draw would otherwise be sampled at (0, 0) and tint the line.
    check_error(m_device->SetTexture(0, nullptr), "SetTexture NULL");
    m_device->SetVertexShader(k_tl_vertex_format);
    check_error(m_device->DrawPrimitiveUP(D3DPT_LINESTRIP, 1, line, sizeof(D3DTLVertex)),
                "DrawPrimitive (Line)");
}

void D3DInterface::fill_rect(const Rect& rect, const Color& color, std::int32_t mode,
                             GraphicsState* graphics) {
    if (!begin_untextured_(mode, graphics))
        return;
    const std::uint32_t diffuse = color.to_argb();
    // The shift puts the edges between pixel centres: x = 10 with a width of 3 spans 9.5 to 12.5
    // and covers pixels 10, 11 and 12.
    const float X = static_cast<float>(rect.m_x) - 0.5f;
    const float Y = static_cast<float>(rect.m_y) - 0.5f;
    const auto w = static_cast<float>(rect.m_width);
    const auto h = static_cast<float>(rect.m_height);
    const D3DTLVertex quad[4] = {
        screen_vertex(X, Y, 0, 0, diffuse),
        screen_vertex(X + w, Y, 0, 0, diffuse),
        screen_vertex(X, Y + h, 0, 0, diffuse),
        screen_vertex(X + w, Y + h, 0, 0, diffuse),
    };
    check_error(m_device->SetTexture(0, nullptr), "SetTexture NULL");
    draw_strip(m_device, quad, 2, "DrawPrimitive (Rect)");
}

// The points array must hold 2 * count integers, x before y. The outline has to be convex, because
// without a clip it is drawn as a fan from its first point.
bool D3DInterface::fill_polygon(const std::int32_t* points, std::int32_t count, const Rect* clip,
                                const Color& color, std::int32_t mode, std::int32_t trans_x,
                                std::int32_t trans_y, GraphicsState* graphics) {
    // Turned away before any state is set or a scene opened; below three points the fan would have
    // no triangle.
    if (!points || count < 3)
        return false;
    if (!begin_untextured_(mode, graphics))
        return false;
    check_error(m_device->SetTexture(0, nullptr), "SetTexture NULL");
    const std::uint32_t diffuse = color.to_argb();
    D3DTLVertexList polygon;
    for (std::int32_t i = 0; i < count; ++i)
        polygon.push_back(screen_vertex(static_cast<float>(trans_x + points[2 * i]),
                                        static_cast<float>(trans_y + points[2 * i + 1]), 0, 0,
                                        diffuse));
    for (std::int32_t i = 0; i < count; ++i)
        polygon[i].tu2 = polygon[i].tv2 = 0;
    if (clip) {
        PolygonClipper().clip_and_draw_polygon(m_device, *clip, polygon);
        return true;
    }
    // A fan has two triangles fewer than points: five points make three triangles.
    m_device->SetVertexShader(k_tl_vertex_format);
    check_error(m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, static_cast<UINT>(count - 2),
                                          polygon.data(), sizeof(D3DTLVertex)),
                "DrawPrimitive (Tri) 1");
    return true;
}

} // namespace Lumo

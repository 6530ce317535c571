// The renderer's drawing entry points for the surface image of the 3D screen. The renderer's
// bodies replace these records.
#include "framework/display/D3DInterface.h"

namespace Lumo {

// The record goes to the end of m_draw_calls, so the vector keeps the calls in drawing order. x
// and y take the first coordinate pair; the second stays zero because draw_line and blit_rotated
// are the calls that need it.
void D3DInterface::blit(MemoryImage* image, float x, float y, const Rect& source_rect,
                        const Color& color, std::int32_t mode, GraphicsState* graphics,
                        bool linear) {
    m_draw_calls.push_back(
        DrawCall{"blit", image, x, y, 0, 0, source_rect, color, mode, graphics, linear});
}

// The name string is what marks this record as mirrored. Its mirror field is not set here;
// blit_stretched is the call that fills that one.
void D3DInterface::blit_mirror(MemoryImage* image, float x, float y, const Rect& source_rect,
                               const Color& color, std::int32_t mode, GraphicsState* graphics,
                               bool linear) {
    m_draw_calls.push_back(
        DrawCall{"blit_mirror", image, x, y, 0, 0, source_rect, color, mode, graphics, linear});
}

// The area to fill travels in the slot where the blits keep their source rectangle, so Rect(10,
// 20, 30, 40) is found there while both coordinate pairs are zero and the image is null.
void D3DInterface::fill_rect(const Rect& rect, const Color& color, std::int32_t mode,
                             GraphicsState* graphics) {
    m_draw_calls.push_back(
        DrawCall{"fill_rect", nullptr, 0, 0, 0, 0, rect, color, mode, graphics, false});
}

// The end points fill both coordinate pairs. They are doubles inside a braced initialiser, where
// narrowing does not compile, so the record's coordinate fields have to stay doubles.
void D3DInterface::draw_line(double x1, double y1, double x2, double y2, const Color& color,
                             std::int32_t mode, GraphicsState* graphics) {
    m_draw_calls.push_back(
        DrawCall{"draw_line", nullptr, x1, y1, x2, y2, Rect(), color, mode, graphics, false});
}

void D3DInterface::blit_clipped(MemoryImage* image, float x, float y, const Rect& source_rect,
                                const Rect& clip, const Color& color, std::int32_t mode,
                                GraphicsState* graphics) {
    // There is no filter parameter on this call; the closing true records it as linear.
    DrawCall call{"blit_clipped", image, x, y, 0, 0, source_rect, color, mode, graphics, true};
    call.clip = clip;
    m_draw_calls.push_back(call);
}

// The clip comes before the source rectangle here, the reverse of blit_clipped and blit_stretched.
// Both are Rects, so swapped arguments would still compile.
void D3DInterface::blit_transformed(MemoryImage* image, const Rect& clip, const Color& color,
                                    std::int32_t mode, const Rect& source_rect,
                                    const Matrix3x3& matrix, bool linear, GraphicsState* graphics,
                                    float x, float y, bool centred) {
    DrawCall call{"blit_transformed", image, x,    y,        0,     0,
                  source_rect,        color, mode, graphics, linear};
    call.clip = clip;
    call.matrix = matrix;
    call.centred = centred;
    m_draw_calls.push_back(call);
}

void D3DInterface::blit_rotated(MemoryImage* image, float x, float y, const Rect& clip,
                                const Color& color, std::int32_t mode, double angle, float centre_x,
                                float centre_y, const Rect& source_rect, GraphicsState* graphics) {
    // The rotation centre uses the second coordinate pair, and the closing true records linear
    // filtering. The angle is stored below as given, with no change of unit.
    DrawCall call{"blit_rotated", image, x,    y,        centre_x, centre_y,
                  source_rect,    color, mode, graphics, true};
    call.clip = clip;
    call.angle = angle;
    m_draw_calls.push_back(call);
}

void D3DInterface::blit_stretched(MemoryImage* image, const Rect& dest_rect,
                                  const Rect& source_rect, const Rect& clip, const Color& color,
                                  std::int32_t mode, bool fast_stretch, GraphicsState* graphics,
                                  bool mirror) {
    // The position lies in dest_rect, so both coordinate pairs are zero. Linear is the opposite of
    // fast_stretch: a fast stretch is recorded with linear false.
    DrawCall call{"blit_stretched", image,        0, 0, 0, 0, source_rect, color, mode,
                  graphics,         !fast_stretch};
    call.dest_rect = dest_rect;
    call.clip = clip;
    call.fast_stretch = fast_stretch;
    call.mirror = mirror;
    m_draw_calls.push_back(call);
}

void D3DInterface::draw_triangles(const TexVertex* triangles, std::int32_t count,
                                  const Color& color, std::int32_t mode, MemoryImage* image,
                                  GraphicsState* graphics, float trans_x, float trans_y,
                                  bool linear, const TextureFactors& factors,
                                  const TextureFactors& second_factors) {
    DrawCall call{"draw_triangles", image, trans_x, trans_y,  0,     0,
                  Rect(),           color, mode,    graphics, linear};
    // Three vertices are copied for each triangle, so a count of 2 takes 6 and the caller's array
    // is not needed afterwards. The product is taken in 64 bits because a count of 1,000,000,000
    // times 3 does not fit in 32. A null pointer or a count of zero or less leaves the vertices
    // empty, while the count is still recorded as passed.
    if (triangles && count > 0)
        call.vertices.assign(triangles, triangles + std::int64_t{count} * 3);
    call.count = count;
    call.factors = factors;
    call.second_factors = second_factors;
    m_draw_calls.push_back(call);
}

void D3DInterface::draw_triangles_3d(std::vector<TexVertex>& vertices, std::int32_t count,
                                     const Color& color, std::int32_t mode, MemoryImage* image,
                                     GraphicsState* graphics, float trans_x, float trans_y,
                                     bool linear, const TextureFactors& factors,
                                     const TextureFactors& second_factors) {
    DrawCall call{
        "draw_triangles_3d", image, trans_x, trans_y, 0, 0, Rect(), color, mode, graphics, linear};
    // The whole vector is copied, whatever count says, and the two are not checked against each
    // other. The caller's vector is left unchanged although it arrives by non-const reference.
    call.vertices = vertices;
    call.count = count;
    call.factors = factors;
    call.second_factors = second_factors;
    m_draw_calls.push_back(call);
}

} // namespace Lumo

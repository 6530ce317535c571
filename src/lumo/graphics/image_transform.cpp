/*
 * Cuts the source rectangle into two triangles that share a diagonal, moves their corners through
 * the matrix and hands all six vertices to the graphics in one call.
 */
#include "lumo/graphics/image_transform.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/Image.h"
#include "zorva/math/Matrix4.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::lumo {

void DrawImageTransform3F(Lumo::Graphics& g, Lumo::Image* image, const Lumo::Rect& source,
                          const math::Matrix4& transform) {
    ProfileScope scope("DrawImageTransform3F");
    const float image_width = static_cast<float>(image->get_width());
    const float image_height = static_cast<float>(image->get_height());
    const float w = static_cast<float>(source.m_width);
    const float h = static_cast<float>(source.m_height);
    // Texture coordinates are fractions of the whole image: a source at x 64 and 32 wide in an
    // image 256 wide gives left 0.25 and right 0.375.
    const float left = static_cast<float>(source.m_x) / image_width;
    const float right = w / image_width + left;
    const float top = static_cast<float>(source.m_y) / image_height;
    const float bottom = h / image_height + top;
    const struct {
        float x, y, u, v;
    } corners[6] = {{0, 0, left, top},     {w, 0, right, top},   {0, h, left, bottom},
                    {w, h, right, bottom}, {0, h, left, bottom}, {w, 0, right, top}};
    Lumo::TexVertex vertices[6];
    for (int i = 0; i < 6; ++i) {
        const math::Vector3<float> at =
            math::transform_point({corners[i].x, corners[i].y, 0}, transform);
        // Direct3D up to version 9 puts pixel centres on whole coordinates; half a pixel less
        // lines the texels up with them.
        vertices[i].x = at.x - 0.5f;
        vertices[i].y = at.y - 0.5f;
        // The transformed z is dropped and rhw is 1, so the texture runs evenly across each
        // triangle, without perspective.
        vertices[i].z = 0;
        vertices[i].rhw = 1;
        vertices[i].u = corners[i].u;
        vertices[i].v = corners[i].v;
        vertices[i].color = 0;
    }
    g.draw_triangles_tex(image, vertices, 2);
}

} // namespace zorva::lumo

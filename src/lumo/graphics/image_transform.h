// Drawing a rectangle of an image through a 4-by-4 transform, as two textured triangles: the
// animation spot places its frames with it.
#pragma once

namespace Lumo {
class Graphics;
class Image;
class Rect;
} // namespace Lumo

namespace zorva::math {
class Matrix4;
}

namespace zorva::lumo {

// The rectangle's corners, from (0, 0) to its size, go through the matrix as row vectors; the
// results less half a pixel are the screen positions.
void DrawImageTransform3F(Lumo::Graphics& g, Lumo::Image* image, const Lumo::Rect& source,
                          const math::Matrix4& transform);

} // namespace zorva::lumo

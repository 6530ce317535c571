// The vertex of the textured-triangle operations; three consecutive vertices form a triangle.
#pragma once

#include <cstdint>

namespace Lumo {

struct TexVertex {
    float x = 0;
    float y = 0;
    float z = 0;
    float rhw = 1.0f; // reciprocal w
    float u = 0;      // 0 to 1 across the source image
    float v = 0;
    float tu2 = 0; // coordinates in the second texture
    float tv2 = 0;
    std::uint32_t color = 0; // 0xAARRGGBB; 0 means the vertex carries no colour
};

static_assert(sizeof(TexVertex) == 36);

} // namespace Lumo

// The renderer's two vertex layouts: screen-space vertices for all 2D drawing and vertices in
// model space for the device-transformed triangle batch. The clipper interpolates both.
#pragma once

#include <cstdint>

namespace Lumo {

// Flexible vertex format 0x2C4: XYZRHW, diffuse, specular, two coordinate pairs.
struct D3DTLVertex {
    float x = 0; // screen pixels
    float y = 0;
    float z = 0;                // 0 in all 2D drawing
    float rhw = 1;              // 1 in all 2D drawing
    std::uint32_t diffuse = 0;  // 0xAARRGGBB
    std::uint32_t specular = 0; // 0 in all drawing
    float u = 0;                // stage 0
    float v = 0;
    float tu2 = 0; // stage 1
    float tv2 = 0;
};
static_assert(sizeof(D3DTLVertex) == 40);

// Flexible vertex format 0x2C2: XYZ, diffuse, specular, two coordinate pairs.
struct D3DLVertex {
    float x = 0;
    float y = 0;
    float z = 0;
    std::uint32_t diffuse = 0;
    std::uint32_t specular = 0;
    float u = 0;
    float v = 0;
    float tu2 = 0;
    float tv2 = 0;
};
static_assert(sizeof(D3DLVertex) == 36);

constexpr std::uint32_t k_tl_vertex_format = 0x2C4;
constexpr std::uint32_t k_l_vertex_format = 0x2C2;

} // namespace Lumo

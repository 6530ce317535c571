// The drawing state of a drawing context: destination, translation, scale, clip, colour, font,
// draw mode, flags and the accelerated renderer's blend factors and matrices. The context keeps
// one and pushes copies of it on its state stack; the surface and accelerated images read it.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Rect.h"

#include <cstdint>

namespace Lumo {

class Font;
class Image;

class GraphicsState {
public:
    enum DrawMode : std::int32_t { k_normal = 0, k_additive = 1, k_multiply = 2 };

    GraphicsState();

    // Every field, the five matrices included.
    void copy_state_from(const GraphicsState& other);

    Image* m_destination = nullptr;    // image drawn into
    Image* m_second_texture = nullptr; // second texture stage of the accelerated renderer
    float m_trans_x = 0;               // added to every position
    float m_trans_y = 0;
    float m_scale_x = 1.0f; // applied by the plain image draws only
    float m_scale_y = 1.0f;
    float m_scale_orig_x = 0; // point about which the scale applies
    float m_scale_orig_y = 0;
    Rect m_clip_rect; // nothing is drawn outside it
    Color m_color;    // of shapes and text; modulates images when colorizing
    Font* m_font = nullptr;
    std::int32_t m_draw_mode = k_normal;
    bool m_colorize_images = false;     // images modulated by the colour, else by opaque white
    bool m_fast_stretch = false;        // nearest sample in stretched blits
    bool m_write_colored_string = true; // caret colour codes in the text writers
    bool m_linear_blend = true;         // bilinear sampling in matrix blits and triangles
    bool m_dest_is_accelerated_screen = false;
    std::int32_t m_color_op = 4;   // colour operation of texture stage 0 (modulate)
    std::int32_t m_src_blend = 5;  // source blend of draw mode 0 (source alpha)
    std::int32_t m_dest_blend = 6; // destination blend of draw mode 0 (inverse source alpha)
    bool m_two_sided = true;       // face culling off
    float m_view_matrix[16];       // the accelerated 3-D path's transforms; identity at start
    float m_projection_matrix[16];
    float m_world_matrix[16];
    float m_texture_matrix_0[16];
    float m_texture_matrix_1[16];
};

} // namespace Lumo

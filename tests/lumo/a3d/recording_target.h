// A destination image that keeps every textured-triangle call and every blit it is asked for,
// with what its drawing context held at the time. A real Lumo::Graphics draws into it, so the
// tests see exactly what the drawing code handed the context.
#pragma once

#include "framework/graphics/drawing/GraphicsState.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/Image.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace a3d_test {

// One recorded call. It holds copies, so later changes to the context or the vertices do not reach
// it; only the image pointers still refer to the caller's objects. Fields that a kind of call does
// not supply keep their defaults.
struct DrawCall {
    enum Kind { k_triangles, k_triangles_3d, k_blit, k_blit_rotated, k_blit_stretched };
    using Matrix = std::array<float, 16>;

    Kind kind = k_triangles;
    Lumo::Image* texture = nullptr; // the texture or the blitted image
    std::vector<Lumo::TexVertex> vertices;
    // The number of triangles as passed, not of vertices; it stays 0 for blits.
    std::int32_t count = 0;
    Lumo::Rect clip;
    Lumo::Color color;
    std::int32_t mode = 0;
    float trans_x = 0;
    float trans_y = 0;
    // Blits.
    float x = 0;
    float y = 0;
    Lumo::Rect source;
    // Filled by stretched blits only; the other two blits give their place in x and y.
    Lumo::Rect dest;
    double angle = 0;
    float centre_x = 0;
    float centre_y = 0;
    bool fast_stretch = false;
    // The context's state.
    Lumo::Color context_color;
    bool colorize = false;
    bool two_sided = false;
    Lumo::Image* second_texture = nullptr;
    // Row after row as the context stores them, and all zero if the call came without a context.
    Matrix view{}, projection{}, world{}, texture0{}, texture1{};

    std::int32_t triangles() const { return count; }
};

// Overrides the drawing calls of an image and draws nothing: each override turns its arguments
// into a DrawCall through record, then fills in what is special to its kind.
class RecordingTarget : public Lumo::Image {
public:
    RecordingTarget(std::int32_t width, std::int32_t height) {
        m_width = width;
        m_height = height;
    }

    void draw_triangles(Lumo::Image* texture, const Lumo::TexVertex* vertices,
                        std::int32_t triangle_count, const Lumo::Rect& clip,
                        const Lumo::Color& color, std::int32_t mode, float trans_x, float trans_y,
                        bool) override {
        DrawCall& call = record(DrawCall::k_triangles, texture, clip, color, mode);
        // The caller passes a bare pointer, so the length follows from the count: 2 triangles copy
        // 6 vertices. The cast comes first so that the multiplication is done in std::size_t.
        call.vertices.assign(vertices, vertices + static_cast<std::size_t>(triangle_count) * 3);
        call.count = triangle_count;
        call.trans_x = trans_x;
        call.trans_y = trans_y;
    }
    void draw_triangles_3d(Lumo::Image* texture, std::vector<Lumo::TexVertex>& vertices,
                           std::int32_t triangle_count, const Lumo::Rect& clip,
                           const Lumo::Color& color, std::int32_t mode, float trans_x,
                           float trans_y, bool) override {
        DrawCall& call = record(DrawCall::k_triangles_3d, texture, clip, color, mode);
        // The whole vector is kept, even if it holds more than three vertices per triangle. The
        // copy must come before the loop below, or the recorded x values would be shifted by 1000
        // as well.
        call.vertices = vertices;
        call.count = triangle_count;
        call.trans_x = trans_x;
        call.trans_y = trans_y;
        // A renderer may change what it is handed.
        for (Lumo::TexVertex& v : vertices)
            v.x += 1000;
    }
    void blit(Lumo::Image* source, std::int32_t x, std::int32_t y, const Lumo::Rect& source_rect,
              const Lumo::Color& color, std::int32_t mode) override {
        // A plain blit is given no clip rectangle, so a default one is stored. Its whole-number
        // position is converted to float to share x and y with rotated blits.
        DrawCall& call = record(DrawCall::k_blit, source, Lumo::Rect(), color, mode);
        call.x = static_cast<float>(x);
        call.y = static_cast<float>(y);
        call.source = source_rect;
    }
    void blit_rotated(Lumo::Image* source, float x, float y, const Lumo::Rect& source_rect,
                      const Lumo::Rect& clip, const Lumo::Color& color, std::int32_t mode,
                      double angle, float centre_x, float centre_y) override {
        DrawCall& call = record(DrawCall::k_blit_rotated, source, clip, color, mode);
        call.x = x;
        call.y = y;
        call.source = source_rect;
        call.angle = angle;
        call.centre_x = centre_x;
        call.centre_y = centre_y;
    }
    void blit_stretched(Lumo::Image* source, const Lumo::Rect& dest_rect,
                        const Lumo::Rect& source_rect, const Lumo::Rect& clip,
                        const Lumo::Color& color, std::int32_t mode, bool fast_stretch) override {
        DrawCall& call = record(DrawCall::k_blit_stretched, source, clip, color, mode);
        call.dest = dest_rect;
        call.source = source_rect;
        call.fast_stretch = fast_stretch;
    }

    // In the order the calls arrived, across all kinds, so tests can check the drawing order too.
    std::vector<DrawCall> calls;

private:
    // Copies 16 floats out of the context, whose matrices may be set anew before the next call;
    // the pointer must lead to at least that many.
    static DrawCall::Matrix matrix(const float* m) {
        DrawCall::Matrix out;
        std::memcpy(out.data(), m, sizeof(float) * 16);
        return out;
    }
    // Stores what the kinds have in common, with a snapshot of the context, and returns the stored
    // entry for the caller to complete. The reference points into the calls vector, so it must not
    // be used after another call is recorded.
    DrawCall& record(DrawCall::Kind kind, Lumo::Image* texture, const Lumo::Rect& clip,
                     const Lumo::Color& color, std::int32_t mode) {
        DrawCall call;
        call.kind = kind;
        call.texture = texture;
        call.clip = clip;
        call.color = color;
        call.mode = mode;
        // Without a current context, as when a test calls the image directly, the state fields
        // keep their defaults.
        if (const Lumo::GraphicsState* state = m_current_graphics) {
            call.context_color = state->m_color;
            call.colorize = state->m_colorize_images;
            call.two_sided = state->m_two_sided;
            call.second_texture = state->m_second_texture;
            call.view = matrix(state->m_view_matrix);
            call.projection = matrix(state->m_projection_matrix);
            call.world = matrix(state->m_world_matrix);
            call.texture0 = matrix(state->m_texture_matrix_0);
            call.texture1 = matrix(state->m_texture_matrix_1);
        }
        calls.push_back(std::move(call));
        return calls.back();
    }
};

} // namespace a3d_test

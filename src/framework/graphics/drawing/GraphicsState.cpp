/*
 * Starts a new state's matrices as identity and copies whole states by memberwise assignment.
 */
#include "framework/graphics/drawing/GraphicsState.h"

namespace Lumo {

namespace {

void set_identity(float* matrix) {
    // Indices 0, 5, 10 and 15 are the 4 by 4 diagonal.
    for (int i = 0; i < 16; ++i)
        matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

} // namespace

GraphicsState::GraphicsState() {
    set_identity(m_view_matrix);
    set_identity(m_projection_matrix);
    set_identity(m_world_matrix);
    set_identity(m_texture_matrix_0);
    set_identity(m_texture_matrix_1);
}

void GraphicsState::copy_state_from(const GraphicsState& other) {
    // The images and font are shared with the other state, not cloned.
    if (this != &other)
        *this = other;
}

} // namespace Lumo

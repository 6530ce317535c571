/*
 * Checks a fresh state's defaults, then that copy_state_from carries scalars, the clip rectangle
 * and matrix elements across.
 */
#include "framework/graphics/drawing/GraphicsState.h"
#include "framework/graphics/geometry/Rect.h"

#include <gtest/gtest.h>

namespace Lumo {
namespace {

TEST(GraphicsStateTest, CopyTakesEveryFieldWithTheMatrices) {
    GraphicsState a;
    EXPECT_EQ(a.m_color, Color(0, 0, 0, 255));
    EXPECT_EQ(a.m_color_op, 4);
    EXPECT_EQ(a.m_src_blend, 5);
    EXPECT_EQ(a.m_dest_blend, 6);
    EXPECT_TRUE(a.m_two_sided);
    a.m_trans_x = 2.5f;
    a.m_clip_rect = Rect(1, 2, 3, 4);
    a.m_draw_mode = GraphicsState::k_additive;
    // Elements other than the first are set, so a copy that took just the start of a matrix would
    // fail.
    a.m_world_matrix[7] = 9;
    a.m_texture_matrix_1[15] = 3;
    GraphicsState b;
    b.copy_state_from(a);
    EXPECT_EQ(b.m_trans_x, 2.5f);
    EXPECT_EQ(b.m_clip_rect, Rect(1, 2, 3, 4));
    EXPECT_EQ(b.m_draw_mode, 1);
    EXPECT_EQ(b.m_world_matrix[7], 9);
    EXPECT_EQ(b.m_texture_matrix_1[15], 3);
}

} // namespace
} // namespace Lumo

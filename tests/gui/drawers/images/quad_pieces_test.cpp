// The quad subdivision's pieces: default vertices, cut lines toward the quad's vanishing point,
// the four kinds of halves a cut leaves with their texture coordinates, the texture frame and
// the clipping crossings.
#include "gui/drawers/images/quad_pieces.h"
#include "gui/drawers/images/textured_quads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

namespace math = zorva::math;
using Point = math::Point2<float>;
using math::TexturedQuad;

TexturedQuad quad_of_(Point a, Point b, Point c, Point d) {
    return gui_test::textured_quad(a, b, c, d);
}

Point position_(const Lumo::TexVertex& v) {
    return {v.x, v.y};
}
Point uv_(const Lumo::TexVertex& v) {
    return {v.u, v.v};
}

TEST(QuadPiecesTest, ADefaultQuadHasPlainVerticesAndAPieceIsKeyedByItsLongestEdge) {
    const TexturedQuad quad;
    for (const Lumo::TexVertex& vertex : quad) {
        EXPECT_EQ(vertex.z, 0.0f);
        EXPECT_EQ(vertex.rhw, 1.0f);
        EXPECT_EQ(vertex.color, 0u);
    }
    const math::QuadPiece piece =
        math::make_quad_piece(quad_of_({0, 0}, {30, 0}, {30, 40}, {0, 40}));
    EXPECT_FLOAT_EQ(piece.key, 40.0f);
    EXPECT_TRUE(math::quad_is_rectangle(piece.quad));
    EXPECT_FALSE(math::quad_is_rectangle(quad_of_({0, 0}, {40, 0}, {30, 20}, {10, 20})));
}

TEST(QuadPiecesTest, ACutLineRunsTowardTheCrossingOfThePairsEdges) {
    // Edges 1 and 3 of the trapezium meet above it at (20, -20).
    const TexturedQuad trapezium = quad_of_({10, 0}, {30, 0}, {40, 20}, {0, 20});
    const math::Line2 across = math::cut_line(trapezium, 1, {20, 10});
    EXPECT_EQ(across.origin, Point(20, 10));
    EXPECT_FLOAT_EQ(across.direction.x, 0.0f);
    EXPECT_FLOAT_EQ(across.direction.y, 30.0f) << "away from the crossing";
    // Edges 0 and 2 of a parallelogram never meet: along edge 0, corner 0 toward corner 1.
    const TexturedQuad parallelogram = quad_of_({0, 0}, {20, 0}, {30, 10}, {10, 10});
    const math::Line2 along = math::cut_line(parallelogram, 0, {15, 5});
    EXPECT_EQ(along.origin, Point(15, 5));
    EXPECT_EQ(along.direction, math::Vector2<float>(20, 0));
    // Edges 1 and 3 of the parallelogram: along edge 1, corner 2 toward corner 1.
    EXPECT_EQ(math::cut_line(parallelogram, 1, {15, 5}).direction, math::Vector2<float>(-10, -10));
}

TEST(QuadPiecesTest, ACutKeepsTheCornersOfItsSideAndPutsTheNewVerticesOnTheCrossedEdges) {
    const TexturedQuad quad = quad_of_({0, 0}, {100, 0}, {100, 100}, {0, 100});
    const Point p(50, 0);
    const Point q(50, 100);
    // Pair 1 cuts edges 0 and 2; level 1 is the middle whatever the flag.
    const TexturedQuad left = math::cut_piece(quad, 1, true, p, q, 1, false);
    EXPECT_EQ(position_(left[0]), Point(0, 0));
    EXPECT_EQ(position_(left[1]), p);
    EXPECT_EQ(position_(left[2]), q);
    EXPECT_EQ(position_(left[3]), Point(0, 100));
    EXPECT_EQ(uv_(left[1]), Point(0.5f, 0)) << "halfway from corner 0 to corner 1";
    EXPECT_EQ(uv_(left[2]), Point(0.5f, 1)) << "halfway from corner 3 to corner 2";
    EXPECT_EQ(left[1].rhw, 1.0f);
    EXPECT_EQ(left[1].color, 0u);

    // Pair 0 cuts edges 1 and 3 at level 2: t is 1/4 or 3/4 from corners 1 and 0.
    const Point a(100, 25);
    const Point b(0, 25);
    const struct {
        const char* name;
        bool side;
        bool flag;
        float t;
        int kept[2]; // the corners of the side
        int a_at;    // where A lands in the result
        int b_at;
    } rows[] = {
        {"side 0, flag 0", false, false, 0.25f, {0, 1}, 2, 3},
        {"side 0, flag 1", false, true, 0.75f, {0, 1}, 2, 3},
        {"side 1, flag 0", true, false, 0.25f, {2, 3}, 1, 0},
        {"side 1, flag 1", true, true, 0.75f, {2, 3}, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TexturedQuad half = math::cut_piece(quad, 0, row.side, a, b, 2, row.flag);
        for (int corner : row.kept)
            EXPECT_EQ(position_(half[static_cast<std::size_t>(corner)]),
                      position_(quad[static_cast<std::size_t>(corner)]));
        const Lumo::TexVertex& on_a = half[static_cast<std::size_t>(row.a_at)];
        const Lumo::TexVertex& on_b = half[static_cast<std::size_t>(row.b_at)];
        EXPECT_EQ(position_(on_a), a);
        EXPECT_EQ(position_(on_b), b);
        EXPECT_EQ(uv_(on_a), Point(1, row.t)) << "corner 1 toward corner 2";
        EXPECT_EQ(uv_(on_b), Point(0, row.t)) << "corner 0 toward corner 3";
    }
    // Pair 1 with the level flag: 1/4 from corner 0 when set, 3/4 when not.
    EXPECT_EQ(uv_(math::cut_piece(quad, 1, false, p, q, 2, true)[0]), Point(0.25f, 0));
    EXPECT_EQ(uv_(math::cut_piece(quad, 1, false, p, q, 2, false)[0]), Point(0.75f, 0));
}

TEST(QuadPiecesTest, TheTextureFrameOfAnUprightQuadIsTheIdentityAndNeedsAnImage) {
    const TexturedQuad quad = quad_of_({0, 0}, {1, 0}, {1, 1}, {0, 1});
    math::TextureFrame frame;
    ASSERT_TRUE(frame.set_up(quad, 1, 1, 0));
    const Point rows[] = {{0, 0}, {1, 0}, {0.25f, 0.75f}, {1, 1}};
    for (const Point& uv : rows) {
        const Point mapped = frame.map(uv.x, uv.y);
        EXPECT_FLOAT_EQ(mapped.x, uv.x);
        EXPECT_FLOAT_EQ(mapped.y, uv.y);
    }
    // A quarter turn of a square image turns the coordinates about the centre.
    ASSERT_TRUE(frame.set_up(quad, 10, 10, std::numbers::pi_v<float> / 2));
    const Point turned = frame.map(1, 0.5f);
    EXPECT_NEAR(turned.x, 0.5f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);

    EXPECT_FALSE(frame.set_up(quad, 0, 10, 0)) << "an image without columns";
    EXPECT_FALSE(frame.valid());
    EXPECT_FALSE(frame.set_up(quad, 10, 0, 0.3f));
}

TEST(QuadPiecesTest, ATexturedEdgeIsCrossedAtTheSameParameterOrInTheMiddleWhenDegenerate) {
    const math::ClipVertex a{0, 0, 0, 0};
    const math::ClipVertex b{10, 20, 1, 0};
    math::ClipVertex crossing;
    ASSERT_TRUE(math::intersect_textured_edge(a, b, {{0.25f, -1}, {0, 1}}, crossing));
    EXPECT_EQ(crossing, (math::ClipVertex{2.5f, 5, 0.25f, 0}));
    EXPECT_FALSE(math::intersect_textured_edge(a, b, {{1.5f, -1}, {0, 1}}, crossing));

    // The texture length is next to nothing: the middle of the positions.
    const math::ClipVertex c{10, 20, 0.0005f, 0};
    ASSERT_TRUE(math::intersect_textured_edge(a, c, {{0.00025f, -1}, {0, 1}}, crossing));
    EXPECT_EQ(crossing.x, 5.0f);
    EXPECT_EQ(crossing.y, 10.0f);
    EXPECT_FLOAT_EQ(crossing.u, 0.00025f);

    EXPECT_FALSE(math::segments_differ(a, a));
    EXPECT_TRUE(math::segments_differ(a, b));
    EXPECT_FALSE(math::segments_differ(a, {10, 20, 0.0005f, 0})) << "the same texture point";
    const math::ClipTriangle triangle(a, b, c);
    EXPECT_EQ(triangle.vertices[1], b);
}

} // namespace

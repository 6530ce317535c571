#include "lumo/picture.h"
#include "zorva/log_capture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "lib/mesh/ImageRegularTriangles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zorva::game::lib::ImageRegularTriangles;
using Point = ImageRegularTriangles::Point;
using Box = zorva::math::Box2<float>;
using Range = zorva::math::Box2<int>;

bool mesh_check_logged(const zorva::testing::LogCapture& log, const std::string& check) {
    return log.text().find("EXPECT: " + check) != std::string::npos;
}

// The grid point a vertex stands for, from its texture coordinates.
std::pair<int, int> grid_point(const Lumo::TexVertex& v, const ImageRegularTriangles& mesh) {
    return {static_cast<int>(std::lround(v.u * float(mesh.points_by_x() - 1))),
            static_cast<int>(std::lround(v.v * float(mesh.points_by_y() - 1)))};
}

std::vector<std::pair<int, int>> triangle_points(ImageRegularTriangles& mesh, std::uint32_t t) {
    const Lumo::TexVertex* v = mesh.triangles() + 3 * t;
    return {grid_point(v[0], mesh), grid_point(v[1], mesh), grid_point(v[2], mesh)};
}

using Points = std::vector<std::pair<int, int>>;

TEST(ImageRegularTrianglesTest, CountsBelowTwoAreRaisedAndCellsAreTwoTriangles) {
    ImageRegularTriangles mesh;
    {
        zorva::testing::LogCapture log;
        mesh.create({10, 10}, 1, 2);
        EXPECT_TRUE(mesh_check_logged(log, "points_by_x >= 2 && points_by_y >= 2"));
    }
    EXPECT_EQ(mesh.points_by_x(), 2u);
    ASSERT_EQ(mesh.triangles_num(), 2u);
    // TL, BR, BL and TL, TR, BR.
    EXPECT_EQ(triangle_points(mesh, 0), (Points{{0, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(triangle_points(mesh, 1), (Points{{0, 0}, {1, 0}, {1, 1}}));

    mesh.create({20, 10}, 3, 2);
    ASSERT_EQ(mesh.triangles_num(), 4u);
    for (std::uint32_t t = 0; t < 4; ++t) {
        const std::uint32_t cx = t / 2;
        const Points expected = t % 2 == 0 ? Points{{cx, 0}, {cx + 1, 1}, {cx, 1}}
                                           : Points{{cx, 0}, {cx + 1, 0}, {cx + 1, 1}};
        EXPECT_EQ(triangle_points(mesh, t), expected) << t;
    }
    // Point (1, 0): vertex 1 of triangle 1, vertex 0 of triangles 2 and 3.
    const Lumo::TexVertex* v = mesh.triangles();
    for (int index : {1 * 3 + 1, 2 * 3 + 0, 3 * 3 + 0}) {
        EXPECT_EQ(v[index].x, 10.0f) << index;
        EXPECT_EQ(v[index].y, 0.0f) << index;
    }
    EXPECT_EQ(mesh.cell_triangles(1, 0), std::make_pair(2u, 3u));
}

TEST(ImageRegularTrianglesTest, CreationFillsEveryVertex) {
    ImageRegularTriangles mesh;
    mesh.create({100, 60}, 7, 5);
    EXPECT_EQ(mesh.cell_size(), Point(100.0f / 6, 15));
    const Lumo::TexVertex* v = mesh.triangles();
    for (std::uint32_t i = 0; i < 3 * mesh.triangles_num(); ++i) {
        EXPECT_EQ(v[i].color, 0xFFFFFFFFu) << i;
        EXPECT_LE(v[i].u, 1.0f);
        EXPECT_LE(v[i].v, 1.0f);
        EXPECT_GE(v[i].u, 0.0f);
        EXPECT_EQ(v[i].z, 0.0f);
        EXPECT_EQ(v[i].rhw, 1.0f);
        // u, v and the place agree.
        EXPECT_NEAR(v[i].x, v[i].u * 100, 1e-3);
        EXPECT_NEAR(v[i].y, v[i].v * 60, 1e-3);
        if (v[i].x == 0) {
            EXPECT_EQ(v[i].u, 0.0f);
        }
        if (v[i].y == 0) {
            EXPECT_EQ(v[i].v, 0.0f);
        }
    }
    EXPECT_EQ(mesh.point_color(6, 4), 0xFFFFFFFFu);
}

TEST(ImageRegularTrianglesTest, ColourChangesAreWrittenOnceWhenTheListIsAskedFor) {
    ImageRegularTriangles mesh;
    mesh.create({20, 20}, 3, 3);
    (void)mesh.triangles();
    // The middle point sits on six vertices: count them through its colour.
    auto vertices_of = [&](std::uint32_t color) {
        int n = 0;
        const Lumo::TexVertex* v = mesh.triangles();
        for (std::uint32_t i = 0; i < 3 * mesh.triangles_num(); ++i)
            n += v[i].color == color;
        return n;
    };

    mesh.set_point_color(1, 1, 0xFFFFFFFF); // its own colour: nothing listed
    EXPECT_EQ(vertices_of(0xFFFFFFFF), 24);

    mesh.set_point_color(1, 1, 0x80112233);
    mesh.set_point_color(1, 1, 0x40445566);
    EXPECT_EQ(mesh.point_color(1, 1), 0x40445566u);
    EXPECT_EQ(vertices_of(0x40445566), 6); // all six, with the last colour
    EXPECT_EQ(vertices_of(0x80112233), 0);

    // Once written, the list stays as it is: a vertex changed behind the mesh's back is not
    // written again, which shows that nothing was pending.
    auto* raw = const_cast<Lumo::TexVertex*>(mesh.triangles());
    raw[0].color = 0x01020304;
    (void)mesh.triangles();
    EXPECT_EQ(mesh.triangles()[0].color, 0x01020304u);

    // A corner point: its only vertices are those of the one cell it touches.
    mesh.set_point_color(2, 0, 0xFF00FF00);
    EXPECT_EQ(vertices_of(0xFF00FF00), 1); // vertex 1 of triangle 2k + 1 of cell (1, 0)
    mesh.set_point_color(0, 0, 0xFF0000FF);
    EXPECT_EQ(vertices_of(0xFF0000FF), 2);

    mesh.set_color(0xFF123456);
    EXPECT_EQ(vertices_of(0xFF123456), 24);
}

// Whether the list shows each point's stored colour at every one of its vertices.
bool every_vertex_shows_its_point(ImageRegularTriangles& mesh) {
    const Lumo::TexVertex* v = mesh.triangles();
    for (std::uint32_t i = 0; i < 3 * mesh.triangles_num(); ++i) {
        const auto [x, y] = grid_point(v[i], mesh);
        if (v[i].color !=
            mesh.point_color(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)))
            return false;
    }
    return true;
}

// A few points are written vertex by vertex, many in one pass over the list: both agree.
TEST(ImageRegularTrianglesTest, FewAndManyChangesGiveTheSameList) {
    ImageRegularTriangles mesh;
    mesh.create({70, 40}, 8, 5);
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int changes : {1, 3, 9, 10, 11, 25, 40, 80}) {
        for (int i = 0; i < changes; ++i)
            mesh.set_point_color(next() % 8, next() % 5, next() | 1);
        EXPECT_TRUE(every_vertex_shows_its_point(mesh)) << changes;
    }
}

TEST(ImageRegularTrianglesTest, TriangleAtWritesPendingColoursFirst) {
    ImageRegularTriangles mesh;
    mesh.create({20, 20}, 3, 3);
    mesh.set_point_color(0, 0, 0x30303030);
    // Cell (0, 0) below its diagonal: TL, BR, BL.
    const Lumo::TexVertex* v = mesh.triangle_at({2, 8});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[0].color, 0x30303030u);
    EXPECT_EQ(mesh.color_at({2, 8}),
              Lumo::Color((0x30 + 0xFF + 0xFF) / 3, (0x30 + 0xFF + 0xFF) / 3,
                          (0x30 + 0xFF + 0xFF) / 3, (0x30 + 0xFF + 0xFF) / 3));
}

TEST(ImageRegularTrianglesTest, MovingKeepsTextureAndColours) {
    ImageRegularTriangles mesh;
    mesh.create({30, 20}, 4, 3);
    mesh.set_point_color(2, 1, 0xFF00FF00);
    const std::vector<Lumo::TexVertex> before(mesh.triangles(),
                                              mesh.triangles() + 3 * mesh.triangles_num());
    mesh.set_position({0, 0});
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(std::memcmp(&mesh.triangles()[i], &before[i], sizeof before[i]), 0) << i;

    mesh.set_position({5.5f, -3});
    EXPECT_EQ(mesh.position(), Point(5.5f, -3));
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Lumo::TexVertex& v = mesh.triangles()[i];
        EXPECT_FLOAT_EQ(v.x, before[i].x + 5.5f) << i;
        EXPECT_FLOAT_EQ(v.y, before[i].y - 3) << i;
        EXPECT_EQ(v.u, before[i].u);
        EXPECT_EQ(v.v, before[i].v);
        EXPECT_EQ(v.color, before[i].color);
    }
    EXPECT_EQ(mesh.point_position(3, 2), Point(35.5f, 17));
}

TEST(ImageRegularTrianglesTest, LookupsAtTheEdgesAndOutside) {
    ImageRegularTriangles mesh;
    mesh.create({20, 10}, 3, 2);
    mesh.set_position({100, 50});
    const Lumo::TexVertex* first = mesh.triangles();
    zorva::testing::LogCapture log;
    struct Case {
        Point point;
        int triangle; // -1: none
    };
    for (const Case& c : {
             Case{{100, 50}, 0},  // the first point: on the diagonal
             Case{{120, 60}, 2},  // the last point: the last cell
             Case{{120, 55}, 3},  // the right edge, above the last cell's diagonal
             Case{{115, 60}, 2},  // the bottom edge
             Case{{121, 55}, -1}, // one unit outside on each side
             Case{{99, 55}, -1},
             Case{{110, 61}, -1},
             Case{{110, 49}, -1},
             Case{{std::nanf(""), 55}, -1},
         }) {
        const Lumo::TexVertex* v = mesh.triangle_at(c.point);
        if (c.triangle < 0) {
            EXPECT_EQ(v, nullptr) << c.point.x << "," << c.point.y;
            EXPECT_EQ(mesh.color_at(c.point), Lumo::Color(0, 0, 0, 0));
        } else {
            EXPECT_EQ(v, first + 3 * c.triangle) << c.point.x << "," << c.point.y;
        }
    }
    EXPECT_EQ(log.text().find("EXPECT: "), std::string::npos);
}

// The side of a cell is told by the cell's own diagonal, so that the triangle given covers the
// point. On a 3 x 2 mesh over 20 x 10 the cells are 10 x 10 (diagonal slope 1) while the whole
// mesh's slope is 0.5: the two lines disagree between them.
TEST(ImageRegularTrianglesTest, TheCellsDiagonalDecidesTheTriangle) {
    ImageRegularTriangles mesh;
    mesh.create({20, 10}, 3, 2);
    mesh.set_point_color(0, 1, 0xFF000000); // BL of cell 0: only in its triangle 0
    mesh.set_point_color(1, 0, 0x00FFFFFF); // TR of cell 0: only in its triangle 1
    const Lumo::TexVertex* first = mesh.triangles();
    struct Case {
        Point point;
        int triangle;
    };
    for (const Case& c : {
             Case{{8, 2}, 1}, // above the diagonal and above the 0.5 line
             Case{{6, 4}, 1}, // above the diagonal, below the 0.5 line
             Case{{2, 6}, 0}, // below both
             Case{{5, 5}, 0}, // on the diagonal
             Case{{18, 3}, 3},
             Case{{13, 7}, 2},
         })
        EXPECT_EQ(mesh.triangle_at(c.point), first + 3 * c.triangle)
            << c.point.x << "," << c.point.y;
    // The colour there is that of the covering triangle: above the diagonal no black from BL,
    // below it no transparency from TR.
    EXPECT_EQ(mesh.color_at({8, 2}), Lumo::Color(255, 255, 255, (255 + 0 + 255) / 3));
    EXPECT_EQ(mesh.color_at({2, 6}), Lumo::Color(170, 170, 170, 255));
}

TEST(ImageRegularTrianglesTest, PointsInABox) {
    ImageRegularTriangles mesh;
    mesh.create({40, 20}, 5, 3); // cells 10 x 10
    mesh.set_position({10, 10});
    struct Case {
        Box box;
        Range expected;
    };
    for (const Case& c : {
             Case{{0, 0, 100, 100}, {0, 0, 5, 3}},   // the whole mesh
             Case{{10, 10, 50, 30}, {0, 0, 5, 3}},   // exactly the mesh
             Case{{-50, -50, 25, 15}, {0, 0, 2, 1}}, // starting left of and above it
             Case{{22, 12, 28, 18}, {2, 1, 2, 1}},   // between the same two columns and rows
             Case{{30, 20, 30, 20}, {2, 1, 3, 2}},   // exactly on a column and a row
             Case{{60, 40, 90, 90}, {5, 3, 5, 3}},   // right of and below it: empty
             Case{{-90, -90, -50, -50}, {0, 0, 0, 0}},
         }) {
        const Range r = mesh.points_in_rect(c.box);
        EXPECT_EQ(r, c.expected) << c.box.left << "," << c.box.top << " " << c.box.right << ","
                                 << c.box.bottom;
        EXPECT_LE(r.right, 5);
        EXPECT_LE(r.bottom, 3);
    }
}

TEST(ImageRegularTrianglesTest, OversizedMeshesAndOutsidePointsAreRefused) {
    ImageRegularTriangles mesh;
    mesh.create({10, 10}, 3, 3);
    {
        zorva::testing::LogCapture log;
        mesh.create({1024, 768}, 70000, 70000);
        EXPECT_TRUE(mesh_check_logged(log, "points_by_x * points_by_y <= 1048576"));
    }
    EXPECT_EQ(mesh.triangles(), nullptr);
    EXPECT_EQ(mesh.triangles_num(), 0u);
    EXPECT_EQ(mesh.points_by_x(), 0u);
    EXPECT_EQ(mesh.triangle_at({0, 0}), nullptr);
    EXPECT_EQ(mesh.points_in_rect({0, 0, 10, 10}), Range(0, 0, 0, 0));
    // Wrapping counts: 65536 · 65537 is 65536 in 32 bits.
    mesh.create({10, 10}, 65536, 65537);
    EXPECT_EQ(mesh.triangles_num(), 0u);

    mesh.create({10, 10}, 2, 2);
    const std::vector<Lumo::TexVertex> before(mesh.triangles(), mesh.triangles() + 6);
    zorva::testing::LogCapture log;
    mesh.set_point_color(9, 9, 0xFF000000);
    EXPECT_TRUE(mesh_check_logged(log, "x < points_by_x() && y < points_by_y()"));
    EXPECT_EQ(mesh.point_color(9, 0), 0u);
    EXPECT_EQ(mesh.cell_triangles(1, 0), std::make_pair(0u, 0u));
    EXPECT_TRUE(mesh_check_logged(log, "rect_x < points_by_x() - 1 && rect_y < points_by_y() - 1"));
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(mesh.triangles()[i].color, before[i].color);
    EXPECT_EQ(mesh.point_color(1, 1), 0xFFFFFFFFu);

    mesh.reset();
    EXPECT_EQ(mesh.triangles(), nullptr);
    mesh.set_point_color(0, 0, 1);
    EXPECT_EQ(mesh.point_color(0, 0), 0u);
}

// A chequered picture drawn through the mesh: full colour on the left, the right column of
// points transparent and the bottom row tinted red, so the picture fades toward the right.
TEST(ImageRegularTrianglesTest, DrawnThroughTheMeshTheColoursModulateTheImage) {
    Lumo::init_triangle_drawers();
    Lumo::MemoryImage texture;
    lumo_test::fill_chequer(texture, 128, 128, 16, 0xFFFFFFFF, 0xFF4060C0);
    Lumo::MemoryImage target;
    target.Create(160, 160);
    target.clear();

    ImageRegularTriangles mesh;
    mesh.create({128, 128}, 5, 5);
    mesh.set_position({16, 16});
    for (std::uint32_t y = 0; y < 5; ++y) {
        mesh.set_point_color(4, y, 0x00FFFFFF);
        mesh.set_point_color(3, y, 0x80FFFFFF);
    }
    for (std::uint32_t x = 0; x < 3; ++x)
        mesh.set_point_color(x, 4, 0xFFFF0000);
    Lumo::Graphics graphics(&target);
    graphics.draw_triangles_tex(&texture, mesh.triangles(),
                                static_cast<std::int32_t>(mesh.triangles_num()));

    const std::uint32_t* bits = target.GetBits();
    auto at = [&](int x, int y) { return bits[y * 160 + x]; };
    // Modulating by white may lose a few steps.
    EXPECT_EQ(at(4, 4), 0u); // outside the mesh
    EXPECT_TRUE(lumo_test::near_pixel(at(20, 20), 0xFF4060C0, 8)) << std::hex << at(20, 20);
    EXPECT_TRUE(lumo_test::near_pixel(at(24, 40), 0xFFFFFFFF, 8)) << std::hex << at(24, 40);
    EXPECT_LT(at(140, 40) >> 24, 0x40u);         // fading out toward the right
    EXPECT_LT((at(24, 142) >> 8) & 0xFF, 0x40u); // white tinted red toward the bottom
    EXPECT_GT((at(24, 142) >> 16) & 0xFF, 0xE0u);
#ifdef LUMO_PICTURES_DIR
    EXPECT_TRUE(lumo_test::write_picture("image_regular_triangles.png", target));
#endif
}

} // namespace

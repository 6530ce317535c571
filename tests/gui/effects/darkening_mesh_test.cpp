// The darkening mesh: its grids' sizes, how it samples light images at its vertices and keeps
// the samples, when the vertex colours go to the grid, and what it shows over a scene through a
// device that multiplies as the 3-D renderer does.
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/effects/DarkeningMesh.h"
#include "lumo/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Named, not anonymous: the test files of a folder are compiled as one unit.
namespace darkening_mesh_test {

using zorva::game::gui::lighting::DarkeningMesh;
constexpr std::uint32_t k_opaque_white = 0xFFFFFFFFu;

// A named picture of one colour.
void fill(Lumo::MemoryImage& image, int width, int height, std::uint32_t colour,
          const std::string& name = "light") {
    image.Create(width, height);
    std::fill_n(image.GetBits(), image.pixel_count(), colour);
    image.m_file_path = name;
    image.bits_changed();
}

std::uint32_t vertex(const DarkeningMesh& mesh, int target, int i, int j) {
    Lumo::MemoryImage* colours = mesh.vertex_colours(target);
    return colours->GetBits()[j * colours->get_width() + i];
}

// The device double: counts the triangle draws and keeps the last mode and vertex colours. With
// a scene it multiplies the scene by the colours interpolated over each triangle, as the 3-D
// renderer does in draw mode 2.
class MultiplyingDevice : public Lumo::Image {
public:
    explicit MultiplyingDevice(Lumo::MemoryImage* scene = nullptr, int width = 64, int height = 64)
        : m_scene(scene) {
        m_width = scene ? scene->get_width() : width;
        m_height = scene ? scene->get_height() : height;
    }

    void draw_triangles(Lumo::Image*, const Lumo::TexVertex* vertices, std::int32_t count,
                        const Lumo::Rect&, const Lumo::Color&, std::int32_t mode, float, float,
                        bool) override {
        ++m_draws;
        m_mode = mode;
        m_colours.clear();
        for (std::int32_t i = 0; i < 3 * count; ++i)
            m_colours.push_back(vertices[i].color);
        if (m_scene && mode == 2)
            for (std::int32_t t = 0; t < count; ++t)
                multiply_(vertices + 3 * t);
    }

    int m_draws = 0;
    int m_mode = -1;
    std::vector<std::uint32_t> m_colours;

private:
    void multiply_(const Lumo::TexVertex* v) {
        const float area =
            (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
        if (area == 0.0f)
            return;
        const int x0 =
            std::max(0, static_cast<int>(std::floor(std::min({v[0].x, v[1].x, v[2].x}))));
        const int x1 =
            std::min(m_width, static_cast<int>(std::ceil(std::max({v[0].x, v[1].x, v[2].x}))));
        const int y0 =
            std::max(0, static_cast<int>(std::floor(std::min({v[0].y, v[1].y, v[2].y}))));
        const int y1 =
            std::min(m_height, static_cast<int>(std::ceil(std::max({v[0].y, v[1].y, v[2].y}))));
        std::uint32_t* bits = m_scene->GetBits();
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                const float py = static_cast<float>(y) + 0.5f;
                const float w1 =
                    ((px - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (py - v[0].y)) / area;
                const float w2 =
                    ((v[1].x - v[0].x) * (py - v[0].y) - (px - v[0].x) * (v[1].y - v[0].y)) / area;
                const float w0 = 1.0f - w1 - w2;
                if (w0 < 0 || w1 < 0 || w2 < 0)
                    continue;
                std::uint32_t& pixel = bits[y * m_width + x];
                std::uint32_t out = pixel & 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    const float c = w0 * static_cast<float>(v[0].color >> shift & 0xFF) +
                                    w1 * static_cast<float>(v[1].color >> shift & 0xFF) +
                                    w2 * static_cast<float>(v[2].color >> shift & 0xFF);
                    out |= static_cast<std::uint32_t>(static_cast<float>(pixel >> shift & 0xFF) *
                                                      c / 255.0f)
                           << shift;
                }
                pixel = out;
            }
    }

    Lumo::MemoryImage* m_scene;
};

TEST(DarkeningMesh, EachGridHasAVertexPerStepAndAtLeastTwoByTwo) {
    struct Case {
        int width, height, step_x, step_y;
        std::uint32_t columns, rows;
    };
    const Case cases[] = {
        {1024, 768, 10, 10, 103, 77},
        {1024, 768, 2000, 2000, 2, 2},
        {1024, 768, 1024, 384, 2, 3},
        {8, 6, 0, -5, 9, 7}, // a step below 1 counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step_x << ";" << c.step_y);
        DarkeningMesh mesh;
        mesh.set_up({0, 0}, {c.width, c.height}, {c.step_x, c.step_y});
        for (int target : {DarkeningMesh::k_base, DarkeningMesh::k_torch}) {
            EXPECT_EQ(mesh.grid(target).points_by_x(), c.columns);
            EXPECT_EQ(mesh.grid(target).points_by_y(), c.rows);
            EXPECT_EQ(mesh.vertex_colours(target)->get_width(), static_cast<int>(c.columns));
            EXPECT_EQ(mesh.vertex_colours(target)->get_height(), static_cast<int>(c.rows));
        }
    }
}

TEST(DarkeningMesh, AnImageBesideTheGridOrBeforeTheSetUpLaysNothingAndKeepsNoSamples) {
    DarkeningMesh mesh;
    Lumo::MemoryImage light;
    fill(light, 10, 10, k_opaque_white);
    mesh.apply(DarkeningMesh::k_base, light, {0, 0}, Lumo::Color(255, 255, 255, 255), false, 0);
    EXPECT_FALSE(mesh.is_set_up());
    EXPECT_EQ(mesh.cached_samples(), 0u);

    mesh.set_up({0, 0}, {40, 40}, {10, 10});
    for (const auto& at : {zorva::math::Point2<int>{41, 0}, {-11, 5}, {5, 45}, {-20, -20}})
        mesh.apply(DarkeningMesh::k_torch, light, at, Lumo::Color(255, 255, 255, 255), false, 0);
    EXPECT_EQ(mesh.cached_samples(), 0u);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            EXPECT_PRED3(lumo_test::near_pixel, vertex(mesh, DarkeningMesh::k_torch, i, j), 0u, 1);

    Lumo::MemoryImage unnamed;
    fill(unnamed, 10, 10, k_opaque_white, "");
    mesh.apply(DarkeningMesh::k_torch, unnamed, {0, 0}, Lumo::Color(255, 255, 255, 255), false, 0);
    EXPECT_PRED3(lumo_test::near_pixel, vertex(mesh, DarkeningMesh::k_torch, 0, 0), 0u, 1)
        << "an image without a name";
}

TEST(DarkeningMesh, SamplesAreKeptPerImageAndPositionWhileAGridShowsThem) {
    DarkeningMesh mesh;
    mesh.set_up({0, 0}, {40, 40}, {10, 10});
    Lumo::MemoryImage light;
    fill(light, 10, 10, 0xFF00FF00u);
    const Lumo::Color white(255, 255, 255, 255);
    mesh.apply(DarkeningMesh::k_torch, light, {0, 0}, white, false, 0);
    EXPECT_EQ(mesh.cached_samples(), 1u);
    EXPECT_PRED3(lumo_test::near_pixel, vertex(mesh, DarkeningMesh::k_torch, 0, 0), 0xFF00FF00u, 1);

    // The picture changes under the same name: at the same place the kept samples are laid, at
    // another the picture is sampled again.
    std::fill_n(light.GetBits(), light.pixel_count(), 0xFFFF0000u);
    mesh.apply(DarkeningMesh::k_torch, light, {0, 0}, white, false, 0);
    EXPECT_PRED3(lumo_test::near_pixel, vertex(mesh, DarkeningMesh::k_torch, 0, 0), 0xFF00FF00u, 1);
    EXPECT_EQ(mesh.cached_samples(), 1u);
    mesh.apply(DarkeningMesh::k_torch, light, {20, 20}, white, false, 0);
    EXPECT_PRED3(lumo_test::near_pixel, vertex(mesh, DarkeningMesh::k_torch, 2, 2), 0xFFFF0000u, 1);
    EXPECT_EQ(mesh.cached_samples(), 2u);

    // Laid in this frame, both stay past the draw; in the next frame only what is laid again.
    MultiplyingDevice device;
    Lumo::Graphics g(&device);
    mesh.draw(g, DarkeningMesh::k_torch);
    EXPECT_EQ(mesh.cached_samples(), 2u);
    mesh.apply(DarkeningMesh::k_torch, light, {20, 20}, white, false, 0);
    mesh.draw(g, DarkeningMesh::k_torch);
    EXPECT_EQ(mesh.cached_samples(), 1u);
    // A frame that changes nothing keeps what the grid shows.
    mesh.draw(g, DarkeningMesh::k_torch);
    EXPECT_EQ(mesh.cached_samples(), 1u);
}

TEST(DarkeningMesh, TheTorchSamplesTheNearestPixelTheBaseTheStepsBoxAverage) {
    DarkeningMesh mesh;
    mesh.set_up({0, 0}, {20, 20}, {10, 10});
    // Columns 0 to 9 black, 10 to 19 white; the last column and the last row of its left half
    // red, to show where an edge vertex samples.
    Lumo::MemoryImage half;
    half.Create(20, 20);
    half.m_file_path = "half";
    std::uint32_t* bits = half.GetBits();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            bits[y * 20 + x] = x < 10 ? 0xFF000000u : 0xFFFFFFFFu;
    Lumo::MemoryImage edge;
    fill(edge, 10, 10, 0xFF0000FFu, "edge");
    for (int i = 0; i < 10; ++i) {
        edge.GetBits()[i * 10 + 9] = 0xFFFF0000u;
        edge.GetBits()[9 * 10 + i] = 0xFFFF0000u;
    }
    const Lumo::Color white(255, 255, 255, 255);
    mesh.apply(DarkeningMesh::k_torch, edge, {0, 0}, white, false, 0);
    EXPECT_PRED3(lumo_test::near_pixel, vertex(mesh, DarkeningMesh::k_torch, 0, 0), 0xFF0000FFu, 1);
    EXPECT_PRED3(lumo_test::near_pixel, vertex(mesh, DarkeningMesh::k_torch, 1, 0), 0xFFFF0000u, 1)
        << "x at the width";
    EXPECT_PRED3(lumo_test::near_pixel, vertex(mesh, DarkeningMesh::k_torch, 0, 1), 0xFFFF0000u, 1)
        << "y at the height";
    EXPECT_PRED3(lumo_test::near_pixel, vertex(mesh, DarkeningMesh::k_torch, 2, 0), 0u, 1)
        << "not covered";

    mesh.apply(DarkeningMesh::k_base, half, {0, 0}, white, false, 0);
    EXPECT_PRED3(lumo_test::near_pixel, vertex(mesh, DarkeningMesh::k_base, 0, 1), 0xFF000000u, 1)
        << "columns 0 to 4";
    EXPECT_PRED3(lumo_test::near_pixel, vertex(mesh, DarkeningMesh::k_base, 1, 1), 0xFF7F7F7Fu, 1)
        << "columns 5 to 14";
    EXPECT_PRED3(lumo_test::near_pixel, vertex(mesh, DarkeningMesh::k_base, 2, 1), 0xFFFFFFFFu, 1)
        << "columns 15 to 19";

    // Mirrored, the samples run from the right. (The samples of a name and place are the first
    // target's: here the base's box averages, black, grey, white.)
    mesh.apply(DarkeningMesh::k_torch, half, {0, 0}, white, true, 0);
    EXPECT_PRED3(lumo_test::near_pixel, vertex(mesh, DarkeningMesh::k_torch, 0, 0), 0xFFFFFFFFu, 1);
    EXPECT_PRED3(lumo_test::near_pixel, vertex(mesh, DarkeningMesh::k_torch, 2, 0), 0xFF000000u, 1);
}

TEST(DarkeningMesh, TheVertexColoursGoToTheGridOnlyAfterAChange) {
    DarkeningMesh mesh;
    MultiplyingDevice device;
    Lumo::Graphics g(&device);
    mesh.draw(g, DarkeningMesh::k_base);
    EXPECT_EQ(device.m_draws, 0) << "a mesh not set up draws nothing";

    mesh.set_up({0, 0}, {40, 40}, {20, 20});
    Lumo::MemoryImage dark;
    fill(dark, 40, 40, 0xFF404040u, "dark");
    mesh.apply(DarkeningMesh::k_base, dark, {0, 0}, Lumo::Color(255, 255, 255, 255), false, 0);
    g.set_draw_mode(1);
    mesh.draw(g, DarkeningMesh::k_base);
    mesh.draw(g, DarkeningMesh::k_base);
    EXPECT_EQ(mesh.uploads(), 1u);
    EXPECT_EQ(device.m_draws, 2);
    EXPECT_EQ(device.m_mode, 2) << "drawn multiplying";
    EXPECT_EQ(g.get_draw_mode(), 1) << "the mode given back";
    EXPECT_TRUE(std::all_of(device.m_colours.begin(), device.m_colours.end(), [](std::uint32_t c) {
        return lumo_test::near_pixel(c, 0xFF404040u, 1);
    }));

    mesh.copy_base_to_torch();
    mesh.draw(g, DarkeningMesh::k_torch);
    mesh.draw(g, DarkeningMesh::k_base);
    EXPECT_EQ(mesh.uploads(), 2u) << "the torch's first; the base unchanged";
    EXPECT_PRED3(lumo_test::near_pixel, device.m_colours.front(), 0xFF404040u, 1);

    // The same set-up again keeps everything; another one starts over.
    mesh.set_up({0, 0}, {40, 40}, {20, 20});
    mesh.draw(g, DarkeningMesh::k_base);
    EXPECT_EQ(mesh.uploads(), 2u);
    mesh.set_up({0, 0}, {40, 40}, {10, 10});
    EXPECT_EQ(mesh.grid(DarkeningMesh::k_base).points_by_x(), 5u);
    mesh.draw(g, DarkeningMesh::k_base);
    EXPECT_EQ(mesh.uploads(), 2u) << "nothing laid on the new grids yet";
    mesh.apply(DarkeningMesh::k_base, dark, {0, 0}, Lumo::Color(255, 255, 255, 255), false, 0);
    mesh.draw(g, DarkeningMesh::k_base);
    EXPECT_EQ(mesh.uploads(), 3u);
}

TEST(DarkeningMesh, OverASceneTheDarkeningDimsItAndALightLetsItThrough) {
    // A chequered scene under a dark blue darkening with a soft white light added at (60, 40),
    // drawn through the multiplying device, for a look.
    Lumo::MemoryImage scene;
    lumo_test::fill_chequer(scene, 200, 150, 10, 0xFF40A0E0u, 0xFFE0C040u);
    DarkeningMesh mesh;
    mesh.set_up({0, 0}, {200, 150}, {10, 10});
    Lumo::MemoryImage dark;
    fill(dark, 200, 150, 0xFF181830u, "darkening");
    Lumo::MemoryImage light;
    light.Create(80, 80);
    light.m_file_path = "light";
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const float d = std::hypot(x - 40.0f, y - 40.0f) / 40.0f;
            const auto v = static_cast<std::uint32_t>(std::max(0.0f, 1.0f - d) * 255.0f);
            light.GetBits()[y * 80 + x] = 0xFF000000u | v << 16 | v << 8 | v;
        }
    light.bits_changed();
    const Lumo::Color white(255, 255, 255, 255);
    mesh.apply(DarkeningMesh::k_base, dark, {0, 0}, white, false, 0);
    mesh.apply(DarkeningMesh::k_base, light, {20, 0}, white, false, 1);
    MultiplyingDevice device(&scene);
    Lumo::Graphics g(&device);
    mesh.draw(g, DarkeningMesh::k_base);
    EXPECT_TRUE(lumo_test::write_picture("darkening_mesh.png", scene));

    auto red = [&](int x, int y) { return scene.GetBits()[y * 200 + x] >> 16 & 0xFF; };
    // The squares at (60, 40) and (80, 40) are of red 0xE0, those at (150, 40) and (190, 140)
    // of red 0x40; the darkening leaves a tenth.
    EXPECT_GT(red(60, 40), 0xC0u);
    EXPECT_LT(red(190, 140), 0x20u);
    EXPECT_LT(red(150, 40), 0x20u);
    const std::uint32_t rim = red(60 + 20, 40);
    EXPECT_GT(rim, red(150, 40));
    EXPECT_LT(rim, red(60, 40));
}

} // namespace darkening_mesh_test

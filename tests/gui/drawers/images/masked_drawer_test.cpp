// The torch-lit image drawer: nothing drawn or hit without 3-D acceleration, for a frame
// animation or before the first draw; the mesh's grid by the skin's step, a broken step mended;
// the vertex alphas sampled only under the torch and reset where it left; and the hit test as the
// image's visibility times the light.
#include "gui/drawers/image_drawer_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "gui/drawers/images/PresentationDrawerImageByMask.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;

// The torch picture and its corner as the test sets them.
class TorchGame : public gui_test::SetGameInterface {
public:
    // Hands out the corner through the parameter and the picture as the result, both read afresh
    // on each call, so a test moves the torch just by assigning torch_at before the next update.
    std::shared_ptr<Lumo::Image> light_source_image(Point& position) const override {
        position = torch_at;
        return torch;
    }
    std::shared_ptr<Lumo::MemoryImage> torch;
    Point torch_at;
};

std::shared_ptr<Lumo::MemoryImage> torch_of_(int width, int height, std::uint32_t colour) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    for (int i = 0; i < width * height; ++i)
        image->GetBits()[i] = colour;
    // Comes after the last direct write, when the bits hold their final colour.
    image->bits_changed();
    return image;
}

class MaskedDrawerTestBase : public gui_test::ImageDrawerTest {
protected:
    // The skin has to be in place before start(), so this calls the desktop's SetUp itself and
    // puts the skin between the two. An empty step leaves the element out of the skin, and the
    // drawer then uses its default cell of 10.
    void start_with_step(const std::string& step) {
        DesktopTest::SetUp();
        set_common_skin(
            step.empty() ? "" : "<PresentationDrawerImageByMask mesh_step=\"" + step + "\"/>");
        start();
    }
    // The torch goes before the application that counts it.
    void TearDown() override {
        m_torch_game.torch.reset();
        ImageDrawerTest::TearDown();
    }
    // Goes through the general factory, so the torch mask type set in the data has to lead to this
    // class. The cast gives null for another kind of drawer, which is why callers assert the
    // result.
    std::shared_ptr<gui::PresentationDrawerImageByMask>
    masked(const std::string& name, std::uint32_t rows = 1, bool additive = false) {
        auto data = presentation(name, rows);
        data->out_mask_type = logic::OutMaskType::by_torch;
        data->additive = additive;
        data->play_time = 0.3f;
        return std::dynamic_pointer_cast<gui::PresentationDrawerImageByMask>(
            gui::make_presentation_drawer(m_torch_game, data, {}, {}, &m_cache, true));
    }
    // Drawn once at the position into a scratch target, then updated.
    void draw_and_update(gui::PresentationDrawerImageByMask& shown, const Point& position) {
        // The order matters: the mesh is laid out for the position of the last draw, so an update
        // that no draw came before leaves it without points.
        Lumo::MemoryImage target;
        target.Create(64, 64);
        Lumo::Graphics g(&target);
        shown.draw(g, position);
        shown.update(m_torch_game, 0.0f, &m_cache);
    }

    TorchGame m_torch_game;
};

class MaskedDrawerTest : public MaskedDrawerTestBase {
protected:
    void SetUp() override { start_with_step(""); }
};

TEST_F(MaskedDrawerTest, NothingIsDrawnOrHitWithout3dForAnAnimationOrBeforeTheFirstDraw) {
    solid("torch_plain", 25, 25);
    strip("torch_frames", 25, 25, 3);
    // The torch reaches from -50 to 150 both ways and covers the whole picture at (10, 10), so
    // missing light cannot be the reason why nothing shows in these rows.
    m_torch_game.torch = torch_of_(200, 200, 0xFFFFFFFFu);
    m_torch_game.torch_at = {-50, -50};
    const struct {
        const char* what;
        bool accelerated;
        const char* picture;
        std::uint32_t rows;
        bool draw;
    } rows[] = {
        {"without 3-D acceleration", false, "torch_plain", 1, true},
        {"a frame animation", true, "torch_frames", 3, true},
        {"before the first draw", true, "torch_plain", 1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        gui_test::Accelerated flag(row.accelerated);
        const auto shown = masked(row.picture, row.rows);
        ASSERT_TRUE(shown);
        Lumo::MemoryImage target;
        target.Create(64, 64);
        Lumo::Graphics g(&target);
        // Two rounds are needed because a mesh made by the first update could only show in the
        // second draw.
        for (int i = 0; i < 2; ++i) {
            if (row.draw)
                shown->draw(g, {10, 10});
            // Also run when the row does not draw, to show that updates alone never build the
            // mesh.
            shown->update(m_torch_game, 0.1f, &m_cache);
        }
        EXPECT_EQ(shown->mesh().points_by_x(), 0u) << "no mesh";
        EXPECT_EQ(shown->box({10, 10}), Box()) << "an empty box";
        for (const Point point : {Point(0, 0), Point(12, 12), Point(24, 24)})
            EXPECT_EQ(shown->pixel_alpha(point), 0u);
        bool untouched = true;
        for (int i = 0; i < 64 * 64; ++i)
            untouched = untouched && target.GetBits()[i] == 0;
        EXPECT_TRUE(untouched) << "nothing drawn";
    }
}

TEST_F(MaskedDrawerTest, OnlyTheVerticesUnderTheTorchAreLitAndThoseItLeftGoDark) {
    gui_test::Accelerated flag(true);
    solid("torch_room", 90, 90, 0xC8102030u); // alpha 200
    m_torch_game.torch = torch_of_(25, 25, 0xFFFFFFFFu);
    const auto shown = masked("torch_room");
    ASSERT_TRUE(shown);
    const Point position(100, 50);
    const auto& mesh = shown->mesh();
    // The torch box's edges fall between the grid's points (a cell of 10), so every point the
    // box holds is sampled inside the picture.
    for (const Point torch_at : {Point(113.5f, 63.5f), Point(153.5f, 103.5f), Point(400, 400)}) {
        SCOPED_TRACE(torch_at.x);
        m_torch_game.torch_at = torch_at;
        draw_and_update(*shown, position);
        ASSERT_EQ(mesh.points_by_x(), 10u);
        // The right and bottom indices are exclusive. With the torch at (113.5, 63.5) the box ends
        // at (138.5, 88.5) and holds the points at 120 and 130 across and at 70 and 80 down,
        // indices 2 and 3 both ways, so four are lit.
        const zorva::math::Box2<int> inside =
            mesh.points_in_rect(Box::from_corner_and_size(torch_at, 25.0f, 25.0f));
        int lit = 0;
        for (std::uint32_t y = 0; y < mesh.points_by_y(); ++y)
            for (std::uint32_t x = 0; x < mesh.points_by_x(); ++x) {
                const bool under =
                    static_cast<int>(x) >= inside.left && static_cast<int>(x) < inside.right &&
                    static_cast<int>(y) >= inside.top && static_cast<int>(y) < inside.bottom;
                // The light sits in the alpha byte alone and the colour stays white. The grid is
                // checked in full at each torch position, so a vertex still lit from the previous
                // one fails here.
                EXPECT_EQ(mesh.point_color(x, y), under ? 0xFFFFFFFFu : 0x00FFFFFFu)
                    << x << ";" << y;
                lit += under;
            }
        // Asked for at (0, 0) but expected where the torch is: the lit box follows from the last
        // draw and update, not from this argument.
        const Box lit_box = shown->box({0, 0});
        if (torch_at.x > 300) {
            EXPECT_EQ(lit, 0) << "the torch far away";
            EXPECT_EQ(lit_box, Box());
            EXPECT_EQ(shown->pixel_alpha({45, 45}), 0u);
            continue;
        }
        EXPECT_EQ(lit, 4);
        EXPECT_EQ(lit_box, Box::from_corner_and_size(torch_at, 25.0f, 25.0f));
        // A point amid four lit vertices, and one far from the torch.
        const Point lit_point = torch_at - position + Point(11, 11);
        EXPECT_EQ(shown->pixel_alpha(lit_point), 200u) << "alpha 200 times full light";
        EXPECT_EQ(shown->pixel_alpha(lit_point + Point(30, 30)), 0u);
    }
}

TEST_F(MaskedDrawerTest, TheLightIsTheTorchPixelsMeanAndScalesTheImagesVisibility) {
    gui_test::Accelerated flag(true);
    solid("torch_grey", 25, 25, 0xC8102030u);              // alpha 200
    solid("torch_additive", 25, 25, 0xFF1E3C5Au);          // 30, 60, 90: mean 60
    m_torch_game.torch = torch_of_(100, 100, 0xFF5A7896u); // 90, 120, 150: mean 120
    m_torch_game.torch_at = {0, 0};
    const struct {
        const char* picture;
        bool additive;
        // The expected hit: 200 * 120 / 255 is 94 in whole numbers for the plain picture. The
        // additive one goes by its own mean colour and the mesh's white, so the torch's 120 does
        // not lower it.
        unsigned alpha;
    } rows[] = {
        {"torch_grey", false, 200u * 120u / 255u},
        {"torch_additive", true, 60u}, // the mesh's colour is white: its mean is 255
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        const auto shown = masked(row.picture, 1, row.additive);
        ASSERT_TRUE(shown);
        draw_and_update(*shown, {20, 20});
        // Both rows share this vertex value, since it depends on the torch and not on the picture
        // or its additive flag.
        EXPECT_EQ(shown->mesh().point_color(1, 1), 0x78FFFFFFu) << "alpha 120 at a vertex";
        EXPECT_EQ(shown->pixel_alpha({5, 5}), row.alpha);
        EXPECT_EQ(shown->pixel_alpha({30, 5}), 0u) << "outside the picture";
    }
}

// The skin's step, the picture's side and the grid it gives.
struct GridRow {
    const char* step;
    int side;
    // Counts of points, one more than the cells. A side of 25 holds two whole cells of 10 and so
    // has 3 points, while a side of 5 still gets one cell and 2 points.
    std::uint32_t across;
    std::uint32_t down;
    std::size_t reports;
};

class MaskedDrawerGridTest : public MaskedDrawerTestBase,
                             public ::testing::WithParamInterface<GridRow> {
protected:
    // The step is put into the skin before the desktop starts, so it has to come from the
    // parameter here and not in the test body.
    void SetUp() override { start_with_step(GetParam().step); }
};

TEST_P(MaskedDrawerGridTest, TheMeshFollowsTheSkinsStep) {
    gui_test::Accelerated flag(true);
    const GridRow& row = GetParam();
    const std::string name = "torch_grid_" + std::to_string(row.side);
    solid(name, row.side, row.side);
    m_torch_game.torch = torch_of_(10, 10, 0xFFFFFFFFu);
    // Opened before the drawer is made, so a complaint about the step is counted whether it comes
    // at creation or at an update.
    zorva::testing::LogCapture log;
    const auto shown = masked(name);
    ASSERT_TRUE(shown);
    draw_and_update(*shown, {0, 0});
    // A second round at another place must keep the same grid and must not report a broken step
    // again.
    draw_and_update(*shown, {5, 5});
    EXPECT_EQ(shown->mesh().points_by_x(), row.across);
    EXPECT_EQ(shown->mesh().points_by_y(), row.down);
    EXPECT_EQ(log.count("EXPECT: mesh_step"), row.reports) << log.text();
}

// The row with 4;8 has different steps across and down: 25 / 4 gives 6 cells and 25 / 8 gives 3.
// The row with 0;0 falls back to the default grid and reports it once.
INSTANTIATE_TEST_SUITE_P(Steps, MaskedDrawerGridTest,
                         ::testing::Values(GridRow{"", 25, 3, 3, 0}, GridRow{"", 5, 2, 2, 0},
                                           GridRow{"4;8", 25, 7, 4, 0},
                                           GridRow{"0;0", 25, 3, 3, 1}));

} // namespace

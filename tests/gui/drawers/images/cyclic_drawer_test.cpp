// The cyclic presentation drawer: the scroll by the cycle time, frozen without one, the wrapped
// copy under a point left of the scroll position, two clipped copies of a picture narrower than
// the output box that is never hit, and a rebuild on new parameters that keeps the scroll.
#include "gui/drawers/image_drawer_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "gui/drawers/images/PresentationDrawerCyclic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;

class CyclicDrawerTest : public gui_test::ImageDrawerTest {
protected:
    // A band whose pixel at x has red x and alpha x (255 when opaque), so a hit or a drawn
    // pixel names its column.
    void band(const std::string& name, int width, bool opaque = false) {
        picture(name, width, 40, [opaque](int x, int) {
            const auto v = static_cast<std::uint32_t>(x);
            return ((opaque ? 255u : v) << 24) | (v << 16);
        });
    }
    std::shared_ptr<gui::PresentationDrawerCyclic> cyclic(const std::string& name, float cycle) {
        auto data = presentation(name);
        data->out_type = logic::OutType::cyclic;
        data->cyclic_out_data.output_size = {200, 40};
        data->cyclic_out_data.cycle_time = cycle;
        return std::dynamic_pointer_cast<gui::PresentationDrawerCyclic>(
            gui::make_presentation_drawer(m_game, data, {}, {}, &m_cache, true));
    }
};

TEST_F(CyclicDrawerTest, TheStripScrollsByTheCycleTimeAndAPointLeftOfItHitsTheWrappedCopy) {
    band("cyclic_band", 240);
    const struct {
        const char* what;
        float cycle;
        int seconds; // updates of 1 s
        Point point;
        unsigned alpha; // the band's column under the point
    } rows[] = {
        {"at the start", 4, 0, {60, 5}, 60},
        {"after 1 s: moved 50", 4, 1, {60, 5}, 10},
        {"after 1 s, left of the scroll: wrapped", 4, 1, {10, 5}, 240 - 50 + 10},
        {"after 4 s: back at 0", 4, 4, {60, 5}, 60},
        {"cycle time 0: frozen", 0, 3, {60, 5}, 60},
        {"outside the output box", 4, 1, {200, 5}, 0},
        {"below the output box", 4, 1, {60, 40}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto shown = cyclic("cyclic_band", row.cycle);
        ASSERT_TRUE(shown);
        for (int i = 0; i < row.seconds; ++i)
            shown->update(m_game, 1.0f, &m_cache);
        EXPECT_EQ(shown->pixel_alpha(row.point), row.alpha);
        EXPECT_EQ(shown->box({30, 20}), Box(30, 20, 230, 60));
    }
}

TEST_F(CyclicDrawerTest, APictureNarrowerThanTheBoxDrawsTwoClippedCopiesAndIsNeverHit) {
    band("cyclic_narrow", 150, true);
    const auto shown = cyclic("cyclic_narrow", 4);
    ASSERT_TRUE(shown);
    shown->update(m_game, 1.0f, &m_cache); // s = 50
    Lumo::MemoryImage target;
    target.Create(240, 60);
    Lumo::Graphics g(&target);
    shown->draw(g, {10, 10});
    // The float path filters and blends: a column may come out a step or two darker.
    const auto red_at = [&](int x, int y) {
        return static_cast<int>((target.GetBits()[static_cast<std::size_t>(y * 240 + x)] >> 16) &
                                0xFFu);
    };
    const auto alpha_at = [&](int x, int y) {
        return target.GetBits()[static_cast<std::size_t>(y * 240 + x)] >> 24;
    };
    EXPECT_NEAR(red_at(10 + 20, 15), 120, 2) << "the first copy starts 100 left of the box";
    EXPECT_NEAR(red_at(10 + 60, 15), 10, 2) << "the second at the scroll position";
    EXPECT_NEAR(red_at(10 + 190, 15), 140, 2) << "on to the box's right edge";
    EXPECT_EQ(alpha_at(9, 15), 0u) << "nothing left of the box";
    EXPECT_EQ(alpha_at(210, 15), 0u) << "nor right of it";
    for (const Point point : {Point(20, 5), Point(60, 5), Point(199, 39)})
        EXPECT_EQ(shown->pixel_alpha(point), 0u) << point.x;
}

TEST_F(CyclicDrawerTest, NewParametersRebuildThePictureAndKeepTheScroll) {
    band("cyclic_mirror", 240);
    const auto shown = cyclic("cyclic_mirror", 4);
    ASSERT_TRUE(shown);
    shown->update(m_game, 1.0f, &m_cache);
    const auto before = shown->image();
    logic::ShapeQuad mirrored;
    mirrored.m_reflected_hor = true;
    shown->set_drawing_params(m_game, 0.0f, mirrored, {}, &m_cache);
    EXPECT_NE(shown->image(), before) << "a mirrored copy";
    EXPECT_FLOAT_EQ(shown->phase(), 0.25f);
    EXPECT_EQ(shown->pixel_alpha({60, 5}), 239u - 10u) << "column 10 of the mirrored band";
    const auto copy = shown->image();
    shown->set_drawing_params(m_game, 0.0f, mirrored, {}, &m_cache);
    EXPECT_EQ(shown->image(), copy) << "unchanged parameters keep the copy";
}

} // namespace

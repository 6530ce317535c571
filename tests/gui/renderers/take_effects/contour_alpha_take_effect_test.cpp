// The star take effect: the picture fading where the object stood while the take stars play,
// the level held back meanwhile, picture and stars following a scrolling plane, and a fade
// speed that would never end.
#include "gui/renderers/star_effects_fixture.h"
#include "lumo/picture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "gui/renderers/particles/SpotRenderer.h"
#include "gui/renderers/particles/contour_stars.h"
#include "gui/renderers/take_effects/ObjDisappearanceByContourAndAlphaRenderer.h"
#include "logic/game/Plane.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using Point = zorva::math::Point2<float>;
using Fading = gui::ObjDisappearanceByContourAndAlphaRenderer;

class ContourAlphaTakeEffectTest : public gui_test::StarEffectsTest {
protected:
    // The ring taken with the star effect, added to the desktop.
    std::shared_ptr<Fading> take_ring() {
        const auto ring = renderer_of("ring");
        const gui::ObjDrawer& drawer = ring->presentation_view();
        auto effect = std::dynamic_pointer_cast<Fading>(gui::create_take_obj_stars_renderer(
            *ring, *m_level, gui::current_drawer_image(drawer),
            gui::current_drawer_position(drawer), obj_of("ring")->position()));
        m_level->add_renderer(effect);
        return effect;
    }
    // Updates of dt until the renderer has left the list; the seconds that took.
    float lifetime(const std::shared_ptr<Fading>& effect, float dt) {
        float seconds = 0.0f;
        for (int i = 0; i < 100 && !effect->is_finished(); ++i) {
            m_level->update_renderers(dt);
            seconds += dt;
        }
        return seconds;
    }
};

TEST_F(ContourAlphaTakeEffectTest, ItLivesASecondAndHoldsTheLevelsEndMeanwhile) {
    const auto ring = renderer_of("ring");
    auto effect = take_ring();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->layer, ring->layer);
    EXPECT_EQ(effect->order, 520000000);
    EXPECT_TRUE(effect->visible_when_locked());
    EXPECT_EQ(effect->image_position(), Point(280.0f, 280.0f));
    ASSERT_FALSE(effect->stars().empty());
    // The ring's outline (40 x 40, its hole not traced) is 155 long: 155 / 200 is below the
    // interval 1.
    EXPECT_EQ(effect->stars().particles().size(), 155u);

    EXPECT_FALSE(level_may_end());
    for (int i = 0; i < 3; ++i)
        m_level->update_renderers(0.25f);
    EXPECT_FALSE(effect->is_finished());
    m_level->update_renderers(0.25f);
    EXPECT_TRUE(effect->is_finished()) << "one second with the defaults";
    m_level->update_renderers(0.25f);
    effect.reset();
    EXPECT_TRUE(listed<Fading>(*m_level).empty());
    EXPECT_TRUE(level_may_end());
}

TEST_F(ContourAlphaTakeEffectTest, PictureAndEveryStarFollowThePlaneAndTheAlphaIsTruncated) {
    set_config("effect_take_obj/@alpha_speed", "509");
    const auto effect = take_ring();
    // A star not yet started moves too.
    effect->stars().add({5.0f, std::make_shared<gui::SpotRenderer>(
                                   nullptr, Point(10.0f, 10.0f), 0.0f,
                                   zorva::math::Vector2<float>(), zorva::math::Vector2<float>(),
                                   0.0f, 1.0f, 1.0f, true, 505000000, 0, false, true)});
    std::vector<Point> before;
    for (const auto& particle : effect->stars().particles())
        before.push_back(particle.renderer->position());
    m_level->game().plane_by_index(0)->position.x += 7.0f;
    m_level->update_renderers(0.5f);
    EXPECT_EQ(effect->image_position(), Point(287.0f, 280.0f));
    std::size_t i = 0;
    for (const auto& particle : effect->stars().particles()) {
        EXPECT_FLOAT_EQ(particle.renderer->position().x, before[i].x + 7.0f);
        EXPECT_FLOAT_EQ(particle.renderer->position().y, before[i].y);
        ++i;
    }

    // 255 - 509 / 2: drawn with alpha 0 while not finished.
    EXPECT_FLOAT_EQ(effect->alpha(), 0.5f);
    EXPECT_FALSE(effect->is_finished());
    Lumo::MemoryImage frame;
    frame.Create(1024, 768);
    Lumo::Graphics g(&frame);
    effect->draw(g);
    EXPECT_EQ(lumo_test::pixel_at(frame, 290, 300) >> 24, 0u) << "the ring's left side";
}

TEST_F(ContourAlphaTakeEffectTest, HalfWayThroughThePictureIsDrawnHalfTransparent) {
    const auto effect = take_ring();
    m_level->update_renderers(0.5f);
    EXPECT_FLOAT_EQ(effect->alpha(), 127.5f);
    Lumo::MemoryImage frame;
    lumo_test::fill_chequer(frame, 1024, 768, 1024, 0xFF000000u, 0xFF000000u);
    Lumo::Graphics g(&frame);
    effect->draw(g);
    EXPECT_TRUE(lumo_test::near_pixel(lumo_test::pixel_at(frame, 290, 300), 0xFF600F0Fu, 3))
        << std::hex << lumo_test::pixel_at(frame, 290, 300);
}

// The shadow would hold the renderer for its own second: here it fades in a quarter.
class QuickShadowTakeEffectTest : public ContourAlphaTakeEffectTest {
protected:
    std::string shadow_time() const override { return "0.25"; }
};

TEST_F(QuickShadowTakeEffectTest, AFadeSpeedOfZeroIsTakenAsTheDefaultSoTheLevelCanEnd) {
    struct Case {
        const char* speed;
        float seconds;
    };
    for (const Case& c : {Case{"0", 1.0f}, Case{"-3", 1.0f}, Case{"510", 0.5f}}) {
        SCOPED_TRACE(c.speed);
        set_config("effect_take_obj/@alpha_speed", c.speed);
        auto effect = take_ring();
        EXPECT_NEAR(lifetime(effect, 0.05f), c.seconds, 0.051f);
        m_level->update_renderers(0.05f);
        EXPECT_TRUE(listed<Fading>(*m_level).empty());
        effect.reset();
        EXPECT_TRUE(level_may_end());
    }
}

} // namespace

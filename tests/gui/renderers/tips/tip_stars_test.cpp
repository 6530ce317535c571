// The hint's star bursts out of an object's outline or at a fixed logic position: where the
// stars start, the keys and the start sound, the burst ending with its object, staying on the
// object or the position while the scene scrolls, and every spot drawn on its own without 3-D
// acceleration.
#include "gui/renderers/star_effects_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "gui/app/game_functions.h"
#include "gui/renderers/particles/SpotRenderer.h"
#include "gui/renderers/tips/TipStarsByContourRenderer.h"
#include "gui/renderers/tips/tip_renderers.h"
#include "logic/game/Plane.h"
#include "logic/objects/placement/ShapeQuad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;

// A destination that notes which picture each blit drew, whatever its form.
class BlitNotes : public Lumo::MemoryImage {
public:
    void blit(Lumo::Image* source, std::int32_t, std::int32_t, const Lumo::Rect&,
              const Lumo::Color&, std::int32_t) override {
        ++drawn[source];
    }
    void blit_f(Lumo::Image* source, float, float, const Lumo::Rect&, const Lumo::Rect&,
                const Lumo::Color&, std::int32_t) override {
        ++drawn[source];
    }
    void blit_rotated(Lumo::Image* source, float, float, const Lumo::Rect&, const Lumo::Rect&,
                      const Lumo::Color&, std::int32_t, double, float, float) override {
        ++drawn[source];
    }
    void blit_matrix(Lumo::Image* source, float, float, const Lumo::Matrix3x3&, const Lumo::Rect&,
                     const Lumo::Color&, std::int32_t, const Lumo::Rect&, bool) override {
        ++drawn[source];
    }
    void blit_mirror(Lumo::Image* source, std::int32_t, std::int32_t, const Lumo::Rect&,
                     const Lumo::Color&, std::int32_t) override {
        ++drawn[source];
    }
    std::map<const Lumo::Image*, int> drawn;
};

class TipStarsTest : public gui_test::StarEffectsTest {
protected:
    std::string extra_game_nodes() const override {
        return "<tip><tip_data_0 type=\"stars_by_contour\"/></tip>";
    }
    std::shared_ptr<gui::TipStarsByContourRenderer> burst_on(const std::string& name) {
        return std::dynamic_pointer_cast<gui::TipStarsByContourRenderer>(
            gui::create_tip_stars_renderer(*m_level, renderer_of(name),
                                           obj_of(name)->position().m_drawing_params));
    }
    static std::vector<Point> positions(gui::TipStarsByContourRenderer& burst) {
        std::vector<Point> at;
        for (const auto& particle : burst.particles().particles())
            at.push_back(particle.renderer->position());
        return at;
    }
    // The stars flew dt and were carried by the offset.
    static void expect_carried(gui::TipStarsByContourRenderer& burst,
                               const std::vector<Point>& before,
                               const std::vector<zorva::math::Vector2<float>>& velocities, float dt,
                               const Point& offset) {
        std::size_t i = 0;
        for (const auto& particle : burst.particles().particles()) {
            EXPECT_NEAR(particle.renderer->position().x,
                        before[i].x + velocities[i].x * dt + offset.x, 1e-3f);
            EXPECT_NEAR(particle.renderer->position().y,
                        before[i].y + velocities[i].y * dt + offset.y, 1e-3f);
            ++i;
        }
    }
    static std::vector<zorva::math::Vector2<float>>
    velocities(gui::TipStarsByContourRenderer& burst) {
        std::vector<zorva::math::Vector2<float>> v;
        for (const auto& particle : burst.particles().particles())
            v.push_back(particle.renderer->velocity());
        return v;
    }
};

TEST_F(TipStarsTest, TheObjectsBurstStartsOnItsOutlineWithItsSound) {
    std::filesystem::create_directories(program() / "data/sound/game/Tip/stars_by_contour");
    put_sound("Tip/stars_by_contour/start");
    gui_test::RecordedSounds sounds;
    const auto burst = burst_on("ring");
    ASSERT_TRUE(burst);
    EXPECT_TRUE(burst->by_object());
    EXPECT_EQ(burst->layer, renderer_of("ring")->layer);
    EXPECT_EQ(burst->order, 510000000);
    EXPECT_FALSE(burst->visible_when_locked());
    EXPECT_EQ(burst->anchor(), Point(300.0f, 300.0f));
    EXPECT_EQ(sounds.played("Tip\\stars_by_contour\\start"), 1);
    // The ring's picture covers 280..320 both ways, its hole 292..308.
    const std::vector<Point> at = positions(*burst);
    ASSERT_FALSE(at.empty());
    for (const Point& p : at) {
        EXPECT_GE(p.x, 279.0f);
        EXPECT_LE(p.x, 321.0f);
        EXPECT_GE(p.y, 279.0f);
        EXPECT_LE(p.y, 321.0f);
    }
    // They fly away from the middle.
    const auto v = velocities(*burst);
    for (std::size_t i = 0; i < at.size(); ++i)
        EXPECT_GE((at[i].x - 300.0f) * v[i].x + (at[i].y - 300.0f) * v[i].y, 0.0f);
    EXPECT_FALSE(burst->is_finished());
}

TEST_F(TipStarsTest, NoPictureNoBurst) {
    // A renderer that has not been updated has no drawer to take a picture of.
    const auto fresh = std::make_shared<gui::ObjRenderer>(*m_level, obj_of("box"));
    EXPECT_FALSE(gui::create_tip_stars_renderer(*m_level, fresh, {}));
    EXPECT_FALSE(gui::create_tip_stars_renderer(*m_level, {}, {}));
    EXPECT_FALSE(gui::create_tip_stars_renderer_at(*m_level, nullptr, 0, 0, {10.0f, 10.0f}, 0));
}

TEST_F(TipStarsTest, TakingTheObjectEndsTheBurstAtTheNextQuestion) {
    auto burst = burst_on("box");
    m_level->add_renderer(burst);
    m_level->update_renderers(0.1f);
    ASSERT_FALSE(burst->is_finished());
    logic::Game& game = m_level->game();
    game.remove_obj(obj_of("box").get());
    game.remove_expired_objs();
    EXPECT_TRUE(burst->is_finished()) << "its renderer is still listed, its object gone";
    m_level->update_renderers(0.1f);
    EXPECT_TRUE(listed<gui::TipStarsByContourRenderer>(*m_level).empty());

    // Left alone, a burst ends with its last star.
    burst = burst_on("ring");
    m_level->add_renderer(burst);
    for (int i = 0; i < 12 && !burst->is_finished(); ++i)
        m_level->update_renderers(0.1f);
    EXPECT_TRUE(burst->is_finished());
    EXPECT_TRUE(burst->particles().empty());
}

TEST_F(TipStarsTest, AScrollDuringABurstKeepsTheStarsOnTheObjectOrThePosition) {
    const auto on_ring = burst_on("ring");
    const auto picture = solid(20, 10, gui_test::k_star_colour);
    const auto at_point = std::dynamic_pointer_cast<gui::TipStarsByContourRenderer>(
        gui::create_tip_stars_renderer_at(*m_level, picture, 0, 0, {100.0f, 50.0f}, 0));
    ASSERT_TRUE(on_ring);
    ASSERT_TRUE(at_point);
    EXPECT_FALSE(at_point->by_object());
    EXPECT_EQ(at_point->layer, 0);
    EXPECT_EQ(at_point->order, 510000000);
    EXPECT_EQ(at_point->anchor(), Point(100.0f, 50.0f));
    for (const Point& p : positions(*at_point)) {
        EXPECT_GE(p.x, 99.0f);
        EXPECT_LE(p.x, 121.0f);
        EXPECT_GE(p.y, 49.0f);
        EXPECT_LE(p.y, 61.0f);
    }
    for (const auto& burst : {on_ring, at_point}) {
        m_level->add_renderer(burst);
        burst->update(0.02f);
    }
    const auto ring_before = positions(*on_ring);
    const auto ring_v = velocities(*on_ring);
    const auto point_before = positions(*at_point);
    const auto point_v = velocities(*at_point);
    m_level->game().plane_by_index(0)->position.x -= 4.0f;
    m_level->game().plane_by_index(0)->position.y += 3.0f;
    on_ring->update(0.02f);
    at_point->update(0.02f);
    EXPECT_EQ(on_ring->anchor(), Point(296.0f, 303.0f));
    EXPECT_EQ(at_point->anchor(), Point(96.0f, 53.0f));
    expect_carried(*on_ring, ring_before, ring_v, 0.02f, {-4.0f, 3.0f});
    expect_carried(*at_point, point_before, point_v, 0.02f, {-4.0f, 3.0f});
}

TEST_F(TipStarsTest, WithoutAccelerationEverySpotDrawsItself) {
    ASSERT_FALSE(zorva::game::is_3d_accelerated());
    const auto burst = burst_on("ring");
    burst->update(0.1f);
    const std::size_t stars = burst->particles().particles().size();
    ASSERT_GT(stars, 0u);
    const Lumo::Image* star = burst->particles().particles().front().renderer->spot().animation();
    BlitNotes notes;
    notes.Create(1024, 768);
    Lumo::Graphics g(&notes);
    burst->draw(g);
    EXPECT_EQ(notes.drawn[star], static_cast<int>(stars));
    EXPECT_EQ(notes.drawn.size(), 1u) << "nothing but the stars";
}

TEST_F(TipStarsTest, AHintedObjectsTipAddsItsBurstsToTheList) {
    const auto ring = renderer_of("ring");
    ring->show_tip();
    step();
    const auto bursts = listed<gui::TipStarsByContourRenderer>(*m_level);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_TRUE(bursts[0]->by_object());
    EXPECT_EQ(bursts[0]->anchor(), Point(300.0f, 300.0f));
}

} // namespace

// The timed particle list and its plain renderer: which particles live, age, move and are drawn
// in each frame, and a spot's current frame taken into a batch sprite.
#include "gui/level/desktop_fixture.h"
#include "lumo/a3d/recording_target.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/renderers/particles/EffectParticles.h"
#include "gui/renderers/particles/SpotRenderer.h"
#include "gui/renderers/particles/SpriteBatch.h"
#include "lumo/resources/AnimationData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace gui = zorva::game::gui;
using a3d_test::RecordingTarget;
using zorva::math::Point2;
using zorva::math::Vector2;

// Drives timed particles by explicit update calls and checks their age, place and drawing after
// each one. The tests keep shared pointers to the stars they put into a list, so a star can still
// be asked after the list has dropped it. Drawing goes to a recording target whose triangles are
// counted. The last test leaves lists aside and converts single spots to sprites, looking at which
// fields are overwritten and which keep the caller's values.
class EffectParticlesTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        start();
        m_star->Create(16, 16);
    }
    // Reuses a desktop that already exists and starts one otherwise, so only a test that asks for
    // a level needs it.
    gui::GameDesktop& desktop() { return m_desktop ? *m_desktop : started_loose_desktop("0;0"); }
    // A star centred at the point, flying right at 10 pixels a second for its life.
    std::shared_ptr<gui::SpotRenderer> star(float x, float y, float life,
                                            bool always_drawn = true) const {
        // At a constant 10 pixels a second, x also tells how long a star has been updated: 2.5
        // pixels stand for a quarter of a second.
        return std::make_shared<gui::SpotRenderer>(
            m_star, Point2<float>(x, y), 0.0f, Vector2<float>(10.0f, 0.0f), Vector2<float>(), 0.0f,
            life, life, false, 505000000, 0, false, always_drawn);
    }
    // The sprites drawn, by the triangles of the calls.
    static int drawn_sprites(const std::function<void(Lumo::Graphics&)>& draw) {
        RecordingTarget target(1024, 768);
        Lumo::Graphics g(&target);
        draw(g);
        int triangles = 0;
        for (const auto& call : target.calls)
            triangles += call.count;
        // A sprite is two triangles. Calls would be the wrong thing to count, since sprites of one
        // image can share a call.
        return triangles / 2;
    }

    std::shared_ptr<Lumo::MemoryImage> m_star = std::make_shared<Lumo::MemoryImage>();
};

TEST_F(EffectParticlesTest, StartedParticlesAgeFlyAndGoWhenTheirLifeRunsOut) {
    const auto now = star(100, 100, 0.5f);
    const auto at_half = star(200, 100, 1.0f);
    const auto later = star(300, 100, 1.0f);
    const auto hidden = star(400, 100, 1.0f, false); // headless draws without 3-D acceleration
    // Start times count from the list's creation, not from the moment a star was made. The hidden
    // star runs from 0 like the first one, but is not drawn here.
    gui::EffectParticles particles({{0.0f, now}, {0.5f, at_half}, {2.0f, later}, {0.0f, hidden}});
    ASSERT_EQ(particles.particles().front().renderer, now) << "the sprites are shared";
    EXPECT_EQ(drawn_sprites([&](Lumo::Graphics& g) { particles.draw(g); }), 1) << "at 0";

    // The steps are sums of powers of two and therefore exact in floating point, so the start
    // times 0.5 and 2.0 are met exactly.
    particles.update(0.25f);
    EXPECT_DOUBLE_EQ(now->life_left(), 0.25);
    EXPECT_FLOAT_EQ(now->position().x, 102.5f);
    EXPECT_DOUBLE_EQ(at_half->life_left(), 1.0) << "waiting: neither aged";
    EXPECT_FLOAT_EQ(at_half->position().x, 200.0f) << "nor moved";

    // At 0.5 the first one's life runs out and it goes in this very update; the one that starts
    // at exactly 0.5 lives and is drawn in this frame.
    particles.update(0.25f);
    // The hidden star is still counted: not being drawn does not stop it from ageing or staying in
    // the list.
    EXPECT_EQ(particles.particles().size(), 3u);
    EXPECT_NE(particles.particles().front().renderer, now);
    // A star ages by the whole step of the frame it starts in: the step ran from 0.25 to 0.5, and
    // the star starting at 0.5 still loses 0.25 and flies 2.5 pixels.
    EXPECT_DOUBLE_EQ(at_half->life_left(), 0.75);
    EXPECT_FLOAT_EQ(at_half->position().x, 202.5f);
    EXPECT_DOUBLE_EQ(later->life_left(), 1.0);
    EXPECT_EQ(drawn_sprites([&](Lumo::Graphics& g) { particles.draw(g); }), 1)
        << "the one starting now; not the waiting one, not the one that may not be drawn";

    // A move reaches the waiting one too: it starts at the moved place.
    particles.move_by({0.0f, 30.0f});
    EXPECT_FLOAT_EQ(later->position().y, 130.0f);
    EXPECT_FLOAT_EQ(at_half->position().y, 130.0f);
    // The time is now 1.5. The second star had 0.75 left and the hidden one 0.5, so both go in
    // this step.
    particles.update(1.0f);
    EXPECT_EQ(particles.particles().size(), 1u) << "the waiting one left";
    EXPECT_DOUBLE_EQ(later->life_left(), 1.0);
    // The time reaches 2.0 and the last star starts, with the full half second taken off at once.
    particles.update(0.5f);
    EXPECT_DOUBLE_EQ(later->life_left(), 0.5) << "aged from the frame it started in";
    EXPECT_EQ(later->position(), (Point2<float>(305.0f, 130.0f)));
    particles.update(0.5f);
    EXPECT_TRUE(particles.empty());
    EXPECT_EQ(drawn_sprites([&](Lumo::Graphics& g) { particles.draw(g); }), 0);
}

TEST_F(EffectParticlesTest, TheSimpleRendererEndsWithItsLastParticleAndHidesWhileLocked) {
    gui::GameDesktop& level = desktop();
    // An empty list must count as finished without any update, because the level asks when the
    // renderer is added.
    auto empty =
        std::make_shared<gui::EffectRendererSimple>(level, gui::EffectParticleList{}, 0, 500000000);
    EXPECT_TRUE(empty->is_finished()) << "on the first question";
    EXPECT_FALSE(empty->visible_when_locked());
    level.add_renderer(empty);
    EXPECT_TRUE(level.renderers().empty()) << "dropped as it is added";

    auto effect = std::make_shared<gui::EffectRendererSimple>(
        level, gui::EffectParticleList{{0.0f, star(100, 100, 1.0f)}}, 0, 500000000);
    level.add_renderer(effect);
    const auto scene = [&](Lumo::Graphics& g) { level.draw_scene(g, false, false); };
    // The scene has nothing else to draw, so the count is the star's alone.
    EXPECT_EQ(drawn_sprites(scene), 1);
    level.lock_game();
    EXPECT_EQ(drawn_sprites(scene), 0) << "not drawn while the game is locked";
    level.unlock_game();
    // A life of 1 second has 0.4 left after this step, and the next one overruns it.
    level.update_renderers(0.6f);
    EXPECT_FALSE(effect->is_finished());
    level.update_renderers(0.6f);
    EXPECT_TRUE(effect->is_finished());
    // The test's own pointer keeps the effect alive, so the level's list has to be checked
    // separately; it must be empty by this update.
    level.update_renderers(0.1f);
    EXPECT_TRUE(level.renderers().empty());
}

// A spot's frame as a sprite: the current cel of the strip, the float position, and the
// rotation, scale, alpha and additive mode only where the spot has them.
TEST_F(EffectParticlesTest, ASpotsFrameBecomesASprite) {
    auto strip = std::make_shared<Lumo::MemoryImage>();
    strip->Create(16, 32);
    // Two rows split the 16 x 32 picture into two 16 x 16 cels.
    strip->m_rows = 2;
    zorva::lumo::AnimationSpot spot;
    gui::SpriteBatch::Sprite unchanged;
    // The odd values for angle and alpha differ from what the spot holds, so a field that was
    // written can be told from one left alone.
    unchanged.angle = 0.25f;
    unchanged.alpha = 7;
    gui::SpriteBatch::Sprite sprite = unchanged;
    sprite_from_spot(sprite, spot);
    EXPECT_EQ(sprite.image, nullptr) << "without an animation nothing is taken";
    EXPECT_EQ(sprite.alpha, 7);

    spot.set_animation(strip.get());
    // Two cels share one second, so 0.75 falls into the second one.
    spot.set_play_time(1.0f);
    spot.reset();
    spot.update(0.75f);
    ASSERT_EQ(spot.current_frame(), 1);
    spot.set_position_f({10.5f, 20.25f});
    sprite = unchanged;
    sprite.image_ref = strip;
    sprite_from_spot(sprite, spot);
    EXPECT_EQ(sprite.image, strip.get());
    // The conversion leaves a plain pointer and drops the shared one, so something else must keep
    // the image alive until the sprite is drawn.
    EXPECT_FALSE(sprite.image_ref);
    // The box is left, top, right, bottom: the second cel spans rows 16 to 32.
    EXPECT_EQ(sprite.source, (zorva::math::Box2<float>(0, 16, 16, 32)));
    EXPECT_EQ(sprite.position, (Point2<float>(10.5f, 20.25f)));
    EXPECT_FLOAT_EQ(sprite.angle, 0.25f) << "an upright spot leaves the caller's angle";
    EXPECT_EQ(sprite.alpha, 7);
    EXPECT_EQ(sprite.scale, 1.0f);
    EXPECT_FALSE(sprite.additive);

    spot.set_rotation(0.5f);
    spot.set_scale(2.0f);
    spot.set_alpha(0.5f);
    spot.set_additive(true);
    // Starts again from the marked sprite, so nothing from the previous conversion can pass for a
    // result of this one.
    sprite = unchanged;
    sprite_from_spot(sprite, spot);
    EXPECT_FLOAT_EQ(sprite.angle, 0.5f);
    // The middle of one 16 x 16 cel, not of the whole strip.
    EXPECT_EQ(sprite.rotation_centre, (Point2<float>(8, 8)));
    EXPECT_EQ(sprite.scale, 2.0f);
    EXPECT_EQ(sprite.alpha, 128) << "the spot keeps its alpha as 128 of 255";
    EXPECT_TRUE(sprite.additive);

    // Trimmed frames of an "_anim.dat" file are put back where they lie in the canvas.
    zorva::lumo::AnimationOptimizedData trimmed;
    trimmed.set_frame_size({16, 16});
    trimmed.add_frame({{3, 4}, Lumo::Rect(0, 0, 10, 9)});
    trimmed.add_frame({{5, 6}, Lumo::Rect(10, 0, 6, 7)});
    const std::filesystem::path file = program() / "data/fx/star.png";
    std::filesystem::create_directories(file.parent_path());
    // The frame data are found through the path of the picture, so they lie beside it under the
    // same stem. The picture file itself is not written; its path is enough.
    ASSERT_TRUE(trimmed.write((program() / "data/fx/star_anim.dat").string()));
    auto packed = std::make_shared<Lumo::MemoryImage>();
    // Room for both trimmed frames side by side: 10 + 6 wide, and 9 high for the taller one.
    packed->Create(16, 9);
    packed->m_file_path = file.string();
    zorva::lumo::AnimationSpot trimmed_spot;
    trimmed_spot.set_animation(packed.get());
    trimmed_spot.set_play_time(1.0f);
    trimmed_spot.reset();
    trimmed_spot.update(0.75f);
    // No rows are set on this image, so the two frames come from the data file.
    ASSERT_EQ(trimmed_spot.current_frame(), 1);
    trimmed_spot.set_position_f({100.5f, 50.0f});
    sprite = unchanged;
    sprite_from_spot(sprite, trimmed_spot);
    // The frame's offset (5, 6) in the canvas is added to the spot's (100.5, 50).
    EXPECT_EQ(sprite.position, (Point2<float>(105.5f, 56.0f)));
    EXPECT_EQ(sprite.source, (zorva::math::Box2<float>(10, 0, 16, 7)));
}

} // namespace

/*
 * Runs particle emitters on small descriptions with seeded random numbers, then compares counts,
 * ages, positions and draw calls with values that can be worked out by hand. A ParticleInfo
 * supplies the rates, spans and ranges; the emitter built from it is fired, stepped with update()
 * and then inspected or drawn. Its second constructor argument is a number of fixed steps per
 * second, or 0 to simulate exactly the time passed in. The file tests get the same description
 * from 128 bytes on disk, and the final one renders a second of simulation to a picture for a
 * person to look at.
 */
#include "lumo/lumo_fixture.h"
#include "lumo/picture.h"

#include "lumo/effects/ParticleEmitter.h"
#include "lumo/effects/ParticleInfo.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/test_services.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using zorva::lumo::ParticleEmitter;
using zorva::lumo::ParticleInfo;

const std::string k_fixture = LUMO_FIXTURES_DIR "/particles/sparks.psi";

// Long-lived particles that stand still: what is counted is what was emitted.
ParticleInfo still_info(int emission) {
    ParticleInfo info;
    info.emission = emission;
    // Both spans are longer than the time these tests simulate with the defaults, so neither the
    // emitter nor its particles run out halfway. Tests that need an ending override these fields.
    info.lifetime = 100;
    info.particle_life_min = info.particle_life_max = 50;
    info.size_start = info.size_end = 1;
    info.color_start[3] = info.color_end[3] = 1;
    return info;
}

class ParticleEmitterTest : public ::testing::Test {
protected:
    // A fixed seed makes the random lives and positions the same on each run. The test of the
    // dying particle depends on it, since another seed could make the last particle the
    // shortest-lived.
    void SetUp() override { win::srand(7); }
};

// At 100 a second, a step of 0.016 is worth 1.6 particles. The first step emits 1 and keeps 0.6,
// the second has 2.2 and emits 2, and the third has 1.8 and emits 1, leaving 0.8. Dropping the
// fraction would give 1, 1, 1 and a rate well below the one asked for.
TEST_F(ParticleEmitterTest, EmissionCarriesTheFractionToTheNextStep) {
    ParticleInfo info = still_info(100);
    ParticleEmitter emitter(&info, 0);
    emitter.fire();
    std::vector<int> emitted;
    for (int step = 0; step < 3; ++step) {
        // Nothing dies within these steps, so the growth of the count is exactly what the step
        // emitted.
        const int before = emitter.count();
        emitter.update(0.016f);
        emitted.push_back(emitter.count() - before);
    }
    EXPECT_EQ(emitted, (std::vector<int>{1, 2, 1}));
    EXPECT_NEAR(emitter.emission_rest(), 0.8f, 1e-5f);
}

// One second asks for 100000 particles, far over the limit, so the surplus has to be dropped. The
// second update starts with a full set and must add nothing.
TEST_F(ParticleEmitterTest, NoMoreThanFiveHundredLive) {
    ParticleInfo info = still_info(100000);
    ParticleEmitter emitter(&info, 0);
    emitter.fire();
    emitter.update(1.0f);
    EXPECT_EQ(emitter.count(), ParticleEmitter::k_max_particles);
    emitter.update(1.0f);
    EXPECT_EQ(emitter.count(), ParticleEmitter::k_max_particles);
    // A rate no int holds is capped too.
    info.emission = 0x7FFFFFFF;
    // The emitter has to be endless here, or the huge step would run past its lifetime. The
    // product is about 2.1e18, and converting a float beyond the range of int is undefined in C++,
    // so the amount must be limited before it becomes an int.
    info.lifetime = ParticleEmitter::k_endless;
    ParticleEmitter absurd(&info, 0);
    absurd.fire();
    absurd.update(1e9f);
    EXPECT_EQ(absurd.count(), ParticleEmitter::k_max_particles);
}

// With 60 steps a second a step lasts about 0.0167. Time below one step is saved up: 0.01 runs
// nothing, and the next 0.01 makes 0.02, enough for one step. Time beyond one step is not saved,
// so a long frame slows the effect down and does not cause a burst of catching up.
TEST_F(ParticleEmitterTest, AFixedStepRunsAtMostOneStepPerUpdate) {
    ParticleInfo info = still_info(0);
    ParticleEmitter emitter(&info, 60);
    emitter.fire();
    emitter.update(0.1f); // six steps' worth: one runs, the rest is dropped
    EXPECT_NEAR(emitter.age(), 1.0f / 60, 1e-6f);
    emitter.update(0.01f); // below a step: nothing runs
    EXPECT_NEAR(emitter.age(), 1.0f / 60, 1e-6f);
    emitter.update(0.01f);
    EXPECT_NEAR(emitter.age(), 2.0f / 60, 1e-6f);
}

// Removal moves the last particle into the freed place, so it needs no shifting but changes the
// order. With lives a, b, c, d, e and b dying, what remains is a, e, c, d. Code that walks the
// particles must not count on their order of birth.
TEST_F(ParticleEmitterTest, ADyingParticleIsReplacedByTheLast) {
    ParticleInfo info = still_info(500);
    info.particle_life_min = 0.2f;
    info.particle_life_max = 1.0f;
    ParticleEmitter emitter(&info, 0);
    emitter.fire();
    emitter.update(0.01f); // five particles
    ASSERT_EQ(emitter.count(), 5);
    emitter.stop(false); // no more emission; the five go on
    std::vector<float> lives;
    for (int i = 0; i < 5; ++i)
        lives.push_back(emitter.particle(i).life);
    // The shortest-lived one that is not the last, with a step that ends only it.
    std::vector<float> sorted = lives;
    std::sort(sorted.begin(), sorted.end());
    // With two equal shortest lives no step could end just one of them, and the expected list
    // would be wrong.
    ASSERT_LT(sorted[0], sorted[1]);
    const auto dying =
        static_cast<std::size_t>(std::find(lives.begin(), lives.end(), sorted[0]) - lives.begin());
    // If the last particle were the one to die, it would simply be dropped and the move into its
    // place would go untested.
    ASSERT_NE(dying, 4u) << "choose another seed";
    // Together with the first update's 0.01 the time simulated comes to the midpoint of the two
    // shortest lives. With lives of 0.3 and 0.5 this step is 0.39 and the total 0.4: past the
    // first, short of the second.
    emitter.update((sorted[0] + sorted[1]) / 2 - 0.01f);
    std::vector<float> expected = lives;
    expected[dying] = expected.back();
    expected.pop_back();
    ASSERT_EQ(emitter.count(), 4);
    // A particle's life is its full span and does not count down, so the values can be compared
    // exactly after the update.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(emitter.particle(i).life, expected[static_cast<std::size_t>(i)]) << i;
}

// Velocity is added once for an update, whatever its length: a speed of 3 moves the particle by 3
// in a step of 0.5. The simulated speed therefore depends on how often update() is called, which
// is why a fixed step rate matters to how an effect looks.
TEST_F(ParticleEmitterTest, VelocityIsPerStepAndGravityPerSecond) {
    ParticleInfo info = still_info(0);
    info.speed_min = info.speed_max = 3; // straight up: direction 0, no spread
    ParticleEmitter emitter(&info, 0);
    emitter.fire();
    info.emission = 1;
    ParticleEmitter one(&info, 0);
    one.fire();
    one.update(1.0f);
    ASSERT_EQ(one.count(), 1);
    // Read after the update that created the particle, so the next one shows a single move. Up is
    // towards smaller y, hence y - 3 below.
    const float y = one.particle(0).y;
    EXPECT_NEAR(one.particle(0).vx, 0.0f, 1e-5f);
    one.update(0.5f);
    EXPECT_NEAR(one.particle(0).y, y - 3, 1e-4f); // not 1.5
    // A new particle is scattered by up to 2 units around the emitter, so its exact start is not
    // known, only its range.
    EXPECT_GE(y, -2.0f);
    EXPECT_LE(y, 2.0f);
}

// An endless emitter keeps a marker value as its age, and it counts as alive before firing and
// after stop(false) alike. Code that waits for is_alive() to turn false would wait forever on one.
TEST_F(ParticleEmitterTest, EndlessAndTimedEmitters) {
    ParticleInfo info = still_info(10);
    info.lifetime = ParticleEmitter::k_endless;
    ParticleEmitter endless(&info, 0);
    EXPECT_TRUE(endless.is_alive()); // endless even before it fires
    endless.fire();
    EXPECT_EQ(endless.age(), ParticleEmitter::k_endless);
    for (int i = 0; i < 20; ++i)
        endless.update(1.0f);
    EXPECT_EQ(endless.age(), ParticleEmitter::k_endless);
    // 10 a second for 20 seconds, with lives of 50 seconds, so none has died yet.
    EXPECT_EQ(endless.count(), 200);
    endless.stop(false);
    EXPECT_TRUE(endless.is_alive());

    // The first 0.03 stays within the lifetime of 0.05. The second brings the age to 0.06, past
    // the end, and the age changes to the stopped marker instead of the time reached.
    info.lifetime = 0.05f;
    ParticleEmitter timed(&info, 0);
    EXPECT_FALSE(timed.is_alive());
    timed.fire();
    timed.update(0.03f);
    EXPECT_NEAR(timed.age(), 0.03f, 1e-6f);
    timed.update(0.03f);
    EXPECT_EQ(timed.age(), ParticleEmitter::k_stopped);
    EXPECT_FALSE(timed.is_alive());
    const int left = timed.count();
    timed.update(0.1f);
    EXPECT_EQ(timed.count(), left); // live particles go on, none are added
    // Passing true also removes the live particles, and with them gone the bounds are empty.
    timed.stop(true);
    EXPECT_EQ(timed.count(), 0);
    EXPECT_TRUE(timed.bounds().empty);
}

// Firing at a point sets the previous position to that same point, so the first update has no path
// from some older place to spread particles along.
TEST_F(ParticleEmitterTest, MovingTheEmitterAndCopies) {
    ParticleInfo info = still_info(300);
    ParticleEmitter emitter(&info, 0);
    emitter.fire_at(100, 50);
    EXPECT_EQ(emitter.previous_position(), (zorva::math::Point2<float>(100, 50)));
    emitter.set_track_bounds(true);
    emitter.update(0.01f);
    ASSERT_EQ(emitter.count(), 3);
    const float x = emitter.particle(0).x;
    EXPECT_NEAR(x, 100, 2.0f);
    EXPECT_FALSE(emitter.bounds().empty);
    EXPECT_TRUE(emitter.bounds().left <= x && x <= emitter.bounds().right);
    // With true the live particles travel with the emitter: moving from 100 to 110 shifts them by
    // 10.
    emitter.move_to(110, 50, true);
    EXPECT_FLOAT_EQ(emitter.particle(0).x, x + 10);
    emitter.move_to(200, 50, false); // running: the path starts where it was
    EXPECT_EQ(emitter.previous_position(), (zorva::math::Point2<float>(110, 50)));

    // The additive flag belongs to one emitter and is left out of copies, while the live particles
    // are copied. Assignment also clears a flag that the target had set, so a caller who wants
    // additive drawing must set it again afterwards.
    emitter.set_additive(true);
    ParticleEmitter copy(emitter);
    EXPECT_FALSE(copy.additive());
    EXPECT_EQ(copy.count(), 3);
    EXPECT_EQ(copy.particle(2).life, emitter.particle(2).life);
    ParticleEmitter assigned(&info, 0);
    assigned.set_additive(true);
    assigned = emitter;
    EXPECT_FALSE(assigned.additive());
    EXPECT_EQ(assigned.count(), 3);
    EXPECT_TRUE(emitter.additive());
}

// Multiplying by the exact root should give 1, which turns the tolerance into a relative error of
// 0.2 percent for small and large inputs alike. For 100 the exact inverse is 0.1, and 0.1 times 10
// is 1.
TEST(FastInverseSqrt, IsCloseToTheExactValue) {
    for (float x : {0.25f, 1.0f, 2.0f, 100.0f, 12345.0f})
        EXPECT_NEAR(zorva::lumo::fast_inverse_sqrt(x) * std::sqrt(x), 1.0f, 0.002f) << x;
}

class ParticleFileTest : public lumo_test::LumoTest {};

TEST_F(ParticleFileTest, TheGeneratedDescriptionReadsBackEveryField) {
    const ParticleInfo info = zorva::lumo::load_particle_info(k_fixture.c_str());
    EXPECT_EQ(info.image, nullptr);
    EXPECT_EQ(info.emission, 120);
    EXPECT_EQ(info.lifetime, 2.5f);
    EXPECT_EQ(info.particle_life_min, 0.5f);
    EXPECT_EQ(info.particle_life_max, 1.25f);
    EXPECT_EQ(info.direction, 0.75f);
    EXPECT_EQ(info.spread, 0.5f);
    EXPECT_TRUE(info.relative);
    // The loader divides these eight values by 100, so a stored 150 arrives as 1.5. The order here
    // has to match the stored list below.
    const float scaled[] = {info.speed_min,
                            info.speed_max,
                            info.gravity_min,
                            info.gravity_max,
                            info.radial_accel_min,
                            info.radial_accel_max,
                            info.tangential_accel_min,
                            info.tangential_accel_max};
    const float stored[] = {150, 250, 30, 40, -10, 20, -5, 5};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(scaled[i], stored[i] / 100) << i;
    EXPECT_EQ(info.size_start, 8);
    EXPECT_EQ(info.size_end, 2);
    EXPECT_EQ(info.size_var, 0.25f);
    EXPECT_EQ(info.spin_start, 1);
    EXPECT_EQ(info.spin_end, 3);
    EXPECT_EQ(info.spin_var, 0.5f);
    EXPECT_EQ(std::vector<float>(info.color_start, info.color_start + 4),
              (std::vector<float>{1, 0.75f, 0.25f, 1}));
    EXPECT_EQ(std::vector<float>(info.color_end, info.color_end + 4),
              (std::vector<float>{0.5f, 0.125f, 0, 0}));
    EXPECT_EQ(info.color_var, 0.2f);
    EXPECT_EQ(info.alpha_var, 0.35f);

    // The image is kept as the pointer passed in, not as a copy, so it has to outlive an emitter
    // that draws with it.
    Lumo::Image image;
    EXPECT_EQ(zorva::lumo::load_particle_info(k_fixture.c_str(), &image).image, &image);
    // The file constructor keeps the stored speeds.
    ParticleEmitter emitter(k_fixture.c_str(), &image, 30);
    // This path skips the division by 100: the same file gives 150 here and 1.5 through
    // load_particle_info(). Swapping one way of loading for the other changes the speeds a
    // hundredfold.
    EXPECT_EQ(emitter.info().speed_min, 150);
    EXPECT_EQ(emitter.info().speed_max, 250);
    EXPECT_EQ(emitter.info().image, &image);
    EXPECT_EQ(emitter.count(), 0);
    EXPECT_FALSE(emitter.is_alive());
}

TEST_F(ParticleFileTest, AMissingOrShortFileGivesZeros) {
    std::ifstream whole(k_fixture, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // Makes sure that the cut below leaves a file exactly one byte short of a complete
    // description.
    ASSERT_EQ(bytes.size(), 128u);
    put("short.psi", bytes.substr(0, 127));
    put("empty.psi", "");
    for (const char* path : {"missing.psi", "short.psi", "empty.psi"}) {
        ParticleInfo info;
        EXPECT_FALSE(zorva::lumo::read_particle_info(path, info)) << path;
        const ParticleInfo loaded = zorva::lumo::load_particle_info(path);
        EXPECT_EQ(loaded.emission, 0) << path;
        EXPECT_EQ(loaded.speed_max, 0) << path;
        EXPECT_EQ(loaded.color_start[0], 0) << path;
        // The file constructor reports no error. The zeroed description has an emission of 0, so
        // the emitter can be fired and updated but stays empty.
        ParticleEmitter emitter(path, nullptr, 60);
        emitter.fire();
        emitter.update(1.0f);
        EXPECT_EQ(emitter.count(), 0) << path;
    }
}

// At 200 a second, 0.01 gives two particles, and drawing makes one recorded call for each. Colour,
// draw mode and colorizing must be back at the caller's values afterwards, or whatever is drawn
// next would inherit them.
TEST_F(ParticleEmitterTest, DrawingRestoresTheGraphicsAndPicksThePath) {
    Lumo::testing::TestServices services;
    Lumo::testing::RecordingImage dest(200, 200);
    Lumo::Image image;
    image.m_width = image.m_height = 8;
    // The recorded calls name the image by this path, which is where the "dot" in the expected
    // text comes from.
    image.m_file_path = "dot";
    ParticleInfo info = still_info(200);
    info.image = &image;
    ParticleEmitter emitter(&info, 0);
    emitter.fire_at(50, 60);
    emitter.update(0.01f); // two particles
    Lumo::Graphics g(&dest);
    g.set_color(Lumo::Color(1, 2, 3, 4));
    emitter.set_additive(true);
    emitter.draw(g);
    std::vector<std::string> calls = dest.take();
    ASSERT_EQ(calls.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the prefix.
    EXPECT_EQ(calls[0].rfind("rotated dot at ", 0), 0u) << calls[0];
    EXPECT_EQ(g.get_color(), Lumo::Color(1, 2, 3, 4));
    EXPECT_EQ(g.get_draw_mode(), Lumo::GraphicsState::k_normal);
    EXPECT_FALSE(g.get_colorize_images());

    services.m_accelerated = true; // through a transform
    emitter.draw(g);
    calls = dest.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].find("rotated dot at "), std::string::npos) << calls[0];
}

class ParticlePictureTest : public lumo_test::LumoTest {};

// A fountain of additive sparks after a second; look at it when the simulation changes.
TEST_F(ParticlePictureTest, AFountainOfSparks) {
    win::srand(3);
    Lumo::MemoryImage dot;
    dot.Create(8, 8);
    std::uint32_t* bits = dot.GetBits();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The distance from the centre of an 8 by 8 image, which lies between pixels at 3.5.
            // The alpha falls off linearly: the four middle pixels have d of about 0.71 and alpha
            // 209, while a corner at 4.95 would be negative and is held at 0.
            const float d = std::hypot(x - 3.5f, y - 3.5f);
            const auto a = static_cast<std::uint32_t>(std::max(0.0f, 1 - d / 4) * 255);
            bits[y * 8 + x] = a << 24 | 0xFFFFFF;
        }
    // The pixels were written straight through the pointer, so the image has to be told before it
    // is drawn.
    dot.bits_changed();
    ParticleInfo info = zorva::lumo::load_particle_info(k_fixture.c_str(), &dot);
    info.emission = 300;
    info.lifetime = ParticleEmitter::k_endless;
    info.relative = false;
    info.direction = 0;
    info.spread = 0.8f;
    info.gravity_min = info.gravity_max = 4;
    // No life is shorter than the second simulated below. At 300 a second and 60 steps, 5 are
    // emitted per step, so close to 300 should be live at the end and the check for 200 leaves
    // room.
    info.particle_life_min = 1;
    info.particle_life_max = 1.5f;
    ParticleEmitter emitter(&info, 60);
    emitter.set_additive(true);
    emitter.fire_at(160, 200);
    for (int i = 0; i < 60; ++i)
        emitter.update(1.0f / 60);
    EXPECT_GT(emitter.count(), 200);

    Lumo::MemoryImage frame;
    frame.Create(320, 240);
    Lumo::Graphics g(&frame);
    g.set_color(Lumo::Color(10, 10, 30));
    g.fill_rect(0, 0, 320, 240);
    emitter.draw(g);
    const std::uint32_t* pixels = frame.GetBits();
    int lit = 0;
    // The background of 10, 10, 30 is 0xFF0A0A1E as an opaque pixel. Anything else was touched by
    // a spark.
    for (int i = 0; i < 320 * 240; ++i)
        lit += pixels[i] != 0xFF0A0A1Eu;
    EXPECT_GT(lit, 500);
    EXPECT_TRUE(lumo_test::write_picture("particles.png", frame));
}

} // namespace

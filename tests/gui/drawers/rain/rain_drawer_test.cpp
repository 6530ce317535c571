// The rain: landing picks in proportion to the mask's alpha, drops whose leading end meets the
// landing point as they land, the emission rate, the weather's spells, the darkening's states,
// a mask without visible pixels, and the mended faults (horizontal or rising angles, drops that
// never land, a mask too large for the wide random number). Then the rain presentation drawer:
// its box and hit answers, still drops until drawn, and its darkening reaching the level's
// lighting.
#include "gui/drawers/image_drawer_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/drawers/rain/PresentationDrawerRain.h"
#include "gui/drawers/rain/RainDrawer.h"
#include "gui/effects/Darkening.h"
#include "gui/effects/Lighting.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "lib/random/random_float.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "lumo/resources/AnimationData.h"
#include "platform/crt/stdlib.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;
using Pixel = zorva::math::Point2<int>;
using RainData = logic::presentation_data::RainData;
using gui::RainDrawer;

// Used both to make the drop picture and to work out where the drop's leading end is, so the two
// cannot drift apart.
constexpr int k_drop_height = 14;

// Builds a white picture whose alpha comes from the callback. Alpha sits in the top byte and the
// pixels lie row by row, so (x, y) is at y * width + x.
std::shared_ptr<Lumo::MemoryImage> mask_of(int width, int height,
                                           const std::function<std::uint32_t(int, int)>& alpha) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->GetBits()[y * width + x] = alpha(x, y) << 24 | 0xFFFFFFu;
    // The pixels were written straight through GetBits, so the image is told of the change before
    // it is handed on.
    image->bits_changed();
    return image;
}

// A floor band along the bottom of a 100 by 60 mask; the rest clear.
std::shared_ptr<Lumo::MemoryImage> floor_mask() {
    // Ten full rows, y 50 to 59, so 1000 visible pixels of equal weight; a landing row below 50
    // would be a wrong pick.
    return mask_of(100, 60, [](int, int y) { return y >= 50 ? 255u : 0u; });
}

// Straight down at 100 pixels a second, no acceleration, a drop a second, no darkening.
std::shared_ptr<RainData> plain_rain() {
    // A fresh object on each call, since tests change the fields, some of them while a drawer is
    // already using the data.
    auto rain = std::make_shared<RainData>();
    rain->drop_image_path = "drop";
    rain->drop_landing_image_path = "splash";
    rain->speed_interval = {100, 100};
    // Half of pi: the cosine is about 0 and the sine 1, and y grows downwards, so the drop falls
    // straight down.
    rain->angle_interval = {1.5707964f, 1.5707964f};
    rain->num_per_sec = 1;
    rain->drop_landing_animation_time = 0.2f;
    rain->drop_landing_animation_center = {8, 4};
    rain->darkening_increasing_decreasing_speed = 1;
    return rain;
}

// Each channel within 4 of the other's: the sprite sampling rounds.
bool near_colour(std::uint32_t a, std::uint32_t b) {
    // Walks the four bytes, alpha included. The casts to int matter: in unsigned arithmetic a
    // small negative difference would wrap to a huge number and fail the comparison. 0x80 against
    // 0x7C passes, 0x80 against 0x7B does not.
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>(a >> shift & 0xFFu);
        const int cb = static_cast<int>(b >> shift & 0xFFu);
        if (ca - cb > 4 || cb - ca > 4)
            return false;
    }
    return true;
}

bool finite(const Point& point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

class RainDrawerTest : public gui_test::ImageDrawerTest {
protected:
    // The base set-up comes first, then the pictures, so that they are in place before a test
    // builds a RainDrawer.
    void SetUp() override {
        ImageDrawerTest::SetUp();
        put_pictures();
    }
    // The drop (3 by 14) and the splash strip (four cels of 16 by 8 with their frame data)
    // under the objects images folder, where the rain loads them.
    void put_pictures() const {
        const std::filesystem::path folder = program() / "data/Gui/Objects";
        std::filesystem::create_directories(folder);
        auto drop = ImageLib::Image::create(3, k_drop_height);
        for (int i = 0; i < 3 * k_drop_height; ++i)
            drop->m_bits[static_cast<std::size_t>(i)] = 0xFFFFFFFFu;
        ASSERT_TRUE(ImageLib::write_png((folder / "drop.png").string(), *drop));
        auto splash = ImageLib::Image::create(64, 8);
        for (int i = 0; i < 64 * 8; ++i)
            splash->m_bits[static_cast<std::size_t>(i)] = 0xFF80C0FFu;
        ASSERT_TRUE(ImageLib::write_png((folder / "splash.png").string(), *splash));
        zorva::lumo::AnimationOptimizedData frames;
        // The cels lie side by side in the 64 pixel strip, at x 0, 16, 32 and 48, with no offset
        // within the 16 by 8 frame.
        for (int cel = 0; cel < 4; ++cel)
            frames.add_frame({{0, 0}, Lumo::Rect(cel * 16, 0, 16, 8)});
        frames.set_frame_size({16, 8});
        ASSERT_TRUE(frames.write((folder / "splash_anim.dat").string()));
    }
    // The drawer shares the rain data with the test instead of copying it: setting num_per_sec to
    // 0 after construction stops further drops. The callback stores into the fixture, which
    // outlives the drawers made in a test body.
    RainDrawer rain_over(const std::shared_ptr<Lumo::MemoryImage>& mask,
                         const std::shared_ptr<RainData>& rain) {
        return RainDrawer([this](const auto& d) { m_passed.push_back(d); }, mask, rain);
    }

    // Weak pointers, so a test can see from expired() that the drawer has let its darkening go.
    std::vector<std::weak_ptr<gui::lighting::Darkening>> m_passed;
};

TEST_F(RainDrawerTest, TheLandingTableKeysEachVisiblePixelByTheAlphaUpToItXOuter) {
    // Alphas (0, 0) 10, (0, 1) 0, (1, 0) 20, (1, 1) 30.
    const std::uint32_t alphas[2][2] = {{10, 20}, {0, 30}}; // [y][x]
    RainDrawer drawer =
        rain_over(mask_of(2, 2, [&](int x, int y) { return alphas[y][x]; }), plain_rain());
    // The pixel of alpha 0 gets no entry. The remaining keys are running sums: 10, 10 + 20 = 30
    // and 30 + 30 = 60.
    ASSERT_EQ(drawer.landing_table().size(), 3u);
    // A number picks the first entry whose key is above it: 9 is below 10 and gives (0, 0), while
    // 10 already belongs to (1, 0). At 60, the total, the modulo brings it back to 0 and so to (0,
    // 0).
    const struct {
        std::uint32_t n;
        Pixel pixel;
    } rows[] = {
        {0, {0, 0}},  {9, {0, 0}},  {10, {1, 0}}, {29, {1, 0}},
        {30, {1, 1}}, {59, {1, 1}}, {60, {0, 0}}, {61, {0, 0}}, // n mod 60
    };
    for (const auto& row : rows)
        EXPECT_EQ(drawer.landing_pixel(row.n), row.pixel) << row.n;
}

// Each roof is 20 by 5, or 100 pixels, so the weights are 10000 and 20000 out of 30000. Of 20000
// picks about 6667 should fall on the first and 13333 on the second.
TEST_F(RainDrawerTest, DropsLandOnlyOnVisiblePixelsTwiceAsOftenOnTheDoubleAlpha) {
    // Two roofs of equal size, at alpha 100 and 200.
    RainDrawer drawer = rain_over(mask_of(80, 40,
                                          [](int x, int y) -> std::uint32_t {
                                              if (y >= 10 && y < 15 && x >= 5 && x < 25)
                                                  return 100;
                                              if (y >= 20 && y < 25 && x >= 40 && x < 60)
                                                  return 200;
                                              return 0;
                                          }),
                                  plain_rain());
    // A fixed seed makes the sequence, and so the counted ratio, the same on each run.
    win::srand(7);
    int low = 0, high = 0, elsewhere = 0;
    for (int i = 0; i < 20000; ++i) {
        const Pixel pixel = drawer.landing_pixel(gui::random_wide());
        if (pixel.y >= 10 && pixel.y < 15 && pixel.x >= 5 && pixel.x < 25)
            ++low;
        else if (pixel.y >= 20 && pixel.y < 25 && pixel.x >= 40 && pixel.x < 60)
            ++high;
        else
            ++elsewhere;
    }
    EXPECT_EQ(elsewhere, 0);
    // Guards the division below; without a single pick on the weaker roof the ratio would mean
    // nothing.
    ASSERT_GT(low, 0);
    EXPECT_NEAR(static_cast<double>(high) / low, 2.0, 0.1) << high << " / " << low;
}

TEST_F(RainDrawerTest, ADropIsDrawnInThePartsOrderAndItsLeadingEndMeetsTheLandingPoint) {
    // Angles well inside (0, pi): the clamp changes nothing against the draws made by hand.
    auto rain = plain_rain();
    rain->angle_interval = {1.2f, 1.9f};
    rain->speed_interval = {50, 150};
    rain->acceleration = 300;
    rain->num_per_sec = 100;
    RainDrawer drawer = rain_over(floor_mask(), rain);
    const Point origin(5.7f, 3.2f);
    // Draws the values by hand in the order the drawer takes them: landing number, angle, speed.
    // Seeding with 11 again lets the drawer's update repeat the same sequence, so an added or
    // reordered draw in the drop's creation would break the comparisons. The drawer is built
    // before the first srand, so its constructor cannot disturb the sequence.
    win::srand(11);
    const std::uint32_t wide = gui::random_wide();
    const float angle = zorva::game::random_float(1.2f, 1.9f);
    const float speed = zorva::game::random_float(50, 150);
    win::srand(11);
    // 100 drops a second for 0.01 seconds makes exactly one.
    drawer.update(0.01f, origin); // one drop due; it falls for this same update at once
    ASSERT_EQ(drawer.drops().size(), 1u);
    // Stops further drops through the shared rain data, so the list can run empty later on.
    rain->num_per_sec = 0;
    // A strong reference, because the drawer removes the drop from its list after the splash and
    // the loops below still read its fields.
    const std::shared_ptr<RainDrawer::Drop> held = drawer.drops().front();
    const RainDrawer::Drop& drop = *held;
    EXPECT_EQ(drop.angle, angle);
    const Pixel pixel = drawer.landing_pixel(wide);
    EXPECT_GE(pixel.y, 50) << "on the floor band";
    // The origin (5.7, 3.2) is cut to whole pixels, (5, 3), before the mask pixel is added.
    const Point landing(5.0f + static_cast<float>(pixel.x), 3.0f + static_cast<float>(pixel.y));
    EXPECT_FLOAT_EQ(drop.direction.x, std::cos(angle));
    EXPECT_FLOAT_EQ(drop.direction.y, std::sin(angle));
    // The distance to fall is measured along the slanted path, hence the division by the sine.
    // Straight down to y 53 it is 53; a flatter angle has a smaller sine and so a longer way.
    EXPECT_FLOAT_EQ(drop.target, landing.y / std::sin(angle));
    // The start is the drop's top, which lies a drop's height behind the leading end. So the start
    // is found by going back target + 14 from the landing point, which puts the leading end at y 0
    // when the fall begins.
    const float lead = drop.target + static_cast<float>(k_drop_height);
    EXPECT_NEAR(drop.start.x + drop.direction.x * lead, landing.x, 1e-3f);
    EXPECT_NEAR(drop.start.y + drop.direction.y * lead, landing.y, 1e-3f);
    // The splash is placed by its corner: the landing point less the animation centre (8, 4).
    EXPECT_EQ(drop.splash.position_f(), (Point(landing.x - 8, landing.y - 4)));
    // Made, then advanced by the same update.
    EXPECT_FLOAT_EQ(drop.speed, speed + 3.0f);
    EXPECT_FLOAT_EQ(drop.travelled, 0.01f * (speed + 3.0f));

    // It falls until the travelled distance reaches the target, then splashes and goes.
    float before = drop.travelled;
    while (drop.state == 0) {
        // A drop still in state 0 must be short of its target. If it reached the target without
        // changing state, this ends the loop instead of letting it run on.
        ASSERT_LT(before, drop.target);
        drawer.update(0.01f, origin);
        before = drop.travelled;
    }
    EXPECT_GE(drop.travelled, drop.target);
    EXPECT_TRUE(drop.splash.is_playing());
    // 30 updates of 0.01 are 0.3 seconds, longer than the splash's 0.2.
    for (int i = 0; i < 30; ++i)
        drawer.update(0.01f, origin);
    EXPECT_TRUE(drawer.drops().empty()) << "gone once its splash stopped";
}

TEST_F(RainDrawerTest, TwoDropsASecondInUpdatesOfAQuarterMakeOneEverySecondUpdate) {
    auto rain = plain_rain();
    rain->num_per_sec = 2;
    // The floor is at least 50 pixels down and the test covers 2 seconds, so at 1 pixel a second
    // none lands and the list size equals the number made.
    rain->speed_interval = {1, 1}; // they stay in the air
    RainDrawer drawer = rain_over(floor_mask(), rain);
    std::vector<std::size_t> counts;
    for (int i = 0; i < 8; ++i) {
        drawer.update(0.25f, {0, 0});
        counts.push_back(drawer.drops().size());
    }
    // Each update adds 2 * 0.25 = 0.5 of a drop. The fraction must be carried over: the whole one
    // is reached in the second, fourth, sixth and eighth update.
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 1, 1, 2, 2, 3, 3, 4}));
}

TEST_F(RainDrawerTest, RainAndDrySpellsAlternateARainOfZeroToZeroLastsForEver) {
    auto endless = plain_rain();
    endless->raining_time_interval = {0, 0};
    endless->between_rainings_time_interval = {2, 2};
    RainDrawer forever = rain_over(floor_mask(), endless);
    // The endless spell is held as infinity, which stays infinite whatever time is taken off it,
    // so no special case is needed while counting down.
    EXPECT_TRUE(std::isinf(forever.phase_left()));
    for (int i = 0; i < 100; ++i) {
        forever.update(10.0f, {0, 0});
        ASSERT_TRUE(forever.raining()) << "after " << (i + 1) * 10 << " s";
    }

    auto spells = plain_rain();
    spells->raining_time_interval = {1, 1};
    spells->between_rainings_time_interval = {2, 2};
    RainDrawer drawer = rain_over(floor_mask(), spells);
    // The spell changes in the update that reaches its end: rain stops at 1.0 seconds, the dry
    // spell runs from there to 3.0, and the next rain ends at 4.0. Steps of 0.5 are exact in
    // binary, so no rounding shifts a change by one update.
    const bool raining[] = {true, false, false, false, false, true, true, false};
    for (int i = 0; i < 8; ++i) {
        drawer.update(0.5f, {0, 0});
        EXPECT_EQ(drawer.raining(), raining[i]) << "at " << (i + 1) * 0.5f << " s";
    }
}

TEST_F(RainDrawerTest, TheDarkeningFadesInAnimatesAndTurnsBackFromWhereverItIs) {
    // One row for each update of 0.25 seconds, giving what must hold after it.
    const struct Step {
        const char* what;
        int state;
        float intensity;
        float time; // the animation's time, read in state 2
    } fade[] =
        {
            // A second of rain, a second dry, then rain again; half an intensity a second.
            {"rain starts", RainDrawer::darking_increasing, 0.125f, 0},
            {"fading in", RainDrawer::darking_increasing, 0.25f, 0},
            {"fading in", RainDrawer::darking_increasing, 0.375f, 0},
            {"dry during the fade-in", RainDrawer::darking_decreasing, 0.25f, 0},
            {"fading out", RainDrawer::darking_decreasing, 0.125f, 0},
            {"intensity 0", RainDrawer::darking_not_exists, 0.0f, 0},
            {"still dry", RainDrawer::darking_not_exists, 0.0f, 0},
            {"rain again", RainDrawer::darking_increasing, 0.125f, 0},
        },
      animation[] = {
          // Raining for ever, a full step a quarter: the goal (1 at the first key) at once.
          {"goal reached", RainDrawer::darking_animation, 1.0f, 0.0f},
          {"animating", RainDrawer::darking_animation, 0.875f, 0.25f},
          {"animating", RainDrawer::darking_animation, 0.75f, 0.5f},
          {"animating", RainDrawer::darking_animation, 0.625f, 0.75f},
          {"wrapped at the last key", RainDrawer::darking_animation, 1.0f, 1.0f},
      };
    const struct {
        const char* what;
        float speed;
        zorva::math::Vector2<float> rain_spell;
        zorva::game::lib::TimeValueKeys keys;
        std::vector<Step> steps;
    } cases[] = {
        {"fade in and out", 0.5f, {1, 1}, {}, {std::begin(fade), std::end(fade)}},
        {"animation",
         4.0f,
         {0, 0},
         {{0, 1}, {1, 0.5f}},
         {std::begin(animation), std::end(animation)}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        auto rain = plain_rain();
        rain->darkening_image_path = "fx/rain_darkening";
        rain->darkening_increasing_decreasing_speed = row.speed;
        rain->raining_time_interval = row.rain_spell;
        rain->between_rainings_time_interval = {1, 1};
        rain->darkening_animation_data = row.keys;
        // The list belongs to the fixture, so the darkening passed in the previous case must go
        // before this one is counted.
        m_passed.clear();
        RainDrawer drawer = rain_over(floor_mask(), rain);
        // Constructing the drawer makes no darkening; start_darkening does, and hands it on at
        // once.
        EXPECT_FALSE(drawer.darkening());
        drawer.start_darkening();
        ASSERT_TRUE(drawer.darkening());
        ASSERT_EQ(m_passed.size(), 1u);
        EXPECT_EQ(m_passed[0].lock(), drawer.darkening());
        EXPECT_EQ(drawer.darkening()->image_path(), "fx/rain_darkening");
        // A new Darkening has intensity 1 by itself, so the drawer must set it to 0, or the level
        // would be fully dark before the fade-in.
        EXPECT_EQ(drawer.darkening()->intensity(), 0.0f);
        for (const Step& step : row.steps) {
            SCOPED_TRACE(step.what);
            drawer.update(0.25f, {0, 0});
            EXPECT_EQ(drawer.darkening_state(), step.state);
            EXPECT_FLOAT_EQ(drawer.darkening()->intensity(), step.intensity);
            if (step.state == RainDrawer::darking_animation) {
                EXPECT_FLOAT_EQ(drawer.darkening_time(), step.time);
            }
        }
        // Stopping takes effect at once, without a fade-out. The drawer held the only strong
        // reference, so the weak pointer handed on expires with it.
        drawer.stop_darkening();
        EXPECT_EQ(drawer.darkening_state(), RainDrawer::darking_not_exists);
        EXPECT_FALSE(drawer.darkening());
        EXPECT_TRUE(m_passed[0].expired()) << "dropped";
        // It is raining or dry as before, but an update after the stop must not bring the
        // darkening back.
        drawer.update(0.25f, {0, 0});
        EXPECT_EQ(drawer.darkening_state(), RainDrawer::darking_not_exists);
    }
}

TEST_F(RainDrawerTest, ADarkeningOfOneKeyHoldsItsValueAndNoPathMakesNone) {
    auto rain = plain_rain();
    rain->darkening_image_path = "fx/rain_darkening";
    rain->darkening_increasing_decreasing_speed = 10;
    // Two keys at the same time 0.5 leave one, with the value 0.4. The keys then span no time, and
    // a modulo by that length of 0 would give NaN; the value of the single key has to be used as
    // it is.
    rain->darkening_animation_data = {{0.5f, 0.7f}, {0.5f, 0.4f}}; // the later key replaces
    RainDrawer drawer = rain_over(floor_mask(), rain);
    drawer.start_darkening();
    // At speed 10 one update may move the intensity by 2.5, so the goal is reached in the first
    // and the other four run the animation.
    for (int i = 0; i < 5; ++i)
        drawer.update(0.25f, {0, 0});
    EXPECT_EQ(drawer.darkening_state(), RainDrawer::darking_animation);
    EXPECT_FLOAT_EQ(drawer.darkening()->intensity(), 0.4f) << "a number, not the modulo of 0";

    // plain_rain sets no darkening path, so start_darkening has nothing to make and passes nothing
    // on.
    RainDrawer plain = rain_over(floor_mask(), plain_rain());
    plain.start_darkening();
    EXPECT_FALSE(plain.darkening());
    EXPECT_TRUE(m_passed.size() == 1u) << "only the first drawer passed one";
}

TEST_F(RainDrawerTest, TheDarkeningIsMarkedChangedOnlyWhenItsIntensityDiffers) {
    gui::lighting::Darkening darkening("fx/rain_darkening");
    EXPECT_EQ(darkening.intensity(), 1.0f);
    EXPECT_TRUE(darkening.changed()) << "new";
    // A new darkening counts as changed, so the mark is cleared first; otherwise setting the same
    // value could not be told from setting a new one.
    darkening.clear_changed();
    darkening.set_intensity(1.0f);
    EXPECT_FALSE(darkening.changed());
    darkening.set_intensity(0.5f);
    EXPECT_TRUE(darkening.changed());
    EXPECT_EQ(darkening.intensity(), 0.5f);
}

TEST_F(RainDrawerTest, AMaskWithoutVisiblePixelsMakesNoDropsButTheWeatherAndDarkeningRun) {
    auto rain = plain_rain();
    rain->num_per_sec = 50;
    rain->raining_time_interval = {1, 1};
    rain->between_rainings_time_interval = {1, 1};
    rain->darkening_image_path = "fx/rain_darkening";
    // Two ways to have nowhere to land: a mask that is wholly transparent, and no mask at all.
    // Both must leave the table empty, where a pick by modulo of the total would divide by 0.
    for (const auto& mask :
         {mask_of(40, 30, [](int, int) { return 0u; }), std::shared_ptr<Lumo::MemoryImage>()}) {
        RainDrawer drawer = rain_over(mask, rain);
        EXPECT_TRUE(drawer.landing_table().empty());
        drawer.start_darkening();
        drawer.update(0.75f, {0, 0});
        EXPECT_EQ(drawer.darkening_state(), RainDrawer::darking_increasing);
        // At speed 1 the intensity rises by the time passed, to 0.75. The next 0.25 completes the
        // second of rain, so that update already lowers it to 0.5.
        EXPECT_FLOAT_EQ(drawer.darkening()->intensity(), 0.75f);
        drawer.update(0.25f, {0, 0});
        EXPECT_FALSE(drawer.raining());
        EXPECT_EQ(drawer.darkening_state(), RainDrawer::darking_decreasing);
        EXPECT_FLOAT_EQ(drawer.darkening()->intensity(), 0.5f);
        // At 50 a second, one second of rain would have made 50 drops on a mask with visible
        // pixels.
        EXPECT_TRUE(drawer.drops().empty());
        Lumo::MemoryImage target;
        target.Create(8, 8);
        Lumo::Graphics g(&target);
        // No expectation follows: drawing with an empty drop list has only to come back.
        drawer.draw(g);
    }
}

TEST_F(RainDrawerTest, HorizontalOrRisingAnglesAreClampedSoEveryDropLandsAndAreLoggedOnce) {
    // The first range is exactly horizontal, where a sine of 0 would make the distance to fall
    // infinite. The second reaches past both ends of (0, pi), where the sine is negative and a
    // drop would rise.
    for (const zorva::math::Vector2<float> angles :
         {zorva::math::Vector2<float>(0, 0), zorva::math::Vector2<float>(-1, 4)}) {
        SCOPED_TRACE(angles.x);
        auto rain = plain_rain();
        rain->angle_interval = angles;
        rain->num_per_sec = 5;
        rain->speed_interval = {1000, 1000};
        zorva::testing::LogCapture log;
        RainDrawer drawer = rain_over(floor_mask(), rain);
        win::srand(3);
        bool landed = false;
        // 400 updates of 0.05 are 20 seconds at 5 drops a second, with a speed of 1000, so there
        // are many random angles to check and time for drops to land. The checks run after each
        // update, as a bad drop might be gone by the end.
        for (int i = 0; i < 400; ++i) {
            drawer.update(0.05f, {0, 0});
            for (const auto& drop : drawer.drops()) {
                ASSERT_TRUE(finite(drop->start));
                ASSERT_TRUE(std::isfinite(drop->travelled));
                ASSERT_GT(drop->target, 0.0f);
                ASSERT_GT(drop->direction.y, 0.0f) << "falling, not rising";
                // It is enough that one drop was seen splashing; the flag keeps that once set.
                landed = landed || drop->state == 1;
            }
        }
        EXPECT_TRUE(landed);
        // One report for the drawer, not one for each of the drops made with a clamped angle.
        EXPECT_EQ(log.count("EXPECT: rain angle_interval inside (0, pi)"), 1u) << log.text();
    }
}

TEST_F(RainDrawerTest, ADropThatCannotGainSpeedIsRemovedAtOnceAndLoggedOnce) {
    auto rain = plain_rain();
    // With neither speed nor acceleration the travelled distance stays 0 and the target is never
    // reached, so such drops would pile up for as long as it rains.
    rain->speed_interval = {0, 0};
    rain->acceleration = 0;
    rain->num_per_sec = 10;
    zorva::testing::LogCapture log;
    RainDrawer drawer = rain_over(floor_mask(), rain);
    for (int i = 0; i < 100; ++i) {
        drawer.update(0.1f, {0, 0});
        // One drop falls due in each update, 10 * 0.1, so a size of at most 1 over 100 updates
        // shows that the earlier ones were taken out.
        ASSERT_LE(drawer.drops().size(), 1u) << "after " << (i + 1) * 0.1f << " s";
    }
    EXPECT_EQ(log.count("EXPECT: rain drops never land"), 1u) << log.text();
}

TEST_F(RainDrawerTest, AMaskBeyondTheWideRandomRangeIsLoggedAndAScreenMaskIsNot) {
    const struct {
        int width, height;
        std::size_t reports;
    } rows[] = {{1024, 768, 0}, {2100, 2048, 1}};
    // The alphas add up to 255 * 1024 * 768 = 200540160 for the screen mask and 255 * 2100 * 2048
    // = 1096704000 for the large one. The second is more than the random number can reach, so part
    // of such a mask would never be picked, which is what the report is for.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        zorva::testing::LogCapture log;
        auto mask = std::make_shared<Lumo::MemoryImage>();
        mask->Create(row.width, row.height);
        std::fill(mask->GetBits(), mask->GetBits() + row.width * row.height, 0xFFFFFFFFu);
        RainDrawer drawer = rain_over(mask, plain_rain());
        // The last key is the sum of the whole mask's alpha. The expected value is worked out in
        // 64 bits, since 255 times the pixel count is a large number for narrower types.
        EXPECT_EQ(drawer.landing_table().back().key,
                  std::uint64_t{255} * static_cast<std::uint64_t>(row.width * row.height))
            << "a key that does not wrap";
        EXPECT_EQ(log.count("EXPECT: rain mask too large for random_wide"), row.reports)
            << log.text();
    }
}

TEST_F(RainDrawerTest, FallingDropsAreDrawnTurnedByTheirAngleAndSplashesFromTheirSpot) {
    auto rain = plain_rain();
    rain->speed_interval = {200, 200};
    rain->num_per_sec = 100;
    rain->drop_landing_animation_time = 1.0f;
    // A single visible pixel leaves no choice of landing point: the origin (10, 10) plus (50, 40)
    // is (60, 50) whatever the random number is.
    RainDrawer drawer = rain_over(
        mask_of(100, 60, [](int x, int y) { return x == 50 && y == 40 ? 255u : 0u; }), rain);
    const Point origin(10, 10);
    drawer.update(0.01f, origin); // one drop, landing at (60, 50)
    rain->num_per_sec = 0;
    // The first update moved the drop by 200 * 0.01 = 2 and this one by 20, which makes 22 of the
    // 50 to fall, so it is still in the air when drawn.
    drawer.update(0.1f, origin); // its top 22 pixels below its start at y -14
    ASSERT_EQ(drawer.drops().size(), 1u);
    const std::shared_ptr<RainDrawer::Drop> held = drawer.drops().front();
    Lumo::MemoryImage target;
    target.Create(120, 80);
    {
        // The block ends the Graphics object's life before the pixels are read.
        Lumo::Graphics g(&target);
        drawer.draw(g);
    }
    // Straight down: the drop's column at x 59..61, drawn from its top down 14 rows.
    const RainDrawer::Drop& drop = *held;
    // -14 + 22 = 8, so the row looked at is 8 + 7 = 15, the middle of the 14 rows.
    const float top = drop.start.y + drop.travelled;
    const auto row = static_cast<int>(top) + 7;
    ASSERT_GE(row, 0);
    ASSERT_LT(row, 80);
    EXPECT_EQ(target.GetBits()[row * 120 + 60] >> 24, 255u) << "the drop at x 60, row " << row;
    // x 64 is past the drop's three columns; a drop turned by the wrong angle would lie across and
    // could reach it.
    EXPECT_EQ(target.GetBits()[row * 120 + 64] >> 24, 0u) << "and nothing beside it";

    // Each update adds 10 pixels, so 22 becomes 52 after three and passes the target of 50. The
    // bound of 20 keeps a drop that never lands from hanging the test.
    for (int i = 0; i < 20 && drop.state == 0; ++i)
        drawer.update(0.05f, origin);
    ASSERT_EQ(drop.state, 1);
    Lumo::MemoryImage splashed;
    splashed.Create(120, 80);
    {
        Lumo::Graphics g(&splashed);
        drawer.draw(g);
    }
    // Both pictures are written before the splash's pixels are checked, so they exist for looking
    // at even when those checks fail.
    EXPECT_TRUE(gui_test::write_look_picture("rain_drop_and_splash_falling.png", target.GetBits(),
                                             120, 80));
    EXPECT_TRUE(gui_test::write_look_picture("rain_drop_and_splash_landed.png", splashed.GetBits(),
                                             120, 80));
    // The splash's first cel (16 by 8) with its centre (8, 4) on the landing point (60, 50).
    EXPECT_TRUE(near_colour(splashed.GetBits()[50 * 120 + 60], 0xFF80C0FFu));
    // The cel covers x 52 to 67 and y 46 to 53, so (55, 48) lies inside it and (60, 45) is the row
    // just above.
    EXPECT_TRUE(near_colour(splashed.GetBits()[48 * 120 + 55], 0xFF80C0FFu));
    EXPECT_EQ(splashed.GetBits()[45 * 120 + 60] >> 24, 0u) << "above the splash";
}

// The rain presentation drawer over the tests' game interface, which records the darkenings.
class RainGame : public gui_test::SetGameInterface {
public:
    // The function keeps a pointer to this game, so the game has to outlive the drawers that were
    // given it.
    DarkeningAdder darkening_adder() const override {
        return [this](std::weak_ptr<gui::lighting::Darkening> d) { passed.push_back(d); };
    }
    // mutable, because darkening_adder is const and the function it returns adds to the list
    // through a const this.
    mutable std::vector<std::weak_ptr<gui::lighting::Darkening>> passed;
};

class RainPresentationTest : public RainDrawerTest {
protected:
    static std::shared_ptr<logic::PresentationData> rain_presentation() {
        auto data = presentation("rain_mask");
        data->out_type = logic::OutType::rain;
        // The rain data is held by value here, so the fields changed below belong to this
        // presentation alone.
        data->rain_data = *plain_rain();
        data->rain_data.num_per_sec = 10;
        // So slow that drops stay in the air and the list size can be read as the number made.
        data->rain_data.speed_interval = {1, 1};
        data->rain_data.darkening_image_path = "fx/rain_darkening";
        return data;
    }
    // Puts the mask picture in place before the drawer is made, since the presentation is found by
    // that name. With first_update true the rain itself exists on return; with false it is made by
    // the first update later on.
    std::shared_ptr<gui::PresentationDrawerRain> rain_drawer(const gui::GameInterface& game,
                                                             bool first_update) {
        picture("rain_mask", 100, 60, [](int, int y) { return y >= 50 ? 0xFFFFFFFFu : 0u; });
        return std::dynamic_pointer_cast<gui::PresentationDrawerRain>(gui::make_presentation_drawer(
            game, rain_presentation(), {}, {}, &m_cache, first_update));
    }
    RainGame m_rain_game;
};

TEST_F(RainPresentationTest, TheBoxCoversTheLogicalScreenAndNothingIsEverHit) {
    const auto shown = rain_drawer(m_rain_game, true);
    ASSERT_TRUE(shown);
    // The positions include far off-screen ones: box and presentation point must ignore them,
    // because the rain belongs to the screen and not to a place in the level.
    for (const Point position : {Point(0, 0), Point(300, -20), Point(-5000, 9000)}) {
        EXPECT_EQ(shown->box(position), Box(0, 0, 1024, 768));
        EXPECT_EQ(shown->presentation_point(position), Point(0, 0));
        // (50, 55) lies on the mask's opaque floor band, so an answer of 0 there shows that the
        // mask is not used for hits.
        for (const Point point : {Point(0, 0), Point(50, 55), Point(512, 384)})
            EXPECT_EQ(shown->pixel_alpha(point), 0u);
    }
}

TEST_F(RainPresentationTest, NeverDrawnItsDropsStayStillOnceDrawnTheyFall) {
    const auto shown = rain_drawer(m_rain_game, true);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->rain()) << "made on the first update";
    // Five seconds at 10 a second would be 50 drops. Neither drops nor a carried fraction may
    // build up while the rain is not drawn, or they would burst out together at the first draw;
    // the weather still says it is raining.
    for (int i = 0; i < 10; ++i)
        shown->update(m_rain_game, 0.5f, &m_cache);
    EXPECT_TRUE(shown->rain()->drops().empty());
    EXPECT_TRUE(shown->rain()->raining());
    EXPECT_EQ(shown->rain()->emit_accumulator(), 0.0f);
    Lumo::MemoryImage target;
    target.Create(16, 16);
    Lumo::Graphics g(&target);
    // Drawing is what releases the drops: the next update of 0.5 seconds makes 0.5 * 10 = 5.
    shown->draw(g, {0, 0});
    shown->update(m_rain_game, 0.5f, &m_cache);
    EXPECT_EQ(shown->rain()->drops().size(), 5u);
}

TEST_F(RainPresentationTest, AStartBeforeTheFirstUpdateStartsTheDarkeningAsTheRainIsMade) {
    const auto shown = rain_drawer(m_rain_game, false);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->rain());
    // There is no rain yet to start, so the drawer has to remember the wish and carry it out when
    // the rain is made. Nothing can be passed on before that.
    shown->start();
    EXPECT_TRUE(m_rain_game.passed.empty());
    // A dt of 0 is enough: making the rain and starting its darkening do not depend on time
    // passing.
    shown->update(m_rain_game, 0.0f, &m_cache);
    ASSERT_TRUE(shown->rain());
    ASSERT_EQ(m_rain_game.passed.size(), 1u);
    EXPECT_EQ(m_rain_game.passed[0].lock(), shown->rain()->darkening());
    shown->stop();
    EXPECT_FALSE(shown->rain()->darkening());
    EXPECT_TRUE(m_rain_game.passed[0].expired());
    shown->start();
    // The stop dropped the first darkening, so this start makes and passes a second; the expired
    // entry stays in the list and is counted too.
    EXPECT_EQ(m_rain_game.passed.size(), 2u) << "a start once made starts it at once";
}

TEST_F(RainPresentationTest, ACurrentRainRegistersOneWeakDarkeningWithTheLevelsLighting) {
    gui::GameDesktop& desktop = loose_desktop("");
    // A reference, so the checks below see the lighting's list as it is at that moment.
    const auto& darkenings = desktop.lighting().darkenings();
    {
        gui::ObjDrawer view(desktop);
        // Cached under its presentation, the drawer is ready but not started, so no darkening has
        // reached the level.
        view.cache_drawer(rain_drawer(gui::GameInterfaceByGameDesktop(desktop), true));
        EXPECT_TRUE(darkenings.empty()) << "not current yet";
        // The first update makes the cached drawer current; the two after it must not register the
        // darkening again.
        for (int i = 0; i < 3; ++i)
            view.update(zorva::BasicStrDup("rain_mask"), {0, 0}, {}, {}, 0.1f, &m_cache);
        const auto shown =
            std::dynamic_pointer_cast<gui::PresentationDrawerRain>(view.current_drawer());
        ASSERT_TRUE(shown);
        ASSERT_EQ(darkenings.size(), 1u) << "once, as it becomes current";
        EXPECT_EQ(darkenings[0].lock(), shown->rain()->darkening());
    }
    ASSERT_EQ(darkenings.size(), 1u);
    EXPECT_TRUE(darkenings[0].expired()) << "the presentation gone";
    Lumo::MemoryImage target;
    target.Create(16, 16);
    Lumo::Graphics g(&target);
    desktop.lighting().draw(g); // the expired entry is passed over
}

} // namespace

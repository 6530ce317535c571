// The coins: a coin's curved, speeding flight from the mouse into the display's coin area, its
// one credit with the pop-up, the burst and the sound on arrival, the silent end of a coin the
// level's close credited, its stars on the coins drawer's clock, the level's end held back while
// one flies, the batched drawing of many coins, and the skins that lack or spoil its values.
#include "gui/renderers/coins_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/renderers/coins/CoinRenderer.h"
#include "gui/renderers/coins/CoinsDrawerRenderer.h"
#include "gui/renderers/particles/EffectParticles.h"
#include "gui/renderers/particles/SpotRenderer.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "lib/drawing/image_helpers.h"
#include "lumo/spots/AnimationSpot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using Point = zorva::math::Point2<float>;

// Inside the parallelogram of (900, 20), (1000, 20) and (800, 60): the sides from (900, 20) run
// (100, 0) and (-100, 40).
bool in_coin_area(const Point& p) {
    // Solves p = (900, 20) + u * (100, 0) + w * (-100, 40). The first side is level, so y alone
    // gives w, and then x gives u. For (870, 40), w is 0.5 and u is (870 - 900 + 50) / 100 = 0.2,
    // which is inside.
    const float w = (p.y - 20.0f) / 40.0f;
    const float u = (p.x - 900.0f + 100.0f * w) / 100.0f;
    // The small slack admits points on the border that float rounding pushed just outside.
    return w >= -1e-4f && w <= 1.0001f && u >= -1e-4f && u <= 1.0001f;
}

class CoinTest : public gui_test::CoinsTest {
protected:
    // The drawer's clock times the stars, so a coin needs a drawer in the desktop before it is
    // constructed to have any. The returned pointer is a second owner beside the desktop's list.
    std::shared_ptr<gui::CoinsDrawerRenderer> add_drawer(gui::GameDesktop& desktop) {
        auto drawer = gui::create_coins_drawer_renderer(desktop);
        desktop.add_renderer(drawer);
        return drawer;
    }
    // The list's updates until the renderer is gone; false when it outlives them.
    static bool run_until_gone(gui::GameDesktop& desktop,
                               const std::weak_ptr<gui::BasicGameRenderer>& renderer,
                               float dt = 0.02f, int updates = 500) {
        // Up to 500 updates of 0.02, which is 10 seconds of flight. The caller must have dropped
        // its own shared pointer first, or the renderer can never expire and this answers false.
        for (int i = 0; i < updates && !renderer.expired(); ++i)
            desktop.update_renderers(dt);
        return renderer.expired();
    }
};

TEST_F(CoinTest, ACoinCurvesIntoTheCoinAreaSpeedingUpAndCreditsItsValueOnceOnArrival) {
    gui::GameDesktop& desktop = level();
    gui_test::RecordedSounds sounds;
    add_drawer(desktop);
    // A fixed seed gives the same coin in each run. The checks still use ranges, so they don't
    // depend on the particular numbers drawn.
    win::srand(5);
    auto coin = std::make_shared<gui::CoinRenderer>(desktop, 20);
    const auto& keys = coin->path().keys().positions;
    // The first key is the start and the last the landing point; the one between them bends the
    // path.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys.front().value, (Point{300, 400})) << "from the mouse";
    EXPECT_TRUE(in_coin_area(keys.back().value))
        << keys.back().value.x << ", " << keys.back().value.y;
    // The skin's speed is 400, and the start speed may differ from it by up to 100 either way.
    EXPECT_GE(coin->start_speed(), 300.0f);
    EXPECT_LE(coin->start_speed(), 500.0f);
    EXPECT_EQ(sounds.played("coin_start"), 1);
    EXPECT_FALSE(coin->star_times().empty()) << "20 a second over the flight";
    // Copied, because keys refers into the coin, which is destroyed on arrival.
    const Point landing = keys.back().value;
    const int before = score();
    const std::weak_ptr<gui::BasicGameRenderer> flying = coin;
    desktop.add_renderer(coin);
    // At 300 to 500 pixels a second this covers only a small part of the way from (300, 400) to
    // the area, more than 600 pixels off, so the coin is still in the air for the next checks.
    desktop.update_renderers(0.1f);
    EXPECT_GT(coin->speed(), coin->start_speed());
    EXPECT_FALSE(level_may_complete()) << "while a coin flies";
    // Leaves the desktop's list as the only owner, so that the weak pointer expires when the list
    // drops the coin.
    coin.reset();

    ASSERT_TRUE(run_until_gone(desktop, flying));
    EXPECT_EQ(score(), before + 20);
    const auto pop_ups = listed<gui::TextRenderer>(desktop);
    ASSERT_EQ(pop_ups.size(), 1u);
    // The pop-up outlives the coin but must not hold the level's end back as the coin did.
    EXPECT_FALSE(pop_ups.front()->allow_level_complete());
    // The pop-up stands on whole pixels: the landing point is cut, not rounded, so 912.7 becomes
    // 912.
    EXPECT_EQ(pop_ups.front()->position(),
              (Point{static_cast<float>(static_cast<int>(landing.x)),
                     static_cast<float>(static_cast<int>(landing.y))}));
    EXPECT_EQ(listed<gui::ExplosionRenderer>(desktop).size(), bursts_made(desktop) ? 1u : 0u);
    EXPECT_EQ(sounds.played("coin_finish"), 1);
    desktop.update_renderers(0.02f);
    EXPECT_EQ(score(), before + 20) << "credited once";
}

TEST_F(CoinTest, ACoinTheLevelsCloseCreditedEndsSilentlyAndTheLevelCompletesAfterIt) {
    gui::GameDesktop& desktop = level();
    gui_test::RecordedSounds sounds;
    add_drawer(desktop);
    win::srand(6);
    auto coin = std::make_shared<gui::CoinRenderer>(desktop, 35);
    const std::weak_ptr<gui::BasicGameRenderer> flying = coin;
    desktop.add_renderer(coin);
    coin.reset();
    desktop.update_renderers(0.05f);
    const int before = score();
    // The coin is paid out here while still in flight. From then on it has to remember that it was
    // credited, or its arrival would add the 35 again.
    send_level_left();
    EXPECT_EQ(score(), before + 35) << "at once";
    EXPECT_FALSE(level_may_complete()) << "it still flies";

    ASSERT_TRUE(run_until_gone(desktop, flying));
    EXPECT_EQ(score(), before + 35) << "no second credit";
    // No pop-up, burst or sound: the whole arrival is skipped for a coin already paid, not just
    // the credit.
    EXPECT_TRUE(listed<gui::TextRenderer>(desktop).empty());
    EXPECT_TRUE(listed<gui::ExplosionRenderer>(desktop).empty());
    EXPECT_EQ(sounds.played("coin_finish"), 0);
    EXPECT_TRUE(level_may_complete()) << "the update after the last coin ended";
}

TEST_F(CoinTest, StarsAreScheduledOnTheDrawersClockAndAllThoseDueLeaveInOneFrame) {
    struct Case {
        const char* name;
        const char* stars_per_sec;
        bool with_drawer;
        bool stars;
    };
    // At 0.01 stars a second a flight would need 100 seconds to earn one star, so that coin
    // schedules none although it has a drawer.
    const Case cases[] = {
        {"no coins drawer: none, even when one comes later", "20", false, false},
        {"fewer than one over the flight: none", "0.01", true, false},
        {"20 a second", "20", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own skin, and the skin must be in place before level() loads it, so
        // the fixture is torn down and set up again in every pass.
        TearDown();
        SetUp();
        put_coins_skin(
            {{"stars_per_sec=\"20\"", std::string("stars_per_sec=\"") + c.stars_per_sec + "\""}});
        gui::GameDesktop& desktop = level();
        std::shared_ptr<gui::CoinsDrawerRenderer> drawer;
        if (c.with_drawer)
            drawer = add_drawer(desktop);
        win::srand(8);
        // The star times are fixed in the constructor. A drawer added after it, as in the first
        // case, changes nothing for this coin.
        gui::CoinRenderer coin(desktop, 10);
        if (!c.with_drawer)
            drawer = add_drawer(desktop);
        EXPECT_EQ(!coin.star_times().empty(), c.stars);
        if (!c.stars) {
            // Two seconds of updates for both, so that a star scheduled late would also show up.
            for (int i = 0; i < 100; ++i) {
                drawer->update(0.02f);
                coin.update(0.02f);
            }
            EXPECT_TRUE(drawer->stars().empty());
            continue;
        }
        // The drawer's clock runs past half the times at once: the coin's next update sheds
        // every one of them, and only those.
        const std::multiset<float> times = coin.star_times();
        // The time at index size / 2. With ten times that is the sixth smallest, so at least six
        // are due at once and later ones remain.
        const float clock = *std::next(times.begin(), static_cast<long>(times.size() / 2));
        drawer->update(clock);
        // No time passes for the coin itself; the drawer's clock alone decides which stars are
        // due.
        coin.update(0.0f);
        // Counts the times up to and including the clock, equal ones separately, which is why the
        // set is a multiset.
        std::size_t due = 0;
        for (float time : times)
            due += time <= clock;
        EXPECT_EQ(drawer->stars().particles().size(), due);
        ASSERT_FALSE(coin.star_times().empty());
        EXPECT_GT(*coin.star_times().begin(), clock);
        for (const gui::EffectParticle& star : drawer->stars().particles()) {
            // Late stars start at the moment they are shed, not at the time they were scheduled
            // for.
            EXPECT_FLOAT_EQ(star.start_time, clock);
            EXPECT_EQ(star.renderer->spot().additive(), true);
            EXPECT_EQ(star.renderer->layer, 505000000);
        }
    }
}

TEST_F(CoinTest, TwoHundredCoinsOfOneFrameAreAllDrawn) {
    gui::GameDesktop& desktop = level();
    auto drawer = add_drawer(desktop);
    const auto picture = desktop.images_cache().load_image("data/gui/images/coin");
    ASSERT_TRUE(picture);
    zorva::lumo::AnimationSpot spot;
    zorva::game::lib::set_image_rows(picture.get(), 8);
    spot.set_animation(picture.get());
    spot.set_play_time(0.5f);
    spot.reset();
    constexpr int k_columns = 20;
    // Twenty columns and ten rows, 30 pixels apart, fill the 600 by 300 image. Coin 25 is in
    // column 5 of row 1, at (153, 33).
    for (int i = 0; i < 200; ++i) {
        spot.set_position_f({static_cast<float>(i % k_columns * 30 + 3),
                             static_cast<float>(i / k_columns * 30 + 3)});
        // The same spot is moved and added again, so the drawer has to keep what each call gave
        // it. If it only referred to the spot, all the coins would land on the last place.
        drawer->add_coin_sprite(spot);
    }
    Lumo::MemoryImage image;
    image.Create(600, 300);
    Lumo::Graphics g(&image);
    drawer->draw(g);
    EXPECT_TRUE(gui_test::write_look_picture("coins_200.png", image.GetBits(), 600, 300));
    for (int i = 0; i < 200; ++i) {
        // Twelve pixels in from the coin's corner: coin 25 is sampled at (165, 45).
        const int x = i % k_columns * 30 + 15;
        const int y = i / k_columns * 30 + 15;
        const std::uint32_t shown = image.GetBits()[y * 600 + x];
        // The first wrong channel stops the test, so one broken batch does not print hundreds of
        // failures.
        for (int shift : {0, 8, 16})
            ASSERT_NEAR(static_cast<int>(shown >> shift & 0xFF),
                        static_cast<int>(gui_test::k_coin_colour >> shift & 0xFF), 8)
                << "coin " << i << ", channel at bit " << shift;
        // For coin 25 this is y = 58, above the next row's start at 63. It must still be blank,
        // which shows that the sprites keep their size and don't run together.
        ASSERT_EQ(image.GetBits()[(y + 13) * 600 + x] & 0xFFFFFFu, 0u) << "between the rows";
    }
    EXPECT_EQ(drawer->coin_sprites(), 0u) << "emptied by the draw";
}

TEST_F(CoinTest, ACoinWithoutItsBurstsValuesStillArrivesAndCreditsAndNothingRaises) {
    put_coins_skin({{"play_time=\"0.6\" ", ""}});
    gui::GameDesktop& desktop = level();
    add_drawer(desktop);
    // Opened before the coins are made, so it also catches a line logged by their constructors.
    zorva::testing::LogCapture log;
    win::srand(9);
    auto coin = std::make_shared<gui::CoinRenderer>(desktop, 15);
    // A second coin with the same fault in its skin shows that the complaint is logged once for
    // the level and not for each coin.
    auto second = std::make_shared<gui::CoinRenderer>(desktop, 5);
    const std::weak_ptr<gui::BasicGameRenderer> flying = coin;
    const std::weak_ptr<gui::BasicGameRenderer> following = second;
    const int before = score();
    desktop.add_renderer(coin);
    desktop.add_renderer(second);
    coin.reset();
    second.reset();
    ASSERT_TRUE(run_until_gone(desktop, flying));
    ASSERT_TRUE(run_until_gone(desktop, following));
    EXPECT_EQ(score(), before + 20);
    EXPECT_EQ(listed<gui::TextRenderer>(desktop).size(), 2u);
    EXPECT_TRUE(listed<gui::ExplosionRenderer>(desktop).empty());
    EXPECT_EQ(lines_with(log, "EXPECT: CoinRenderer: menu/game/CoinRenderer/explosion/play_time"),
              1)
        << "once in the level";
}

TEST_F(CoinTest, ACoinWithoutSpeedIsCreditedAtOnceAndHoldsNothingBack) {
    // Neither a standing coin nor one moving backwards would ever arrive, so zero and negative
    // speeds must both end in an immediate credit.
    for (const char* speed : {"0", "-50"}) {
        SCOPED_TRACE(speed);
        TearDown();
        SetUp();
        put_coins_skin({{"speed=\"400\"", std::string("speed=\"") + speed + "\""}});
        gui::GameDesktop& desktop = level();
        add_drawer(desktop);
        zorva::testing::LogCapture log;
        // Read before the coins exist, so the check holds whether the credit comes from the
        // constructor or from the first update.
        const int before = score();
        std::vector<std::weak_ptr<gui::BasicGameRenderer>> coins;
        for (int value : {10, 20}) {
            auto coin = std::make_shared<gui::CoinRenderer>(desktop, value);
            // The local owner goes at the end of each pass, which leaves the desktop's list as the
            // only one.
            coins.push_back(coin);
            desktop.add_renderer(coin);
        }
        desktop.update_renderers(0.02f);
        for (const auto& coin : coins)
            EXPECT_TRUE(coin.expired());
        EXPECT_EQ(score(), before + 30);
        EXPECT_TRUE(listed<gui::TextRenderer>(desktop).empty()) << "no flight, no arrival";
        EXPECT_TRUE(level_may_complete());
        EXPECT_EQ(lines_with(log, "EXPECT: CoinRenderer: menu/game/CoinRenderer/speed"), 1);
    }
}

TEST_F(CoinTest, CoinsStillFlyingAtARestartAreNotCreditedToTheRestoredProgress) {
    set_config("debug/@fast_level_loading", "true");
    gui::GameDesktop& desktop = level();
    add_drawer(desktop);
    const int at_start = score();
    win::srand(7);
    auto coin = std::make_shared<gui::CoinRenderer>(desktop, 40);
    const std::weak_ptr<gui::BasicGameRenderer> flying = coin;
    desktop.add_renderer(coin);
    coin.reset();
    desktop.update_renderers(0.05f);
    // Without a coin in the air at this point, the restart below would have nothing to prove.
    ASSERT_FALSE(flying.expired());

    // Ending the level credits the flying coin's 40, and the restored snapshot then overwrites
    // that score. In the opposite order the 40 would be carried into the new attempt.
    desktop.restart_level();
    EXPECT_TRUE(flying.expired()) << "the level's end takes it";
    EXPECT_EQ(score(), at_start) << "the snapshot came back after its credit";
    zorva::game::screen_data_loader()->start_next();
    // Waits for the level's screen to be on top, for the screen commands to be used up and for the
    // level to have started, so that anything credited late has had its chance to arrive.
    ASSERT_TRUE(step_until([&] {
        return screens().top_screen() == m_screen.get() && screens().commands_empty() &&
               desktop.level_started();
    })) << "the restarted level's loading";
    EXPECT_EQ(score(), at_start) << "nothing comes in with the new attempt";
    set_config("debug/@fast_level_loading", "false");
}

} // namespace

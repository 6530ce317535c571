// The coins' and the flyers' rows. The coins drawer's two passes: 128 coins (normal), a cel of
// the coin each, into its sprite batch and 1,000 coin stars (additive, turned, fading) as its
// particle list batches them, drawn into a 1024 by 768 memory image each frame, beside SDL2's
// software renderer drawing the same quads with SDL_RenderGeometry; the memory image draws nothing
// of the additive calls, so the peer's figure to compare with is its drawing of the coins alone,
// its drawing of all of them following. Then 1,000 random flyers updated a frame beside as many
// plain straight-line movers over the same points, the floor of any flyer. Alternated, 200
// frames each by default, median and worst milliseconds.
#include "common/timed_runs.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "fx_bench/bench_common.h"
#include "fx_bench/sdl_peer.h"
#include "gui/effects/RandomFlight.h"
#include "gui/renderers/particles/SpriteBatch.h"
#include "platform/crt/stdlib.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;

// Two timed rows share these sizes and one pattern: build fixed input from a seeded generator, run
// our code and its rival in turn within each frame, lap one stopwatch between them, and print only
// after a check on the results. The coins row records one frame's draw calls and hands them to the
// SDL peers, so both sides draw the same quads. The flyers row moves its objects over this same
// width and height.
constexpr std::int32_t k_coins_width = 1024;
constexpr std::int32_t k_coins_height = 768;
constexpr int k_coins = 128;
constexpr int k_coin_stars = 1000;
constexpr int k_coin_side = 24;
constexpr int k_coin_cels = 8;
constexpr int k_coin_star_side = 12;
constexpr int k_flyers = 1000;
constexpr float k_flyer_dt = 1.0f / 60.0f;
constexpr float k_flyer_speed = 150.0f;

// A gold disc per cel, and a soft star.
void draw_coin_pictures(Lumo::MemoryImage& coin, Lumo::MemoryImage& star) {
    coin.Create(k_coin_side, k_coin_side * k_coin_cels);
    std::uint32_t* bits = coin.GetBits();
    for (int y = 0; y < k_coin_side * k_coin_cels; ++y)
        for (int x = 0; x < k_coin_side; ++x) {
            // The centre of a 24-pixel cel lies at 11.5, and y % k_coin_side starts the disc again
            // in each cel: row 30 is row 6 of the second. A corner gives about 16.3 / 12 = 1.36
            // and stays clear, while the middle of an edge gives about 0.96 and is gold.
            const double r = std::hypot(x - 11.5, y % k_coin_side - 11.5) / 12.0;
            bits[y * k_coin_side + x] = r < 1.0 ? 0xFFE0B030u : 0u;
        }
    // The cels are stacked downwards, so the picture is 192 pixels high and has eight rows.
    coin.m_rows = k_coin_cels;
    // The pixels were written straight through GetBits, so the image has to be told of the change.
    coin.bits_changed();
    star.Create(k_coin_star_side, k_coin_star_side);
    bits = star.GetBits();
    for (int y = 0; y < k_coin_star_side; ++y)
        for (int x = 0; x < k_coin_star_side; ++x) {
            // Alpha falls in a straight line from the centre: pixel 5,5 is at 0.118 and gets 224,
            // a corner is past 1 and gets 0. The colour stays in the clear pixels too.
            const double r = std::hypot(x - 5.5, y - 5.5) / 6.0;
            bits[y * k_coin_star_side + x] =
                static_cast<std::uint32_t>(r >= 1.0 ? 0 : (1.0 - r) * 255) << 24 | 0xFFF0A0u;
        }
    star.bits_changed();
}

// The drawer's two passes over one frame's coins and stars: the sprites its spots give (a cel
// of the coin, a turned, fading star), batched as it batches them.
struct CoinsFrame {
    std::vector<gui::SpriteBatch::Sprite> coins;
    std::vector<gui::SpriteBatch::Sprite> stars;
    gui::SpriteBatch coin_batch;
    gui::SpriteBatch star_batch;

    // The batch outlives the frame, so it is emptied before it is refilled. Filling is timed
    // together with drawing.
    static void pass(gui::SpriteBatch& batch, const std::vector<gui::SpriteBatch::Sprite>& sprites,
                     Lumo::Graphics& g) {
        batch.clear();
        batch.reserve(sprites.size());
        for (const gui::SpriteBatch::Sprite& sprite : sprites)
            batch.add(sprite);
        batch.draw(g);
    }
    void draw(Lumo::Graphics& g) {
        // The stars go first so that the coins lie over them.
        pass(star_batch, stars, g);
        pass(coin_batch, coins, g);
    }
};

void fill_coins_frame(CoinsFrame& frame, Lumo::MemoryImage& coin, Lumo::MemoryImage& star) {
    // A fixed seed gives the same layout in every run, which keeps figures comparable. Adding or
    // reordering calls of fraction changes the layout.
    win::srand(31);
    const auto fraction = [] { return static_cast<float>(win::rand()) / 32767.0f; };
    for (int i = 0; i < k_coins; ++i) {
        gui::SpriteBatch::Sprite sprite;
        sprite.image = &coin;
        const int cel = i % k_coin_cels;
        // The source holds edges, not a size: coin 10 takes cel 2, from 48 down to 72.
        sprite.source = {0.0f, static_cast<float>(cel * k_coin_side), float(k_coin_side),
                         static_cast<float>((cel + 1) * k_coin_side)};
        // Taking off the coin's side keeps it whole inside the frame; the stars below may hang
        // over the right and bottom edges.
        sprite.position = {fraction() * (k_coins_width - k_coin_side),
                           fraction() * (k_coins_height - k_coin_side)};
        frame.coins.push_back(sprite);
    }
    for (int i = 0; i < k_coin_stars; ++i) {
        gui::SpriteBatch::Sprite sprite;
        sprite.image = &star;
        sprite.source = {0.0f, 0.0f, float(k_coin_star_side), float(k_coin_star_side)};
        sprite.position = {fraction() * k_coins_width, fraction() * k_coins_height};
        sprite.rotation_centre = {k_coin_star_side / 2.0f, k_coin_star_side / 2.0f};
        sprite.angle = fraction() * 6.2831855f;
        // The range is 64 to 255, so even the faintest star is still drawn with some alpha.
        sprite.alpha = 64 + static_cast<int>(fraction() * 191);
        sprite.additive = true;
        frame.stars.push_back(sprite);
    }
}

void print_row(const char* what, const lumo_tools::Spread& ours, const char* peer,
               const lumo_tools::Spread& theirs) {
    std::printf("  %-44s median %7.3f ms, worst %7.3f ms\n", what, ours.median, ours.worst);
    std::printf("  %-44s median %7.3f ms, worst %7.3f ms  (ours / peer %.2f)\n", peer,
                theirs.median, theirs.worst, theirs.median > 0 ? ours.median / theirs.median : 0.0);
}

// Draws the frame once into a call keeper, feeds the kept calls to two peers, one for the coins
// alone and one for everything, then times our drawing and both peers in each frame. A failure
// ends the program before any figure is printed.
void coins_drawer_row(int frames) {
    Lumo::MemoryImage coin, star;
    draw_coin_pictures(coin, star);
    CoinsFrame frame;
    fill_coins_frame(frame, coin, star);
    fx_bench::CallKeeper keeper(k_coins_width, k_coins_height);
    {
        Lumo::Graphics g(&keeper);
        // The same blend setting as in the timed loop, so the kept calls match what is measured.
        g.set_linear_blend(true);
        frame.draw(g);
    }
    const std::vector<Lumo::MemoryImage*> pictures{&coin, &star};
    fx_bench::SdlPeer peer(pictures, k_coins_width, k_coins_height, SDL_ScaleModeLinear);
    fx_bench::SdlPeer whole_peer(pictures, k_coins_width, k_coins_height, SDL_ScaleModeLinear);
    if (!peer.ready() || !whole_peer.ready())
        fx_bench::fail(std::string("SDL could not make its renderer: ") + SDL_GetError());
    if (!peer.take(keeper.calls, false) || !whole_peer.take(keeper.calls, true))
        fx_bench::fail("a call of an unknown picture");
    Lumo::MemoryImage target;
    target.Create(k_coins_width, k_coins_height);
    std::vector<double> ours, theirs, theirs_whole;
    lumo_tools::Stopwatch watch;
    for (int n = 0; n < frames; ++n) {
        Lumo::Graphics g(&target);
        g.set_linear_blend(true);
        // This lap is thrown away: it restarts the watch so that setting up Graphics is not
        // counted.
        watch.lap_ms();
        frame.draw(g);
        ours.push_back(watch.lap_ms());
        peer.draw();
        theirs.push_back(watch.lap_ms());
        whole_peer.draw();
        theirs_whole.push_back(watch.lap_ms());
    }
    // Checked after the loop, so that scanning the pixels stays out of the times.
    if (!fx_bench::any_colour(target.GetBits(), std::size_t(k_coins_width) * k_coins_height) ||
        !peer.drew_something() || !whole_peer.drew_something())
        fx_bench::fail("a coins frame drew nothing");
    std::printf("coins drawer: %d coins of %d x %d and %d stars of %d x %d (additive), %zu calls, "
                "%d frames:\n",
                k_coins, k_coin_side, k_coin_side, k_coin_stars, k_coin_star_side, k_coin_star_side,
                keeper.calls.size(), frames);
    print_row("ours (its batch and its stars)", lumo_tools::spread(ours),
              "SDL_RenderGeometry, software, the coins", lumo_tools::spread(theirs));
    std::printf("  %-44s median %7.3f ms\n", "SDL_RenderGeometry, software, all",
                lumo_tools::spread(theirs_whole).median);
}

// The floor of any flyer: towards the next point in a straight line at the speed.
struct StraightMover {
    zorva::math::Vector2<float> at;
    // Index into the list of points that the movers share; it wraps to 0 after the last.
    std::size_t next = 0;
};

void flyers_row(int frames) {
    const zorva::math::Box2<float> area{0, 0, k_coins_width, k_coins_height};
    win::srand(41);
    std::vector<std::unique_ptr<gui::RandomFlight>> flyers;
    for (int i = 0; i < k_flyers; ++i) {
        auto flyer = std::make_unique<gui::RandomFlight>(k_flyer_dt);
        flyer->set_area(area);
        flyer->set_point({512, 384});
        flyer->set_speed(k_flyer_speed, 3);
        flyers.push_back(std::move(flyer));
    }
    gui::FlightArea points_area;
    points_area.corners = {zorva::math::Vector2<float>{0, 0},
                           {k_coins_width, 0},
                           {k_coins_width, k_coins_height},
                           {0, k_coins_height}};
    points_area.unset = false;
    std::vector<zorva::math::Vector2<float>> points;
    // The points are made before the clock starts, so the floor pays for movement only and not for
    // choosing targets.
    for (int i = 0; i < 4096; ++i) {
        const auto p = gui::RandomFlight::random_point(points_area, {});
        points.push_back({p.x, p.y});
    }
    std::vector<StraightMover> movers(k_flyers, StraightMover{{512, 384}, 0});
    // The movers start from one spot but head for different points. The remainder matters only if
    // there are ever more movers than points.
    for (std::size_t i = 0; i < movers.size(); ++i)
        movers[i].next = i % points.size();
    std::vector<double> ours, floor;
    float checksum = 0;
    lumo_tools::Stopwatch watch;
    for (int n = 0; n < frames; ++n) {
        watch.lap_ms();
        for (const auto& flyer : flyers)
            flyer->update(k_flyer_dt);
        ours.push_back(watch.lap_ms());
        for (StraightMover& mover : movers) {
            // 150 pixels a second over a sixtieth of a second is 2.5 pixels a frame.
            float step = k_flyer_speed * k_flyer_dt;
            // A mover that arrives early spends the rest of its step towards the next point: with
            // 1 pixel left of 2.5, it lands and goes on with 1.5. Arriving exactly leaves 0 and
            // ends the loop.
            while (step > 0) {
                const zorva::math::Vector2<float> to = points[mover.next] - mover.at;
                const float left = to.length();
                // The division below runs only when the distance exceeds a positive step, so a
                // mover already on its point never divides by zero.
                if (left > step) {
                    mover.at = mover.at + to * (step / left);
                    break;
                }
                mover.at = points[mover.next];
                mover.next = (mover.next + 1) % points.size();
                step -= left;
            }
        }
        floor.push_back(watch.lap_ms());
        checksum += flyers.front()->point().x + movers.front().at.x;
    }
    // Written as a negated comparison so that a NaN position fails as well.
    if (!(checksum > 0))
        fx_bench::fail("the flyers did not move");
    std::printf("random flyers: %d updated a frame at %g pixels a second, %d frames:\n", k_flyers,
                k_flyer_speed, frames);
    print_row("ours (RandomFlight)", lumo_tools::spread(ours), "straight-line movers (the floor)",
              lumo_tools::spread(floor));
}

} // namespace

// Each row seeds win::rand itself before using it, so the numbers it draws do not depend on the
// row that ran earlier.
void coins_rows(int frames) {
    coins_drawer_row(frames);
    flyers_row(frames);
}

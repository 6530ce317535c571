// The rows of the rain and the torch-lit picture, each beside a peer doing the same work in the
// same run, ours and the peer's alternated:
// - rain drawing: 500 splashes and 2,000 falling drops, turned as the rain turns them, filled
//   and drawn through the sprite batch into a 1024 by 768 memory image each frame, beside SDL2's
//   software renderer drawing the very same triangles with SDL_RenderGeometry onto a surface of
//   that size; 200 frames each by default;
// - landing pick: 1,000,000 landing pixels picked from the demo's 1024 by 768 rain mask by the
//   rain's table, beside std::discrete_distribution over the same weights; a tenth as many
//   runs as frames (20 by default) each;
// - masked update: the torch-lit drawer's update of a 1024 by 768 picture with the default mesh
//   step under a 160 by 160 torch, beside a plain loop that samples the torch at every vertex of
//   the same mesh; 200 frames each by default, the torch moving.
#include "common/timed_runs.h"
#include "common/torch_game.h"
#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "fx_bench/bench_common.h"
#include "fx_bench/sdl_peer.h"
#include "gui/drawers/images/PresentationDrawerImageByMask.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/drawers/rain/RainDrawer.h"
#include "gui/level/drawing/GameInterface.h"
#include "gui/renderers/particles/SpriteBatch.h"
#include "lib/images/ImagesCache.h"
#include "lib/mesh/ImageRegularTriangles.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "platform/crt/stdlib.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fx_bench_presentations {

namespace gui = zorva::game::gui;
using Point = zorva::math::Point2<float>;

constexpr std::int32_t k_screen_width = 1024;
constexpr std::int32_t k_screen_height = 768;
constexpr int k_drops = 2000;
constexpr int k_splashes = 500;
constexpr int k_picks = 1000000;
// The torch is square, and this side doubles as the row stride when sample_every_vertex reads its
// pixels.
constexpr int k_torch_side = 160;

using fx_bench::fail;
using fx_bench::print_row;

// Makes a solid picture of one 0xAARRGGBB pixel value. The sprites and the SDL peer keep only raw
// pointers to such pictures, so the caller must hold the returned pointer for as long as they are
// in use.
std::shared_ptr<Lumo::MemoryImage> picture(int width, int height, std::uint32_t pixel) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    for (int i = 0; i < width * height; ++i)
        image->GetBits()[i] = pixel;
    // The pixels were written straight through GetBits, so the image is told once, after the last
    // write.
    image->bits_changed();
    return image;
}

// The rain's sprites of one frame: the splashes (the older drops, first in the rain's list) then
// the falling drops, as the rain drawer fills them.
std::vector<gui::SpriteBatch::Sprite> rain_sprites(Lumo::MemoryImage* drop,
                                                   Lumo::MemoryImage* splash) {
    std::vector<gui::SpriteBatch::Sprite> sprites;
    // The fixed seed gives the same sprites on each run, so timings of two runs compare like with
    // like.
    std::mt19937 random(5);
    // The margin of 16 keeps an unturned sprite inside the frame: a splash starts left of 1008 and
    // is 16 wide, so it ends by 1024.
    std::uniform_real_distribution<float> across(0, k_screen_width - 16);
    std::uniform_real_distribution<float> down(0, k_screen_height - 16);
    std::uniform_real_distribution<float> slant(1.32f, 1.42f);
    for (int i = 0; i < k_splashes; ++i) {
        gui::SpriteBatch::Sprite s;
        s.image = splash;
        // The splash picture is 64 wide and holds four cels of 16. Splash 6 takes cel 6 % 4 = 2,
        // so its source runs from x = 32 to 48.
        const auto cel = static_cast<float>(i % 4 * 16);
        s.source = {cel, 0, cel + 16, 8};
        s.position = {across(random), down(random)};
        sprites.push_back(s);
    }
    for (int i = 0; i < k_drops; ++i) {
        gui::SpriteBatch::Sprite s;
        s.image = drop;
        s.source = {0, 0, 3, 14};
        s.position = {across(random), down(random)};
        // The drop turns about the middle of its 3 pixel wide top edge, so the top stays at the
        // chosen place and the tail swings.
        s.rotation_centre = {1.5f, 0};
        // The slant is measured from the horizontal while the picture stands upright, so a quarter
        // turn is taken off: 1.32 to 1.42 becomes about -0.25 to -0.15 radians, a lean of roughly
        // 9 to 14 degrees.
        s.angle = slant(random) - 1.5707964f;
        sprites.push_back(s);
    }
    return sprites;
}

// Draws the sprites once into a CallKeeper, which only records the triangle calls, and hands those
// calls to the SDL peer. The timed loop then draws the same sprites for real, so both sides work
// on the same vertices.
void rain_drawing_row(int frames) {
    const auto drop = picture(3, 14, 0xC0E1EBFFu);
    const auto splash = picture(64, 8, 0xA0C8DCFFu);
    const std::vector<gui::SpriteBatch::Sprite> sprites = rain_sprites(drop.get(), splash.get());
    gui::SpriteBatch batch;
    // The batch is emptied and filled again on each call, so our time covers the filling as well
    // as the drawing. The peer's vertices are converted once in take, outside its time.
    const auto fill_and_draw = [&](Lumo::Graphics& g) {
        batch.clear();
        batch.reserve(sprites.size());
        for (const gui::SpriteBatch::Sprite& s : sprites)
            batch.add(s);
        batch.draw(g);
    };
    fx_bench::CallKeeper keeper(k_screen_width, k_screen_height);
    {
        Lumo::Graphics g(&keeper);
        // The recording uses the same blend setting as the timed frames below, and the peer's
        // textures are scaled linearly to match.
        g.set_linear_blend(true);
        fill_and_draw(g);
    }
    fx_bench::SdlPeer peer({drop.get(), splash.get()}, k_screen_width, k_screen_height,
                           SDL_ScaleModeLinear);
    // This must come before take, which indexes the peer's textures: ready is true only when each
    // picture has both its normal and its additive texture.
    if (!peer.ready())
        fail(std::string("SDL could not make its renderer: ") + SDL_GetError());
    if (!peer.take(keeper.calls, true))
        fail("a call of an unknown picture");

    Lumo::MemoryImage target;
    target.Create(k_screen_width, k_screen_height);
    std::vector<double> ours, theirs;
    lumo_tools::Stopwatch watch;
    for (int frame = 0; frame < frames; ++frame) {
        Lumo::Graphics g(&target);
        g.set_linear_blend(true);
        // This lap's result is dropped: it restarts the watch so that setting up the Graphics is
        // not counted in our time.
        watch.lap_ms();
        fill_and_draw(g);
        ours.push_back(watch.lap_ms());
        // The peer's draw ends with SDL_RenderFlush, so the work SDL has queued is done inside
        // this lap and not in a later one.
        peer.draw();
        theirs.push_back(watch.lap_ms());
    }
    // Both surfaces are read only after the loop, which keeps the scan of the pixels out of the
    // laps.
    if (!fx_bench::any_colour(target.GetBits(), k_screen_width * k_screen_height) ||
        !peer.drew_something())
        fail("a rain frame drew nothing");
    const lumo_tools::Spread our = lumo_tools::spread(ours);
    const lumo_tools::Spread their = lumo_tools::spread(theirs);
    std::printf("rain drawing: %d falling drops (3 x 14) and %d splashes (16 x 8), %zu calls, %d "
                "frames of %d x %d (ms)\n",
                k_drops, k_splashes, keeper.calls.size(), frames, k_screen_width, k_screen_height);
    print_row("sprite batch fill and draw", our);
    print_row("SDL2 SDL_RenderGeometry (peer)", their);
    fx_bench::print_ratio("peer", our, their, "at most 1.5");
}

// Builds the rain's landing table and the peer's distribution from the alpha of one mask, then
// times k_picks draws from each in turn. Each side's time includes its own random number
// generator.
void landing_pick_row(int runs) {
    const std::string path = std::string(LUMO_DATA_DIR) + "/fx/rain_mask.png";
    const std::unique_ptr<ImageLib::Image> file = ImageLib::read_png(path);
    if (!file)
        fail("cannot read " + path);
    auto mask = std::make_shared<Lumo::MemoryImage>();
    mask->Create(file->m_width, file->m_height);
    std::copy(file->m_bits.get(), file->m_bits.get() + file->pixel_count(), mask->GetBits());
    // The same weights in the table's order, x outer.
    std::vector<std::uint32_t> weights;
    // The alpha byte is the weight, so a fully clear pixel gets 0 and the peer cannot pick it. In
    // a mask 768 high, pixel (2, 5) has weight number 2 * 768 + 5 = 1541, though in the
    // row-ordered bits it sits at 5 * width + 2.
    for (int x = 0; x < file->m_width; ++x)
        for (int y = 0; y < file->m_height; ++y)
            weights.push_back(file->m_bits[static_cast<std::size_t>(y) * file->m_width + x] >> 24);
    const auto data = std::make_shared<zorva::game::logic::presentation_data::RainData>();
    const gui::RainDrawer rain({}, mask, data);
    // The check also stands ahead of the peer, since std::discrete_distribution needs weights with
    // a sum above zero.
    if (rain.landing_table().empty())
        fail("the rain mask has no visible pixel");
    std::discrete_distribution<std::size_t> peer(weights.begin(), weights.end());
    std::mt19937 random(1);
    win::srand(1);

    std::vector<double> ours, theirs;
    // The sums use each pick, so the compiler cannot drop the loops. They need 64 bits: 20 runs of
    // a million picks with x + y up to 1790 can reach about 35.8 billion, and the peer's indices
    // go higher still.
    long long our_sum = 0, their_sum = 0;
    lumo_tools::Stopwatch watch;
    for (int run = 0; run < runs; ++run) {
        watch.lap_ms();
        for (int i = 0; i < k_picks; ++i) {
            const zorva::math::Point2<int> pixel = rain.landing_pixel(gui::random_wide());
            our_sum += pixel.x + pixel.y;
        }
        ours.push_back(watch.lap_ms());
        for (int i = 0; i < k_picks; ++i)
            their_sum += static_cast<long long>(peer(random));
        theirs.push_back(watch.lap_ms());
    }
    // A sum stays at zero if there were no runs or each pick was the first pixel; neither would be
    // a useful measurement.
    if (our_sum == 0 || their_sum == 0)
        fail("the landing picks picked nothing");
    const lumo_tools::Spread our = lumo_tools::spread(ours);
    const lumo_tools::Spread their = lumo_tools::spread(theirs);
    std::printf("landing pick: %d picks from the %d x %d rain mask (%zu visible pixels), %d runs "
                "(ms)\n",
                k_picks, file->m_width, file->m_height, rain.landing_table().size(), runs);
    print_row("the rain's table (random_wide, upper_bound)", our);
    print_row("std::discrete_distribution, mt19937 (peer)", their);
    fx_bench::print_ratio("peer", our, their, "at most 1.0");
}

// What a drawer without a torch box to go by would do: every vertex sampled.
void sample_every_vertex(zorva::game::lib::ImageRegularTriangles& mesh,
                         const Lumo::MemoryImage& torch, const Point& torch_at) {
    // The cast is only there to reach GetBits; the torch's pixels are read and not changed.
    const std::uint32_t* bits = const_cast<Lumo::MemoryImage&>(torch).GetBits();
    for (std::uint32_t y = 0; y < mesh.points_by_y(); ++y)
        for (std::uint32_t x = 0; x < mesh.points_by_x(); ++x) {
            // The vertex's place relative to the torch's top left corner. A vertex at (100, 80)
            // with the torch at (40, 30) gives (60, 50), which is torch pixel 50 * 160 + 60 =
            // 8060.
            const Point at(
                mesh.position().x + static_cast<float>(x) * mesh.cell_size().x - torch_at.x,
                mesh.position().y + static_cast<float>(y) * mesh.cell_size().y - torch_at.y);
            std::uint32_t alpha = 0;
            // The bounds are tested before the pixel is read, as most places outside the torch
            // would index beyond its bits. A vertex out there keeps alpha 0.
            if (at.x >= 0 && at.y >= 0 && at.x < k_torch_side && at.y < k_torch_side) {
                const std::uint32_t pixel =
                    bits[static_cast<int>(at.y) * k_torch_side + static_cast<int>(at.x)];
                alpha = ((pixel >> 16 & 0xFFu) + (pixel >> 8 & 0xFFu) + (pixel & 0xFFu)) / 3;
            }
            // The torch's mean brightness becomes the alpha of a white vertex: a torch pixel of
            // 0xFFC0C0C0 averages 192, giving 0xC0FFFFFF.
            mesh.set_point_color(x, y, alpha << 24 | 0xFFFFFFu);
        }
}

void masked_update_row(int frames) {
    fx_bench::SandboxedApp app;
    // Set through g_app, so the app above has to exist first, and before the drawer is made, so
    // that it is built and updated with 3-D on.
    Lumo::g_app->m_display->m_is_3d = true;
    {
        auto presentation = std::make_shared<zorva::game::logic::PresentationData>();
        presentation->id = zorva::BasicStrDup("bench_room");
        presentation->file_name = "bench_room";
        presentation->out_mask_type = zorva::game::logic::OutMaskType::by_torch;
        const auto room = picture(k_screen_width, k_screen_height, 0xFF302838u);
        // The path comes from the same presentation the drawer is made from and is set before
        // add_image, so the drawer can find this picture in the cache.
        room->m_file_path = gui::presentation_image_path(*presentation);
        zorva::game::lib::ImagesCache cache;
        cache.add_image(room);
        std::shared_ptr<Lumo::MemoryImage> torch = picture(k_torch_side, k_torch_side, 0xFFC0C0C0u);
        lumo_tools::TorchGame<gui::GameInterfaceDummy> game(torch);
        // The factory returns a general drawer; the cast gives null if it chose another kind, and
        // then there is no masked update to time.
        const auto drawer = std::dynamic_pointer_cast<gui::PresentationDrawerImageByMask>(
            gui::make_presentation_drawer(game, presentation, {}, {}, &cache, true));
        if (!drawer)
            fail("no masked drawer");
        Lumo::MemoryImage target;
        target.Create(k_screen_width, k_screen_height);
        {
            // One draw and an update of zero seconds come before the mesh is read, so this first
            // work stays out of the timed laps.
            Lumo::Graphics g(&target);
            drawer->draw(g, {0, 0});
        }
        drawer->update(game, 0, &cache);
        const zorva::game::lib::ImageRegularTriangles& built = drawer->mesh();
        if (built.points_by_x() == 0)
            fail("the masked drawer built no mesh");
        zorva::game::lib::ImageRegularTriangles every;
        // The peer gets a mesh of its own with the same size and point counts, so it visits as
        // many vertices without touching the drawer's colours.
        every.create(built.size(), built.points_by_x(), built.points_by_y());

        std::vector<double> ours, theirs;
        lumo_tools::Stopwatch watch;
        bool lit = false;
        for (int frame = 0; frame < frames; ++frame) {
            // The remainders keep the whole torch inside the picture: x stays below 864 and y
            // below 608. At frame 300 the torch is at (1200 % 864, 900 % 608) = (336, 292).
            game.at = {static_cast<float>(frame * 4 % (k_screen_width - k_torch_side)),
                       static_cast<float>(frame * 3 % (k_screen_height - k_torch_side))};
            watch.lap_ms();
            drawer->update(game, 1.0f / 60, &cache);
            ours.push_back(watch.lap_ms());
            sample_every_vertex(every, *torch, game.at);
            theirs.push_back(watch.lap_ms());
            // One frame with a box of some width is enough. The boxes are asked for after the
            // peer's lap, and the next frame restarts the watch, so neither side pays for them.
            lit = lit || drawer->box({0, 0}).right > drawer->box({0, 0}).left;
        }
        if (!lit)
            fail("the torch lit nothing");
        const lumo_tools::Spread our = lumo_tools::spread(ours);
        const lumo_tools::Spread their = lumo_tools::spread(theirs);
        std::printf("masked update: a %d x %d by-torch picture, a %u x %u mesh, a %d x %d torch, "
                    "%d frames (ms)\n",
                    k_screen_width, k_screen_height, built.points_by_x(), built.points_by_y(),
                    k_torch_side, k_torch_side, frames);
        print_row("the drawer's update (the torch box sampled)", our);
        print_row("every vertex sampled (peer)", their);
        fx_bench::print_ratio("peer", our, their, "below 1.0");
    }
    // Switched back only after the block has ended, so the drawer, the game and the cache are
    // destroyed while 3-D is still on, and the app still exists.
    Lumo::g_app->m_display->m_is_3d = false;
    std::fflush(stdout);
}

} // namespace fx_bench_presentations

void presentation_rows(int frames) {
    fx_bench_presentations::rain_drawing_row(frames);
    // Integer division gives 0 for fewer than 10 frames, so at least one run is forced; otherwise
    // the row would fail on its zero sums.
    fx_bench_presentations::landing_pick_row(std::max(1, frames / 10));
    fx_bench_presentations::masked_update_row(frames);
}

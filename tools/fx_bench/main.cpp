// The in-level effects' drawing speeds, one row per drawing piece, each beside a peer drawing the
// same pixels in the same run. The sprite batch: 2,000 additive and 2,000 normal 16 by 16
// sprites, turned and scaled, their images changing every 200 sprites over three pictures,
// filled and drawn into a 1024 by 768 memory image each frame, beside SDL2's software renderer
// drawing the same triangles with SDL_RenderGeometry (blend modes add and blend) onto a surface
// of that size; ours and the peer's frames alternated, 200 each, median and worst milliseconds,
// bilinear (the game's sampling) and nearest. The memory image, as every 2-D destination, draws
// nothing of the additive calls, so the peer's figure to compare with is its drawing of the
// normal calls alone; its drawing of all of them follows. A line of its own gives the grouping
// and the triangle building alone, the draw calls going nowhere. A developer tool; the tests never
// run it. Fails (status 1) when SDL cannot draw or a frame drew nothing.
// Usage: fx_bench [frames, default 200]: the frames of every row that draws; the landing pick
// runs a tenth as many times, and the take emitter's row is timed for frames / 200 seconds.
#include "common/timed_runs.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "fx_bench/bench_common.h"
#include "fx_bench/sdl_peer.h"
#include "gui/renderers/particles/SpriteBatch.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using fx_bench::fail;
using fx_bench::print_row;
using zorva::game::gui::SpriteBatch;

constexpr std::int32_t k_width = 1024;
constexpr std::int32_t k_height = 768;
constexpr int k_sprites = 4000; // half of them additive
constexpr int k_run = 200;      // sprites of one image in a row
constexpr int k_sprite_size = 16;

// A soft round star of the colour: full in the middle, fading to nothing at the edge.
void draw_star(Lumo::MemoryImage& image, std::uint32_t colour) {
    image.Create(k_sprite_size, k_sprite_size);
    std::uint32_t* bits = image.GetBits();
    for (int y = 0; y < k_sprite_size; ++y)
        for (int x = 0; x < k_sprite_size; ++x) {
            const double r = std::hypot(x - 7.5, y - 7.5) / 8.0;
            const auto alpha = static_cast<std::uint32_t>(r >= 1.0 ? 0 : (1.0 - r) * 255);
            bits[y * k_sprite_size + x] = alpha << 24 | (colour & 0xFFFFFFu);
        }
    image.bits_changed();
}

// The frame's sprites, the same every frame: spread over the image, each turned and scaled, the
// additive ones fading.
std::vector<SpriteBatch::Sprite> frame_sprites(Lumo::MemoryImage* images) {
    std::vector<SpriteBatch::Sprite> sprites;
    std::uint32_t seed = 98;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) % range);
    };
    for (int i = 0; i < k_sprites; ++i) {
        SpriteBatch::Sprite s;
        s.image = &images[(i / k_run) % 3];
        s.source = {0, 0, k_sprite_size, k_sprite_size};
        s.position = {next(k_width - 32) + 8, next(k_height - 32) + 8};
        s.rotation_centre = {k_sprite_size / 2.0f, k_sprite_size / 2.0f};
        s.angle = next(628) / 100.0f;
        s.scale = 0.75f + next(76) / 100.0f;
        s.additive = i % 2 == 0;
        s.alpha = s.additive ? 64 + static_cast<int>(next(192)) : 255;
        sprites.push_back(s);
    }
    return sprites;
}

void fill_and_draw(SpriteBatch& batch, const std::vector<SpriteBatch::Sprite>& sprites,
                   Lumo::Graphics& g) {
    batch.clear();
    batch.reserve(sprites.size());
    for (const SpriteBatch::Sprite& s : sprites)
        batch.add(s);
    batch.draw(g);
}

// The sprite batch's rows in one sampling mode.
void sprite_batch_rows(Lumo::MemoryImage* images, bool linear, int frames) {
    const std::vector<SpriteBatch::Sprite> sprites = frame_sprites(images);
    SpriteBatch batch;
    fx_bench::CallKeeper keeper(k_width, k_height);
    {
        Lumo::Graphics g(&keeper);
        g.set_linear_blend(linear);
        fill_and_draw(batch, sprites, g);
    }
    const std::vector<Lumo::MemoryImage*> pictures{&images[0], &images[1], &images[2]};
    const SDL_ScaleMode scale_mode = linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    fx_bench::SdlPeer peer(pictures, k_width, k_height, scale_mode);
    if (!peer.ready())
        fail(std::string("SDL could not make its renderer: ") + SDL_GetError());

    fx_bench::SdlPeer whole_peer(pictures, k_width, k_height, scale_mode);
    if (!whole_peer.ready())
        fail(std::string("SDL could not make its renderer: ") + SDL_GetError());
    if (!peer.take(keeper.calls, false) || !whole_peer.take(keeper.calls, true))
        fail("a call of an unknown picture");

    Lumo::MemoryImage target;
    target.Create(k_width, k_height);
    std::vector<double> ours, theirs, theirs_whole, building;
    lumo_tools::Stopwatch watch;
    for (int frame = 0; frame < frames; ++frame) {
        Lumo::Graphics g(&target);
        g.set_linear_blend(linear);
        watch.lap_ms();
        fill_and_draw(batch, sprites, g);
        ours.push_back(watch.lap_ms());
        peer.draw();
        theirs.push_back(watch.lap_ms());
        whole_peer.draw();
        theirs_whole.push_back(watch.lap_ms());
    }
    if (!fx_bench::any_colour(target.GetBits(), k_width * k_height) || !peer.drew_something() ||
        !whole_peer.drew_something())
        fail("a frame drew nothing");
    Lumo::Graphics nowhere;
    for (int frame = 0; frame < frames; ++frame) {
        watch.lap_ms();
        fill_and_draw(batch, sprites, nowhere);
        building.push_back(watch.lap_ms());
    }

    const lumo_tools::Spread our = lumo_tools::spread(ours);
    const lumo_tools::Spread their = lumo_tools::spread(theirs);
    std::printf("sprite batch, %s: %d sprites of %d x %d (half additive), %zu calls, %d frames of "
                "%d x %d (ms)\n",
                linear ? "bilinear" : "nearest", k_sprites, k_sprite_size, k_sprite_size,
                keeper.calls.size(), frames, k_width, k_height);
    print_row("fill and draw", our);
    print_row("SDL2 SDL_RenderGeometry, the normal calls (peer)", their);
    print_row("SDL2 SDL_RenderGeometry, all (add and blend)", lumo_tools::spread(theirs_whole));
    print_row("grouping and triangles alone", lumo_tools::spread(building));
    fx_bench::print_ratio("peer", our, their, "at most 1.5");
}

} // namespace

// The effects' rows, each in a source file of this folder.
void presentation_rows(int frames);
void take_effects_rows(double seconds);
void fouls_rows(int frames);
void item_panel_rows(int frames);
void coins_rows(int frames);
void tips_rows(int frames);
void take_flight_rows(int frames);

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    // Every row that starts the game application starts it headless.
    setenv("LUMO_PLATFORM", "headless", 1);
    Lumo::init_triangle_drawers();
    Lumo::MemoryImage images[3];
    draw_star(images[0], 0xFFE080u);
    draw_star(images[1], 0x80C0FFu);
    draw_star(images[2], 0xFFFFFFu);
    sprite_batch_rows(images, true, frames);
    sprite_batch_rows(images, false, frames);
    presentation_rows(frames);
    take_effects_rows(frames / 200.0);
    fouls_rows(frames);
    item_panel_rows(frames);
    coins_rows(frames);
    tips_rows(frames);
    take_flight_rows(frames);
    return 0;
}

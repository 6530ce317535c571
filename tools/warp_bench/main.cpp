// The image drawer's speed: a 256 by 256 object picture with alpha drawn 300 times per frame
// onto a 1024 by 768 memory image through the image presentation drawer, upright (the picture
// itself) and turned by 0.3 rad (its distorted copy built once, then drawn). Beside them, SDL2's
// software blitter doing the same work (the drawer's own picture, the upright one or the turned
// copy, blended with SDL_BlitSurface at the corners the drawer draws it at), and SDL2's software
// renderer drawing the upright picture with SDL_RenderCopyEx turned by 0.3 rad, which turns on
// every draw: not the same work, shown for what a renderer that turns as it draws costs. All
// frames alternated, 200 each, median and worst milliseconds. A last line gives the copy's
// rebuild alone (a new angle every build), which runs only when an object's parameters change.
// Runs over a copy of the repository's data in a sandbox, on the headless backend. A developer
// tool; the tests never run it. Fails (status 1) when the application cannot start or a frame
// drew nothing.
// Usage: warp_bench [frames, default 200]; the rebuild line builds as many copies.
#include "common/sandbox_data.h"
#include "common/timed_runs.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/GameApp.h"
#include "gui/drawers/images/PresentationDrawerImage.h"
#include "gui/level/drawing/GameInterface.h"
#include "lib/images/ImagesCache.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "lumo/gui/skin_settings.h"
#include "platform/testing/Sandbox.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

constexpr int k_width = 1024;
constexpr int k_height = 768;
constexpr int k_side = 256;
constexpr int k_draws = 300;
constexpr float k_angle = 0.3f;

[[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error(why);
}

// A disc of colour fading out toward its rim, on transparent corners.
std::uint32_t object_pixel(int x, int y) {
    const float dx = static_cast<float>(x) - k_side / 2.0f;
    const float dy = static_cast<float>(y) - k_side / 2.0f;
    const float r = std::sqrt(dx * dx + dy * dy) / (k_side / 2.0f);
    if (r >= 1)
        return 0;
    const auto alpha = static_cast<std::uint32_t>(255 * (1 - r * r));
    return alpha << 24 | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 |
           0x80u;
}

// The drawing positions of one frame, the same for ours and the peer's.
std::vector<SDL_Point> positions() {
    std::vector<SDL_Point> points;
    std::uint32_t seed = 12345;
    for (int i = 0; i < k_draws; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 8) % k_width);
        seed = seed * 1103515245u + 12345u;
        const int y = static_cast<int>((seed >> 8) % k_height);
        points.push_back({x, y});
    }
    return points;
}

bool drew_something(const std::uint32_t* bits, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (bits[i] != 0)
            return true;
    return false;
}

bool surface_drew_something(SDL_Surface* surface) {
    SDL_LockSurface(surface);
    const bool drew = drew_something(static_cast<const std::uint32_t*>(surface->pixels),
                                     static_cast<std::size_t>(surface->pitch / 4) * surface->h);
    SDL_UnlockSurface(surface);
    return drew;
}

// An SDL surface holding a copy of a memory image's pixels, blended when blitted.
SDL_Surface* sdl_copy(Lumo::MemoryImage& image) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image.get_width(), image.get_height(),
                                                          32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        fail(std::string("SDL surface: ") + SDL_GetError());
    SDL_LockSurface(surface);
    for (int y = 0; y < image.get_height(); ++y)
        std::memcpy(static_cast<char*>(surface->pixels) + y * surface->pitch,
                    image.GetBits() + static_cast<std::size_t>(y) * image.get_width(),
                    static_cast<std::size_t>(image.get_width()) * 4);
    SDL_UnlockSurface(surface);
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    return surface;
}

// SDL's blitter on the drawer's work: its picture, copied, and the corners it draws it at (the
// position less the picture's offset, truncated, as the drawer places it in 2D).
struct BlitPeer {
    SDL_Surface* picture = nullptr;
    std::vector<SDL_Rect> places;

    BlitPeer(gui::PresentationDrawer& drawer, const std::vector<SDL_Point>& points) {
        const auto* image_drawer = dynamic_cast<gui::PresentationDrawerImage*>(&drawer);
        const auto& cache = image_drawer ? image_drawer->image_cache() : nullptr;
        auto* image = cache ? dynamic_cast<Lumo::MemoryImage*>(cache->image.get()) : nullptr;
        if (!image)
            fail("the drawer's picture is not a memory image");
        picture = sdl_copy(*image);
        for (const SDL_Point& at : points)
            places.push_back({static_cast<int>(static_cast<float>(at.x) - cache->offset.x),
                              static_cast<int>(static_cast<float>(at.y) - cache->offset.y),
                              picture->w, picture->h});
    }
    ~BlitPeer() { SDL_FreeSurface(picture); }
    BlitPeer(const BlitPeer&) = delete;
    BlitPeer& operator=(const BlitPeer&) = delete;

    void draw(SDL_Surface* target) {
        SDL_FillRect(target, nullptr, 0);
        for (SDL_Rect place : places) // SDL clips the rectangle it is given
            SDL_BlitSurface(picture, nullptr, target, &place);
    }
};

int run(int frames) {
    win::testing::Sandbox sandbox;
    lumo_tools::enter_data_copy(sandbox.program_folder(), LUMO_DATA_DIR);
    auto app = std::make_unique<zorva::game::GameApp>();
    app->init();
    if (!zorva::lumo::skin_exists())
        fail("the application has no skin");

    zorva::game::lib::ImagesCache cache;
    auto picture = std::make_shared<Lumo::MemoryImage>();
    picture->Create(k_side, k_side);
    for (int y = 0; y < k_side; ++y)
        for (int x = 0; x < k_side; ++x)
            picture->GetBits()[static_cast<std::size_t>(y * k_side + x)] = object_pixel(x, y);
    picture->bits_changed();
    picture->m_file_path = "data\\Gui\\Objects/bench_object";
    cache.add_image(picture);

    auto presentation = std::make_shared<logic::PresentationData>();
    presentation->id = zorva::BasicStrDup("bench_object");
    presentation->file_name = "bench_object";
    presentation->junction_point = {k_side / 2.0f, k_side / 2.0f};
    logic::ShapeQuad upright;
    upright.set_rect({k_side, k_side, 0.5f, 0.5f});
    logic::ShapeQuad turned = upright;
    if (!turned.set_angle(k_angle))
        fail("the quad cannot turn");
    const gui::GameInterfaceDummy game;
    const auto make = [&](const logic::ShapeQuad& params) {
        auto drawer = gui::make_presentation_drawer(game, presentation, params, {}, &cache, true);
        if (!drawer ||
            !std::dynamic_pointer_cast<gui::PresentationDrawerImage>(drawer)->image_cache())
            fail("the drawer has no picture");
        return drawer;
    };
    const auto upright_drawer = make(upright);
    const auto turned_drawer = make(turned);

    Lumo::MemoryImage target;
    target.Create(k_width, k_height);
    const std::size_t target_pixels = static_cast<std::size_t>(k_width) * k_height;
    const std::vector<SDL_Point> points = positions();

    SDL_Surface* peer_target =
        SDL_CreateRGBSurfaceWithFormat(0, k_width, k_height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* peer_picture =
        SDL_CreateRGBSurfaceWithFormat(0, k_side, k_side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!peer_target || !peer_picture)
        fail(std::string("SDL surfaces: ") + SDL_GetError());
    SDL_LockSurface(peer_picture);
    for (int y = 0; y < k_side; ++y)
        std::memcpy(static_cast<char*>(peer_picture->pixels) + y * peer_picture->pitch,
                    picture->GetBits() + static_cast<std::size_t>(y) * k_side,
                    static_cast<std::size_t>(k_side) * 4);
    SDL_UnlockSurface(peer_picture);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(peer_target);
    if (!renderer)
        fail(std::string("SDL software renderer: ") + SDL_GetError());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, peer_picture);
    if (!texture)
        fail(std::string("SDL texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    BlitPeer upright_blit(*upright_drawer, points);
    BlitPeer turned_blit(*turned_drawer, points);
    const double degrees = k_angle * 180.0 / std::numbers::pi;

    const auto ours = [&](gui::PresentationDrawer& drawer) {
        target.clear();
        Lumo::Graphics g(&target);
        for (const SDL_Point& at : points)
            drawer.draw(g, {static_cast<float>(at.x), static_cast<float>(at.y)});
    };
    const auto peer = [&] {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        for (const SDL_Point& at : points) {
            const SDL_Rect place{at.x - k_side / 2, at.y - k_side / 2, k_side, k_side};
            SDL_RenderCopyEx(renderer, texture, nullptr, &place, degrees, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer);
    };

    std::vector<double> upright_ms, turned_ms, peer_ms, upright_blit_ms, turned_blit_ms;
    lumo_tools::Stopwatch watch;
    for (int frame = 0; frame < frames; ++frame) {
        watch.lap_ms();
        ours(*upright_drawer);
        upright_ms.push_back(watch.lap_ms());
        if (frame == 0 && !drew_something(target.GetBits(), target_pixels))
            fail("the upright frame drew nothing");
        watch.lap_ms();
        ours(*turned_drawer);
        turned_ms.push_back(watch.lap_ms());
        if (frame == 0 && !drew_something(target.GetBits(), target_pixels))
            fail("the turned frame drew nothing");
        watch.lap_ms();
        peer();
        peer_ms.push_back(watch.lap_ms());
        if (frame == 0 && !surface_drew_something(peer_target))
            fail("the peer's turning renderer drew nothing");
        watch.lap_ms();
        upright_blit.draw(peer_target);
        upright_blit_ms.push_back(watch.lap_ms());
        if (frame == 0 && !surface_drew_something(peer_target))
            fail("the peer's upright blits drew nothing");
        watch.lap_ms();
        turned_blit.draw(peer_target);
        turned_blit_ms.push_back(watch.lap_ms());
        if (frame == 0 && !surface_drew_something(peer_target))
            fail("the peer's blits of the turned copy drew nothing");
    }

    // The rebuild alone: every build a new angle, so nothing is kept.
    std::vector<double> rebuild_ms;
    for (int i = 0; i < frames; ++i) {
        logic::ShapeQuad params = upright;
        (void)params.set_angle(0.05f + 0.01f * static_cast<float>(i));
        watch.lap_ms();
        const auto built = gui::PerspectiveDrawer::build(*presentation, params, &cache);
        rebuild_ms.push_back(watch.lap_ms());
        if (!built || !built->image)
            fail("a rebuild made no picture");
    }

    const lumo_tools::Spread up = lumo_tools::spread(upright_ms);
    const lumo_tools::Spread turn = lumo_tools::spread(turned_ms);
    const lumo_tools::Spread sdl = lumo_tools::spread(peer_ms);
    const lumo_tools::Spread sdl_up = lumo_tools::spread(upright_blit_ms);
    const lumo_tools::Spread sdl_turn = lumo_tools::spread(turned_blit_ms);
    const lumo_tools::Spread rebuild = lumo_tools::spread(rebuild_ms);
    std::printf("image drawer, %d x %d picture drawn %d times per frame into %d x %d, %d frames "
                "(ms per frame)\n",
                k_side, k_side, k_draws, k_width, k_height, frames);
    std::printf("  %-40s median %8.3f  worst %8.3f\n", "upright (the picture itself)", up.median,
                up.worst);
    std::printf("  %-40s median %8.3f  worst %8.3f\n", "turned 0.3 rad (copy built once)",
                turn.median, turn.worst);
    std::printf("  %-40s median %8.3f  worst %8.3f\n", "SDL2 BlitSurface upright (same work)",
                sdl_up.median, sdl_up.worst);
    std::printf("  %-40s median %8.3f  worst %8.3f\n", "SDL2 BlitSurface turned copy (same work)",
                sdl_turn.median, sdl_turn.worst);
    std::printf("  %-40s median %8.3f  worst %8.3f\n", "SDL2 RenderCopyEx 0.3 rad (every draw)",
                sdl.median, sdl.worst);
    std::printf("  upright / SDL blit: %.2f, turned / SDL blit of the turned copy: %.2f (the same "
                "work)\n",
                up.median / sdl_up.median, turn.median / sdl_turn.median);
    std::printf("  upright / RenderCopyEx: %.2f, turned / RenderCopyEx: %.2f (each at most 1.5)\n",
                up.median / sdl.median, turn.median / sdl.median);
    std::printf("  %-40s median %8.3f  worst %8.3f (ms per build)\n",
                "rebuild alone, a new angle each", rebuild.median, rebuild.worst);

    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(peer_picture);
    SDL_FreeSurface(peer_target);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("LUMO_PLATFORM", "headless", 1);
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    try {
        return run(frames);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}

// The taken pictures' flights' row: 20 flights at once, each a 48 by 48 picture moving, turning,
// shrinking and, once there, fading by the demo's "menu/TaskElementGroup_TakeObjRenderer" values
// (a flight that has faded starts again), updated and drawn into a 1024 by 768 memory image per
// frame; beside it SDL2's software renderer drawing 20 such sprites rotated and scaled with
// SDL_RenderCopyEx, their alpha modulated, onto a surface of that size. Ours and the peer's
// frames alternated, 200 each by default, median and worst milliseconds. The application runs over
// a copy of the repository's data in a sandbox. Fails (status 1) when SDL cannot draw or a frame
// drew nothing.
#include "common/timed_runs.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "fx_bench/bench_common.h"
#include "gui/renderers/flights/MovingImageSpot.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/math/Point2.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;

constexpr int k_flights = 20;
constexpr int k_flight_side = 48;
constexpr std::int32_t k_flight_width = 1024;
constexpr std::int32_t k_flight_height = 768;
constexpr float k_flight_dt = 1.0f / 60.0f;
constexpr const char* k_flight_skin = "menu/TaskElementGroup_TakeObjRenderer";

std::shared_ptr<Lumo::MemoryImage> flight_picture() {
    auto picture = std::make_shared<Lumo::MemoryImage>();
    picture->Create(k_flight_side, k_flight_side);
    std::uint32_t* bits = picture->GetBits();
    for (int y = 0; y < k_flight_side; ++y)
        for (int x = 0; x < k_flight_side; ++x)
            bits[y * k_flight_side + x] =
                (x / 8 + y / 8) % 2 ? 0xFFC08040u : 0xFF4080C0u; // a checked plate
    picture->bits_changed();
    return picture;
}

// Where flight i starts and lands: spread over the frame, the same on every run.
zorva::math::Point2<float> flight_start(int i) {
    return {60.0f + static_cast<float>((i * 97) % 900), 700.0f - static_cast<float>(i * 13)};
}
zorva::math::Point2<float> flight_end(int i) {
    return {900.0f - static_cast<float>((i * 53) % 800), 60.0f + static_cast<float>(i * 11)};
}

} // namespace

void take_flight_rows(int frames) {
    fx_bench::SandboxedApp app;
    if (!zorva::lumo::skin_exists())
        fx_bench::fail("the application has no skin");
    {
        const std::shared_ptr<Lumo::MemoryImage> picture = flight_picture();
        std::vector<gui::MovingImageSpot> flights(k_flights);
        for (int i = 0; i < k_flights; ++i) {
            flights[static_cast<std::size_t>(i)].start(picture, flight_start(i), flight_end(i),
                                                       k_flight_skin);
            // Spread over the flight, so that some turn, some shrink and some fade.
            for (int step = 0; step < i * 4; ++step)
                flights[static_cast<std::size_t>(i)].update(flight_end(i), k_flight_dt);
        }

        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, k_flight_width, k_flight_height,
                                                              32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        SDL_Texture* texture =
            renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, k_flight_side, k_flight_side)
                     : nullptr;
        if (!texture)
            fx_bench::fail(std::string("SDL could not make its renderer: ") + SDL_GetError());
        SDL_UpdateTexture(texture, nullptr, picture->GetBits(), k_flight_side * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);

        Lumo::MemoryImage frame;
        frame.Create(k_flight_width, k_flight_height);
        std::vector<double> ours, theirs;
        lumo_tools::Stopwatch watch;
        for (int n = 0; n < frames; ++n) {
            frame.clear();
            {
                Lumo::Graphics g(&frame);
                watch.lap_ms();
                for (int i = 0; i < k_flights; ++i) {
                    gui::MovingImageSpot& flight = flights[static_cast<std::size_t>(i)];
                    if (flight.is_finished())
                        flight.start(picture, flight_start(i), flight_end(i), k_flight_skin);
                    flight.update(flight_end(i), k_flight_dt);
                    flight.draw(g);
                }
                ours.push_back(watch.lap_ms());
            }
            if (n == 0 && !fx_bench::any_alpha(frame.GetBits(),
                                               std::size_t(k_flight_width) * k_flight_height))
                fx_bench::fail("the flights drew nothing");

            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            watch.lap_ms();
            for (int i = 0; i < k_flights; ++i) {
                // The same kind of sprite: turned, shrunk and faded by its own progress.
                const float t = std::fmod(static_cast<float>(n + i * 4) / 120.0f, 1.0f);
                const float side = k_flight_side * (1.0f - 0.5f * t);
                const zorva::math::Point2<float> from = flight_start(i);
                const zorva::math::Point2<float> to = flight_end(i);
                const SDL_FRect box{from.x + (to.x - from.x) * t - side / 2,
                                    from.y + (to.y - from.y) * t - side / 2, side, side};
                SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(255 * (1.0f - 0.6f * t)));
                SDL_RenderCopyExF(renderer, texture, nullptr, &box, 720.0 * t, nullptr,
                                  SDL_FLIP_NONE);
            }
            SDL_RenderFlush(renderer);
            theirs.push_back(watch.lap_ms());
            if (n == 0 && !fx_bench::any_alpha(static_cast<const std::uint32_t*>(surface->pixels),
                                               std::size_t(k_flight_width) * k_flight_height))
                fx_bench::fail("SDL drew nothing");
        }
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);

        const lumo_tools::Spread a = lumo_tools::spread(ours);
        const lumo_tools::Spread b = lumo_tools::spread(theirs);
        std::printf("taken pictures' flights: %d flights of %d x %d, %d frames of %d x %d (ms)\n",
                    k_flights, k_flight_side, k_flight_side, frames, k_flight_width,
                    k_flight_height);
        fx_bench::print_row("flights updated and drawn", a);
        fx_bench::print_row("SDL_RenderCopyEx, rotated, scaled, alpha (peer)", b);
        fx_bench::print_ratio("peer", a, b, "at most 1.5");
    }
}

// Full-screen software blit speeds: each memory-image blit kind into a 1024 by 768 image, in
// megapixels per second, beside a memcpy of the same bytes, SDL2's software blitter doing the
// same kind of blit where it has one, and pixman, the stronger peer, where it has the case (each
// figure the best of several repetitions, ours and the peers' alternated); the DirectDraw layer's
// windowed present (32-bit and 565 primary) and surface-to-surface Blt beside a memcpy; then each
// surface-image path into the display's 1024 by 768 frame in 565 and 32 bits beside a memcpy,
// rotated, float-positioned and stretched blits among them. A developer tool; the tests never run
// it. Usage: blit_bench [seconds per case, default 0.5] [repetitions, default 5]
#include "common/pixman_peer.h"
#include "common/timed_runs.h"
#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "platform/backend/backend.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/desktop.h"
#include "platform/registry/registry.h"
#include "platform/win32/window_geometry.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr std::int32_t k_width = 1024;
constexpr std::int32_t k_height = 768;
constexpr double k_pixels = double(k_width) * k_height;

// Megapixels per second of a body that draws one 1024 by 768 frame's worth.
double measure(double seconds, const std::function<void()>& body) {
    return lumo_tools::time_runs(seconds, body).runs_per_second() * k_pixels / 1e6;
}

void fill_image(Lumo::MemoryImage& image, std::int32_t width, std::int32_t height,
                std::uint32_t (*pixel)(std::int32_t, std::int32_t)) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            words[static_cast<std::size_t>(y) * width + x] = pixel(x, y);
    image.set_bits(words.data(), width, height, true);
}

std::uint32_t opaque_pixel(std::int32_t x, std::int32_t y) {
    return 0xFF000000 | static_cast<std::uint32_t>(x * 7 + y * 13) * 0x010203 % 0xFFFFFF;
}

std::uint32_t alpha_pixel(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>((x + y) & 0xFF) << 24 | (opaque_pixel(x, y) & 0xFFFFFF);
}

// An offscreen surface of the DirectDraw layer in 32 or 16 (565) bits, filled with a pattern.
win::IDirectDrawSurface* make_ddraw_surface(win::IDirectDraw* dd, win::DWORD bits) {
    win::DDSURFACEDESC desc;
    desc.dwSize = win::k_ddsurfacedesc_size;
    desc.dwFlags = win::DDSD_CAPS | win::DDSD_WIDTH | win::DDSD_HEIGHT | win::DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = win::DDSCAPS_OFFSCREENPLAIN | win::DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = k_width;
    desc.dwHeight = k_height;
    desc.ddpfPixelFormat.dwRGBBitCount = bits;
    desc.ddpfPixelFormat.dwRBitMask = bits == 16 ? 0xF800 : 0xFF0000;
    desc.ddpfPixelFormat.dwGBitMask = bits == 16 ? 0x7E0 : 0xFF00;
    desc.ddpfPixelFormat.dwBBitMask = bits == 16 ? 0x1F : 0xFF;
    win::IDirectDrawSurface* surface = nullptr;
    if (dd->CreateSurface(&desc, &surface, nullptr) != win::DD_OK)
        return nullptr;
    if (surface->Lock(nullptr, &desc, win::DDLOCK_WAIT, nullptr) == win::DD_OK) {
        auto* bytes = static_cast<unsigned char*>(desc.lpSurface);
        for (std::size_t i = 0; i < std::size_t(desc.lPitch) * k_height; ++i)
            bytes[i] = static_cast<unsigned char>(i * 31 + (i >> 11));
        surface->Unlock(nullptr);
    }
    return surface;
}

// The DirectDraw rows: a windowed primary of the given depth presenting a 1024 x 768 client area
// (a one-pixel Blt onto it presents the whole area), and a whole-surface Blt between two
// offscreen surfaces of one format.
struct DDrawBench {
    win::IDirectDraw* dd = nullptr;
    win::IDirectDrawSurface* primary = nullptr;
    win::IDirectDrawClipper* clipper = nullptr;
    win::IDirectDrawSurface* from = nullptr;
    win::IDirectDrawSurface* to = nullptr;
    win::HWND window = nullptr;

    explicit DDrawBench(win::DWORD primary_bits) {
        win::reset_ddraw();
        win::set_desktop_format(primary_bits);
        window = win::create_plain_window(0, 0, k_width, k_height);
        win::DirectDrawCreate(nullptr, &dd, nullptr);
        dd->SetCooperativeLevel(window, win::DDSCL_NORMAL);
        win::DDSURFACEDESC desc;
        desc.dwSize = win::k_ddsurfacedesc_size;
        desc.dwFlags = win::DDSD_CAPS;
        desc.ddsCaps.dwCaps = win::DDSCAPS_PRIMARYSURFACE;
        dd->CreateSurface(&desc, &primary, nullptr);
        dd->CreateClipper(0, &clipper, nullptr);
        clipper->SetHWnd(0, window);
        primary->SetClipper(clipper);
        from = make_ddraw_surface(dd, 32);
        to = make_ddraw_surface(dd, 32);
    }
    ~DDrawBench() {
        for (win::Unknown* object :
             {static_cast<win::Unknown*>(to), static_cast<win::Unknown*>(from),
              static_cast<win::Unknown*>(clipper), static_cast<win::Unknown*>(primary),
              static_cast<win::Unknown*>(dd)})
            if (object)
                object->Release();
        win::destroy_plain_window(window);
        win::reset_ddraw();
    }
    bool ready() const { return primary && from && to && clipper; }
    void present() {
        win::RECT one{0, 0, 1, 1};
        primary->Blt(&one, from, &one, win::DDBLT_WAIT, nullptr);
    }
    void blt() { to->Blt(nullptr, from, nullptr, win::DDBLT_WAIT, nullptr); }
};

// ---- Surface rows: the display's frame on the headless desktop, drawn through the surface
// image's software paths, in 565 and 32 bits.

struct SurfaceCase {
    const char* name;
    std::function<void()> body;
};

// False when the display could not be brought up.
bool surface_rows(double seconds) {
    win::set_registry_file("");
    const struct {
        const char* name;
        win::DWORD bits;
        std::size_t bytes; // per pixel, for the memcpy beside it
    } formats[] = {{"565", 16, 2}, {"32-bit", 32, 4}};
    for (const auto& format : formats) {
        win::set_desktop_format(format.bits);
        win::HWND window = win::create_plain_window(0, 0, k_width, k_height);
        auto app = std::make_unique<Lumo::LumoAppBase>();
        app->m_width = k_width;
        app->m_height = k_height;
        app->m_want_3d = false;
        auto display = std::make_unique<Lumo::DDInterface>(app.get());
        app->m_display = display.get();
        if (display->init(window, true) != Lumo::DDInterface::RESULT_OK) {
            std::fprintf(stderr, "surface rows: the display did not start: %s\n",
                         display->m_error_text.c_str());
            return false;
        }
        Lumo::DDImage* screen = display->get_screen_image();
        {
            Lumo::MemoryImage opaque(app.get());
            Lumo::MemoryImage alpha(app.get());
            Lumo::MemoryImage changing(app.get());
            fill_image(opaque, k_width, k_height, opaque_pixel);
            fill_image(alpha, k_width, k_height, alpha_pixel);
            fill_image(changing, k_width, k_height, alpha_pixel);
            changing.set_volatile(true);
            // Two thirds of the frame each way: stretched by 1.5 it fills the frame.
            Lumo::MemoryImage small(app.get());
            fill_image(small, k_width * 2 / 3, k_height * 2 / 3, alpha_pixel);
            const Lumo::Rect small_rect(0, 0, small.m_width, small.m_height);
            const Lumo::Rect whole(0, 0, k_width, k_height);
            const Lumo::Color white(255, 255, 255, 255);
            const Lumo::Color tint(255, 128, 64, 200);
            std::vector<std::uint8_t> from(static_cast<std::size_t>(k_pixels) * format.bytes);
            std::vector<std::uint8_t> to(from.size());
            // One lock for the whole run, as the widget manager holds it for a frame.
            screen->lock_surface();
            const SurfaceCase cases[] = {
                {"copy", [&] { screen->blit(&opaque, 0, 0, whole, white, 0); }},
                {"blend", [&] { screen->blit(&alpha, 0, 0, whole, white, 0); }},
                {"blend colourised", [&] { screen->blit(&alpha, 0, 0, whole, tint, 0); }},
                {"additive", [&] { screen->blit(&alpha, 0, 0, whole, white, 1); }},
                {"multiply", [&] { screen->blit(&alpha, 0, 0, whole, white, 2); }},
                {"mirrored", [&] { screen->blit_mirror(&alpha, 0, 0, whole, white, 0); }},
                {"volatile", [&] { screen->blit(&changing, 0, 0, whole, white, 0); }},
                {"fill opaque", [&] { screen->fill_rect(whole, Lumo::Color(40, 80, 160), 0); }},
                {"fill translucent",
                 [&] { screen->fill_rect(whole, Lumo::Color(40, 80, 160, 100), 0); }},
                {"rotated 0.3 rad",
                 [&] {
                     screen->blit_rotated(&alpha, 0, 0, whole, whole, white, 0, 0.3, k_width / 2.0f,
                                          k_height / 2.0f);
                 }},
                {"float position",
                 [&] { screen->blit_f(&alpha, 0.25f, 0.5f, whole, whole, white, 0); }},
                {"fast stretch x1.5",
                 [&] { screen->blit_stretched(&small, whole, small_rect, whole, white, 0, true); }},
                {"smooth stretch",
                 [&] {
                     screen->blit_stretched(&small, whole, small_rect, whole, white, 0, false);
                 }},
                {"mirrored stretch",
                 [&] {
                     screen->blit_stretched_mirror(&small, whole, small_rect, whole, white, 0,
                                                   true);
                 }},
                // 768 slanted lines of 1024 pixels each: one frame's worth of pixels.
                {"lines",
                 [&] {
                     for (std::int32_t y = 0; y < k_height; ++y)
                         screen->draw_line(0, y % 700, k_width - 1, y % 700 + 60,
                                           Lumo::Color(200, 220, 255), 0);
                 }},
            };
            const double copy_rate =
                measure(seconds, [&] { std::memcpy(to.data(), from.data(), to.size()); });
            std::printf("surface %s, memcpy of %zu bytes per pixel: %.1f Mpixel/s\n", format.name,
                        format.bytes, copy_rate);
            for (const SurfaceCase& c : cases)
                std::printf("  %-18s %10.1f Mpixel/s   memcpy %10.1f\n", c.name,
                            measure(seconds, c.body), copy_rate);
            screen->unlock_surface();
        }
        app->m_display = nullptr;
        display.reset();
        app.reset();
        win::destroy_plain_window(window);
    }
    return true;
}

// An SDL surface over the same pixels, ARGB 8888.
SDL_Surface* sdl_surface(Lumo::MemoryImage& image) {
    return SDL_CreateRGBSurfaceWithFormatFrom(image.GetBits(), image.get_width(),
                                              image.get_height(), 32, image.get_width() * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

} // namespace

int main(int argc, char** argv) {
    Lumo::init_triangle_drawers();
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    Lumo::MemoryImage screen;
    Lumo::MemoryImage opaque;
    Lumo::MemoryImage alpha;
    Lumo::MemoryImage small;
    fill_image(screen, k_width, k_height, opaque_pixel);
    fill_image(opaque, k_width, k_height, opaque_pixel);
    fill_image(alpha, k_width, k_height, alpha_pixel);
    fill_image(small, 800, 600, alpha_pixel);
    Lumo::MemoryImage small_opaque;
    fill_image(small_opaque, 800, 600, opaque_pixel);
    const Lumo::Rect whole(0, 0, k_width, k_height);
    const Lumo::Color white(255, 255, 255, 255);
    const Lumo::Color tint(255, 128, 64, 200);

    // SDL's copies of the same images; its destination is a screen of its own.
    Lumo::MemoryImage sdl_screen_image;
    fill_image(sdl_screen_image, k_width, k_height, opaque_pixel);
    SDL_Surface* sdl_screen = sdl_surface(sdl_screen_image);
    SDL_Surface* sdl_opaque = sdl_surface(opaque);
    SDL_Surface* sdl_alpha = sdl_surface(alpha);
    SDL_Surface* sdl_add = sdl_surface(alpha);
    SDL_Surface* sdl_tint = sdl_surface(alpha);
    SDL_Surface* sdl_small = sdl_surface(small);
    SDL_Surface* sdl_small_opaque = sdl_surface(small_opaque);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Renderer* renderer = sdl_screen ? SDL_CreateSoftwareRenderer(sdl_screen) : nullptr;
    SDL_Texture* sdl_texture =
        renderer && sdl_alpha ? SDL_CreateTextureFromSurface(renderer, sdl_alpha) : nullptr;
    if (!sdl_screen || !sdl_opaque || !sdl_alpha || !sdl_add || !sdl_tint || !sdl_small ||
        !sdl_small_opaque || !renderer || !sdl_texture) {
        std::fprintf(stderr, "blit_bench: SDL could not make its surfaces: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetSurfaceBlendMode(sdl_opaque, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceBlendMode(sdl_alpha, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceBlendMode(sdl_add, SDL_BLENDMODE_ADD);
    SDL_SetSurfaceBlendMode(sdl_tint, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(sdl_tint, 255, 128, 64);
    SDL_SetSurfaceAlphaMod(sdl_tint, 200);
    SDL_SetSurfaceBlendMode(sdl_small, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(sdl_texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 20, 30, 60, 128);
    SDL_Rect sdl_whole{0, 0, k_width, k_height};
    SDL_Rect sdl_small_rect{0, 0, 800, 600};

    // pixman's pictures over copies of the same patterns, into a screen of its own.
    Lumo::MemoryImage pixman_screen_image;
    fill_image(pixman_screen_image, k_width, k_height, opaque_pixel);
    const lumo_tools::PixmanPicture px_screen(pixman_screen_image.GetBits(), k_width, k_height);
    const lumo_tools::PixmanPicture px_opaque(opaque.GetBits(), k_width, k_height, false);
    const lumo_tools::PixmanPicture px_alpha(alpha.GetBits(), k_width, k_height);
    lumo_tools::PixmanPicture px_alpha_moved(alpha.GetBits(), k_width, k_height);
    lumo_tools::PixmanPicture px_alpha_turned(alpha.GetBits(), k_width, k_height);
    lumo_tools::PixmanPicture px_small_nearest(small.GetBits(), 800, 600);
    lumo_tools::PixmanPicture px_small_bilinear(small.GetBits(), 800, 600);
    lumo_tools::PixmanPicture px_small_opaque(small_opaque.GetBits(), 800, 600, false);
    const lumo_tools::PixmanPicture px_mask(0, 0, 0, 200);
    const lumo_tools::PixmanPicture px_fill(20, 30, 60, 128);
    if (!px_screen.ok() || !px_opaque.ok() || !px_alpha.ok() || !px_alpha_moved.ok() ||
        !px_alpha_turned.ok() || !px_small_nearest.ok() || !px_small_bilinear.ok() ||
        !px_small_opaque.ok() || !px_mask.ok() || !px_fill.ok()) {
        std::fprintf(stderr, "blit_bench: pixman could not make its pictures\n");
        return 1;
    }
    px_alpha_moved.translate(0.5, 0.25, PIXMAN_FILTER_BILINEAR);
    px_alpha_turned.rotate(0.1, k_width / 2.0, k_height / 2.0, PIXMAN_FILTER_BILINEAR);
    px_small_nearest.scale(800.0 / k_width, 600.0 / k_height, PIXMAN_FILTER_NEAREST);
    px_small_bilinear.scale(800.0 / k_width, 600.0 / k_height, PIXMAN_FILTER_BILINEAR);
    px_small_opaque.scale(800.0 / k_width, 600.0 / k_height, PIXMAN_FILTER_BILINEAR);
    auto pixman = [&](pixman_op_t op, const lumo_tools::PixmanPicture& source,
                      const lumo_tools::PixmanPicture* mask = nullptr) {
        return [&px_screen, op, &source, mask] {
            lumo_tools::pixman_composite(op, source, mask, px_screen, k_width, k_height);
        };
    };

    std::vector<std::uint32_t> from(static_cast<std::size_t>(k_pixels));
    std::vector<std::uint32_t> to(from.size());
    using Body = std::function<void()>;
    struct Case {
        const char* name;
        Body body;
        const char* peer_name; // null: no peer but memcpy
        Body peer;
        Body pixman; // empty where pixman has no such case
    };
    const Body copy = [&] { std::memcpy(to.data(), from.data(), to.size() * 4); };
    const Case cases[] = {
        {"opaque", [&] { screen.blit(&opaque, 0, 0, whole, white, 0); }, "memcpy", copy,
         pixman(PIXMAN_OP_SRC, px_opaque)},
        {"alpha", [&] { screen.blit(&alpha, 0, 0, whole, white, 0); }, "SDL blend",
         [&] { SDL_BlitSurface(sdl_alpha, nullptr, sdl_screen, nullptr); },
         pixman(PIXMAN_OP_OVER, px_alpha)},
        {"alpha tinted", [&] { screen.blit(&alpha, 0, 0, whole, tint, 0); }, "SDL colour+alpha mod",
         [&] { SDL_BlitSurface(sdl_tint, nullptr, sdl_screen, nullptr); },
         pixman(PIXMAN_OP_OVER, px_alpha, &px_mask)},
        {"additive", [&] { screen.blit(&alpha, 0, 0, whole, white, 1); }, "SDL add",
         [&] { SDL_BlitSurface(sdl_add, nullptr, sdl_screen, nullptr); },
         pixman(PIXMAN_OP_ADD, px_alpha)},
        {"fill alpha 128", [&] { screen.fill_rect(whole, Lumo::Color(20, 30, 60, 128), 0); },
         "SDL blended fill",
         [&] {
             SDL_RenderFillRect(renderer, &sdl_whole);
             SDL_RenderFlush(renderer);
         },
         pixman(PIXMAN_OP_OVER, px_fill)},
        {"stretched fast",
         [&] {
             screen.blit_stretched(&small, whole, Lumo::Rect(0, 0, 800, 600), whole, white, 0,
                                   true);
         },
         "SDL scaled blend",
         [&] { SDL_BlitScaled(sdl_small, &sdl_small_rect, sdl_screen, &sdl_whole); },
         pixman(PIXMAN_OP_OVER, px_small_nearest)},
        {"stretched smooth",
         [&] {
             screen.blit_stretched(&small, whole, Lumo::Rect(0, 0, 800, 600), whole, white, 0,
                                   false);
         },
         "SDL linear stretch",
         [&] { SDL_SoftStretchLinear(sdl_small_opaque, &sdl_small_rect, sdl_screen, &sdl_whole); },
         pixman(PIXMAN_OP_OVER, px_small_bilinear)},
        // SDL's linear stretch copies: the same opaque source shows the like-for-like figure.
        {"smooth, opaque",
         [&] {
             screen.blit_stretched(&small_opaque, whole, Lumo::Rect(0, 0, 800, 600), whole, white,
                                   0, false);
         },
         "SDL linear stretch",
         [&] { SDL_SoftStretchLinear(sdl_small_opaque, &sdl_small_rect, sdl_screen, &sdl_whole); },
         pixman(PIXMAN_OP_OVER, px_small_opaque)},
        {"sub-pixel", [&] { screen.blit_f(&alpha, 0.5f, 0.25f, whole, whole, white, 0); }, nullptr,
         copy, pixman(PIXMAN_OP_OVER, px_alpha_moved)},
        {"rotated",
         [&] {
             screen.blit_rotated(&alpha, 0, 0, whole, whole, white, 0, 0.1, k_width / 2.0f,
                                 k_height / 2.0f);
         },
         "SDL rotated linear",
         [&] {
             const SDL_Point centre{k_width / 2, k_height / 2};
             SDL_RenderCopyEx(renderer, sdl_texture, nullptr, &sdl_whole,
                              0.1 * 180 / std::numbers::pi, &centre, SDL_FLIP_NONE);
             SDL_RenderFlush(renderer);
         },
         pixman(PIXMAN_OP_OVER, px_alpha_turned)},
    };
    std::printf("%d x %d, best of %d x %.2f s per case, %s kernels\n", k_width, k_height,
                repetitions, seconds,
                Lumo::pixel_kernels::level_name(Lumo::pixel_kernels::kernel_level()));
    std::printf("%-18s %10s   %-22s %10s %7s   %10s %7s\n", "case", "Mpixel/s", "peer", "Mpixel/s",
                "ratio", "pixman", "ratio");
    for (const Case& c : cases) {
        double ours = 0;
        double theirs = 0;
        double pixman_speed = 0;
        for (int r = 0; r < repetitions; ++r) {
            ours = std::max(ours, measure(seconds / repetitions, c.body));
            theirs = std::max(theirs, measure(seconds / repetitions, c.peer));
            if (c.pixman)
                pixman_speed = std::max(pixman_speed, measure(seconds / repetitions, c.pixman));
        }
        std::printf("%-18s %10.1f   %-22s %10.1f %7.2f", c.name, ours,
                    c.peer_name ? c.peer_name : "memcpy", theirs, ours / theirs);
        if (c.pixman)
            std::printf("   %10.1f %7.2f", pixman_speed, ours / pixman_speed);
        std::printf("\n");
    }
    SDL_DestroyTexture(sdl_texture);
    SDL_DestroyRenderer(renderer);
    for (SDL_Surface* surface :
         {sdl_screen, sdl_opaque, sdl_alpha, sdl_add, sdl_tint, sdl_small, sdl_small_opaque})
        SDL_FreeSurface(surface);

    const double copy_speed = measure(seconds, copy);
    // The DirectDraw layer on the headless backend, so nothing but our own code is timed.
    win::use_backend(&win::headless_backend());
    struct DDrawCase {
        const char* name;
        win::DWORD primary_bits;
        bool present;
    };
    const DDrawCase ddraw_cases[] = {
        {"present 32-bit", 32, true}, {"present 565", 16, true}, {"ddraw Blt 32-bit", 32, false}};
    for (const DDrawCase& c : ddraw_cases) {
        DDrawBench bench(c.primary_bits);
        if (!bench.ready()) {
            std::printf("%-18s could not be set up\n", c.name);
            return 1;
        }
        const double speed = measure(seconds, [&] { c.present ? bench.present() : bench.blt(); });
        std::printf("%-18s %10.1f Mpixel/s  %.2f x memcpy\n", c.name, speed, speed / copy_speed);
    }
    return surface_rows(seconds) ? 0 : 1;
}

// Full-screen software blit speeds: each memory-image blit kind into a 1024 by 768 image, in
// megapixels per second, beside a memcpy of the same bytes, SDL2's software blitter doing the
// same kind of blit where it has one, and pixman, the stronger peer, where it has the case (each
// figure the best of several repetitions, ours and the peers' alternated); the DirectDraw layer's
// windowed present (32-bit and 565 primary: the game's whole-frame Blt, the 32-bit one also on a
// desktop of the window's width; the 565 present alone) and surface-to-surface Blt beside a memcpy
// and beside memcpy of the same rows; the SDL backend's present of changed and unchanged frames,
// filled and read where they lie; then each surface-image path into the display's 1024 by 768 frame
// in 565 and 32 bits, the frame the game draws into, beside a memcpy and beside pixman drawing the
// same into the same locked surface from the same images, rotated, float-positioned and stretched
// blits among them. Ends with status 1 when a peer or the display could not be set up. A developer
// tool; the tests never run it. Usage: blit_bench [seconds per case, default 0.5] [repetitions,
// default 5]
#include "common/pixman_peer.h"
#include "common/timed_runs.h"
#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "platform/backend/backend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/desktop.h"
#include "platform/registry/registry.h"
#include "platform/win32/window_geometry.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <initializer_list>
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

// The same pixel premultiplied (each channel times alpha + 1, over 256), as pixman reads its
// pictures: its additive peers add these, the colours our additive blits weigh by alpha and add
// (to within a step of rounding), rather than adding the plain colours whole.
std::uint32_t premultiplied_pixel(std::int32_t x, std::int32_t y) {
    const std::uint32_t p = alpha_pixel(x, y);
    const std::uint32_t h = (p >> 24) + 1;
    return (p & 0xFF000000) | ((p >> 16 & 0xFF) * h >> 8) << 16 | ((p >> 8 & 0xFF) * h >> 8) << 8 |
           (p & 0xFF) * h >> 8;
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
// at the screen's corner, by a whole-frame Blt from a surface of its format as the game does, or
// by a one-pixel Blt (which presents the whole area); and a whole-surface Blt between two
// offscreen surfaces of one format.
struct DDrawBench {
    win::IDirectDraw* dd = nullptr;
    win::IDirectDrawSurface* primary = nullptr;
    win::IDirectDrawClipper* clipper = nullptr;
    win::IDirectDrawSurface* from = nullptr;
    win::IDirectDrawSurface* to = nullptr;
    win::IDirectDrawSurface* frame = nullptr; // the game's drawing surface, in the primary's format
    win::HWND window = nullptr;

    // desktop_width: the screen's, 0 for the headless default (wider than the window).
    DDrawBench(win::DWORD primary_bits, win::DWORD desktop_width) {
        win::reset_ddraw();
        win::set_desktop_format(primary_bits);
        if (desktop_width != 0)
            win::desktop().width = desktop_width;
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
        frame = make_ddraw_surface(dd, primary_bits);
    }
    ~DDrawBench() {
        for (win::Unknown* object :
             {static_cast<win::Unknown*>(frame), static_cast<win::Unknown*>(to),
              static_cast<win::Unknown*>(from), static_cast<win::Unknown*>(clipper),
              static_cast<win::Unknown*>(primary), static_cast<win::Unknown*>(dd)})
            if (object)
                object->Release();
        win::destroy_plain_window(window);
        win::reset_ddraw();
    }
    bool ready() const { return primary && from && to && frame && clipper; }
    // A surface's memory, for the memcpy peers: a surface's pixels stay where they are.
    struct Pixels {
        unsigned char* bytes = nullptr;
        std::ptrdiff_t pitch = 0;
    };
    static Pixels pixels_of(win::IDirectDrawSurface* surface) {
        win::DDSURFACEDESC desc;
        desc.dwSize = win::k_ddsurfacedesc_size;
        if (!surface || surface->Lock(nullptr, &desc, win::DDLOCK_WAIT, nullptr) != win::DD_OK)
            return {};
        surface->Unlock(nullptr);
        return {static_cast<unsigned char*>(desc.lpSurface), desc.lPitch};
    }
    void present_frame() {
        win::RECT client{0, 0, k_width, k_height};
        primary->Blt(&client, frame, nullptr, win::DDBLT_WAIT, nullptr);
    }
    void present() {
        win::RECT one{0, 0, 1, 1};
        primary->Blt(&one, from, &one, win::DDBLT_WAIT, nullptr);
    }
    void blt() { to->Blt(nullptr, from, nullptr, win::DDBLT_WAIT, nullptr); }
};

// ---- Surface rows: the display's frame on the headless desktop, drawn through the surface
// image's software paths, in 565 and 32 bits, each beside pixman doing the same work into the
// same locked surface from the same images.

using Body = std::function<void()>;

// The best rate of each body over the repetitions, the bodies taking turns so that none always
// runs on caches the others left warm; an empty body reads 0.
std::vector<double> best_rates(double seconds, int repetitions,
                               std::initializer_list<const Body*> bodies) {
    std::vector<double> best(bodies.size(), 0.0);
    for (int r = 0; r < repetitions; ++r) {
        std::size_t i = 0;
        for (const Body* body : bodies) {
            if (*body)
                best[i] = std::max(best[i], measure(seconds / repetitions, *body));
            ++i;
        }
    }
    return best;
}

// pixman's format of a locked surface; false for one it has no code for here.
bool pixman_format_of(const win::DDPIXELFORMAT& format, pixman_format_code_t& code) {
    if (format.dwRGBBitCount == 16 && format.dwRBitMask == 0xF800 && format.dwGBitMask == 0x7E0 &&
        format.dwBBitMask == 0x1F) {
        code = PIXMAN_r5g6b5;
        return true;
    }
    if (format.dwRGBBitCount == 32 && format.dwRBitMask == 0xFF0000 &&
        format.dwGBitMask == 0xFF00 && format.dwBBitMask == 0xFF) {
        code = PIXMAN_x8r8g8b8;
        return true;
    }
    return false;
}

// The lines row's 768 slanted lines, one pixel high, each as the two triangles of its band, for
// pixman, which draws no lines: all in one composite through a one-bit mask, its fastest way.
std::vector<pixman_triangle_t> line_triangles() {
    std::vector<pixman_triangle_t> triangles;
    auto point = [](double x, double y) {
        return pixman_point_fixed_t{pixman_double_to_fixed(x), pixman_double_to_fixed(y)};
    };
    for (std::int32_t y = 0; y < k_height; ++y) {
        const double top = y % 700;
        const double bottom = top + 60;
        const pixman_point_fixed_t a = point(0, top), b = point(k_width, bottom + 1),
                                   c = point(k_width, bottom), d = point(0, top + 1);
        triangles.push_back({a, c, b});
        triangles.push_back({a, b, d});
    }
    return triangles;
}

struct SurfaceCase {
    const char* name;
    Body body;
    Body pixman;
};

// False when the display could not be brought up or pixman could not draw into it.
bool surface_rows(double seconds, int repetitions) {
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
        bool ok = true;
        {
            Lumo::MemoryImage opaque(app.get());
            Lumo::MemoryImage alpha(app.get());
            Lumo::MemoryImage changing(app.get());
            fill_image(opaque, k_width, k_height, opaque_pixel);
            fill_image(alpha, k_width, k_height, alpha_pixel);
            fill_image(changing, k_width, k_height, alpha_pixel);
            Lumo::MemoryImage added(app.get());
            fill_image(added, k_width, k_height, premultiplied_pixel);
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
            // One lock for the whole run, as the widget manager holds it for a frame; pixman
            // draws into the locked pixels.
            pixman_format_code_t code{};
            if (!screen->lock_surface()) {
                std::fprintf(stderr, "surface rows: the %s screen would not lock\n", format.name);
                ok = false;
            } else if (!pixman_format_of(screen->m_lock_desc.ddpfPixelFormat, code)) {
                std::fprintf(stderr, "surface rows: pixman has no format for the %s screen\n",
                             format.name);
                ok = false;
            }
            using lumo_tools::PixmanPicture;
            using lumo_tools::PixmanSolid;
            const PixmanPicture px_screen(ok ? screen->m_lock_desc.lpSurface : nullptr, code,
                                          k_width, k_height, screen->m_lock_desc.lPitch);
            const PixmanPicture px_opaque(opaque.GetBits(), k_width, k_height, false);
            const PixmanPicture px_alpha(alpha.GetBits(), k_width, k_height);
            const PixmanPicture px_changing(changing.GetBits(), k_width, k_height);
            const PixmanPicture px_added(added.GetBits(), k_width, k_height);
            PixmanPicture px_mirrored(alpha.GetBits(), k_width, k_height);
            PixmanPicture px_turned(alpha.GetBits(), k_width, k_height);
            PixmanPicture px_moved(alpha.GetBits(), k_width, k_height);
            PixmanPicture px_nearest(small.GetBits(), small.m_width, small.m_height);
            PixmanPicture px_bilinear(small.GetBits(), small.m_width, small.m_height);
            PixmanPicture px_nearest_mirrored(small.GetBits(), small.m_width, small.m_height);
            // Our colourised blend scales the colour too; pixman's constant mask scales alpha.
            const PixmanPicture px_mask(PixmanSolid{0, 0, 0, 200});
            const PixmanPicture px_fill(PixmanSolid{40, 80, 160, 255});
            const PixmanPicture px_translucent(PixmanSolid{40, 80, 160, 100});
            const PixmanPicture px_line(PixmanSolid{200, 220, 255, 255});
            for (const PixmanPicture* picture : std::initializer_list<const PixmanPicture*>{
                     &px_screen, &px_opaque, &px_alpha, &px_changing, &px_added, &px_mirrored,
                     &px_turned, &px_moved, &px_nearest, &px_bilinear, &px_nearest_mirrored,
                     &px_mask, &px_fill, &px_translucent, &px_line})
                ok = ok && picture->ok();
            if (!ok) {
                std::fprintf(stderr, "surface rows: pixman could not make its pictures\n");
            } else {
                const double to_small_x = double(small.m_width) / k_width;
                const double to_small_y = double(small.m_height) / k_height;
                px_mirrored.scale_mirrored(k_width, 1, 1, PIXMAN_FILTER_NEAREST);
                px_turned.rotate(0.3, k_width / 2.0, k_height / 2.0, PIXMAN_FILTER_BILINEAR);
                px_moved.translate(0.25, 0.5, PIXMAN_FILTER_BILINEAR);
                px_nearest.scale(to_small_x, to_small_y, PIXMAN_FILTER_NEAREST);
                px_bilinear.scale(to_small_x, to_small_y, PIXMAN_FILTER_BILINEAR);
                px_nearest_mirrored.scale_mirrored(k_width, to_small_x, to_small_y,
                                                   PIXMAN_FILTER_NEAREST);
                const std::vector<pixman_triangle_t> lines = line_triangles();
                auto pixman = [&](pixman_op_t op, const PixmanPicture& source,
                                  const PixmanPicture* mask = nullptr) -> Body {
                    return [&px_screen, op, &source, mask] {
                        lumo_tools::pixman_composite(op, source, mask, px_screen, k_width,
                                                     k_height);
                    };
                };
                const SurfaceCase cases[] = {
                    {"copy", [&] { screen->blit(&opaque, 0, 0, whole, white, 0); },
                     pixman(PIXMAN_OP_SRC, px_opaque)},
                    {"blend", [&] { screen->blit(&alpha, 0, 0, whole, white, 0); },
                     pixman(PIXMAN_OP_OVER, px_alpha)},
                    {"blend colourised", [&] { screen->blit(&alpha, 0, 0, whole, tint, 0); },
                     pixman(PIXMAN_OP_OVER, px_alpha, &px_mask)},
                    {"additive", [&] { screen->blit(&alpha, 0, 0, whole, white, 1); },
                     pixman(PIXMAN_OP_ADD, px_added)},
                    {"multiply", [&] { screen->blit(&alpha, 0, 0, whole, white, 2); },
                     pixman(PIXMAN_OP_MULTIPLY, px_alpha)},
                    {"mirrored", [&] { screen->blit_mirror(&alpha, 0, 0, whole, white, 0); },
                     pixman(PIXMAN_OP_OVER, px_mirrored)},
                    {"volatile", [&] { screen->blit(&changing, 0, 0, whole, white, 0); },
                     pixman(PIXMAN_OP_OVER, px_changing)},
                    {"fill opaque", [&] { screen->fill_rect(whole, Lumo::Color(40, 80, 160), 0); },
                     pixman(PIXMAN_OP_SRC, px_fill)},
                    {"fill translucent",
                     [&] { screen->fill_rect(whole, Lumo::Color(40, 80, 160, 100), 0); },
                     pixman(PIXMAN_OP_OVER, px_translucent)},
                    {"rotated 0.3 rad",
                     [&] {
                         screen->blit_rotated(&alpha, 0, 0, whole, whole, white, 0, 0.3,
                                              k_width / 2.0f, k_height / 2.0f);
                     },
                     pixman(PIXMAN_OP_OVER, px_turned)},
                    {"float position",
                     [&] { screen->blit_f(&alpha, 0.25f, 0.5f, whole, whole, white, 0); },
                     pixman(PIXMAN_OP_OVER, px_moved)},
                    {"fast stretch x1.5",
                     [&] {
                         screen->blit_stretched(&small, whole, small_rect, whole, white, 0, true);
                     },
                     pixman(PIXMAN_OP_OVER, px_nearest)},
                    {"smooth stretch",
                     [&] {
                         screen->blit_stretched(&small, whole, small_rect, whole, white, 0, false);
                     },
                     pixman(PIXMAN_OP_OVER, px_bilinear)},
                    {"mirrored stretch",
                     [&] {
                         screen->blit_stretched_mirror(&small, whole, small_rect, whole, white, 0,
                                                       true);
                     },
                     pixman(PIXMAN_OP_OVER, px_nearest_mirrored)},
                    // 768 slanted lines of 1024 pixels each: one frame's worth of pixels.
                    {"lines",
                     [&] {
                         for (std::int32_t y = 0; y < k_height; ++y)
                             screen->draw_line(0, y % 700, k_width - 1, y % 700 + 60,
                                               Lumo::Color(200, 220, 255), 0);
                     },
                     [&] {
                         pixman_composite_triangles(PIXMAN_OP_OVER, px_line.get(), px_screen.get(),
                                                    PIXMAN_a1, 0, 0, 0, 0,
                                                    static_cast<int>(lines.size()), lines.data());
                     }},
                };
                const Body copy = [&] { std::memcpy(to.data(), from.data(), to.size()); };
                const double copy_rate = best_rates(seconds, repetitions, {&copy})[0];
                std::printf("surface %s, memcpy of %zu bytes per pixel: %.1f Mpixel/s\n",
                            format.name, format.bytes, copy_rate);
                std::printf("  %-18s %10s %7s   %10s %7s\n", "case", "Mpixel/s", "memcpy", "pixman",
                            "ratio");
                for (const SurfaceCase& c : cases) {
                    const std::vector<double> rates =
                        best_rates(seconds, repetitions, {&c.body, &c.pixman});
                    std::printf("  %-18s %10.1f %7.2f   %10.1f %7.2f\n", c.name, rates[0],
                                rates[0] / copy_rate, rates[1], rates[0] / rates[1]);
                }
            }
            if (screen->m_lock_count > 0)
                screen->unlock_surface();
        }
        app->m_display = nullptr;
        display.reset();
        app.reset();
        win::destroy_plain_window(window);
        if (!ok)
            return false;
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

// ---- The SDL backend's present of a 1024 x 768 frame, on the driver SDL_VIDEODRIVER names
// (offscreen where unset): filled from memory (a copy with alpha set, as a 565 primary's present
// converts it), and read where it lies (rows a desktop's width apart, as a 32-bit primary's
// present hands them over): the processor time of the presenting thread a frame, the pacing's
// sleep left out, for frames changed in every row, in one row, and not at all.

double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool sdl_present_rows(int frames) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    win::SdlBackend sdl;
    win::Backend* previous = win::use_backend(&sdl);
    win::HWND window = win::create_plain_window(0, 0, k_width, k_height);
    const bool opened = sdl.open_window(window);
    if (opened) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(SDL_GetRenderer(sdl.real_window()), &info);
        std::printf("SDL present on %s, %s renderer: %d frames, processor ms a frame\n",
                    SDL_GetCurrentVideoDriver(), info.name ? info.name : "?", frames);
        std::printf("  %-20s %8s %8s\n", "", "filled", "in place");
        constexpr std::int32_t k_stride = k_width + 256;
        std::vector<std::uint32_t> source(static_cast<std::size_t>(k_stride) * k_height);
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = opaque_pixel(static_cast<std::int32_t>(i % k_stride),
                                     static_cast<std::int32_t>(i / k_stride)) &
                        0xFFFFFF;
        struct Change {
            const char* name;
            int rows_changed; // each frame, from the middle row
        };
        const Change changes[] = {
            {"every row changed", k_height}, {"one row changed", 1}, {"unchanged", 0}};
        for (const Change& change : changes) {
            double best[2] = {1e9, 1e9};
            for (int round = 0; round < 6; ++round) {
                const bool in_place = round % 2 == 1;
                const double start = thread_cpu_ms();
                for (int f = 0; f < frames; ++f) {
                    const int from = change.rows_changed == k_height ? 0 : k_height / 2;
                    for (int y = from; y < from + change.rows_changed; ++y)
                        source[static_cast<std::size_t>(y) * k_stride + f % k_width] ^= 0x10101u;
                    if (in_place) {
                        sdl.present_rows(source.data(), k_stride, k_width, k_height);
                        continue;
                    }
                    sdl.present_filled(
                        k_width, k_height,
                        [&](std::uint32_t* rows, std::int32_t first, std::int32_t count) {
                            for (std::int32_t y = 0; y < count; ++y) {
                                const std::uint32_t* in =
                                    source.data() + static_cast<std::size_t>(first + y) * k_stride;
                                std::uint32_t* out = rows + static_cast<std::size_t>(y) * k_width;
                                for (std::int32_t x = 0; x < k_width; ++x)
                                    out[x] = in[x] | 0xFF000000u;
                            }
                        });
                }
                best[in_place] = std::min(best[in_place], (thread_cpu_ms() - start) / frames);
            }
            std::printf("  %-20s %8.3f %8.3f\n", change.name, best[0], best[1]);
        }
        sdl.close_window();
    }
    win::use_backend(previous);
    win::destroy_plain_window(window);
    if (!opened)
        std::printf("SDL present: no window (%s)\n", SDL_GetError());
    return opened;
}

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
    Lumo::MemoryImage added;
    fill_image(added, k_width, k_height, premultiplied_pixel);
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
    const lumo_tools::PixmanPicture px_added(added.GetBits(), k_width, k_height);
    lumo_tools::PixmanPicture px_alpha_moved(alpha.GetBits(), k_width, k_height);
    lumo_tools::PixmanPicture px_alpha_turned(alpha.GetBits(), k_width, k_height);
    lumo_tools::PixmanPicture px_small_nearest(small.GetBits(), 800, 600);
    lumo_tools::PixmanPicture px_small_bilinear(small.GetBits(), 800, 600);
    // Its alpha is all 255: read as such, pixman's opaque bilinear copy takes its fast path.
    lumo_tools::PixmanPicture px_small_opaque(small_opaque.GetBits(), 800, 600);
    const lumo_tools::PixmanPicture px_mask(lumo_tools::PixmanSolid{0, 0, 0, 200});
    const lumo_tools::PixmanPicture px_fill(lumo_tools::PixmanSolid{20, 30, 60, 128});
    if (!px_screen.ok() || !px_opaque.ok() || !px_alpha.ok() || !px_added.ok() ||
        !px_alpha_moved.ok() || !px_alpha_turned.ok() || !px_small_nearest.ok() ||
        !px_small_bilinear.ok() || !px_small_opaque.ok() || !px_mask.ok() || !px_fill.ok()) {
        std::fprintf(stderr, "blit_bench: pixman could not make its pictures\n");
        return 1;
    }
    px_alpha_moved.translate(0.5, 0.25, PIXMAN_FILTER_BILINEAR);
    px_alpha_turned.rotate(0.1, k_width / 2.0, k_height / 2.0, PIXMAN_FILTER_BILINEAR);
    px_small_nearest.scale(800.0 / k_width, 600.0 / k_height, PIXMAN_FILTER_NEAREST);
    px_small_bilinear.scale(800.0 / k_width, 600.0 / k_height, PIXMAN_FILTER_BILINEAR);
    px_small_opaque.scale(800.0 / k_width, 600.0 / k_height, PIXMAN_FILTER_BILINEAR);
    // Edges read as their nearest pixel, as ours reads them: no blend with the outside.
    px_small_opaque.set_repeat(PIXMAN_REPEAT_PAD);
    auto pixman = [&](pixman_op_t op, const lumo_tools::PixmanPicture& source,
                      const lumo_tools::PixmanPicture* mask = nullptr) {
        return [&px_screen, op, &source, mask] {
            lumo_tools::pixman_composite(op, source, mask, px_screen, k_width, k_height);
        };
    };

    std::vector<std::uint32_t> from(static_cast<std::size_t>(k_pixels));
    std::vector<std::uint32_t> to(from.size());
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
         pixman(PIXMAN_OP_ADD, px_added)},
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
         pixman(PIXMAN_OP_SRC, px_small_opaque)},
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
        const std::vector<double> rates =
            best_rates(seconds, repetitions, {&c.body, &c.peer, &c.pixman});
        const double ours = rates[0];
        const double theirs = rates[1];
        const double pixman_speed = rates[2];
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

    // The DirectDraw layer on the headless backend, so nothing but our own code is timed. The
    // game presents by a whole-frame Blt from its drawing surface onto the windowed primary,
    // which writes the primary's rows under the window; a 32-bit primary is then shown where it
    // lies (the SDL rows above give the backend's share), a 565 one is converted into the frame
    // in the same pass. The present alone (a one-pixel Blt) of a 565 primary converts its rows
    // under the window into the frame; a 32-bit one's copies nothing. Beside each, a memcpy of a
    // frame's bytes, and memcpy of its rows: the same rows from the same memory to the same
    // places (the surface's rows onto the primary's, and for 565 into a frame too; the
    // primary's into a frame), the primary's rows a desktop's width apart. The "1024" row puts
    // the window on a desktop of its own width, so the primary's rows under it are one block
    // as the frame's are, and its two peers are the same copy.
    win::use_backend(&win::headless_backend());
    std::vector<std::uint32_t> second(to.size());
    enum class Work { k_game_present, k_present_alone, k_surface_blt };
    struct DDrawCase {
        const char* name;
        win::DWORD primary_bits;
        Work work;
        win::DWORD desktop_width = 0;
    };
    const DDrawCase ddraw_cases[] = {{"present 32-bit", 32, Work::k_game_present},
                                     {"present 32-bit 1024", 32, Work::k_game_present, k_width},
                                     {"present 565", 16, Work::k_game_present},
                                     {"present alone 565", 16, Work::k_present_alone},
                                     {"ddraw Blt 32-bit", 32, Work::k_surface_blt}};
    for (const DDrawCase& c : ddraw_cases) {
        DDrawBench bench(c.primary_bits, c.desktop_width);
        const DDrawBench::Pixels primary = bench.pixels_of(bench.primary);
        const DDrawBench::Pixels drawn = bench.pixels_of(bench.frame);
        if (!bench.ready() || !primary.bytes || !drawn.bytes) {
            std::printf("%-19s could not be set up\n", c.name);
            return 1;
        }
        const std::size_t row_bytes = k_width * ((c.primary_bits + 7) / 8);
        Body body;
        Body rows;
        switch (c.work) {
        case Work::k_game_present:
            body = [&] { bench.present_frame(); };
            rows = [&] {
                for (std::int32_t y = 0; y < k_height; ++y) {
                    const unsigned char* in = drawn.bytes + y * drawn.pitch;
                    std::memcpy(primary.bytes + y * primary.pitch, in, row_bytes);
                    if (c.primary_bits != 32)
                        std::memcpy(second.data() + y * k_width, in, row_bytes);
                }
            };
            break;
        case Work::k_present_alone:
            body = [&] { bench.present(); };
            rows = [&] {
                for (std::int32_t y = 0; y < k_height; ++y)
                    std::memcpy(second.data() + y * k_width, primary.bytes + y * primary.pitch,
                                row_bytes);
            };
            break;
        case Work::k_surface_blt:
            body = [&] { bench.blt(); };
            rows = copy;
            break;
        }
        const std::vector<double> rates = best_rates(seconds, repetitions, {&body, &copy, &rows});
        std::printf("%-19s %10.1f Mpixel/s  %.2f x memcpy  %.2f x memcpy of its rows\n", c.name,
                    rates[0], rates[0] / rates[1], rates[0] / rates[2]);
    }
    if (!sdl_present_rows(120))
        return 1;
    return surface_rows(seconds, repetitions) ? 0 : 1;
}

// A fixed 1024 by 768 frame drawn through Graphics: a full-screen background, 300 alpha sprites
// of 64 by 64 from a sheet of several texture pieces, 20 stretched and 20 rotated images, a
// 2,000-triangle textured batch, 500 glyph-sized alpha quads, a translucent panel and lines.
// Drawn three ways, each on a display of its own: by the 2D software path into the display's
// screen image with its surface locked for the frame and the widget manager's 2D settings (fast
// stretch, no linear blend), as the game draws; by the same path into a memory image that is
// copied to the screen (the figure this tool gave before, kept to compare); and with 3D on
// through the renderer on the software Direct3D device (textures of at most 256 pixels, so the
// large images are tiled), as the widget manager draws there. Prints the median, 99th percentile
// and worst milliseconds of 200 frames of each, drawing and presenting apart; ends with status 1
// when a display or a present failed. A developer tool; the tests never run it. Usage:
// frame_bench [frames, default 200] [screen | memory | 3d: that path alone, for a profiler].
// Runs on the backend LUMO_PLATFORM chooses (headless for figures without a window).
#include "common/timed_runs.h"
#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "platform/d3d8/d3d8_control.h"
#include "platform/ddraw/desktop.h"
#include "platform/registry/registry.h"
#include "platform/win32/window_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int k_width = 1024;
constexpr int k_height = 768;

std::unique_ptr<Lumo::MemoryImage> make_image(int width, int height,
                                              std::uint32_t (*pixel)(int, int, int, int)) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            words[static_cast<std::size_t>(y) * width + x] = pixel(x, y, width, height);
    auto image = std::make_unique<Lumo::MemoryImage>();
    image->set_bits(words.data(), width, height, true);
    return image;
}

std::uint32_t background_pixel(int x, int y, int, int) {
    return 0xFF000000u | static_cast<std::uint32_t>(x / 4) << 16 |
           static_cast<std::uint32_t>(y / 3) << 8 | static_cast<std::uint32_t>((x ^ y) & 0x7F);
}

// A ball whose alpha falls off toward the edge.
std::uint32_t sprite_pixel(int x, int y, int width, int height) {
    const double dx = (x + 0.5) / width - 0.5;
    const double dy = (y + 0.5) / height - 0.5;
    const double d = std::sqrt(dx * dx + dy * dy) * 2;
    if (d >= 1)
        return 0;
    const auto alpha = static_cast<std::uint32_t>(255 * std::min(1.0, (1 - d) * 2.5));
    return alpha << 24 | static_cast<std::uint32_t>(200 - 150 * d) << 16 |
           static_cast<std::uint32_t>(80 + 100 * d) << 8 | 0x40;
}

// A glyph: a stroke of partial coverage.
std::uint32_t glyph_pixel(int x, int y, int, int) {
    const int distance = std::abs(x * 2 - y);
    const std::uint32_t alpha = distance < 2 ? 255 : distance < 5 ? 120 : 0;
    return alpha << 24 | 0xFFFFFF;
}

std::uint32_t picture_pixel(int x, int y, int, int) {
    return 0xFF000000u | static_cast<std::uint32_t>(x * 2) << 16 |
           static_cast<std::uint32_t>(y * 2) << 8 | 0x90;
}

// Eight balls in a row, tinted apart: 512 by 64, two texture pieces wide.
std::uint32_t sheet_pixel(int x, int y, int, int height) {
    const std::uint32_t ball = sprite_pixel(x % height, y, height, height);
    const auto tint = static_cast<std::uint32_t>(x / height * 24);
    return (ball & 0xFF00FFFF) | ((((ball >> 16) & 0xFF) + tint) & 0xFF) << 16;
}

// A grid of 40 by 25 quads, two triangles each, across one picture.
std::vector<Lumo::TexVertex> make_mesh() {
    std::vector<Lumo::TexVertex> mesh;
    const int columns = 40;
    const int rows = 25;
    auto corner = [&](int c, int r) {
        Lumo::TexVertex v;
        v.x = 112.0f + c * 20.0f + 3.0f * std::sin(r * 0.7f);
        v.y = 40.0f + r * 10.0f + 2.0f * std::cos(c * 0.5f);
        v.u = static_cast<float>(c) / columns;
        v.v = static_cast<float>(r) / rows;
        return v;
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (const auto& [dc, dr] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}})
                mesh.push_back(corner(c + dc, r + dr));
    return mesh;
}

struct Scene {
    std::unique_ptr<Lumo::MemoryImage> background = make_image(k_width, k_height, background_pixel);
    std::unique_ptr<Lumo::MemoryImage> sprite = make_image(64, 64, sprite_pixel);
    std::unique_ptr<Lumo::MemoryImage> sheet = make_image(512, 64, sheet_pixel);
    std::unique_ptr<Lumo::MemoryImage> glyph = make_image(10, 14, glyph_pixel);
    std::unique_ptr<Lumo::MemoryImage> picture = make_image(100, 75, picture_pixel);
    std::vector<Lumo::TexVertex> mesh = make_mesh();

    void draw(Lumo::Graphics& g) {
        g.draw_image(background.get(), 0, 0);
        for (int i = 0; i < 300; ++i)
            g.draw_image_part(sheet.get(), (i * 173) % (k_width - 32) - 16,
                              (i * 97) % (k_height - 32) - 16, Lumo::Rect(i % 8 * 64, 0, 64, 64));
        for (int i = 0; i < 20; ++i)
            g.draw_image_stretched(picture.get(), (i % 5) * 200 + 10, (i / 5) * 190 + 10, 150, 112);
        for (int i = 0; i < 20; ++i)
            g.draw_image_rotated(sprite.get(), (i % 5) * 200 + 60, (i / 5) * 190 + 80, 0.3 * i, 32,
                                 32);
        g.draw_triangles_tex(picture.get(), mesh.data(),
                             static_cast<std::int32_t>(mesh.size() / 3));
        for (int i = 0; i < 500; ++i)
            g.draw_image(glyph.get(), 20 + (i % 50) * 19, 300 + (i / 50) * 20);
        g.set_color(Lumo::Color(20, 30, 60, 128));
        g.fill_rect(112, 500, 800, 220);
        g.set_color(Lumo::Color(255, 220, 120));
        for (int i = 0; i < 40; ++i)
            g.draw_line(120 + i * 20, 510, 900 - i * 15, 710);
    }
};

// Copies the frame into the display's screen image and presents it.
bool present(Lumo::DDInterface& display, Lumo::MemoryImage& frame) {
    Lumo::DDImage* screen = display.get_screen_image();
    {
        Lumo::Image::Lock lock(screen, Lumo::Rect(0, 0, k_width, k_height),
                               Lumo::Image::Lock::k_write);
        if (!lock.m_bits)
            return false;
        const std::uint32_t* from = frame.GetBits();
        auto* to = reinterpret_cast<std::uint8_t*>(lock.m_bits);
        for (int y = 0; y < k_height; ++y)
            std::memcpy(to + static_cast<std::ptrdiff_t>(y) * lock.m_pitch,
                        from + static_cast<std::ptrdiff_t>(y) * k_width, k_width * 4);
    }
    return display.redraw();
}

// Median and worst of the frames' drawing, presenting and whole times.
struct Figures {
    lumo_tools::Spread drawing, present, frame;
};

enum class Path { k_screen_2d, k_memory_2d, k_3d };

// One frame's drawing the path's way.
void draw_frame(Path path, Scene& scene, Lumo::DDImage& screen, Lumo::MemoryImage& frame) {
    if (path == Path::k_memory_2d) {
        Lumo::Graphics g(&frame);
        scene.draw(g);
        return;
    }
    // As the widget manager draws: the surface locked once for the frame, the stretch and blend
    // settings of the path.
    const bool locked = path == Path::k_screen_2d && screen.lock_surface();
    {
        Lumo::Graphics g(&screen);
        g.set_fast_stretch(path != Path::k_3d);
        g.set_linear_blend(path == Path::k_3d);
        scene.draw(g);
    }
    if (locked)
        screen.unlock_surface();
}

// One path's frames on a display of its own; false when the display or a present failed.
bool run(Path path, const char* name, int frames, Figures& figures) {
    const bool want_3d = path == Path::k_3d;
    // Small enough that the background and the sprite sheet are tiled.
    win::d3d_settings().caps = win::D3DCAPS8{256, 256, 0};
    win::HWND window = win::create_plain_window(0, 0, k_width, k_height);
    auto app = std::make_unique<Lumo::LumoAppBase>();
    app->m_width = k_width;
    app->m_height = k_height;
    app->m_want_3d = want_3d;
    auto display = std::make_unique<Lumo::DDInterface>(app.get());
    app->m_display = display.get();
    bool ok = display->init(window, true) == Lumo::DDInterface::RESULT_OK;
    if (!ok || display->m_is_3d != want_3d) {
        std::fprintf(stderr, "frame_bench: the %s display did not start: %s\n", name,
                     display->m_error_text.c_str());
        ok = false;
    }
    if (ok) {
        Scene scene;
        Lumo::MemoryImage frame;
        frame.set_bits(scene.background->GetBits(), k_width, k_height, true);
        std::vector<double> draw_ms;
        std::vector<double> present_ms;
        std::vector<double> total_ms;
        for (int i = 0; i < frames && ok; ++i) {
            lumo_tools::Stopwatch watch;
            draw_frame(path, scene, *display->get_screen_image(), frame);
            const double drawing = watch.lap_ms();
            ok = path == Path::k_memory_2d ? present(*display, frame) : display->redraw();
            if (!ok) {
                std::fprintf(stderr, "frame_bench: the %s present failed: %s\n", name,
                             display->m_error_text.c_str());
                break;
            }
            const double presenting = watch.lap_ms();
            draw_ms.push_back(drawing);
            present_ms.push_back(presenting);
            total_ms.push_back(drawing + presenting);
        }
        if (ok)
            figures = Figures{lumo_tools::spread(draw_ms), lumo_tools::spread(present_ms),
                              lumo_tools::spread(total_ms)};
    }
    app->m_display = nullptr;
    display.reset();
    app.reset();
    win::destroy_plain_window(window);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    Lumo::init_triangle_drawers();
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const char* only = argc > 2 ? argv[2] : nullptr;
    win::set_registry_file("");
    win::set_desktop_format(32);
    struct PathRun {
        Path path;
        const char* name;
        const char* word;
        Figures figures;
        bool ran = false;
    };
    PathRun runs[] = {{Path::k_screen_2d, "2D screen", "screen", {}},
                      {Path::k_memory_2d, "2D memory", "memory", {}},
                      {Path::k_3d, "3D", "3d", {}}};
    bool known = !only;
    for (PathRun& r : runs) {
        if (only && std::strcmp(only, r.word) != 0)
            continue;
        known = true;
        if (!run(r.path, r.name, frames, r.figures))
            return 1;
        r.ran = true;
    }
    if (!known) {
        std::fprintf(stderr, "frame_bench: no path \"%s\" (screen, memory or 3d)\n", only);
        return 1;
    }
    std::printf("%d x %d, %d frames, %s kernels; 2D screen: into the display's screen image as "
                "the game draws; 2D memory: into a memory image, then copied; 3D on the software "
                "Direct3D device\n",
                k_width, k_height, frames,
                Lumo::pixel_kernels::level_name(Lumo::pixel_kernels::kernel_level()));
    std::printf("%-10s %-10s %10s %10s %10s\n", "path", "ms", "median", "99%", "worst");
    const struct {
        const char* name;
        lumo_tools::Spread Figures::*row;
    } rows[] = {
        {"drawing", &Figures::drawing}, {"present", &Figures::present}, {"frame", &Figures::frame}};
    for (const PathRun& p : runs)
        for (const auto& r : rows)
            if (p.ran)
                std::printf("%-10s %-10s %10.2f %10.2f %10.2f\n",
                            r.row == rows[0].row ? p.name : "", r.name, (p.figures.*r.row).median,
                            (p.figures.*r.row).p99, (p.figures.*r.row).worst);
    return 0;
}

// A fixed 1024 by 768 frame of the 2D software path drawn through Graphics into a memory image and
// presented: a full-screen background, 300 alpha sprites of 64 by 64, 20 stretched and 20
// rotated images, 500 glyph-sized alpha quads, a translucent panel and lines. Prints the median
// and worst milliseconds of 200 frames, drawing and presenting apart. A developer tool; the tests
// never run it. Usage: frame_bench [frames, default 200]. Runs on the backend LUMO_PLATFORM
// chooses (headless for figures without a window).
#include "common/timed_runs.h"
#include "framework/app/LumoAppBase.h"
#include "framework/display/DDImage.h"
#include "framework/display/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "platform/ddraw/desktop.h"
#include "platform/registry/registry.h"
#include "platform/win32/window_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

struct Scene {
    std::unique_ptr<Lumo::MemoryImage> background = make_image(k_width, k_height, background_pixel);
    std::unique_ptr<Lumo::MemoryImage> sprite = make_image(64, 64, sprite_pixel);
    std::unique_ptr<Lumo::MemoryImage> glyph = make_image(10, 14, glyph_pixel);
    std::unique_ptr<Lumo::MemoryImage> picture = make_image(100, 75, picture_pixel);

    void draw(Lumo::MemoryImage& frame) {
        Lumo::Graphics g(&frame);
        g.draw_image(background.get(), 0, 0);
        for (int i = 0; i < 300; ++i)
            g.draw_image(sprite.get(), (i * 173) % (k_width - 32) - 16,
                         (i * 97) % (k_height - 32) - 16);
        for (int i = 0; i < 20; ++i)
            g.draw_image_stretched(picture.get(), (i % 5) * 200 + 10, (i / 5) * 190 + 10, 150, 112);
        for (int i = 0; i < 20; ++i)
            g.draw_image_rotated(sprite.get(), (i % 5) * 200 + 60, (i / 5) * 190 + 80, 0.3 * i, 32,
                                 32);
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

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    win::set_registry_file("");
    win::set_desktop_format(32);
    win::HWND window = win::create_plain_window(0, 0, k_width, k_height);
    auto app = std::make_unique<Lumo::LumoAppBase>();
    app->m_width = k_width;
    app->m_height = k_height;
    app->m_want_3d = false;
    auto display = std::make_unique<Lumo::DDInterface>(app.get());
    app->m_display = display.get();
    if (display->init(window, true) != Lumo::DDInterface::RESULT_OK) {
        std::fprintf(stderr, "frame_bench: the display did not start: %s\n",
                     display->m_error_text.c_str());
        return 1;
    }
    int status = 0;
    {
        Scene scene;
        Lumo::MemoryImage frame;
        frame.set_bits(scene.background->GetBits(), k_width, k_height, true);
        std::vector<double> draw_ms;
        std::vector<double> present_ms;
        std::vector<double> total_ms;
        for (int i = 0; i < frames; ++i) {
            lumo_tools::Stopwatch watch;
            scene.draw(frame);
            const double drawing = watch.lap_ms();
            if (!present(*display, frame)) {
                std::fprintf(stderr, "frame_bench: present failed: %s\n",
                             display->m_error_text.c_str());
                status = 1;
                break;
            }
            const double presenting = watch.lap_ms();
            draw_ms.push_back(drawing);
            present_ms.push_back(presenting);
            total_ms.push_back(drawing + presenting);
        }
        if (status == 0) {
            const lumo_tools::Spread d = lumo_tools::spread(draw_ms);
            const lumo_tools::Spread p = lumo_tools::spread(present_ms);
            const lumo_tools::Spread t = lumo_tools::spread(total_ms);
            std::printf("%d x %d, %d frames, %s kernels\n", k_width, k_height, frames,
                        Lumo::pixel_kernels::level_name(Lumo::pixel_kernels::kernel_level()));
            std::printf("%-10s %8s %8s\n", "ms", "median", "worst");
            std::printf("%-10s %8.2f %8.2f\n", "drawing", d.median, d.worst);
            std::printf("%-10s %8.2f %8.2f\n", "present", p.median, p.worst);
            std::printf("%-10s %8.2f %8.2f\n", "frame", t.median, t.worst);
        }
    }
    app->m_display = nullptr;
    display.reset();
    app.reset();
    win::destroy_plain_window(window);
    return status;
}

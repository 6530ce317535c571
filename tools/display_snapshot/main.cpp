// Brings the display up in a window (32-bit and 565), draws a test scene of filled rectangles and
// blitted images into the screen image, presents it and writes each presented frame to a PNG.
// Usage: display_snapshot [output folder]. Runs on the backend LUMO_PLATFORM chooses.
#include "framework/app/LumoAppBase.h"
#include "framework/display/DDImage.h"
#include "framework/display/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "platform/ddraw/desktop.h"
#include "platform/registry/registry.h"
#include "platform/sys/clock.h"
#include "platform/win32/window_geometry.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The presented frame as an opaque image, written through the framework's PNG writer.
bool write_frame_png(const std::string& path, const win::PresentedFrame& frame) {
    std::unique_ptr<ImageLib::Image> image = ImageLib::Image::create(frame.width, frame.height);
    if (!image)
        return false;
    for (std::size_t i = 0;
         i < frame.pixels.size() && i < static_cast<std::size_t>(image->pixel_count()); ++i)
        image->m_bits[i] = 0xFF000000u | frame.pixels[i];
    return ImageLib::write_png(path, *image);
}

// A ball with a soft-free edge: opaque inside, transparent outside.
std::unique_ptr<Lumo::DDImage> make_ball(Lumo::DDInterface& display, int size,
                                         std::uint32_t colour) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size, 0);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - r;
            const double dy = y + 0.5 - r;
            const double d = std::sqrt(dx * dx + dy * dy) / r;
            if (d < 1.0) {
                const auto shade = static_cast<std::uint32_t>(255 * (1.0 - 0.6 * d));
                const std::uint32_t red = ((colour >> 16) & 0xFF) * shade / 255;
                const std::uint32_t green = ((colour >> 8) & 0xFF) * shade / 255;
                const std::uint32_t blue = (colour & 0xFF) * shade / 255;
                pixels[static_cast<std::size_t>(y) * size + x] =
                    0xFF000000u | red << 16 | green << 8 | blue;
            }
        }
    auto image = std::make_unique<Lumo::DDImage>(&display);
    image->set_bits(pixels.data(), size, size, true);
    return image;
}

std::unique_ptr<Lumo::DDImage> make_gradient(Lumo::DDInterface& display, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                0xFF000000u | static_cast<std::uint32_t>(x * 255 / (width - 1)) << 16 |
                static_cast<std::uint32_t>(y * 255 / (height - 1)) << 8 | 0x80;
    auto image = std::make_unique<Lumo::DDImage>(&display);
    image->set_bits(pixels.data(), width, height, true);
    return image;
}

void draw_scene(Lumo::DDInterface& display) {
    Lumo::DDImage* screen = display.get_screen_image();
    const int w = screen->m_width;
    Lumo::Graphics g(screen);
    g.set_color(Lumo::Color(16, 24, 64));
    g.fill_rect(0, 0, w, screen->m_height);
    g.set_color(Lumo::Color(220, 40, 40));
    g.fill_rect(40, 40, 300, 200);
    g.set_color(Lumo::Color(40, 200, 60));
    g.fill_rect(380, 40, 300, 200);
    g.set_color(Lumo::Color(50, 90, 230));
    g.fill_rect(720, 40, 260, 200);
    // Half-transparent white across the three.
    g.set_color(Lumo::Color(255, 255, 255, 128));
    g.fill_rect(20, 180, w - 40, 90);
    auto gradient = make_gradient(display, 400, 300);
    g.draw_image(gradient.get(), 40, 320);
    const std::uint32_t colours[] = {0xFFD040, 0x40E0FF, 0xFF60C0, 0xA0FF60};
    for (int i = 0; i < 4; ++i) {
        auto ball = make_ball(display, 120, colours[i]);
        g.draw_image(ball.get(), 500 + (i % 2) * 150, 320 + (i / 2) * 150);
    }
    // A colour-modulated ball.
    auto ball = make_ball(display, 160, 0xFFFFFF);
    g.set_color(Lumo::Color(255, 128, 0));
    g.set_colorize_images(true);
    g.draw_image(ball.get(), 820, 400);
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    win::set_registry_file("");
    const struct {
        const char* name;
        win::DWORD bits;
    } modes[] = {{"display_32.png", 32}, {"display_565.png", 16}};
    int failures = 0;
    for (const auto& mode : modes) {
        win::set_desktop_format(mode.bits);
        win::HWND window = win::create_plain_window(40, 30, 1024, 768);
        auto app = std::make_unique<Lumo::LumoAppBase>();
        app->m_width = 1024;
        app->m_height = 768;
        app->m_want_3d = false;
        auto display = std::make_unique<Lumo::DDInterface>(app.get());
        app->m_display = display.get();
        const std::int32_t result = display->init(window, true);
        if (result != Lumo::DDInterface::RESULT_OK) {
            std::fprintf(stderr, "%s: init gave %s (%s)\n", mode.name,
                         Lumo::DDInterface::result_name(result).c_str(),
                         display->m_error_text.c_str());
            ++failures;
        } else {
            draw_scene(*display);
            if (!display->redraw()) {
                std::fprintf(stderr, "%s: present failed: %s\n", mode.name,
                             display->m_error_text.c_str());
                ++failures;
            } else {
                // Leave the frame on the screen a moment for whoever watches.
                win::Sleep(500);
                const std::string path = folder + "/" + mode.name;
                if (write_frame_png(path, win::presented_frame())) {
                    std::printf("%s: %dx%d frame written\n", path.c_str(),
                                win::presented_frame().width, win::presented_frame().height);
                } else {
                    std::fprintf(stderr, "%s: cannot write\n", path.c_str());
                    ++failures;
                }
            }
        }
        app->m_display = nullptr;
        display.reset();
        app.reset();
        win::destroy_plain_window(window);
    }
    return failures == 0 ? 0 : 1;
}

// Brings the display up in a window (32-bit, 565 and 555), draws a test scene into the screen image
// (opaque, keyed, alpha-blended, colourised, additive, multiplied and mirrored images; opaque,
// translucent and additive fills; plain and anti-aliased lines) with an image cursor the display
// draws at the present, then a scene of transformed draws (rotated sprites at several angles and
// centres, float positions, fast, smooth and mirrored stretches, coverage spans), then a scene
// for the software triangle rasterizer (matrix blits and triangle batches), and writes each
// presented frame to a PNG. The scenes are drawn a third time with 3D on, through the renderer
// on the software Direct3D device, into "_3d.png" files to set beside the 2D ones. Where the two
// paths differ by design the tool says so: the software rasterizer draws mode 0 alone (and
// writes vertex alpha above 240 opaque, the step at the alpha bar's right end), and the renderer
// draws no triangle without a texture (there the Gouraud fan and the alpha bar take a white one).
// Both paths cut the corner fan at its clip rectangle.
// Usage: display_snapshot [output folder]. Runs on the backend LUMO_PLATFORM chooses.
#include "common/memory_image_png.h"
#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Matrix3x3.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "platform/ddraw/desktop.h"
#include "platform/registry/registry.h"
#include "platform/sys/clock.h"
#include "platform/win32/window_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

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

// A soft glow: colour fading out by alpha from the centre (partial alpha: the blend path), or,
// for additive drawing, opaque with the colour fading to black.
std::unique_ptr<Lumo::DDImage> make_glow(Lumo::DDInterface& display, int size, std::uint32_t colour,
                                         bool by_alpha) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            const double k = d < 1.0 ? (1.0 - d) * (1.0 - d) : 0.0;
            const auto level = static_cast<std::uint32_t>(255 * k);
            std::uint32_t& p = pixels[static_cast<std::size_t>(y) * size + x];
            if (by_alpha)
                p = level << 24 | (colour & 0xFFFFFF);
            else
                p = 0xFF000000u | (((colour >> 16) & 0xFF) * level / 255) << 16 |
                    (((colour >> 8) & 0xFF) * level / 255) << 8 | ((colour & 0xFF) * level / 255);
        }
    auto image = std::make_unique<Lumo::DDImage>(&display);
    image->set_bits(pixels.data(), size, size, true);
    return image;
}

// Opaque stripes for the multiply mode: white, light grey and a warm tint.
std::unique_ptr<Lumo::DDImage> make_stripes(Lumo::DDInterface& display, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    const std::uint32_t shades[] = {0xFFFFFFFF, 0xFFA0A0A0, 0xFFFFC080, 0xFF606060};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] = shades[((x + y) / 12) % 4];
    auto image = std::make_unique<Lumo::DDImage>(&display);
    image->set_bits(pixels.data(), width, height, true);
    return image;
}

// An arrow pointing right with a translucent shadow, so that a mirrored copy shows.
std::unique_ptr<Lumo::DDImage> make_arrow(Lumo::DDInterface& display, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int half = height / 2;
            const int dy = std::abs(y - half);
            const bool shaft = x < width * 2 / 3 && dy < height / 6;
            const bool head = x >= width * 2 / 3 && dy < (width - x) * half / (width / 3);
            std::uint32_t& p = pixels[static_cast<std::size_t>(y) * width + x];
            if (shaft || head)
                p = 0xFFF0C000 | static_cast<std::uint32_t>(0x40 + x * 0x80 / width);
            else if (dy < height / 4 + 4 && x > 2)
                p = 0x60000000;
        }
    auto image = std::make_unique<Lumo::DDImage>(&display);
    image->set_bits(pixels.data(), width, height, true);
    return image;
}

// The mouse cursor the display draws itself: a white pointer with a black rim.
std::unique_ptr<Lumo::DDImage> make_pointer(Lumo::DDInterface& display) {
    const int size = 48; // the tip at the centre, where the display puts the cursor point
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size, 0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x <= y * 2 / 3 && x < size; ++x) {
            const bool rim = x == 0 || x == y * 2 / 3 || y == 23;
            pixels[static_cast<std::size_t>(y + 24) * size + x + 24] =
                rim ? 0xFF000000 : 0xFFFFFFFF;
        }
    auto image = std::make_unique<Lumo::DDImage>(&display);
    image->set_bits(pixels.data(), size, size, true);
    return image;
}

// Keeps the scene's images until the frame is presented (the cursor image is drawn then).
struct Scene {
    std::vector<std::unique_ptr<Lumo::DDImage>> images;
    Lumo::DDImage* add(std::unique_ptr<Lumo::DDImage> image) {
        images.push_back(std::move(image));
        return images.back().get();
    }
};

void draw_scene(Lumo::DDInterface& display, Scene& scene) {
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
    // Translucent white across the three, and an additive red band below it.
    g.set_color(Lumo::Color(255, 255, 255, 128));
    g.fill_rect(20, 180, w - 40, 50);
    g.set_draw_mode(1);
    g.set_color(Lumo::Color(255, 64, 0, 160));
    g.fill_rect(20, 240, w - 40, 30);
    g.set_draw_mode(0);
    // Multiplied stripes over the left half of each rectangle.
    Lumo::DDImage* stripes = scene.add(make_stripes(display, 120, 120));
    g.set_draw_mode(2);
    for (int x : {60, 400, 740})
        g.draw_image(stripes, x, 60);
    g.set_draw_mode(0);

    Lumo::DDImage* gradient = scene.add(make_gradient(display, 400, 300));
    g.draw_image(gradient, 40, 320);
    // Additive glows on the gradient.
    Lumo::DDImage* glow = scene.add(make_glow(display, 140, 0x80C0FF, false));
    g.set_draw_mode(1);
    g.draw_image(glow, 70, 350);
    g.draw_image(glow, 230, 440);
    g.set_draw_mode(0);
    // Alpha-blended glows, one white, one colourised.
    Lumo::DDImage* soft = scene.add(make_glow(display, 160, 0xFFFFFF, true));
    g.draw_image(soft, 300, 300);
    g.set_colorize_images(true);
    g.set_color(Lumo::Color(255, 80, 200, 220));
    g.draw_image(soft, 300, 480);
    g.set_colorize_images(false);

    const std::uint32_t colours[] = {0xFFD040, 0x40E0FF, 0xFF60C0, 0xA0FF60};
    for (int i = 0; i < 4; ++i) {
        Lumo::DDImage* ball = scene.add(make_ball(display, 120, colours[i]));
        g.draw_image(ball, 500 + (i % 2) * 150, 320 + (i / 2) * 150);
    }
    // A colour-modulated ball.
    Lumo::DDImage* ball = scene.add(make_ball(display, 160, 0xFFFFFF));
    g.set_color(Lumo::Color(255, 128, 0));
    g.set_colorize_images(true);
    g.draw_image(ball, 820, 400);
    g.set_colorize_images(false);

    // An arrow and its mirror image.
    Lumo::DDImage* arrow = scene.add(make_arrow(display, 120, 60));
    g.draw_image(arrow, 820, 600);
    g.draw_image_mirror(arrow, 680, 600, Lumo::Rect(0, 0, 120, 60), true);

    // A fan of plain lines, and one of anti-aliased lines drawn on the image directly.
    g.set_color(Lumo::Color(255, 255, 160));
    for (int i = 0; i <= 8; ++i)
        g.draw_line(40, 740, 40 + i * 25, 640);
    for (int i = 0; i <= 8; ++i)
        screen->draw_line_smooth(300.5, 740.5, 300.5 + i * 25.3, 640.25, Lumo::Color(160, 255, 255),
                                 0);
    g.set_color(Lumo::Color(255, 255, 255, 96));
    g.draw_line(20, 760, w - 20, 700);

    // The display draws the image cursor into the frame at the present.
    display.set_cursor_image(scene.add(make_pointer(display)));
    display.m_cursor_x = 620;
    display.m_cursor_y = 660;
}
// A sprite whose orientation shows: a ring of soft alpha round an opaque body with a notch, an
// opaque stripe along the top and a dot near the right end.
std::unique_ptr<Lumo::DDImage> make_sprite(Lumo::DDInterface& display, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t& p = pixels[static_cast<std::size_t>(y) * width + x];
            const int edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
            if (edge < 3) {
                p = static_cast<std::uint32_t>(60 + edge * 60) << 24 | 0xFFFFFF;
                continue;
            }
            if (y < height / 4)
                p = 0xFFE03030;
            else if (std::hypot(x - width * 0.8, y - height * 0.6) < height / 8.0)
                p = 0xFF202020;
            else
                p = 0xFF000000 | static_cast<std::uint32_t>(60 + x * 150 / width) << 8 |
                    static_cast<std::uint32_t>(120 + y * 120 / height);
        }
    auto image = std::make_unique<Lumo::DDImage>(&display);
    image->set_bits(pixels.data(), width, height, true);
    return image;
}

// A small checker of four colours for the stretches: nearest samples keep its squares sharp.
std::unique_ptr<Lumo::DDImage> make_checker(Lumo::DDInterface& display, int size, bool alpha) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    const std::uint32_t colours[] = {0xFFF0F0F0, 0xFF3060E0, 0xFFE0A020, 0xFF20A040};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint32_t p = colours[(x / 2 + y / 2) % 2 + (x >= size / 2 ? 2 : 0)];
            if (alpha && y >= size / 2)
                p = (p & 0xFFFFFF) | 0x80000000;
            pixels[static_cast<std::size_t>(y) * size + x] = p;
        }
    auto image = std::make_unique<Lumo::DDImage>(&display);
    image->set_bits(pixels.data(), size, size, true);
    return image;
}

// An anti-aliased disc as coverage spans: one span per row, the coverage of each pixel from its
// distance to the rim.
void fill_disc(Lumo::DDImage* screen, int cx, int cy, int r, const Lumo::Color& colour) {
    const int size = 2 * r + 2;
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(size) * size, 0);
    std::vector<std::int32_t> spans;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - (r + 1), y + 0.5 - (r + 1)) - r;
            const double c = std::clamp(0.5 - d, 0.0, 1.0);
            coverage[static_cast<std::size_t>(y) * size + x] = static_cast<std::uint8_t>(c * 255);
        }
        spans.insert(spans.end(), {cy - r - 1 + y, cx - r - 1, size});
    }
    screen->fill_spans_coverage(spans.data(), static_cast<std::int32_t>(spans.size() / 3), colour,
                                0, coverage.data(), cx - r - 1, cy - r - 1, size, 0);
}

// A dark background with a grid to judge positions by.
void fill_with_grid(Lumo::Graphics& g, const Lumo::DDImage& screen) {
    g.set_color(Lumo::Color(28, 30, 40));
    g.fill_rect(0, 0, screen.m_width, screen.m_height);
    g.set_color(Lumo::Color(60, 64, 80));
    for (int x = 0; x < screen.m_width; x += 64)
        g.draw_line(x, 0, x, screen.m_height - 1);
    for (int y = 0; y < screen.m_height; y += 64)
        g.draw_line(0, y, screen.m_width - 1, y);
}

void draw_transform_scene(Lumo::DDInterface& display, Scene& scene) {
    Lumo::DDImage* screen = display.get_screen_image();
    Lumo::Graphics g(screen);
    fill_with_grid(g, *screen);

    // Rotated sprites: about their centre (top row) and about their top-left corner (second
    // row, the corner marked), at 0, 0.3, pi/4, pi/2, 2.5 and -0.6 radians.
    Lumo::DDImage* sprite = scene.add(make_sprite(display, 96, 56));
    const double angles[] = {0.0, 0.3, 0.7853981633974483, 1.5707963267948966, 2.5, -0.6};
    for (int i = 0; i < 6; ++i) {
        const float x = 40.0f + i * 160.0f;
        g.draw_image_rotated_f(sprite, x, 60.0f, angles[i], 48.0f, 28.0f);
        g.draw_image_rotated_f(sprite, x + 30.0f, 200.0f, angles[i], 0.0f, 0.0f);
        g.set_color(Lumo::Color(255, 255, 0));
        g.fill_rect(static_cast<int>(x) + 29, 199, 3, 3);
    }
    // Rotated, colourised and additive.
    g.set_colorize_images(true);
    g.set_color(Lumo::Color(255, 160, 60, 200));
    g.draw_image_rotated_f(sprite, 40.0f, 330.0f, 0.45, 48.0f, 28.0f);
    g.set_colorize_images(false);
    Lumo::DDImage* glow = scene.add(make_glow(display, 90, 0x60A0FF, false));
    g.set_draw_mode(1);
    g.draw_image_rotated_f(sprite, 200.0f, 330.0f, -0.45, 48.0f, 28.0f);
    g.draw_image_rotated_f(glow, 190.0f, 310.0f, 0.8, 45.0f, 45.0f);
    g.set_draw_mode(0);

    // The same thin bars at quarter-pixel steps: the float blit shifts them by their fractions.
    std::vector<std::uint32_t> bar_pixels(24 * 24, 0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; x += 6)
            bar_pixels[static_cast<std::size_t>(y) * 24 + x + 2] = 0xFFFFFFFF;
    auto bars_image = std::make_unique<Lumo::DDImage>(&display);
    bars_image->set_bits(bar_pixels.data(), 24, 24, true);
    Lumo::DDImage* bars = scene.add(std::move(bars_image));
    for (int i = 0; i < 4; ++i)
        g.draw_image_f(bars, 360.0f + i * 0.25f, 320.0f + i * 26.0f);
    g.draw_image_f(sprite, 400.5f, 330.5f);

    // Stretches: fast x1.5 and x4 (sharp squares), smooth x4 (soft), a translucent smooth one,
    // and the arrow mirrored by the fast stretch.
    Lumo::DDImage* checker = scene.add(make_checker(display, 8, false));
    Lumo::DDImage* soft_checker = scene.add(make_checker(display, 8, true));
    g.set_fast_stretch(true);
    g.draw_image_stretched(checker, 560, 330, 12, 12);
    g.draw_image_stretched(checker, 590, 330, 64, 64);
    g.draw_image_stretched(soft_checker, 590, 410, 64, 64);
    g.set_fast_stretch(false);
    g.draw_image_stretched(checker, 670, 330, 64, 64);
    g.draw_image_stretched(soft_checker, 670, 410, 64, 64);
    g.draw_image_stretched(sprite, 760, 330, 240, 140);
    Lumo::DDImage* arrow = scene.add(make_arrow(display, 120, 60));
    g.set_fast_stretch(true);
    g.draw_image_stretched_mirror(arrow, Lumo::Rect(40, 480, 240, 90), Lumo::Rect(0, 0, 120, 60),
                                  true);
    g.draw_image_stretched_mirror(arrow, Lumo::Rect(300, 480, 180, 90), Lumo::Rect(0, 0, 120, 60),
                                  false);
    g.set_fast_stretch(false);

    // Coverage spans: anti-aliased discs, opaque and translucent, overlapping.
    fill_disc(screen, 600, 620, 70, Lumo::Color(230, 80, 60));
    fill_disc(screen, 680, 640, 60, Lumo::Color(80, 200, 255, 160));
    fill_disc(screen, 820, 600, 20, Lumo::Color(255, 255, 255));
    fill_disc(screen, 880, 600, 6, Lumo::Color(255, 255, 255));
}

// A 2 x 2 matrix about the image's centre.
Lumo::Matrix3x3 matrix_of(float m00, float m01, float m10, float m11) {
    Lumo::Matrix3x3 m;
    m(0, 0) = m00;
    m(0, 1) = m01;
    m(1, 0) = m10;
    m(1, 1) = m11;
    return m;
}

Lumo::TexVertex tex_vertex(float x, float y, float u, float v, std::uint32_t colour) {
    Lumo::TexVertex t;
    t.x = x;
    t.y = y;
    t.u = u;
    t.v = v;
    t.color = colour;
    return t;
}

// An opaque white image: vertex colours modulate it to themselves.
std::unique_ptr<Lumo::DDImage> make_white(Lumo::DDInterface& display) {
    std::vector<std::uint32_t> pixels(4 * 4, 0xFFFFFFFF);
    auto image = std::make_unique<Lumo::DDImage>(&display);
    image->set_bits(pixels.data(), 4, 4, true);
    return image;
}

// What the software triangle rasterizer draws: matrix blits of an opaque checker (a quarter
// turn, a shear, a plain scale; nearest and filtered) and of a sprite with soft alpha (plain
// and colourised), a Gouraud fan without texture, a vertex-coloured textured strip, a fan
// poking out across a corner of its clip (outlined), the sprite once more additively, and a bar
// of vertex alpha from 0 to 255. The renderer draws no triangles without a texture: with 3D the
// fan and the bar take a white one, which gives the same pixels.
void draw_raster_scene(Lumo::DDInterface& display, Scene& scene) {
    Lumo::DDImage* screen = display.get_screen_image();
    Lumo::Graphics g(screen);
    fill_with_grid(g, *screen);
    Lumo::DDImage* untextured = display.m_is_3d ? scene.add(make_white(display)) : nullptr;
    Lumo::DDImage* checker = scene.add(make_checker(display, 16, false));
    const Lumo::Rect whole_checker(0, 0, 16, 16);
    const Lumo::Matrix3x3 quads[] = {matrix_of(0, -3, 3, 0), matrix_of(3, 1.5f, 0, 3),
                                     matrix_of(3, 0, 0, 3)};
    for (int linear = 0; linear < 2; ++linear) {
        g.set_linear_blend(linear != 0);
        for (int i = 0; i < 3; ++i)
            g.draw_image_matrix(checker, quads[i], whole_checker, 90.0f + 130 * i + 430 * linear,
                                100.0f);
    }
    g.set_linear_blend(false);

    Lumo::DDImage* sprite = scene.add(make_sprite(display, 96, 56));
    const Lumo::Rect whole_sprite(0, 0, 96, 56);
    Lumo::Matrix3x3 tilt;
    tilt.rotate(0.3f);
    tilt.scale(1.5f, 1.5f);
    g.draw_image_matrix(sprite, tilt, whole_sprite, 120, 240);
    g.set_colorize_images(true);
    g.set_color(Lumo::Color(255, 160, 60, 200));
    g.draw_image_matrix(sprite, tilt, whole_sprite, 330, 240);
    g.set_colorize_images(false);
    // Additive: the software rasterizer draws mode 0 only, so this shows with 3D alone.
    g.set_draw_mode(1);
    g.draw_image_matrix(sprite, tilt, whole_sprite, 540, 240);
    g.set_draw_mode(0);

    // A Gouraud hexagon fan without texture.
    std::vector<Lumo::TexVertex> fan;
    const std::uint32_t hues[] = {0xFFFF4040, 0xFFFFC040, 0xFF40FF60,
                                  0xFF40E0FF, 0xFF6060FF, 0xFFFF60E0};
    for (int i = 0; i < 6; ++i) {
        const float a0 = 1.0471976f * i, a1 = 1.0471976f * (i + 1);
        fan.push_back(tex_vertex(140, 470, 0.5f, 0.5f, 0xFFFFFFFF));
        fan.push_back(tex_vertex(140 + 90 * std::cos(a0), 470 + 90 * std::sin(a0), 0, 0, hues[i]));
        fan.push_back(
            tex_vertex(140 + 90 * std::cos(a1), 470 + 90 * std::sin(a1), 0, 0, hues[(i + 1) % 6]));
    }
    g.draw_triangles_tex(untextured, fan.data(), 6);
    // A vertex-coloured textured strip, as a list of four triangles.
    std::vector<Lumo::TexVertex> strip;
    for (int i = 0; i < 4; ++i) {
        const float x0 = 270.0f + 60 * i, x1 = x0 + 60;
        const float u0 = i / 4.0f, u1 = (i + 1) / 4.0f;
        const std::uint32_t top = hues[i], bottom = hues[i + 2];
        strip.push_back(tex_vertex(x0, 400, u0, 0, top));
        strip.push_back(tex_vertex(x1, 400, u1, 0, top));
        strip.push_back(tex_vertex(x0, 540, u0, 1, bottom));
        strip.push_back(tex_vertex(x1, 400, u1, 0, top));
        strip.push_back(tex_vertex(x1, 540, u1, 1, bottom));
        strip.push_back(tex_vertex(x0, 540, u0, 1, bottom));
    }
    g.draw_triangles_tex(checker, strip.data(), 4);

    // A fan poking out across the bottom-right corner of its clip.
    const Lumo::Rect clip(560, 390, 170, 120);
    g.set_clip_rect(clip);
    std::vector<Lumo::TexVertex> corner;
    for (int i = 0; i < 4; ++i) {
        const float a0 = -0.3f + 0.55f * i, a1 = a0 + 0.55f;
        corner.push_back(tex_vertex(620, 430, 0.5f, 0.5f, 0));
        corner.push_back(tex_vertex(620 + 190 * std::cos(a0), 430 + 190 * std::sin(a0), 0, 0, 0));
        corner.push_back(tex_vertex(620 + 190 * std::cos(a1), 430 + 190 * std::sin(a1), 1, 1, 0));
    }
    g.draw_triangles_tex(checker, corner.data(), 4);
    g.set_clip_rect(0, 0, screen->m_width, screen->m_height);
    g.set_color(Lumo::Color(255, 255, 0));
    g.draw_rect(clip);

    // Vertex alpha from 0 at the left to 255 at the right, over a light stripe.
    g.set_color(Lumo::Color(200, 200, 200));
    g.fill_rect(80, 640, 864, 20);
    const std::vector<Lumo::TexVertex> bar = {
        tex_vertex(80, 620, 0, 0, 0x00FF8020),  tex_vertex(944, 620, 0, 0, 0xFFFF8020),
        tex_vertex(80, 680, 0, 0, 0x00FF8020),  tex_vertex(944, 620, 0, 0, 0xFFFF8020),
        tex_vertex(944, 680, 0, 0, 0xFFFF8020), tex_vertex(80, 680, 0, 0, 0x00FF8020)};
    g.draw_triangles_tex(untextured, bar.data(), 2);
}

// Whether the raster scene's frame shows its points: the fan's centre and rim, the alpha bar
// nearly opaque at its right end, and nothing of the corner fan past its clip.
bool check_raster_frame(const std::string& name, const win::PresentedFrame& frame) {
    auto at = [&](int x, int y) {
        return frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
    };
    auto red = [&](int x, int y) { return static_cast<int>((at(x, y) >> 16) & 0xFF); };
    auto green = [&](int x, int y) { return static_cast<int>((at(x, y) >> 8) & 0xFF); };
    const std::uint32_t background = at(32, 32); // between the grid lines, never drawn over
    bool ok = red(140, 470) > 200 && green(140, 470) > 200;  // the fan's white centre
    ok = ok && red(215, 470) > 200 && green(215, 470) < 120; // near its red rim, at 0 degrees
    ok = ok && red(930, 670) > 220 && green(930, 670) > 100; // the opaque end of the bar
    const bool past_clip = at(751, 502) != background;
    ok = ok && !past_clip;
    std::printf("%s: %s; the corner fan %s its clip\n", name.c_str(),
                ok ? "the fan, the bar and the clip show as expected" : "a point is wrong",
                past_clip ? "goes past" : "stays inside");
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    Lumo::init_triangle_drawers();
    const std::string folder = argc > 1 ? argv[1] : ".";
    // The frames are read back as pictures.
    win::keep_presented_frames(true);
    win::set_registry_file("");
    std::printf("raster: the additive sprite shows with 3D only; the software rasterizer draws "
                "mode 0 alone\n");
    std::printf("raster: with 3D the Gouraud fan and the alpha bar take a white texture, as the "
                "renderer draws no triangle without one\n");
    const struct {
        const char* suffix;
        win::DWORD bits;
        bool want_3d;
    } modes[] = {{"_32.png", 32, false},
                 {"_565.png", 16, false},
                 {"_555.png", 15, false},
                 {"_3d.png", 32, true}};
    const struct {
        const char* name;
        void (*draw)(Lumo::DDInterface&, Scene&);
    } scenes[] = {{"display", draw_scene},
                  {"transforms", draw_transform_scene},
                  {"raster", draw_raster_scene}};
    int failures = 0;
    for (const auto& mode : modes) {
        win::set_desktop_format(mode.bits);
        win::HWND window = win::create_plain_window(40, 30, 1024, 768);
        auto app = std::make_unique<Lumo::LumoAppBase>();
        app->m_width = 1024;
        app->m_height = 768;
        app->m_want_3d = mode.want_3d;
        auto display = std::make_unique<Lumo::DDInterface>(app.get());
        app->m_display = display.get();
        const std::int32_t result = display->init(window, true);
        if (result == Lumo::DDInterface::RESULT_OK && mode.want_3d && !display->m_is_3d) {
            std::fprintf(stderr, "%s: the display started without 3D: %s\n", mode.suffix,
                         display->m_error_text.c_str());
            ++failures;
        } else if (result != Lumo::DDInterface::RESULT_OK) {
            std::fprintf(stderr, "%s: init gave %s (%s)\n", mode.suffix,
                         Lumo::DDInterface::result_name(result).c_str(),
                         display->m_error_text.c_str());
            ++failures;
        } else {
            for (const auto& scene_kind : scenes) {
                const std::string name = std::string(scene_kind.name) + mode.suffix;
                Scene scene;
                scene_kind.draw(*display, scene);
                if (!display->redraw()) {
                    std::fprintf(stderr, "%s: present failed: %s\n", name.c_str(),
                                 display->m_error_text.c_str());
                    ++failures;
                } else {
                    // Leave the frame on the screen a moment for whoever watches.
                    win::Sleep(500);
                    if (scene_kind.draw == draw_raster_scene &&
                        !check_raster_frame(name, win::presented_frame()))
                        ++failures;
                    const std::string path = folder + "/" + name;
                    if (lumo_tools::write_frame_png(path, win::presented_frame())) {
                        std::printf("%s: %dx%d frame written\n", path.c_str(),
                                    win::presented_frame().width, win::presented_frame().height);
                    } else {
                        std::fprintf(stderr, "%s: cannot write\n", path.c_str());
                        ++failures;
                    }
                }
                display->set_cursor_image(nullptr); // the pointer image goes with the scene
            }
        }
        app->m_display = nullptr;
        display.reset();
        app.reset();
        win::destroy_plain_window(window);
    }
    return failures == 0 ? 0 : 1;
}

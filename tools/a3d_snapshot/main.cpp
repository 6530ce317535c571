// Brings the display up with 3D on at 1024 x 768 on the software Direct3D device and draws one
// frame at time 1.0 of a generated a3d animation through its playing instance: on the left the
// scene drawn from projected chunks, on the right the same scene from model-space chunks through
// the renderer's matrices, and below a strip of image blits at opacities 0.25, 0.5 and 1 with
// one quad. The presented frame goes to a3d_frame.png for a person to look at: nearer boxes
// cover farther ones, back faces are culled, the morph quad is half-way (127, 255, 128), the glow
// brightens what lies under it, and both halves agree. The scene is drawn again without 3D,
// through the software rasterizer, on a 32-bit desktop into a3d_frame_2d.png and on a 565 one
// into a3d_frame_2d_565.png: there the boxes look as in 3D, back faces culled, and the additive
// glow is missing, by design.
// Usage: LUMO_PLATFORM=headless a3d_snapshot [output folder]
#include "common/a3d_scenes.h"
#include "common/memory_image_png.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/a3d/render/image_blits.h"
#include "platform/ddraw/desktop.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A framed badge with soft alpha at its rim, for the blit strip.
std::unique_ptr<Lumo::DDImage> make_badge(Lumo::DDInterface& display, int size) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / (size / 2.0);
            const auto a = static_cast<std::uint32_t>(d >= 1     ? 0
                                                      : d > 0.85 ? 255 * (1 - d) / 0.15
                                                                 : 255);
            const std::uint32_t rgb = (x / 8 + y / 8) % 2 ? 0xF0C040u : 0x4080F0u;
            pixels[static_cast<std::size_t>(y) * size + x] = a << 24 | rgb;
        }
    auto image = std::make_unique<Lumo::DDImage>(&display);
    image->set_bits(pixels.data(), size, size, true);
    return image;
}

// Pixels of the frame's region that differ from the background.
int drawn_pixels(const win::PresentedFrame& frame, int x0, int y0, int x1, int y1,
                 std::uint32_t background) {
    int drawn = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            drawn += (frame.pixels[static_cast<std::size_t>(y) * frame.width + x] & 0xFFFFFF) !=
                     (background & 0xFFFFFF);
    return drawn;
}

// One pass of the scene on a display of its own; false when its frame is missing or wrong.
bool snapshot(const std::string& folder, bool want_3d, win::DWORD bit_count, const char* file) {
    lumo_tools::A3dDisplay screen(want_3d, bit_count);
    if (!screen.error().empty()) {
        std::fprintf(stderr, "a3d_snapshot: %s: %s\n", file, screen.error().c_str());
        return false;
    }
    Lumo::DDInterface& display = screen.display();
    Lumo::DDImage* target = display.get_screen_image();
    Lumo::Graphics g(target);
    const Lumo::Color background(24, 28, 40);
    g.set_color(background);
    g.fill_rect(0, 0, target->m_width, target->m_height);

    // Projected on the left, moved on the screen; in model space on the right, moved in the
    // world by as much at the scene's distance.
    const float f = 1 / std::tan(lumo_tools::k_showcase_fov / 2);
    const float world_shift = 256 * lumo_tools::k_showcase_distance / (f * 512);
    const struct {
        bool untransformed;
        float x;
    } halves[] = {{false, -256}, {true, world_shift}};
    for (const auto& half : halves) {
        zorva::lumo::a3d::AnimationRender render;
        render.set_animation(lumo_tools::make_showcase(display, half.untransformed));
        render.set_position(half.x, 0);
        render.set_time(1.0f);
        render.draw(g);
    }
    g.set_color(Lumo::Color(200, 200, 200));
    g.draw_line(512, 40, 512, 560);

    // The blit strip: opacities 0.25, 0.5 and 1 over a bar, and one quad.
    g.set_color(Lumo::Color(90, 30, 30));
    g.fill_rect(40, 620, 944, 40);
    std::unique_ptr<Lumo::DDImage> badge = make_badge(display, 96);
    const float opacities[] = {0.25f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i)
        zorva::lumo::a3d::blit_image_alpha(badge.get(), &g, 80 + i * 150, 592, opacities[i], 0);
    zorva::lumo::a3d::blit_image_quad(badge.get(), &g, {560, 600}, {720, 585}, {700, 700},
                                      {580, 690}, Lumo::Color(255, 255, 255, 255), 0);
    zorva::lumo::a3d::blit_image_rotated_centred(badge.get(), &g, 800, 592,
                                                 Lumo::Color(255, 255, 255, 255), 0.6f, 0);

    if (!display.redraw()) {
        std::fprintf(stderr, "a3d_snapshot: %s: present failed: %s\n", file,
                     display.m_error_text.c_str());
        return false;
    }
    const win::PresentedFrame& frame = win::presented_frame();
    // The presented frame holds the desktop's pixels widened (a 16-bit screen rounds them): the
    // background as it came back, from a corner nothing covers.
    const std::uint32_t back = frame.pixels[static_cast<std::size_t>(5) * frame.width + 5];
    const int left = drawn_pixels(frame, 0, 40, 510, 560, back);
    const int right = drawn_pixels(frame, 514, 40, 1024, 560, back);
    const int strip = drawn_pixels(frame, 40, 580, 984, 710, back);
    std::printf("%s: drawn pixels: left %d, right %d, blit strip %d\n", file, left, right, strip);
    if (want_3d ? left < 2000 || right < 2000 : left < 2000 || strip < 2000) {
        std::fprintf(stderr, "a3d_snapshot: %s: a part of the scene is (nearly) empty\n", file);
        return false;
    }
    if (!want_3d)
        std::printf("%s: without 3D the additive glow is absent: the software path draws mode 0 "
                    "alone; the model-space half %s\n",
                    file,
                    right < 2000 ? "stays empty: its chunks draw only with 3D on"
                                 : "is drawn by the projected path");
    const std::string path = folder + "/" + file;
    if (!lumo_tools::write_frame_png(path, frame)) {
        std::fprintf(stderr, "a3d_snapshot: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %dx%d frame written\n", path.c_str(), frame.width, frame.height);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Lumo::init_triangle_drawers();
    // The frames are read back as pictures.
    win::keep_presented_frames(true);
    const std::string folder = argc > 1 ? argv[1] : ".";
    const struct {
        bool want_3d;
        win::DWORD bit_count;
        const char* file;
    } passes[] = {{true, 32, "a3d_frame.png"},
                  {false, 32, "a3d_frame_2d.png"},
                  {false, 16, "a3d_frame_2d_565.png"}};
    bool ok = true;
    for (const auto& pass : passes)
        ok = snapshot(folder, pass.want_3d, pass.bit_count, pass.file) && ok;
    return ok ? 0 : 1;
}

// Times the a3d drawing on one core on the software Direct3D device at 1024 x 768: a generated
// animation of 1000 triangles (ten meshes of 100 on two 256 x 256 textures, one morphing, all
// moving) drawn for 500 frames at advancing times, once from projected chunks and once from
// model-space chunks through the renderer's matrices; the chunk building alone for each; and
// beside them the 2D surface blit of an image the size of the animation's box, the drawing the
// animation stands in for. A developer tool; the tests never run it.
// Usage: LUMO_PLATFORM=headless a3d_bench [frames, default 500]
#include "common/a3d_scenes.h"
#include "common/timed_runs.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/rasterizer/triangle_drawers.h"

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using lumo_tools::Spread;
using lumo_tools::Stopwatch;

void report(const char* what, const std::vector<double>& laps) {
    const Spread s = lumo_tools::spread(laps);
    std::printf("%-44s median %7.3f ms  worst %7.3f ms  %8.1f frames/s\n", what, s.median, s.worst,
                s.median > 0 ? 1000.0 / s.median : 0.0);
}

// Each frame: the background, the body at the frame's time, the present.
std::vector<double> frames(Lumo::DDInterface& display, int count,
                           const std::function<void(Lumo::Graphics&, float)>& body) {
    std::vector<double> laps;
    Lumo::Graphics g(display.get_screen_image());
    Stopwatch watch;
    for (int i = 0; i < count; ++i) {
        watch.lap_ms();
        g.set_color(Lumo::Color(24, 28, 40));
        g.fill_rect(0, 0, 1024, 768);
        body(g, static_cast<float>(i) / 50);
        display.redraw();
        laps.push_back(watch.lap_ms());
    }
    return laps;
}

} // namespace

int main(int argc, char** argv) {
    Lumo::init_triangle_drawers();
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    // One core: the one the tool started on.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    if (sched_setaffinity(0, sizeof(one), &one) != 0)
        std::fprintf(stderr, "a3d_bench: could not keep to one core\n");

    std::printf("a3d drawing, %d frames at 1024 x 768, 1000 triangles\n", count);
    int box_width = 0, box_height = 0;
    {
        lumo_tools::A3dDisplay screen(true);
        if (!screen.error().empty()) {
            std::fprintf(stderr, "a3d_bench: %s\n", screen.error().c_str());
            return 1;
        }
        Lumo::DDInterface& display = screen.display();
        auto projected = lumo_tools::make_bench_animation(display, false);
        auto model_space = lumo_tools::make_bench_animation(display, true);
        const zorva::math::Matrix4 placement;
        report("background and present alone",
               frames(display, count, [](Lumo::Graphics&, float) {}));
        report("projected chunks (render_t)",
               frames(display, count, [&](Lumo::Graphics& g, float t) {
                   projected->render(g, placement, t, 255, 255, 255, 255, -1, -1);
               }));
        report("model-space chunks (render_ut)",
               frames(display, count, [&](Lumo::Graphics& g, float t) {
                   model_space->render(g, placement, t, 255, 255, 255, 255, -1, -1);
               }));
        std::vector<double> build, build_ut;
        Stopwatch watch;
        for (int i = 0; i < count; ++i) {
            const float t = 100 + static_cast<float>(i) / 50;
            watch.lap_ms();
            projected->get_render_chunks(t);
            build.push_back(watch.lap_ms());
            model_space->get_render_chunks_ut(t);
            build_ut.push_back(watch.lap_ms());
        }
        report("  chunk building alone, projected", build);
        report("  chunk building alone, model space", build_ut);
        const zorva::math::Box2<float> box = projected->dimensions(1);
        box_width = static_cast<int>(box.right - box.left);
        box_height = static_cast<int>(box.bottom - box.top);
    }
    // The peer: what a pre-drawn picture of that box costs on the 2D surfaces.
    lumo_tools::A3dDisplay flat(false);
    if (!flat.error().empty()) {
        std::fprintf(stderr, "a3d_bench: %s\n", flat.error().c_str());
        return 1;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(box_width) * box_height,
                                      0xFF808080u);
    for (std::size_t i = 0; i < pixels.size(); i += 7)
        pixels[i] = 0x80FFFFFFu;
    Lumo::DDImage picture(&flat.display());
    picture.set_bits(pixels.data(), box_width, box_height, true);
    char label[96];
    std::snprintf(label, sizeof label, "peer: 2D surface blit of %d x %d", box_width, box_height);
    report("background and present alone, 2D",
           frames(flat.display(), count, [](Lumo::Graphics&, float) {}));
    report(label, frames(flat.display(), count,
                         [&](Lumo::Graphics& g, float) { g.draw_image(&picture, 60, 160); }));
    return 0;
}

// The level lighting's composition speed, per frame, beside a plain per-pixel loop over the same
// images: a 1024 x 768 darkening with ten light sources of 256 x 256 and the torch, the torch
// moving every frame so that its light is laid anew. Software path: the darkening's alpha image
// with the lights cut into it (the lighting's own cut), beside a loop doing the same cut. Mesh
// path: the darkening mesh's two grids with the lights added at their vertices and the torch grid
// drawn, beside a loop that adds the lights into a full colour image and multiplies a scene by
// it, which is what the mesh replaces. Frames per second are ours; figures on a shared machine
// are noisy. A developer tool; the tests never run it.
// Usage: lighting_bench [seconds per case, default 1]
#include "common/timed_runs.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/effects/DarkeningMesh.h"
#include "gui/effects/light_cut.h"
#include "zorva/math/Point2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int k_width = 1024;
constexpr int k_height = 768;
constexpr int k_light = 256;
constexpr int k_lights = 10;
constexpr int k_threshold = 30;

using Point = zorva::math::Point2<int>;

// Takes the triangles and draws nothing: the device's own work is not ours.
class NullDevice : public Lumo::Image {
public:
    NullDevice() {
        m_width = k_width;
        m_height = k_height;
    }
    void draw_triangles(Lumo::Image*, const Lumo::TexVertex* vertices, std::int32_t count,
                        const Lumo::Rect&, const Lumo::Color&, std::int32_t, float, float,
                        bool) override {
        sink += count > 0 ? vertices[0].color : 0;
    }
    std::uint64_t sink = 0;
};

void make(Lumo::MemoryImage& image, const std::string& name, int width, int height,
          const std::function<std::uint32_t(int, int)>& pixel) {
    image.Create(width, height);
    image.m_file_path = name;
    std::uint32_t* bits = image.GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = pixel(x, y);
    image.bits_changed();
}

std::uint32_t add_(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= std::min(0xFFu, (a >> shift & 0xFFu) + (b >> shift & 0xFFu)) << shift;
    return out;
}

std::uint32_t multiply_(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = a & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((a >> shift & 0xFFu) * (b >> shift & 0xFFu) / 255u) << shift;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;

    Lumo::MemoryImage darkening; // the 3-D path's colour image
    make(darkening, "darkening", k_width, k_height, [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(0x20 + (x + y) % 16) * 0x010101u;
    });
    Lumo::MemoryImage software; // the software path's alpha image
    make(software, "darkening_software", k_width, k_height, [](int, int) { return 0xC8000010u; });
    Lumo::MemoryImage light;
    make(light, "light", k_light, k_light, [](int x, int y) {
        const float d = std::hypot(x - k_light / 2.0f, y - k_light / 2.0f) / (k_light / 2.0f);
        return 0xFF000000u |
               static_cast<std::uint32_t>(std::max(0.0f, 1.0f - d) * 255.0f) * 0x010101u;
    });
    Lumo::MemoryImage scene;
    make(scene, "scene", k_width, k_height,
         [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 7 + y * 13); });
    std::vector<Point> places;
    for (int i = 0; i < k_lights; ++i)
        places.push_back({(i % 5) * 200 - 40, (i / 5) * 400 + 40});

    Lumo::MemoryImage base;
    base.Create(k_width, k_height);
    base.set_image_mode(true, true);
    Lumo::MemoryImage torch;
    torch.Create(k_width, k_height);
    int frame = 0;
    auto mouse = [&frame] { return Point{100 + frame * 7 % 800, 100 + frame * 3 % 500}; };
    const Lumo::Rect whole(0, 0, k_width, k_height);
    const Lumo::Color white(255, 255, 255, 255);
    std::uint64_t sink = 0;

    // --- Software path.
    auto ours_software = [&] {
        ++frame;
        base.clear();
        base.blit(&software, 0, 0, whole, white, 0);
        for (const Point& at : places)
            zorva::game::gui::lighting::cut_light(base, light, at, false, false, k_threshold);
        std::copy_n(base.GetBits(), base.pixel_count(), torch.GetBits());
        torch.bits_changed();
        const Point m = mouse();
        zorva::game::gui::lighting::cut_light(torch, light, {m.x - k_light / 2, m.y - k_light / 2},
                                              false, false, k_threshold);
        sink += torch.GetBits()[m.y * k_width + m.x];
    };
    std::vector<std::uint32_t> plain_base(static_cast<std::size_t>(k_width) * k_height);
    std::vector<std::uint32_t> plain_torch(plain_base.size());
    auto plain_cut = [&](std::vector<std::uint32_t>& into, const Point& at) {
        const std::uint32_t* from = light.GetBits();
        for (int y = std::max(at.y, 0); y < std::min(at.y + k_light, k_height); ++y)
            for (int x = std::max(at.x, 0); x < std::min(at.x + k_light, k_width); ++x) {
                const std::uint32_t p = from[(y - at.y) * k_light + (x - at.x)];
                if (((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3 >= k_threshold)
                    into[static_cast<std::size_t>(y) * k_width + x] &= 0x00FFFFFFu;
            }
    };
    auto peer_software = [&] {
        ++frame;
        std::copy_n(software.GetBits(), plain_base.size(), plain_base.data());
        for (const Point& at : places)
            plain_cut(plain_base, at);
        plain_torch = plain_base;
        const Point m = mouse();
        plain_cut(plain_torch, {m.x - k_light / 2, m.y - k_light / 2});
        sink += plain_torch[static_cast<std::size_t>(m.y) * k_width + m.x];
    };

    // --- Mesh path.
    zorva::game::gui::lighting::DarkeningMesh mesh;
    mesh.set_up({0, 0}, {k_width, k_height}, {10, 10});
    NullDevice device;
    Lumo::Graphics g(&device);
    auto ours_mesh = [&] {
        ++frame;
        mesh.apply(0, darkening, {0, 0}, white, false, 0);
        for (const Point& at : places)
            mesh.apply(0, light, at, white, false, 1);
        mesh.copy_base_to_torch();
        const Point m = mouse();
        mesh.apply(1, light, {m.x - k_light / 2, m.y - k_light / 2}, white, false, 1);
        mesh.draw(g, 1);
    };
    std::vector<std::uint32_t> plain_scene(plain_base.size());
    auto peer_colour = [&] {
        ++frame;
        std::copy_n(darkening.GetBits(), plain_base.size(), plain_base.data());
        const std::uint32_t* from = light.GetBits();
        auto add_light = [&](std::vector<std::uint32_t>& into, const Point& at) {
            for (int y = std::max(at.y, 0); y < std::min(at.y + k_light, k_height); ++y)
                for (int x = std::max(at.x, 0); x < std::min(at.x + k_light, k_width); ++x) {
                    std::uint32_t& d = into[static_cast<std::size_t>(y) * k_width + x];
                    d = add_(d, from[(y - at.y) * k_light + (x - at.x)]);
                }
        };
        for (const Point& at : places)
            add_light(plain_base, at);
        plain_torch = plain_base;
        const Point m = mouse();
        add_light(plain_torch, {m.x - k_light / 2, m.y - k_light / 2});
        const std::uint32_t* pixels = scene.GetBits();
        for (std::size_t i = 0; i < plain_scene.size(); ++i)
            plain_scene[i] = multiply_(pixels[i], plain_torch[i]);
        sink += plain_scene[static_cast<std::size_t>(m.y) * k_width + m.x];
    };

    struct Case {
        const char* name;
        std::function<void()> body;
    };
    const Case cases[] = {
        {"software: alpha image, lights cut (ours)", ours_software},
        {"software: the same cut, plain loop (peer)", peer_software},
        {"3-D mesh: grids, lights at vertices (ours)", ours_mesh},
        {"3-D per pixel: colour image x scene (peer)", peer_colour},
    };
    std::printf("%d x %d darkening, %d lights of %d x %d and the torch, %.2f s per case\n", k_width,
                k_height, k_lights, k_light, k_light, seconds);
    std::printf("%-46s %10s %10s\n", "case", "ms/frame", "frames/s");
    for (const Case& c : cases) {
        const lumo_tools::TimedRuns runs = lumo_tools::time_runs(seconds, c.body);
        std::printf("%-46s %10.3f %10.1f\n", c.name, runs.ms_per_run(), runs.runs_per_second());
    }
    std::printf("(checksum %llu)\n", static_cast<unsigned long long>(sink + device.sink));
    return 0;
}

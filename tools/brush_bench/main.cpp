// The brush effect's speed on the brush transition's work: the transition's own stroke (the
// spiral of data/fx/push_brush, loaded through the effect and fitted to the picture) replayed in
// reveal mode in 1 s at the application's fixed step over a 1024 by 768 picture, once for each of
// the three target types (a memory copy, 10 by 10 parts, the triangle grid at the skin's mesh
// width of 16). Each frame is one replay step, then the painted picture drawn onto a 1024 by 768
// frame as the transition draws it. Beside them, in the same run, a plain peer written here
// doing the same work: every pixel of each step's segment's bounding box (widened by the brush's
// radius) given the profile of its distance to the segment, over a memory copy of the same
// picture, then that copy composited over the frame by pixman. Frames per second of the stamping
// alone and of the whole frame; the worst frame beside the fixed step it must stay well inside.
// Runs over a copy of the repository's data in a sandbox, on the headless backend. A developer
// tool; the tests never run it. Fails (status 1) when the application cannot start, the stroke
// cannot be read or a replay painted nothing.
// Usage: brush_bench [replays per type, default 10]
#include "common/pixman_peer.h"
#include "common/sandbox_data.h"
#include "common/timed_runs.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/GameApp.h"
#include "gui/effects/BrushEffect.h"
#include "gui/effects/BrushPushScreenEffect.h"
#include "gui/effects/push_screen_effect.h"
#include "lib/brush/BrushParams.h"
#include "lib/mesh/ImageParts.h"
#include "lib/mesh/ImageRegularTriangles.h"
#include "platform/testing/Sandbox.h"
#include "zorva/math/plateau_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;

constexpr int k_width = 1024;
constexpr int k_height = 768;
constexpr int k_mesh_width = 16;
constexpr float k_duration = 1.0f;
const char* const k_stroke = "data/fx/push_brush/brush_data.dat";

[[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error(why);
}

// An opaque picture of smooth colours.
std::shared_ptr<Lumo::MemoryImage> make_picture() {
    auto picture = std::make_shared<Lumo::MemoryImage>();
    picture->Create(k_width, k_height);
    std::uint32_t* bits = picture->GetBits();
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x)
            bits[y * k_width + x] = 0xFF000000u | static_cast<std::uint32_t>(x / 4) << 16 |
                                    static_cast<std::uint32_t>(y / 3) << 8 | 0x60u;
    picture->bits_changed();
    return picture;
}

struct Segment {
    int ax, ay, bx, by;
};

struct Replay {
    std::vector<double> stamp_ms; // the step alone
    std::vector<double> frame_ms; // the step and the drawing
    double seconds = 0;           // the whole replay
};

std::uint32_t alpha_sum(const std::uint32_t* bits, std::size_t count) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bits[i] >> 24 != 0;
    return sum;
}

// How much of the target the replay painted in: pixels (types 0 and 1) or grid points (type 2).
std::uint32_t painted_cells(const gui::BrushEffect& brush) {
    switch (brush.image_type()) {
    case gui::BrushEffect::k_simple:
        return alpha_sum(brush.image()->GetBits(), brush.image()->pixel_count());
    case gui::BrushEffect::k_from_parts: {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < brush.parts_image().parts_num(); ++i)
            sum += alpha_sum(brush.parts_image().part(i)->GetBits(),
                             brush.parts_image().part(i)->pixel_count());
        return sum;
    }
    default: {
        const zorva::game::lib::ImageRegularTriangles& grid = brush.grid();
        std::uint32_t sum = 0;
        for (std::uint32_t y = 0; y < grid.points_by_y(); ++y)
            for (std::uint32_t x = 0; x < grid.points_by_x(); ++x)
                sum += grid.point_color(x, y) >> 24 != 0;
        return sum;
    }
    }
}

// Ours: the effect replayed as the transition replays it, each step drawn as it draws it. The
// segments stamped are kept for the peer.
Replay replay_ours(gui::BrushEffect& brush, float step, Lumo::MemoryImage& frame,
                   std::vector<Segment>* segments) {
    Replay replay;
    lumo_tools::Stopwatch watch;
    lumo_tools::Stopwatch whole;
    brush.start(gui::BrushEffect::k_reveal, k_duration);
    while (!brush.finished()) {
        const zorva::math::Point2<float> from = brush.current_point();
        watch.lap_ms();
        brush.update(step);
        const double stamped = watch.lap_ms();
        frame.clear();
        Lumo::Graphics g(&frame);
        gui::draw_brush_picture(g, brush, {0, 0});
        replay.stamp_ms.push_back(stamped);
        replay.frame_ms.push_back(stamped + watch.lap_ms());
        if (segments) {
            const zorva::math::Point2<float> to = brush.current_point();
            segments->push_back({static_cast<int>(from.x), static_cast<int>(from.y),
                                 static_cast<int>(to.x), static_cast<int>(to.y)});
        }
        if (replay.frame_ms.size() > 100000)
            fail("the replay never finishes");
    }
    replay.seconds = whole.lap_ms() / 1000.0;
    brush.stop();
    return replay;
}

// The peer's stamp: every pixel of the segment's box widened by the radius, its alpha raised to
// the profile of its distance to the segment, capped by the source's alpha.
void plain_stamp(const Segment& s, const zorva::game::lib::BrushParams& brush,
                 const std::uint32_t* source, std::uint32_t* bits) {
    const float r = brush.size * 0.5f;
    const int reach = static_cast<int>(std::ceil(r));
    const int left = std::max(0, std::min(s.ax, s.bx) - reach);
    const int right = std::min(k_width - 1, std::max(s.ax, s.bx) + reach);
    const int top = std::max(0, std::min(s.ay, s.by) - reach);
    const int bottom = std::min(k_height - 1, std::max(s.ay, s.by) + reach);
    const float dx = static_cast<float>(s.bx - s.ax);
    const float dy = static_cast<float>(s.by - s.ay);
    const float length_sq = dx * dx + dy * dy;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const float px = static_cast<float>(x - s.ax);
            const float py = static_cast<float>(y - s.ay);
            const float t =
                length_sq > 0 ? std::clamp((px * dx + py * dy) / length_sq, 0.0f, 1.0f) : 0.0f;
            const float ex = px - t * dx;
            const float ey = py - t * dy;
            const float d = std::sqrt(ex * ex + ey * ey);
            const int v = static_cast<int>(
                zorva::math::plateau_profile(d, brush.size, brush.alpha_max, brush.smooth_len));
            const std::size_t i = static_cast<std::size_t>(y) * k_width + x;
            const int cap = static_cast<int>(source[i] >> 24);
            const int next = std::min(std::clamp(v, 0, 255), cap);
            if (next > static_cast<int>(bits[i] >> 24))
                bits[i] = (bits[i] & 0x00FFFFFFu) | static_cast<std::uint32_t>(next) << 24;
        }
}

Replay replay_peer(const std::vector<Segment>& segments, const zorva::game::lib::BrushParams& brush,
                   Lumo::MemoryImage& source, Lumo::MemoryImage& frame) {
    Lumo::MemoryImage painted(source);
    std::uint32_t* bits = painted.GetBits();
    for (std::size_t i = 0; i < painted.pixel_count(); ++i)
        bits[i] &= 0x00FFFFFFu;
    const lumo_tools::PixmanPicture from(bits, k_width, k_height);
    const lumo_tools::PixmanPicture onto(frame.GetBits(), k_width, k_height);
    if (!from.ok() || !onto.ok())
        fail("pixman made no pictures");
    Replay replay;
    lumo_tools::Stopwatch watch;
    lumo_tools::Stopwatch whole;
    for (const Segment& segment : segments) {
        watch.lap_ms();
        plain_stamp(segment, brush, source.GetBits(), bits);
        const double stamped = watch.lap_ms();
        frame.clear();
        lumo_tools::pixman_composite(PIXMAN_OP_OVER, from, nullptr, onto, k_width, k_height);
        replay.stamp_ms.push_back(stamped);
        replay.frame_ms.push_back(stamped + watch.lap_ms());
    }
    replay.seconds = whole.lap_ms() / 1000.0;
    if (alpha_sum(bits, painted.pixel_count()) == 0)
        fail("the peer painted nothing");
    return replay;
}

struct Figures {
    std::vector<double> stamp_ms;
    std::vector<double> frame_ms;
    long frames = 0;

    void add(const Replay& replay) {
        stamp_ms.insert(stamp_ms.end(), replay.stamp_ms.begin(), replay.stamp_ms.end());
        frame_ms.insert(frame_ms.end(), replay.frame_ms.begin(), replay.frame_ms.end());
        frames += static_cast<long>(replay.frame_ms.size());
    }
    static double per_second(const std::vector<double>& ms) {
        double total = 0;
        for (double one : ms)
            total += one;
        return total > 0 ? 1000.0 * static_cast<double>(ms.size()) / total : 0;
    }
    void print(const char* name) const {
        const lumo_tools::Spread frame = lumo_tools::spread(frame_ms);
        std::printf("  %-34s %10.0f %10.0f %9.3f %9.3f\n", name, per_second(stamp_ms),
                    per_second(frame_ms), frame.median, frame.worst);
    }
};

int run(int replays) {
    win::testing::Sandbox sandbox;
    lumo_tools::enter_data_copy(sandbox.program_folder(), LUMO_DATA_DIR);
    auto app = std::make_unique<zorva::game::GameApp>();
    app->init();
    const float step = gui::push_effect_step_seconds();
    if (!(step > 0))
        fail("the application has no fixed step");

    const std::shared_ptr<Lumo::MemoryImage> picture = make_picture();
    Lumo::MemoryImage frame;
    frame.Create(k_width, k_height);
    std::printf("brush replay: the transition's stroke (%s) in reveal mode in %.1f s over "
                "%d x %d, fixed step %.1f ms, %d replays per type\n",
                k_stroke, static_cast<double>(k_duration), k_width, k_height,
                static_cast<double>(step) * 1000.0, replays);
    std::printf("  %-34s %10s %10s %9s %9s\n", "", "stamps/s", "frames/s", "median ms", "worst ms");

    const char* const names[] = {"ours, simple", "ours, from_parts (10 x 10)",
                                 "ours, regular_triangles (mesh 16)"};
    double worst = 0;
    for (int type = gui::BrushEffect::k_simple; type <= gui::BrushEffect::k_regular_triangles;
         ++type) {
        gui::BrushEffect brush;
        brush.set_picture(picture, type, k_mesh_width);
        if (!brush.load_strokes(k_stroke))
            fail(std::string("cannot read the stroke ") + k_stroke);
        std::vector<Segment> segments;
        Figures ours;
        Figures peer;
        // Alternated, so that the machine's moods fall on both alike; the first pair warms up.
        for (int n = 0; n <= replays; ++n) {
            segments.clear();
            const Replay our_replay = replay_ours(brush, step, frame, &segments);
            if (painted_cells(brush) == 0)
                fail(std::string(names[type]) + " painted nothing");
            const Replay peer_replay = replay_peer(segments, brush.brush_params(), *picture, frame);
            if (n == 0)
                continue;
            ours.add(our_replay);
            peer.add(peer_replay);
        }
        ours.print(names[type]);
        peer.print("  peer: plain stamp + pixman OVER");
        worst = std::max(worst, lumo_tools::spread(ours.frame_ms).worst);
        std::printf("    ours / peer, frames per second: %.2f (%ld frames)\n",
                    Figures::per_second(ours.frame_ms) / Figures::per_second(peer.frame_ms),
                    ours.frames);
    }
    std::printf("  worst frame of ours: %.3f ms, %.0f%% of the fixed step\n", worst,
                100.0 * worst / (static_cast<double>(step) * 1000.0));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("LUMO_PLATFORM", "headless", 1);
    const int replays = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    try {
        return run(replays);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}

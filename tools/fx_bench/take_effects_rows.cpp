// The take effects' row: the star emitters' own work on a 256 by 256 picture (a disc), the
// outline traced and 200 stars' places walked along it, beside a plain loop that only reads
// every pixel's alpha once, the floor any tracer pays. The stars' sprites themselves are the
// sprite batch's rows.
#include "common/timed_runs.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/images/ImageOutlines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int k_picture_side = 256;
constexpr int k_emitted_stars = 200;

void fill_disc(Lumo::MemoryImage& picture) {
    picture.Create(k_picture_side, k_picture_side);
    std::uint32_t* bits = picture.GetBits();
    for (int y = 0; y < k_picture_side; ++y)
        for (int x = 0; x < k_picture_side; ++x)
            bits[y * k_picture_side + x] =
                std::hypot(x - 127.5, y - 127.5) < 120.0 ? 0xFFC08040u : 0u;
    picture.bits_changed();
}

} // namespace

void take_effects_rows(double seconds) {
    Lumo::MemoryImage picture;
    fill_disc(picture);
    const zorva::game::lib::ImageFrame frame =
        zorva::game::lib::image_frame({k_picture_side, k_picture_side});
    float checksum = 0.0f;
    int placed = 0;
    const lumo_tools::TimedRuns ours = lumo_tools::time_runs(seconds, [&] {
        const zorva::game::lib::ImageOutlines outlines(picture, frame, 128.0f);
        float total = 0.0f;
        for (std::size_t i = 0; i < outlines.size(); ++i)
            total += outlines.length(i);
        const float spacing = std::max(total / k_emitted_stars, 1.0f);
        placed = 0;
        for (std::size_t i = 0; i < outlines.size(); ++i)
            for (float d = 0.0f; d < outlines.length(i); d += spacing, ++placed)
                checksum += outlines.point_at(i, d).x;
    });
    std::uint32_t visible = 0;
    const lumo_tools::TimedRuns floor = lumo_tools::time_runs(seconds, [&] {
        const std::uint32_t* bits = picture.GetBits();
        for (int i = 0; i < k_picture_side * k_picture_side; ++i)
            visible += (bits[i] >> 24) >= 128u;
    });
    if (placed < k_emitted_stars - 1 || placed > k_emitted_stars || visible == 0) {
        std::fprintf(stderr, "fx_bench: the emitter placed %d stars\n", placed);
        std::exit(1);
    }
    std::printf("take stars emitter: a %d x %d disc, outline traced and %d stars placed (ms)\n",
                k_picture_side, k_picture_side, placed);
    std::printf("  %-50s %9.4f\n", "trace and walk", ours.ms_per_run());
    std::printf("  %-50s %9.4f\n", "every pixel's alpha read once (floor)", floor.ms_per_run());
    std::printf("  ours / floor: %.2f (at most 4)  [%g]\n", ours.ms_per_run() / floor.ms_per_run(),
                static_cast<double>(checksum) * 0.0);
}

// The painting speeds of the mini-games' brushes. One case today, the board recovery's line
// brush: the demo's first line picture (1024 × 768, a 12-pixel polyline on a transparent ground,
// data/Gui/MiniGames/BoardRecovery/demo/line0.png) revealed with the demo's 24-pixel brush along
// the line's course, cut into the segments a traced mouse makes (6 pixels apart, as the scripted
// player moves). One run is a whole trace: the stroke's start, which turns the copy transparent,
// then every segment, each marking its rows changed. Beside it, in the same run, cairo doing the
// same work: the same picture as the source of a 24-pixel round-capped stroke of each segment on
// its own onto a 1024 × 768 surface cleared at the start. The figure to watch is ours over
// cairo's time; the goal is within 3×. A developer tool; the tests never run it. Fails (status
// 1) when the picture cannot be read or the trace revealed nothing.
// Usage: paint_bench [seconds per case, default 1]
#include "common/timed_runs.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "minigames/board_recovery/LineBrush.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector3.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float k_brush_size = 24;
constexpr double k_step = 6;
// The demo's first line, end to end (tools/make_mini_game_demo/board_recovery_data.cpp).
const zorva::math::Point2<float> k_course[] = {{120, 200}, {400, 200}, {520, 320}, {880, 320}};

std::vector<zorva::math::Point2<float>> mouse_path_() {
    std::vector<zorva::math::Point2<float>> path{k_course[0]};
    for (std::size_t n = 1; n < std::size(k_course); ++n) {
        const zorva::math::Point2<float> a = k_course[n - 1], b = k_course[n];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const int steps = static_cast<int>(std::ceil(length / k_step));
        for (int s = 1; s <= steps; ++s) {
            const auto t = static_cast<float>(s) / static_cast<float>(steps);
            path.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return path;
}

std::size_t revealed_(const Lumo::MemoryImage& image) {
    std::size_t count = 0;
    const std::size_t pixels = image.pixel_count();
    for (std::size_t i = 0; i < pixels; ++i)
        count += (image.m_bits[i] >> 24) != 0;
    return count;
}

void print_(const char* name, const lumo_tools::TimedRuns& runs, std::size_t segments) {
    std::printf("  %-44s %9.3f ms per trace  %8.2f µs per segment\n", name, runs.ms_per_run(),
                runs.ms_per_run() * 1000.0 / static_cast<double>(segments));
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    const std::string path =
        std::string(LUMO_DATA_DIR) + "/Gui/MiniGames/BoardRecovery/demo/line0.png";
    const std::unique_ptr<ImageLib::Image> file = ImageLib::read_png(path);
    if (!file || file->m_width <= 0 || file->m_height <= 0) {
        std::fprintf(stderr, "paint_bench: cannot read %s\n", path.c_str());
        return 1;
    }
    auto picture = std::make_shared<Lumo::MemoryImage>();
    picture->set_bits(file->m_bits.get(), file->m_width, file->m_height, true);
    const std::vector<zorva::math::Point2<float>> trace = mouse_path_();
    const std::size_t segments = trace.size() - 1;

    zorva::board_recovery::LineBrush brush;
    brush.set_image(picture);
    const zorva::math::Vector3<float> profile(k_brush_size, 255, 0);
    const lumo_tools::TimedRuns ours = lumo_tools::time_runs(seconds, [&] {
        brush.start(trace.front(), profile);
        for (std::size_t n = 1; n < trace.size(); ++n)
            brush.update(0.01f, trace[n]);
        brush.stop();
    });
    const std::size_t our_pixels = revealed_(*brush.image());

    // cairo reads premultiplied pixels: the picture converted once, outside the timing.
    const int width = file->m_width, height = file->m_height;
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(source);
    const int stride = cairo_image_surface_get_stride(source);
    unsigned char* data = cairo_image_surface_get_data(source);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = file->m_bits[static_cast<std::size_t>(y) * width + x];
            const std::uint32_t a = p >> 24;
            const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
                a << 24 | scale(p >> 16 & 0xFF) << 16 | scale(p >> 8 & 0xFF) << 8 | scale(p & 0xFF);
        }
    cairo_surface_mark_dirty(source);
    cairo_t* cr = cairo_create(target);
    cairo_set_line_width(cr, k_brush_size);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const lumo_tools::TimedRuns peer = lumo_tools::time_runs(seconds, [&] {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_surface(cr, source, 0, 0);
        for (std::size_t n = 1; n < trace.size(); ++n) {
            cairo_move_to(cr, trace[n - 1].x, trace[n - 1].y);
            cairo_line_to(cr, trace[n].x, trace[n].y);
            cairo_stroke(cr);
        }
        cairo_surface_flush(target);
    });
    std::size_t peer_pixels = 0;
    const unsigned char* out = cairo_image_surface_get_data(target);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            peer_pixels += (reinterpret_cast<const std::uint32_t*>(
                                out + y * cairo_image_surface_get_stride(target))[x] >>
                            24) != 0;
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);

    std::printf("paint_bench: the board recovery's line brush, %d × %d picture, %zu segments of "
                "%.0f pixels, brush %.0f\n",
                width, height, segments, k_step, k_brush_size);
    print_("LineBrush (start and every segment)", ours, segments);
    const std::string peer_name =
        std::string("cairo ") + cairo_version_string() + ": a round-capped stroke each";
    print_(peer_name.c_str(), peer, segments);
    std::printf("  ours / cairo: %.2f× the time (goal: within 3×); pixels revealed: %zu, cairo's "
                "%zu\n",
                ours.ms_per_run() / peer.ms_per_run(), our_pixels, peer_pixels);
    if (our_pixels == 0) {
        std::fprintf(stderr, "paint_bench: the trace revealed nothing\n");
        return 1;
    }
    return 0;
}

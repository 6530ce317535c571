// The painting speeds of the game's brushes, each beside cairo doing the same work in the same
// run; the figure to watch is ours over cairo's time, the goal within 3×.
//
// The board recovery's line brush: the demo's first line picture (1024 × 768, a 12-pixel
// polyline on a transparent ground, data/Gui/MiniGames/BoardRecovery/demo/line0.png) revealed
// with the demo's 24-pixel brush along the line's course, cut into the segments a traced mouse
// makes (6 pixels apart, as the scripted player moves). One run is a whole trace: the stroke's
// start, which turns the copy transparent, then every segment, each marking its rows changed.
// Cairo's run: the same picture as the source of a 24-pixel round-capped stroke of each segment
// on its own onto a 1024 × 768 surface cleared at the start.
//
// The main menu's painting board: segments of 0 to 60 pixels in random directions from a fixed
// seed (1000 unless asked), painted one by one with a 40-pixel brush into the board's 320 × 200
// stroke layer over a mask that is light everywhere, as the board's update paints them. Cairo's
// run: a round-capped stroke of each segment, 40 wide and opaque, onto a cleared 320 × 200
// ARGB32 surface. Goal besides the ratio: under 1 ms a segment.
//
// A developer tool; a test runs it briefly with ten board segments to prove it runs, and no test
// times it. Fails (status 1) when the picture cannot be read or a case painted nothing.
// Usage: paint_bench [seconds per case, default 1] [board segments, default 1000]
#include "common/timed_runs.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/menus/PainterStrokes.h"
#include "lib/brush/BrushParams.h"
#include "minigames/board_recovery/LineBrush.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector3.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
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

// Ours, cairo's and the ratio with the goal; 1 after saying so when ours painted nothing.
int report_(const char* ours_name, const lumo_tools::TimedRuns& ours,
            const lumo_tools::TimedRuns& peer, std::size_t segments, const char* goal,
            std::size_t our_pixels, std::size_t peer_pixels) {
    print_(ours_name, ours, segments);
    const std::string peer_name =
        std::string("cairo ") + cairo_version_string() + ": a round-capped stroke each";
    print_(peer_name.c_str(), peer, segments);
    std::printf("  ours / cairo: %.2f× the time (goal: %s); pixels painted: %zu, cairo's %zu\n",
                ours.ms_per_run() / peer.ms_per_run(), goal, our_pixels, peer_pixels);
    if (our_pixels != 0)
        return 0;
    std::fprintf(stderr, "paint_bench: %s painted nothing\n", ours_name);
    return 1;
}

// The pixels of the surface that are not transparent.
std::size_t cairo_painted_(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::size_t count = 0;
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(surface); ++x)
            count += (reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] >> 24) != 0;
    return count;
}

int line_brush_case_(double seconds) {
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
    const std::size_t peer_pixels = cairo_painted_(target);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);

    std::printf("paint_bench: the board recovery's line brush, %d × %d picture, %zu segments of "
                "%.0f pixels, brush %.0f\n",
                width, height, segments, k_step, k_brush_size);
    return report_("LineBrush (start and every segment)", ours, peer, segments, "within 3×",
                   our_pixels, peer_pixels);
}

constexpr int k_board_width = 320;
constexpr int k_board_height = 200;
constexpr float k_board_brush = 40;
constexpr double k_longest_segment = 60;
constexpr unsigned k_board_seed = 20261220;

// A mouse wandering over the board: each point 0 to 60 pixels from the last in a random
// direction, kept on the board.
std::vector<zorva::math::Point2<int>> board_path_(int segments) {
    std::mt19937 random(k_board_seed);
    std::uniform_real_distribution<double> length(0, k_longest_segment), turn(0, 6.283185307179586);
    std::vector<zorva::math::Point2<int>> path{{k_board_width / 2, k_board_height / 2}};
    for (int n = 0; n < segments; ++n) {
        const double l = length(random), a = turn(random);
        const zorva::math::Point2<int> last = path.back();
        path.push_back(
            {std::clamp(static_cast<int>(last.x + l * std::cos(a)), 0, k_board_width - 1),
             std::clamp(static_cast<int>(last.y + l * std::sin(a)), 0, k_board_height - 1)});
    }
    return path;
}

int board_case_(double seconds, int segments) {
    const std::vector<zorva::math::Point2<int>> path = board_path_(segments);
    Lumo::MemoryImage layer, mask;
    layer.Create(k_board_width, k_board_height);
    layer.clear();
    const std::vector<std::uint32_t> light(static_cast<std::size_t>(k_board_width) * k_board_height,
                                           0xFFFFFFFFu);
    mask.set_bits(light.data(), k_board_width, k_board_height, true);
    zorva::game::lib::BrushParams brush;
    brush.size = k_board_brush;
    brush.smooth_len = k_board_brush / 2;
    const lumo_tools::TimedRuns ours = lumo_tools::time_runs(seconds, [&] {
        layer.clear();
        for (std::size_t n = 1; n < path.size(); ++n)
            zorva::game::gui::painter::paint_segment(layer, mask, path[n - 1], path[n], brush,
                                                     0xDC2828u);
    });
    const std::size_t our_pixels = revealed_(layer);

    cairo_surface_t* target =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, k_board_width, k_board_height);
    cairo_t* cr = cairo_create(target);
    cairo_set_line_width(cr, k_board_brush);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const lumo_tools::TimedRuns peer = lumo_tools::time_runs(seconds, [&] {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, 220 / 255.0, 40 / 255.0, 40 / 255.0, 1.0);
        for (std::size_t n = 1; n < path.size(); ++n) {
            cairo_move_to(cr, path[n - 1].x, path[n - 1].y);
            cairo_line_to(cr, path[n].x, path[n].y);
            cairo_stroke(cr);
        }
        cairo_surface_flush(target);
    });
    const std::size_t peer_pixels = cairo_painted_(target);
    cairo_destroy(cr);
    cairo_surface_destroy(target);

    const auto count = static_cast<std::size_t>(segments);
    std::printf("paint_bench: the main menu's painting board, %d × %d, %d segments of 0 to %.0f "
                "pixels, brush %.0f\n",
                k_board_width, k_board_height, segments, k_longest_segment, k_board_brush);
    return report_("painter::paint_segment (every segment)", ours, peer, count,
                   "within 3× and under 1 ms a segment", our_pixels, peer_pixels);
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int segments = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (segments < 1) {
        std::fprintf(stderr, "paint_bench: at least one board segment\n");
        return 2;
    }
    const int line = line_brush_case_(seconds);
    const int board = board_case_(seconds, segments);
    return line != 0 ? line : board;
}

// The board recovery's part of the mini-games' demo data (below "Gui/MiniGames/BoardRecovery/
// demo"): a 1024 × 768 circuit board of dark green with a grid of solder pads, the two lines'
// courses etched faintly into it; the two line pictures (gold polylines 12 pixels wide with round
// ends, anti-aliased, transparent elsewhere); the end markers (round pads in grey, yellow when
// hovered, cyan where a trace began, green once complete); the indicator lamps of each line, dark
// red off and bright green on; and the description "board_demo" with a brush of 24 pixels.
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/imagefiles/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mini_game_demo {

// Apart from the other recipes' names, which share the folder's unity batch.
namespace board_recipe {
namespace {

using lumo_tools::argb;
using lumo_tools::pair_text;
using lumo_tools::put_pixel;
using lumo_tools::xml_element;

constexpr int k_width = 1024, k_height = 768;
constexpr double k_line_width = 12;
constexpr int k_end_size = 32, k_lamp_size = 40;

struct Vertex {
    int x, y;
};
// Each line's course, from end 0 to end 1, and its lamp's top-left corner.
const std::vector<Vertex> k_courses[] = {
    {{120, 200}, {400, 200}, {520, 320}, {880, 320}},
    {{140, 600}, {420, 600}, {560, 470}, {880, 470}},
};
const Vertex k_lamps[] = {{940, 180}, {940, 450}};

const std::uint32_t k_gold = argb(255, 250, 200, 70);

double segment_distance_(double px, double py, const Vertex& a, const Vertex& b) {
    const double fx = b.x - a.x, fy = b.y - a.y;
    const double t =
        std::clamp(((px - a.x) * fx + (py - a.y) * fy) / (fx * fx + fy * fy), 0.0, 1.0);
    return std::hypot(px - a.x - t * fx, py - a.y - t * fy);
}

double course_distance_(const std::vector<Vertex>& course, double px, double py) {
    double d = 1e9;
    for (std::size_t n = 0; n + 1 < course.size(); ++n)
        d = std::min(d, segment_distance_(px, py, course[n], course[n + 1]));
    return d;
}

// How much of the pixel the line covers: full within half its width of the course, fading over
// the next pixel.
double coverage_(const std::vector<Vertex>& course, int x, int y) {
    return std::clamp(k_line_width / 2 + 0.5 - course_distance_(course, x, y), 0.0, 1.0);
}

std::unique_ptr<ImageLib::Image> line_picture_(const std::vector<Vertex>& course) {
    auto image = lumo_tools::blank_picture(k_width, k_height);
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x)
            if (const double c = coverage_(course, x, y); c > 0)
                put_pixel(*image, x, y,
                          (k_gold & 0x00FFFFFFu) | static_cast<std::uint32_t>(std::lround(c * 255))
                                                       << 24);
    return image;
}

int mix_(int a, int b, double t) {
    return static_cast<int>(std::lround(a + (b - a) * t));
}

// The board: green, a pad every 32 pixels, the courses as darker grooves.
std::unique_ptr<ImageLib::Image> background_() {
    auto image = lumo_tools::blank_picture(k_width, k_height);
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            int r = 24, g = 78 + (x + 2 * y) % 7, b = 44;
            const int px = x % 32 - 16, py = y % 32 - 16;
            if (px * px + py * py <= 9) {
                r = 150;
                g = 140;
                b = 90;
            }
            double groove = 0;
            for (const std::vector<Vertex>& course : k_courses)
                groove = std::max(groove, coverage_(course, x, y));
            put_pixel(*image, x, y,
                      argb(255, mix_(r, 12, groove), mix_(g, 40, groove), mix_(b, 22, groove)));
        }
    return image;
}

// A round pad of that colour with a dark hole, anti-aliased on a transparent ground.
std::unique_ptr<ImageLib::Image> disc_(int size, int red, int green, int blue, bool hole) {
    auto image = lumo_tools::blank_picture(size, size);
    const double centre = size / 2.0, radius = size / 2.0 - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            const double c = std::clamp(radius + 0.5 - d, 0.0, 1.0);
            if (c <= 0)
                continue;
            const bool inner = hole && d < size / 8.0;
            const double rim = d > radius - 3 ? 0.7 : 1.0;
            put_pixel(*image, x, y,
                      argb(static_cast<int>(std::lround(c * 255)), inner ? 20 : mix_(0, red, rim),
                           inner ? 20 : mix_(0, green, rim), inner ? 20 : mix_(0, blue, rim)));
        }
    return image;
}

} // namespace
} // namespace board_recipe

void write_board_recovery_data(MiniGameDemo& demo) {
    using namespace board_recipe;
    const std::string folder = std::string(k_pictures_folder) + "BoardRecovery/demo/";
    demo.write_picture(folder + "background.png", *background_());
    for (int n = 0; n < 2; ++n) {
        const std::string number = std::to_string(n);
        demo.write_picture(folder + "line" + number + ".png", *line_picture_(k_courses[n]));
        demo.write_picture(folder + "indicator_" + number + "_off.png",
                           *disc_(k_lamp_size, 110, 20, 20, false));
        demo.write_picture(folder + "indicator_" + number + "_on.png",
                           *disc_(k_lamp_size, 60, 240, 80, false));
    }
    const struct {
        const char* suffix;
        int red, green, blue;
    } ends[] = {{"-normal", 170, 170, 170},
                {"-selected", 250, 230, 60},
                {"-active", 60, 220, 240},
                {"-complete", 60, 240, 80}};
    for (const auto& end : ends)
        demo.write_picture(folder + "end" + end.suffix + ".png",
                           *disc_(k_end_size, end.red, end.green, end.blue, true));

    std::string lines;
    for (int n = 0; n < 2; ++n) {
        const Vertex& first = k_courses[n].front();
        const Vertex& last = k_courses[n].back();
        lines +=
            "\n      " +
            xml_element(
                "line" + std::to_string(n),
                {{"end0_position", pair_text(first.x - k_end_size / 2, first.y - k_end_size / 2)},
                 {"end1_position", pair_text(last.x - k_end_size / 2, last.y - k_end_size / 2)},
                 {"indicator_pos", pair_text(k_lamps[n].x, k_lamps[n].y)}});
    }
    demo.add_descriptions(
        "  " +
        xml_element("board_demo",
                    {{"graphics_dir", "data/" + folder.substr(0, folder.size() - 1)},
                     {"end_graphics_source", "data/" + folder + "end"},
                     {"brush_size", "24"}},
                    "\n    " + xml_element("lines", {}, lines + "\n    ") + "\n  ") +
        "\n");
}

} // namespace mini_game_demo

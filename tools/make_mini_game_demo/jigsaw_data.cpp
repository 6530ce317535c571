// The jigsaw's part of the mini-games' demo data (below "Gui/MiniGames/Puzzle/demo"): a 400 × 300
// picture of a cottage by a tree under the sun in a dark wooden frame, its cutting mask (the
// frame opaque black, so in place from the start, and the inside cut into eight pieces of a
// colour each, four across and two down, joined by round knobs), the background under the pieces
// (the picture faded, so the holes show what goes there), the table the screen shows around it,
// the game's three sounds, the jigsaw's screen and its description "jigsaw_demo": the picture in
// the middle of the screen, the loose pieces anywhere around it.
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/imagefiles/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace mini_game_demo {

// Apart from the other recipes' names, which share the folder's unity batch.
namespace jigsaw_recipe {
namespace {

using lumo_tools::argb;
using lumo_tools::put_pixel;
using lumo_tools::xml_element;

constexpr int k_width = 400, k_height = 300;
// The frame's band, and the pieces' grid inside it.
constexpr int k_band = 12;
constexpr int k_columns = 4, k_rows = 2;
constexpr int k_cell_width = (k_width - 2 * k_band) / k_columns; // 94
constexpr int k_cell_height = (k_height - 2 * k_band) / k_rows;  // 138
// A knob: a disc on an edge's middle, reaching that far into the neighbour.
constexpr double k_knob_radius = 13, k_knob_reach = 9;

// The pieces' mask colours, by cell (row by row); the frame is opaque black.
const std::uint32_t k_piece_colours[k_columns * k_rows] = {
    argb(255, 230, 60, 60),  argb(255, 60, 180, 75),  argb(255, 255, 225, 25),
    argb(255, 0, 130, 200),  argb(255, 245, 130, 48), argb(255, 145, 30, 180),
    argb(255, 70, 240, 240), argb(255, 240, 50, 230),
};
const std::uint32_t k_frame_colour = argb(255, 0, 0, 0);

bool in_disc_(double x, double y, double cx, double cy, double r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// The cell (row by row) a pixel of the inside belongs to, knobs included: on each edge between
// two cells one of them, taking turns, reaches into the other.
int cell_of_(int x, int y) {
    const double px = x + 0.5, py = y + 0.5;
    int column = std::min((x - k_band) / k_cell_width, k_columns - 1);
    int row = std::min((y - k_band) / k_cell_height, k_rows - 1);
    for (int c = 0; c + 1 < k_columns; ++c)
        for (int r = 0; r < k_rows; ++r) {
            const double edge = k_band + (c + 1) * k_cell_width;
            const double middle = k_band + r * k_cell_height + k_cell_height / 2.0;
            const bool left_owns = (c + r) % 2 == 0;
            if (in_disc_(px, py, edge + (left_owns ? k_knob_reach : -k_knob_reach), middle,
                         k_knob_radius)) {
                column = left_owns ? c : c + 1;
                row = r;
            }
        }
    for (int c = 0; c < k_columns; ++c)
        for (int r = 0; r + 1 < k_rows; ++r) {
            const double edge = k_band + (r + 1) * k_cell_height;
            const double middle = k_band + c * k_cell_width + k_cell_width / 2.0;
            const bool top_owns = c % 2 == 0;
            if (in_disc_(px, py, middle, edge + (top_owns ? k_knob_reach : -k_knob_reach),
                         k_knob_radius)) {
                column = c;
                row = top_owns ? r : r + 1;
            }
        }
    return row * k_columns + column;
}

bool in_band_(int x, int y) {
    return x < k_band || y < k_band || x >= k_width - k_band || y >= k_height - k_band;
}

std::unique_ptr<ImageLib::Image> mask_() {
    auto image = lumo_tools::blank_picture(k_width, k_height);
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x)
            put_pixel(*image, x, y,
                      in_band_(x, y) ? k_frame_colour : k_piece_colours[cell_of_(x, y)]);
    return image;
}

int mix_(int a, int b, double t) {
    return static_cast<int>(std::lround(a + (b - a) * t));
}

// The scene at a pixel: sky, sun and a cloud, a hill, the cottage with its roof, door and
// window, a tree; the wooden frame over the band.
std::uint32_t scene_(int x, int y) {
    const double px = x + 0.5, py = y + 0.5;
    if (in_band_(x, y)) {
        const int grain = (x * 3 + y * 7) % 11;
        const bool edge =
            x == k_band - 1 || y == k_band - 1 || x == k_width - k_band || y == k_height - k_band;
        return edge ? argb(255, 170, 120, 60) : argb(255, 90 + grain, 55 + grain / 2, 28);
    }
    // The tree: a round crown over a trunk.
    if (in_disc_(px, py, 300, 140, 34))
        return in_disc_(px, py, 290, 128, 12) ? argb(255, 70, 160, 70) : argb(255, 35, 115, 45);
    if (px >= 294 && px < 306 && py >= 160 && py < 236)
        return argb(255, 110, 70, 35);
    // The cottage: a roof over walls with a door and a window.
    if (px >= 60 && px < 220 && py >= 90 + std::abs(px - 140) * 0.75 && py < 150)
        return argb(255, 140, 40, 35);
    if (px >= 75 && px < 205 && py >= 150 && py < 240) {
        if (px >= 128 && px < 152 && py >= 190)
            return argb(255, 95, 55, 25);
        if (px >= 90 && px < 118 && py >= 168 && py < 196)
            return (std::abs(px - 104) < 1.5 || std::abs(py - 182) < 1.5)
                       ? argb(255, 95, 55, 25)
                       : argb(255, 250, 235, 150);
        return argb(255, 205, 150, 95);
    }
    // The hill, greener towards the front.
    const double ground = 205 + 14 * std::sin(px / 45.0);
    if (py >= ground) {
        const double t = std::min(1.0, (py - ground) / 80.0);
        return argb(255, mix_(110, 60, t), mix_(180, 140, t), mix_(80, 55, t));
    }
    // The sun with its rays, and a cloud.
    if (in_disc_(px, py, 330, 62, 26))
        return argb(255, 255, 215, 70);
    const double angle = std::atan2(py - 62, px - 330);
    if (in_disc_(px, py, 330, 62, 42) && std::fmod(angle + 8 * lumo_tools::k_pi, 0.5236) < 0.13)
        return argb(255, 255, 235, 140);
    if (in_disc_(px, py, 95, 60, 18) || in_disc_(px, py, 120, 52, 22) ||
        in_disc_(px, py, 146, 62, 16))
        return argb(255, 245, 248, 252);
    const double t = (py - k_band) / (ground - k_band);
    return argb(255, mix_(105, 190, t), mix_(165, 220, t), mix_(225, 245, t));
}

std::unique_ptr<ImageLib::Image> picture_() {
    auto image = lumo_tools::blank_picture(k_width, k_height);
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x)
            put_pixel(*image, x, y, scene_(x, y));
    return image;
}

// The picture faded towards a dark grey, its cut lines a shade darker.
std::unique_ptr<ImageLib::Image> background_() {
    auto image = lumo_tools::blank_picture(k_width, k_height);
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            const std::uint32_t pixel = scene_(x, y);
            const int grey =
                static_cast<int>(((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3);
            const bool cut =
                !in_band_(x, y) && x + 1 < k_width && y + 1 < k_height &&
                (cell_of_(x, y) != cell_of_(x + 1, y) || cell_of_(x, y) != cell_of_(x, y + 1));
            const int shade = in_band_(x, y) ? grey : (cut ? 40 : mix_(60, grey, 0.35));
            put_pixel(*image, x, y, argb(255, shade, shade, mix_(shade, 110, 0.2)));
        }
    return image;
}

constexpr int k_screen_width = 1024, k_screen_height = 768;

// The table around the picture: dark green felt, lighter in the middle.
std::unique_ptr<ImageLib::Image> table_() {
    auto image = lumo_tools::blank_picture(k_screen_width, k_screen_height);
    for (int y = 0; y < k_screen_height; ++y)
        for (int x = 0; x < k_screen_width; ++x) {
            const double dx = (x - k_screen_width / 2.0) / k_screen_width;
            const double dy = (y - k_screen_height / 2.0) / k_screen_height;
            const double light = 1 - 0.6 * (dx * dx + dy * dy);
            put_pixel(*image, x, y,
                      argb(255, static_cast<int>(36 * light), static_cast<int>(92 * light),
                           static_cast<int>(64 * light)));
        }
    return image;
}

} // namespace
} // namespace jigsaw_recipe

void write_jigsaw_data(MiniGameDemo& demo) {
    using namespace jigsaw_recipe;
    const std::string folder = std::string(k_pictures_folder) + "Puzzle/demo/";
    demo.write_picture(folder + "picture.png", *picture_());
    demo.write_picture(folder + "mask.png", *mask_());
    demo.write_picture(folder + "background.png", *background_());
    demo.write_picture(folder + "table.png", *table_());
    const std::string dir = "data/" + folder;
    add_host_screen_nodes(demo, "Jigsaw", dir + "table");

    const struct {
        const char* name;
        double from_hz, to_hz, seconds;
    } sounds[] = {
        {"element_catch", 500, 700, 0.08},
        {"element_release_correct", 700, 1050, 0.15},
        {"element_release_wrong", 400, 300, 0.1},
    };
    for (const auto& sound : sounds)
        demo.write_sound(std::string("sound/game/puzzle/") + sound.name + ".wav",
                         lumo_tools::gliding_tone(sound.from_hz, sound.to_hz, sound.seconds));

    const std::string piece =
        "\n      " + xml_element("shadow", {{"shift", "4;4"}, {"alpha", "96"}}) + "\n      " +
        xml_element("attach",
                    {{"distance", "20"}, {"initial_speed", "1.5"}, {"acceleration", "6"}}) +
        "\n    ";
    demo.add_descriptions("  " +
                          xml_element("jigsaw_demo",
                                      {{"screen_skin_name", "Jigsaw"},
                                       {"image_fname", dir + "picture"},
                                       {"mask_fname", dir + "mask"},
                                       {"back_fname", dir + "background"},
                                       {"screen_size", "1024;768"},
                                       {"image_pos", "312;234"}},
                                      "\n    " + xml_element("piece", {}, piece) + "\n  ") +
                          "\n");
}

} // namespace mini_game_demo

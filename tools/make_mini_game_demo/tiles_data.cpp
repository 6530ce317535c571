// The rotating tiles' part of the mini-games' demo data (below
// "Gui/MiniGames/PuzzleRotation/demo"): a 1024 × 768 green baize with a dark recess under the
// board; a 288 × 288 picture (an evening sky over hills, a sun at its upper right) cut into 3 × 3
// tiles of 96 pixels, each tile framed and marked with a white arrow pointing up from its middle,
// so a person sees how it lies; per tile the lying picture ("_down"), the same lit ("_down_active")
// and the lifted one, 112 pixels
// ("_up"); the turn's sound; and the description "tiles_demo".
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/imagefiles/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace mini_game_demo {

// Apart from the other recipes' names, which share the folder's unity batch.
namespace tiles_recipe {
namespace {

using lumo_tools::argb;
using lumo_tools::number;
using lumo_tools::pair_text;
using lumo_tools::put_pixel;
using lumo_tools::xml_element;

constexpr int k_width = 1024, k_height = 768;
constexpr int k_cells = 3, k_cell = 96, k_lifted = 112;
constexpr int k_board_x = 368, k_board_y = 240;
constexpr int k_recess = 8;
const std::uint32_t k_baize = argb(255, 30, 80, 50);
const std::uint32_t k_recess_colour = argb(255, 18, 40, 26);
const std::uint32_t k_arrow = argb(255, 250, 250, 250);
const std::uint32_t k_outline = argb(255, 30, 30, 30);
const std::uint32_t k_tile_edge = argb(255, 60, 40, 25);

// The whole picture at a point of its 288 × 288: the sky darkening upwards, the sun, the hills.
std::uint32_t picture_at_(double x, double y) {
    if (y > 200 + 18 * std::sin(x / 40))
        return argb(255, 50, 120 + static_cast<int>(y - 200) / 2, 40);
    if (std::hypot(x - 210, y - 90) < 40)
        return argb(255, 255, 215, 60);
    const double t = y / 288;
    return argb(255, static_cast<int>(40 + 200 * t), static_cast<int>(50 + 90 * t),
                static_cast<int>(140 - 60 * t));
}

// The arrow up from the middle of a tile: its shaft and head, and a dark rim round them (dx, dy
// from the tile's middle).
bool in_arrow_(double dx, double dy, double grow) {
    const bool shaft = std::abs(dx) < 4 + grow && dy > -20 - grow && dy < 24 + grow;
    const bool head = dy > -40 - grow && dy <= -20 + grow && std::abs(dx) < (dy + 40) * 0.9 + grow;
    return shaft || head;
}

// A tile's pixel at (u, v) in its own 96 × 96, whatever size it is drawn at.
std::uint32_t tile_at_(int column, int row, double u, double v) {
    if (u < 2 || v < 2 || u > k_cell - 2 || v > k_cell - 2)
        return k_tile_edge;
    const double dx = u - k_cell / 2.0, dy = v - k_cell / 2.0;
    if (in_arrow_(dx, dy, 0))
        return k_arrow;
    if (in_arrow_(dx, dy, 1.5))
        return k_outline;
    return picture_at_(column * k_cell + u, row * k_cell + v);
}

// Each channel a quarter of the way to white.
std::uint32_t lit_(std::uint32_t pixel) {
    std::uint32_t out = pixel & 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t c = (pixel >> shift) & 0xFFu;
        out |= (c + (255 - c) / 4) << shift;
    }
    return out;
}

std::unique_ptr<ImageLib::Image> tile_(int column, int row, int size, bool lit) {
    auto image = lumo_tools::blank_picture(size, size);
    const double to_cell = static_cast<double>(k_cell) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::uint32_t pixel =
                tile_at_(column, row, (x + 0.5) * to_cell, (y + 0.5) * to_cell);
            put_pixel(*image, x, y, lit ? lit_(pixel) : pixel);
        }
    return image;
}

// The baize, a little grain in it, the recess round the board.
std::unique_ptr<ImageLib::Image> baize_() {
    auto image = lumo_tools::blank_picture(k_width, k_height);
    const int board = k_cells * k_cell;
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            const bool recess = x >= k_board_x - k_recess && x < k_board_x + board + k_recess &&
                                y >= k_board_y - k_recess && y < k_board_y + board + k_recess;
            const std::uint32_t grain = static_cast<std::uint32_t>((x * 3 + y * 5) % 7 / 3);
            put_pixel(*image, x, y, (recess ? k_recess_colour : k_baize) + grain * 0x010101u);
        }
    return image;
}

} // namespace
} // namespace tiles_recipe

void write_tiles_data(MiniGameDemo& demo) {
    using namespace tiles_recipe;
    const std::string folder = std::string(k_pictures_folder) + "PuzzleRotation/demo/";
    demo.write_picture(folder + "background.png", *baize_());
    for (int row = 0; row < k_cells; ++row)
        for (int column = 0; column < k_cells; ++column) {
            const std::string name =
                folder + "Elements/" + std::to_string(column) + "_" + std::to_string(row);
            demo.write_picture(name + "_down.png", *tile_(column, row, k_cell, false));
            demo.write_picture(name + "_down_active.png", *tile_(column, row, k_cell, true));
            demo.write_picture(name + "_up.png", *tile_(column, row, k_lifted, false));
        }
    demo.write_sound("sound/game/game/rotation.wav", lumo_tools::gliding_tone(500, 380, 0.12));
    demo.add_descriptions(
        "  " +
        xml_element("tiles_demo",
                    {{"graphics_dir", "data/" + folder.substr(0, folder.size() - 1)},
                     {"lang_xml_path", "menu/PuzzleRotation"},
                     {"board_pos", pair_text(k_board_x, k_board_y)},
                     {"board_rows_cols", pair_text(k_cells, k_cells)},
                     {"cell_size", pair_text(k_cell, k_cell)},
                     {"time_up", "0.15"},
                     {"time_down", "0.15"}},
                    "\n    " +
                        xml_element("rotation", {{"accel_abs", number(30)},
                                                 {"speed_max_abs", number(8)},
                                                 {"back_accel_abs", number(30)}}) +
                        "\n  ") +
        "\n");
}

} // namespace mini_game_demo

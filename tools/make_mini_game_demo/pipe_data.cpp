// The pipe connection's part of the mini-games' demo data: for each element kind (a straight
// pipe, a bend, the tap that gives the water and the sink that takes it) the resting picture,
// the larger raised one, the water picture drawn over a pipe that carries water, and four
// rotation strips whose frames show the kind at successive angles of a quarter turn; a board
// background, the turning sound, the shared element descriptions and two boards: valve_1, one
// row of tap, turnable straight pipe and sink, and valve_3x3.
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/imagefiles/Image.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace mini_game_demo {

namespace {

using lumo_tools::argb;
using lumo_tools::xml_element;

// As the boards name it: without a trailing slash.
const char k_folder_name[] = "Gui/MiniGames/Pipe";
constexpr int k_cel = 64;       // a cell, and a resting cel
constexpr int k_raised = 80;    // a raised cel: the raise scale is 0.8
constexpr int k_strip_rows = 4; // frames of a quarter turn
const std::uint32_t k_metal = argb(255, 150, 156, 166);
const std::uint32_t k_metal_edge = argb(255, 70, 74, 84);
const std::uint32_t k_bore = argb(255, 40, 40, 48);
const std::uint32_t k_water = argb(255, 40, 110, 230);
const std::uint32_t k_brass = argb(255, 200, 150, 50);
const std::uint32_t k_board = argb(255, 52, 74, 60);
const std::uint32_t k_board_line = argb(255, 70, 96, 78);

// Where a point of the unturned kind lies, in cel units around the middle (-0.5 … 0.5, y down):
// 0 outside, 1 the pipe's wall, 2 its bore, 3 a part of its own colour (the tap's wheel).
using Shape = std::function<int(double x, double y)>;

constexpr double k_wall = 10.0 / 64, k_bore_half = 5.0 / 64;

// Along a stub from the middle to the side; 0 outside it.
int stub_(double across, double along, double from, double to) {
    if (along < from || along > to || std::abs(across) > k_wall)
        return 0;
    return std::abs(across) <= k_bore_half ? 2 : 1;
}

int straight_(double x, double y) {
    return stub_(x, y, -0.5, 0.5);
}

// A quarter ring about the top-right corner joins the top and the right.
int bend_(double x, double y) {
    const double dx = x - 0.5, dy = y + 0.5;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (dx > 0 || dy < 0)
        return 0;
    const double off = std::abs(r - 0.5);
    return off > k_wall ? 0 : off <= k_bore_half ? 2 : 1;
}

// A wheel in the middle and a stub to the right.
int tap_(double x, double y) {
    const double r = std::sqrt(x * x + y * y);
    if (r <= 0.22)
        return r <= 0.1 ? 2 : 3;
    return stub_(y, x, 0, 0.5);
}

// A basin in the middle fed by a stub from the top.
int sink_(double x, double y) {
    const double r = std::sqrt(x * x + y * y);
    if (r <= 0.26)
        return r <= 0.18 ? 2 : 1;
    return stub_(x, -y, 0, 0.5);
}

struct Kind {
    const char* id;
    Shape shape;
    const char* connection; // the description's letters at situation 0
    bool source;            // the tap shows its water at rest
};

const Kind k_kinds[] = {
    {"straight", straight_, "UD", false},
    {"bend", bend_, "UR", false},
    {"tap", tap_, "R", true},
    {"sink", sink_, "U", false},
};

// The kind turned clockwise by the angle (radians), into a size × size cel at the row. Only the
// water shows in the water picture.
void paint_(ImageLib::Image& image, int size, int row, const Kind& kind, double angle,
            bool water_only, bool lighter) {
    const double c = std::cos(angle), s = std::sin(angle);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double px = (x + 0.5) / size - 0.5, py = (y + 0.5) / size - 0.5;
            // Back by the angle: the point of the unturned kind.
            const int part = kind.shape(px * c + py * s, -px * s + py * c);
            std::uint32_t pixel = 0;
            if (water_only)
                pixel = part == 2 ? k_water : 0;
            else if (part == 1)
                pixel = lighter ? argb(255, 185, 190, 200) : k_metal;
            else if (part == 2)
                pixel = kind.source ? k_water : k_bore;
            else if (part == 3)
                pixel = k_brass;
            if (pixel)
                lumo_tools::put_pixel(image, x, row * size + y, pixel);
        }
    // A dark rim where the wall meets the outside.
    if (water_only)
        return;
    for (int y = 1; y + 1 < size; ++y)
        for (int x = 1; x + 1 < size; ++x) {
            const std::uint32_t here = image.m_bits[(row * size + y) * size + x];
            if (here != k_metal && here != argb(255, 185, 190, 200))
                continue;
            const std::uint32_t around[] = {image.m_bits[(row * size + y - 1) * size + x],
                                            image.m_bits[(row * size + y + 1) * size + x],
                                            image.m_bits[(row * size + y) * size + x - 1],
                                            image.m_bits[(row * size + y) * size + x + 1]};
            for (const std::uint32_t next : around)
                if (next == 0) {
                    lumo_tools::put_pixel(image, x, row * size + y, k_metal_edge);
                    break;
                }
        }
}

constexpr double k_quarter = lumo_tools::k_pi / 2;

std::unique_ptr<ImageLib::Image> still_(const Kind& kind, int size, bool water_only, bool lighter) {
    auto image = lumo_tools::blank_picture(size, size);
    paint_(*image, size, 0, kind, 0, water_only, lighter);
    return image;
}

// Strip m: the turn from situation m to m + 1, a frame per step.
std::unique_ptr<ImageLib::Image> strip_(const Kind& kind, int m) {
    auto image = lumo_tools::blank_picture(k_cel, k_cel * k_strip_rows);
    for (int frame = 0; frame < k_strip_rows; ++frame)
        paint_(*image, k_cel, frame, kind,
               (m + static_cast<double>(frame) / k_strip_rows) * k_quarter, false, frame > 0);
    return image;
}

// The board's ground: a cell grid over the whole play area.
std::unique_ptr<ImageLib::Image> background_() {
    constexpr int width = 1024, height = 768;
    auto image = lumo_tools::blank_picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            lumo_tools::put_pixel(*image, x, y,
                                  (x % k_cel == 0 || y % k_cel == 0) ? k_board_line : k_board);
    return image;
}

std::string cell_(int row, int col, const char* id, int situation) {
    lumo_tools::XmlAttributes attributes = {{"element_id", id}};
    if (situation >= 0)
        attributes.emplace_back("situation", std::to_string(situation));
    return "\n      " +
           xml_element("cell_" + std::to_string(row) + "_" + std::to_string(col), attributes);
}

std::string board_(const std::string& name, int x, int y, int rows, int columns,
                   const std::string& children) {
    return "  " +
           xml_element(
               name, {{"screen_skin_name", "Pipe"}},
               "\n    " +
                   xml_element("board",
                               {{"pos", std::to_string(x) + ";" + std::to_string(y)},
                                {"rows_cols", std::to_string(rows) + ";" + std::to_string(columns)},
                                {"cells_images_dir", std::string("data/") + k_folder_name}},
                               children + "\n    ") +
                   "\n  ") +
           "\n";
}

} // namespace

void write_pipe_data(MiniGameDemo& demo) {
    const std::string folder = std::string(k_folder_name) + "/";
    std::string elements;
    int n = 0;
    for (const Kind& kind : k_kinds) {
        const std::string base = folder + kind.id;
        for (int m = 0; m < 4; ++m)
            demo.write_picture(base + "_" + std::to_string(m) + ".png", *strip_(kind, m));
        demo.write_picture(base + "_down.png", *still_(kind, k_cel, false, false));
        demo.write_picture(base + "_up.png", *still_(kind, k_raised, false, true));
        demo.write_picture(base + "_activation.png", *still_(kind, k_cel, true, false));
        lumo_tools::XmlAttributes attributes = {
            {"id", kind.id},
            {"rows_in_animations", std::to_string(k_strip_rows)},
            {"animation_time", "0.3"},
            {"connection0", kind.connection}};
        elements += "\n      " + xml_element("element" + std::to_string(n++), attributes);
    }
    demo.write_picture(folder + "background.png", *background_());
    // The boards' screen: the host's buttons over the board's ground.
    add_host_screen_nodes(demo, "Pipe", "data/" + folder + "background");
    demo.write_sound("sound/game/pipe/rotation.wav", lumo_tools::gliding_tone(300, 220, 0.2));

    demo.add_descriptions("  " +
                          xml_element("pipe", {},
                                      "\n    " +
                                          xml_element("elements",
                                                      {{"size", "64;64"},
                                                       {"time_up", "0.15"},
                                                       {"time_down", "0.15"},
                                                       {"time_activation", "0.5"}},
                                                      elements + "\n    ") +
                                          "\n  ") +
                          "\n");
    // One row: the tap's water reaches the sink, turned to take it from the left, once the
    // middle pipe lies across.
    demo.add_descriptions(
        board_("valve_1", 416, 324, 1, 3,
               "\n      " + xml_element("need_connect0", {{"cell0", "0;0"}, {"cell1", "0;2"}}) +
                   cell_(0, 0, "tap", 0) + cell_(0, 1, "straight", -1) + cell_(0, 2, "sink", 3)));
    // The tap in the top-left corner, the sink in the bottom-right; the water's one way runs
    // along the top row and down the right column.
    const char* const grid[3][3] = {{"tap", "straight", "bend"},
                                    {"bend", "straight", "straight"},
                                    {"bend", "straight", "sink"}};
    std::string cells =
        "\n      " + xml_element("need_connect0", {{"cell0", "0;0"}, {"cell1", "2;2"}});
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const bool fixed = (row == 0 && col == 0) || (row == 2 && col == 2);
            cells += cell_(row, col, grid[row][col], fixed ? 0 : -1);
        }
    demo.add_descriptions(board_("valve_3x3", 416, 260, 3, 3, cells));
}

} // namespace mini_game_demo

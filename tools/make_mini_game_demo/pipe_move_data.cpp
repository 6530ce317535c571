// The pipe assembly's part of the mini-games' demo data (below "Gui/MiniGames/PipeMove/demo"): a
// 1024 × 768 workshop wall with the pipe's course drawn faintly on it; the finished pipe, a copper
// tube 40 pixels thick running right from (200, 180) and turning down at x 580 to (620, 420), in
// five pieces: the begin piece (red in the cutting mask), three loose pieces and the end piece
// (black), white elsewhere; the marking mask with a two-pixel bar of a colour of its own at each
// of the four joints; the welding spark and the water spot; the six sounds; and the description
// "pipe_demo" with two creation zones, below the pipe and right of it, on a host screen of its own
// ("PipeMove") that adds the test check button to the panel, a tap in its eight states.
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/imagefiles/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace mini_game_demo {

// Apart from the other recipes' names, which share the folder's unity batch.
namespace pipe_move_recipe {
namespace {

using lumo_tools::argb;
using lumo_tools::put_pixel;
using lumo_tools::xml_element;

constexpr int k_width = 1024, k_height = 768;
// The check button on the host's panel, beside the others.
constexpr int k_check_width = 120, k_check_height = 40, k_check_x = 444, k_check_y = 712;

struct Box {
    int x0, y0, x1, y1; // max edges excluded
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The pieces in the cutter's order (by their leftmost column), each a box or two, with its
// colour in the cutting mask.
struct Piece {
    Box a, b;
    std::uint32_t mask;
};
const Piece k_pieces[] = {
    {{200, 180, 300, 220}, {0, 0, 0, 0}, argb(255, 255, 0, 0)},           // begin
    {{300, 180, 420, 220}, {0, 0, 0, 0}, argb(255, 0, 0, 255)},           // loose 1
    {{420, 180, 540, 220}, {0, 0, 0, 0}, argb(255, 0, 255, 0)},           // loose 2
    {{540, 180, 620, 220}, {580, 220, 620, 300}, argb(255, 255, 255, 0)}, // loose 3, the bend
    {{580, 300, 620, 420}, {0, 0, 0, 0}, argb(255, 0, 0, 0)},             // end
};
// The joints' bars, two pixels across, each in its own colour.
const struct {
    Box bar;
    std::uint32_t colour;
} k_joints[] = {
    {{299, 180, 301, 220}, argb(255, 0, 128, 255)},
    {{419, 180, 421, 220}, argb(255, 0, 200, 128)},
    {{539, 180, 541, 220}, argb(255, 200, 0, 200)},
    {{580, 299, 620, 301}, argb(255, 128, 64, 0)},
};

int piece_at_(int x, int y) {
    for (int n = 0; n < static_cast<int>(std::size(k_pieces)); ++n)
        if (k_pieces[n].a.contains(x, y) || k_pieces[n].b.contains(x, y))
            return n;
    return -1;
}

// Copper, lit from above: brighter toward the tube's upper or left wall, a dark seam ring near
// each piece's ends.
std::uint32_t copper_(int x, int y) {
    const bool vertical = x >= 580 && y >= 220;
    const double across = vertical ? (x - 580) / 40.0 : (y - 180) / 40.0;
    const double light = 0.55 + 0.45 * std::cos((across - 0.3) * 3.14159);
    return argb(255, static_cast<int>(120 + 120 * light), static_cast<int>(60 + 80 * light),
                static_cast<int>(30 + 40 * light));
}

// The check button's face: a plate with a tap, water running below it when checked.
std::unique_ptr<ImageLib::Image> tap_face_(int lift, bool greyed, bool checked) {
    auto image = lumo_tools::blank_picture(k_check_width, k_check_height);
    const auto channel = [lift, greyed](int value) {
        return greyed ? 150 : std::clamp(value + lift, 0, 255);
    };
    const int r = channel(checked ? 40 : 90), g = channel(checked ? 110 : 100),
              b = channel(checked ? 200 : 120);
    for (int y = 0; y < k_check_height; ++y)
        for (int x = 0; x < k_check_width; ++x) {
            const bool edge = x < 2 || y < 2 || x >= k_check_width - 2 || y >= k_check_height - 2;
            std::uint32_t pixel = edge ? argb(255, r / 2, g / 2, b / 2) : argb(255, r, g, b);
            const bool tap =
                (y >= 8 && y < 14 && x >= 40 && x < 72) || (x >= 66 && x < 72 && y < 24);
            if (tap)
                pixel = greyed ? argb(255, 90, 90, 90) : argb(255, 230, 230, 240);
            if (checked && x >= 67 && x < 71 && y >= 24 && y < 36)
                pixel = argb(255, 150, 210, 255);
            put_pixel(*image, x, y, pixel);
        }
    return image;
}

} // namespace
} // namespace pipe_move_recipe

void write_pipe_move_data(MiniGameDemo& demo) {
    using namespace pipe_move_recipe;
    const std::string folder = std::string(k_pictures_folder) + "PipeMove/demo/";
    auto background = lumo_tools::blank_picture(k_width, k_height);
    auto pipe = lumo_tools::blank_picture(k_width, k_height);
    auto cutting = lumo_tools::blank_picture(k_width, k_height);
    auto marking = lumo_tools::blank_picture(k_width, k_height);
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            const int n = piece_at_(x, y);
            const int brick = ((y / 24) % 2 == 0 ? x : x + 24) % 48 == 0 || y % 24 == 0 ? 20 : 0;
            put_pixel(*background, x, y,
                      n >= 0 ? argb(255, 70, 66, 62)
                             : argb(255, 96 - brick, 90 - brick, 84 - brick));
            put_pixel(*pipe, x, y, n >= 0 ? copper_(x, y) : 0u);
            put_pixel(*cutting, x, y, n >= 0 ? k_pieces[n].mask : argb(255, 255, 255, 255));
            std::uint32_t mark = argb(255, 255, 255, 255);
            for (const auto& joint : k_joints)
                if (joint.bar.contains(x, y))
                    mark = joint.colour;
            put_pixel(*marking, x, y, mark);
        }
    demo.write_picture(folder + "background.png", *background);
    demo.write_picture(folder + "pipe.png", *pipe);
    demo.write_picture(folder + "cutting_mask.png", *cutting);
    demo.write_picture(folder + "marking_mask.png", *marking);

    // A white-yellow spark and a blue drop, round and soft.
    const auto round = [](int size, int r, int g, int b) {
        auto image = lumo_tools::blank_picture(size, size);
        const double c = size / 2.0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
                if (d < 1)
                    put_pixel(*image, x, y, argb(static_cast<int>(255 * (1 - d * d)), r, g, b));
            }
        return image;
    };
    demo.write_picture(folder + "spark.png", *round(16, 255, 240, 160));
    demo.write_picture(folder + "leak.png", *round(10, 80, 150, 255));

    const struct {
        const char* name;
        double from_hz, to_hz, seconds;
    } sounds[] = {
        {"element_catch", 600, 800, 0.08},          {"element_start_attaching", 400, 600, 0.1},
        {"element_attached", 700, 500, 0.08},       {"element_start_welding", 1500, 1200, 0.25},
        {"element_start_detaching", 500, 300, 0.1}, {"element_detached", 300, 250, 0.08},
    };
    for (const auto& sound : sounds)
        demo.write_sound(std::string("sound/game/PipeMove/") + sound.name + ".wav",
                         lumo_tools::gliding_tone(sound.from_hz, sound.to_hz, sound.seconds));

    const struct {
        const char* name;
        int lift;
        bool greyed;
    } states[] = {{"normal", 0, false},
                  {"active", 40, false},
                  {"selected", -40, false},
                  {"disabled", 0, true}};
    for (const bool checked : {false, true})
        for (const auto& state : states) {
            const std::string name = std::string(checked ? "checked-" : "") + state.name;
            const std::string file = folder + "test_check_" + name + ".png";
            demo.write_picture(file, *tap_face_(state.lift, state.greyed, checked));
            demo.add_resources(
                "    " +
                xml_element("Image", {{"path", "data/" + file},
                                      {"id", "menu/PipeMove/test_check_button/" + name}}) +
                "\n");
        }
    HostScreenExtras extras;
    extras.property_children =
        "\n    " +
        xml_element("test_check_button",
                    {{"position", lumo_tools::pair_text(k_check_x, k_check_y)},
                     {"dimensions", lumo_tools::pair_text(k_check_width, k_check_height)}});
    add_host_screen_nodes(demo, "PipeMove", "", extras);

    const std::string dir = "data/" + folder.substr(0, folder.size() - 1);
    const std::string element = xml_element(
        "element",
        {{"down_shadow_shift", "3;3"},
         {"up_shadow_shift", "10;14"},
         {"detach_radius", "25"},
         {"up_scale", "1.05"},
         {"color_change_time", "0.5"},
         {"not_attached_color", "235;235;235"},
         {"connected_with_begin_color", "255;200;170"},
         {"connected_with_end_color", "180;200;255"},
         {"connected_with_begin_and_end_color", "180;255;180"}},
        "\n      " +
            xml_element("shift_mover_params",
                        {{"accel_abs", "60"}, {"speed_max_abs", "10"}, {"back_accel_abs", "60"}}) +
            "\n    ");
    demo.add_descriptions(
        "  " +
        xml_element("pipe_demo",
                    {{"graphics_dir", dir},
                     {"screen_skin_name", "PipeMove"},
                     {"attach_radius", "30"},
                     {"attaching_time", "0.3"},
                     {"attaching_animation_play_time", "0.3"},
                     {"attaching_animation_image_path", dir + "/spark"},
                     {"pipe_relative_path", "pipe"},
                     {"cutting_mask_relative_path", "cutting_mask"},
                     {"marking_mask_relative_path", "marking_mask"},
                     {"visible_pixel_alpha", "128"},
                     {"element_shadow_alpha", "110"},
                     {"leak_spots_per_sec", "25"},
                     {"leak_spot_play_time", "0.8"},
                     {"leak_spot_speed_interval", "60;140"},
                     {"leak_image_path", dir + "/leak"}},
                    "\n    " + element + "\n    " +
                        xml_element("elements_creation_zone_0",
                                    {{"position", "100;520"}, {"dimensions", "560;160"}}) +
                        "\n    " +
                        xml_element("elements_creation_zone_1",
                                    {{"position", "720;120"}, {"dimensions", "260;360"}}) +
                        "\n  ") +
        "\n");
}

} // namespace mini_game_demo

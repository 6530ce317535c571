// The combination lock's part of the mini-games' demo data: "lock_1", three bronze drums on a
// steel plate under "Gui/MiniGames/Lock1" (the drum's turning band in its frames, its shadow and
// its additive reflex), the success and failure pictures, the rolling sound, the font alias of
// the symbols and the lock's settings. The symbols and the answer are texts of the language
// skin (data/en.xml: "menu/mini_games/lock_1").
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/imagefiles/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace mini_game_demo {

namespace lock_recipe {
namespace {

using lumo_tools::argb;
using lumo_tools::fill_box;
using lumo_tools::number;
using lumo_tools::put_pixel;
using lumo_tools::xml_element;

constexpr const char* k_lock_folder = "Gui/MiniGames/Lock1/";
// A drum: its picture's frame, the radius of its band and its turn's frames.
constexpr int k_drum_width = 120, k_drum_height = 160, k_drum_rows = 8;
constexpr double k_drum_radius = 70;
// The chord between two symbols, and so the arc that one roll turns.
constexpr double k_symbol_chord = 40;
constexpr int k_drum_top = 260, k_drum_gap = 30;
constexpr int k_plate_left = 270, k_plate_top = 230, k_plate_right = 754, k_plate_bottom = 450;
constexpr int k_sign_width = 200, k_sign_height = 60, k_sign_x = 412, k_sign_y = 470;

int drum_left_(int n) {
    return 512 - (3 * k_drum_width + 2 * k_drum_gap) / 2 + n * (k_drum_width + k_drum_gap);
}

double symbol_step_() {
    return 2 * std::asin(k_symbol_chord / 2 / k_drum_radius);
}

// The band's angle from the drum's top at a row of a frame; false off the band.
bool band_angle_(int y, double& angle) {
    const double from_middle = (k_drum_height / 2.0 - (y + 0.5)) / k_drum_radius;
    if (from_middle <= -1 || from_middle >= 1)
        return false;
    angle = std::acos(from_middle);
    return true;
}

int channel_(double value) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

// Frame k has turned the band by k / rows of one symbol's step: grooves between the symbols
// run down the front as the drum rolls; the rims stay.
std::unique_ptr<ImageLib::Image> drum_() {
    auto image = lumo_tools::blank_picture(k_drum_width, k_drum_height * k_drum_rows);
    const double step = symbol_step_();
    for (int k = 0; k < k_drum_rows; ++k)
        for (int y = 0; y < k_drum_height; ++y) {
            double angle = 0;
            if (!band_angle_(y, angle))
                continue;
            const double light = 0.35 + 0.65 * std::sin(angle);
            const double surface = angle - step * k / k_drum_rows + step / 2;
            const double phase = surface / step - std::floor(surface / step);
            const bool groove = phase < 0.06 || phase > 0.94;
            for (int x = 0; x < k_drum_width; ++x) {
                const bool rim = x < 8 || x >= k_drum_width - 8;
                const double shade = light * (rim ? 0.7 : groove ? 0.45 : 1.0);
                put_pixel(
                    *image, x, k * k_drum_height + y,
                    argb(255, channel_(150 * shade), channel_(104 * shade), channel_(52 * shade)));
            }
        }
    return image;
}

// A picture of the drum's size whose every frame has, in each row of the band, the pixel that
// the row's angle gives between the columns; a clear pixel (0) leaves the row empty.
template <class PixelOfAngle>
std::unique_ptr<ImageLib::Image> still_band_(int from_x, int to_x, PixelOfAngle pixel_of) {
    auto image = lumo_tools::blank_picture(k_drum_width, k_drum_height * k_drum_rows);
    for (int k = 0; k < k_drum_rows; ++k)
        for (int y = 0; y < k_drum_height; ++y) {
            double angle = 0;
            if (!band_angle_(y, angle))
                continue;
            const std::uint32_t pixel = pixel_of(angle);
            for (int x = from_x; pixel != 0 && x < to_x; ++x)
                put_pixel(*image, x, k * k_drum_height + y, pixel);
        }
    return image;
}

// Darkness towards the band's top and bottom.
std::unique_ptr<ImageLib::Image> shadow_() {
    return still_band_(0, k_drum_width, [](double angle) {
        const double away = 1 - std::sin(angle);
        return argb(channel_(230 * away * away), 0, 0, 0);
    });
}

// A soft light line across the upper front, added to what lies below.
std::unique_ptr<ImageLib::Image> reflex_() {
    return still_band_(8, k_drum_width - 8, [](double angle) {
        const double d = (angle - 1.05) / 0.12;
        const int value = channel_(70 * std::exp(-d * d));
        return value == 0 ? 0u : argb(255, value, value, value);
    });
}

// Dark steel, the drums' plate with its border, a slot under each drum.
std::unique_ptr<ImageLib::Image> background_() {
    auto image = lumo_tools::blank_picture(1024, 768);
    fill_box(*image, 0, 0, 1024, 768, argb(255, 38, 44, 50));
    fill_box(*image, k_plate_left - 6, k_plate_top - 6, k_plate_right + 6, k_plate_bottom + 6,
             argb(255, 120, 128, 136));
    fill_box(*image, k_plate_left, k_plate_top, k_plate_right, k_plate_bottom,
             argb(255, 70, 78, 86));
    for (int n = 0; n < 3; ++n)
        fill_box(*image, drum_left_(n) - 4, k_drum_top + 6, drum_left_(n) + k_drum_width + 4,
                 k_drum_top + k_drum_height - 6, argb(255, 20, 22, 26));
    return image;
}

// A plate with a mark: a tick on green for the open lock, a cross on red for a wrong code.
std::unique_ptr<ImageLib::Image> sign_(bool open) {
    auto image = lumo_tools::blank_picture(k_sign_width, k_sign_height);
    const std::uint32_t plate = open ? argb(255, 40, 150, 60) : argb(255, 170, 40, 40);
    fill_box(*image, 0, 0, k_sign_width, k_sign_height, argb(255, 230, 230, 230));
    fill_box(*image, 3, 3, k_sign_width - 3, k_sign_height - 3, plate);
    const auto dot = [&](double cx, double cy) {
        for (int y = -3; y <= 3; ++y)
            for (int x = -3; x <= 3; ++x)
                if (x * x + y * y <= 9)
                    put_pixel(*image, static_cast<int>(cx) + x, static_cast<int>(cy) + y,
                              argb(255, 250, 250, 250));
    };
    const auto line = [&](double x0, double y0, double x1, double y1) {
        for (int i = 0; i <= 60; ++i)
            dot(x0 + (x1 - x0) * i / 60, y0 + (y1 - y0) * i / 60);
    };
    if (open) {
        line(80, 30, 95, 45);
        line(95, 45, 122, 14);
    } else {
        line(85, 15, 115, 45);
        line(115, 15, 85, 45);
    }
    return image;
}

std::string data_path_(const std::string& name) {
    return std::string("data/") + k_lock_folder + name;
}

} // namespace
} // namespace lock_recipe

void write_combination_lock_data(MiniGameDemo& demo) {
    using namespace lock_recipe;
    const std::string folder = k_lock_folder;
    demo.write_picture(folder + "roller.png", *drum_());
    demo.write_picture(folder + "roller_shadow.png", *shadow_());
    demo.write_picture(folder + "roller_reflex.png", *reflex_());
    demo.write_picture(folder + "background.png", *background_());
    demo.write_picture(folder + "ok.png", *sign_(true));
    demo.write_picture(folder + "bad.png", *sign_(false));
    demo.write_sound("sound/game/MiniGames/CombinationLock/roller_start_rolling.wav",
                     lumo_tools::gliding_tone(300, 180, 0.15));
    demo.add_resources(
        "    " +
        xml_element("Font", {{"path", "data/fonts/dejavu_sans_16.txt"}, {"id", "LockFont"}}) +
        "\n");

    std::string drums;
    for (int n = 0; n < 3; ++n)
        drums += "\n      " +
                 xml_element("roller" + std::to_string(n),
                             {{"position", number(drum_left_(n)) + ";" + number(k_drum_top)}});
    const std::string sign_place = number(k_sign_x) + ";" + number(k_sign_y);
    std::string keys;
    const double key_values[][2] = {{0, 0}, {0.5, 1}, {1, 0}};
    for (int k = 0; k < 3; ++k)
        keys += "\n      " +
                xml_element("key_" + std::to_string(k), {{"time", number(key_values[k][0])},
                                                         {"value", number(key_values[k][1])}});
    const std::string children =
        "\n    " +
        xml_element("rollers",
                    {{"image_fname", data_path_("roller")},
                     {"image_num_rows", number(k_drum_rows)},
                     {"font_id", "LockFont"},
                     {"rotation_time", "0.4"},
                     {"radius", number(k_drum_radius)},
                     {"symbol_ly_for_init_pos", number(k_symbol_chord)},
                     {"symbol_drawing_num_rows", "16"}},
                    drums + "\n    ") +
        "\n    " +
        xml_element(
            "submit_success_animation",
            {{"image_path", data_path_("ok")}, {"play_time", "1"}, {"position", sign_place}}) +
        "\n    " +
        xml_element(
            "submit_unsuccess_animation",
            {{"image_path", data_path_("bad")}, {"play_time", "0.8"}, {"position", sign_place}}) +
        "\n    " + xml_element("complete_animation", {{"color", "255;200;40"}}, keys + "\n    ") +
        "\n  ";
    demo.add_descriptions("  " +
                          xml_element("lock_1",
                                      {{"graphics_dir", "data/Gui/MiniGames/Lock1"},
                                       {"background", data_path_("background")},
                                       {"lang_xml_path", "menu/mini_games/lock_1"},
                                       {"hide_test_button_when_submit_animation", "true"}},
                                      children) +
                          "\n");
}

} // namespace mini_game_demo
